#pragma once

namespace Forms {

// A key held down presses once: a window that has just been shown or has just got the focus back
// takes no press from a key that was already down until that key has been released. Without it a
// held Return on a button that opens a window would go on pressing in that window (closing it,
// and opening it again from the button underneath), since Qt's X11 back end reports some of the
// key's automatic repeats as fresh presses once the focus has moved.
void InstallHeldKeyFilter();

} // namespace Forms
