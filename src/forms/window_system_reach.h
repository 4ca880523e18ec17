#pragma once

#include <QString>

namespace Forms {

// What stopped the window system from starting, as far as the program can tell on its own: for
// each platform Qt was to try, in Qt's order, the X display or Wayland socket that the session
// names and that cannot be connected to, such as ":42: cannot connect to this X display". Empty
// when every one of them answers (the failure was then another one) or for platforms without
// such a place (a framebuffer, say). Asked only once Qt has failed: it connects anew.
// `platformOption` is the -platform option the program gave Qt, empty when it gave none.
QString UnreachableWindowSystems(const QString& platformOption);

} // namespace Forms
