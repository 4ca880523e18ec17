#pragma once

#include <QProcessEnvironment>
#include <QString>

namespace Forms {

// The window-system platforms Qt is asked to try, in order, when the user chose none
// (QT_QPA_PLATFORM unset or empty), as Qt's -platform option takes them; empty leaves the choice to
// Qt. On a GNOME Wayland session with an X display the program goes through XWayland: there GNOME
// frames its windows with its own title bars and keeps a modal window attached to, and centred
// over, the window it blocks, where natively Qt draws plain title bars of its own and GNOME places
// the modal window anywhere. Natively is the fallback, for a session without XWayland. Given as an
// option, not through the environment, so that programs started from this one (the web browser)
// make their own choice.
QString DefaultPlatformFor(const QProcessEnvironment& environment);

// The same for this process's own environment, read variable by variable: a copy of the whole
// environment costs more than the rest of the question.
QString DefaultPlatform();

} // namespace Forms
