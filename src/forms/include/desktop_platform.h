#pragma once

#include <QLibraryInfo>
#include <QString>
#include <QVersionNumber>

namespace Forms {

// The window-system platforms Qt is asked to try, in order, when the user chose none
// (QT_QPA_PLATFORM unset or empty), as Qt's -platform option takes them; empty leaves the choice to
// Qt. Read from this process's environment, variable by variable (a copy of the whole environment
// costs more than the rest of the question), for the Qt given (the one in use unless a test says).
//
// Only GNOME's Wayland session with an X display (XWayland) has a choice to make. There a
// program on XWayland gets mutter's own title bars and a modal window attached to, and centred
// over, the window it blocks; but at a fractional scale (mutter's scale-monitor-framebuffer) its
// text is a scale-1 picture enlarged, soft. Natively, Qt from 6.8 on gets the same: it marks a
// modal window through xdg_dialog_v1 (mutter then attaches and centres it), draws sharp at
// fractional scales (wp_fractional_scale_v1) and draws an Adwaita-like title bar of its own whose
// buttons are the ones the desktop portal's settings report (none when no portal answers). Qt 6.4
// has none of that. So: natively with Qt 6.8 or later when the desktop portal reports a title bar
// with a close button, through XWayland otherwise. (The version stands for the features: the
// last of them, xdg_dialog_v1 and the Adwaita-like title bar, came to Qt's Wayland client in 6.8.)
// The portal is asked only in that session and with such a Qt, with one D-Bus call (under a
// millisecond to a running portal; at most a second); a GNOME session has it running. Natively,
// too, for a session without XWayland. Given as an option, not through the environment, so that
// programs started from this one (the web browser) make their own choice.
//
// Seen with Qt 6.4 on GNOME 43 (natively: a plain title bar, About placed anywhere) and Qt 6.8.2
// on GNOME 48.7 (through XWayland at 1.25: edges 0.77 as steep as at scale 1, natively 0.95). The
// XWayland path can go once no Qt before 6.8 is supported; tests/system/under_gnome.py measures
// both paths (--table) and fails should the native one stop being sharp, attached or closable.
QString DefaultPlatform(const QVersionNumber& qt = QLibraryInfo::version());

} // namespace Forms
