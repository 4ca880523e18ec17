#pragma once

#include <QMetaObject>
#include <QTimer>

#include <memory>

class QWidget;
class QWindow;

namespace Forms {

class ModalKeyForwarding;

// The modal window itself, or a window of its own (a context menu of one of its components).
bool BelongsToModal(const QWindow* window, const QWindow* modal);

// While a modal window is up, the keyboard and the screen belong to it. X11 window managers and
// Windows see to that themselves: a click on a window it blocks brings the modal one to the front
// with the focus. A Wayland compositor knows which window is modal only if the program says so
// (xdg_dialog_v1, which Qt's Wayland client speaks from 6.8 on, and KWin 6 and GNOME 48's mutter
// honour). Without that, a click on a blocked window gives that window the focus (Return then
// reaches nothing), and a modal window minimised from its title bar is never brought back (the
// compositor does not tell the program it was minimised), leaving only windows that ignore the
// user. So on Wayland the keeper acts in these ways, each with a line of its own in the log:
// - whenever a window the modal one blocks gets the focus, the modal one asks to be activated,
//   which also unminimises it (seen answered by KWin 5.27 with Qt 6.4 and labwc 0.8.3 with Qt 6.8);
// - a compositor may refuse that (GNOME 43's mutter does when no click on the focused window came
//   first, as after a minimise, and only says the window "is ready"; weston 10 cannot be asked;
//   sway 1.7 and 1.10 mark the window urgent): if the focus has not come back shortly after, the
//   modal window is shown anew, and compositors give the focus to a new dialog of the focused
//   window (seen on GNOME 43 and weston 10);
// - except on sway, which keeps a floating dialog in front of the tiled or full-screen windows
//   whatever has the focus, places a window shown anew in the middle of the screen rather than
//   where the user moved it, and is told from others by the socket it names to the programs it
//   starts (SWAYSOCK): there the focus is left to the compositor (this can go once sway gives a
//   dialog the focus back or marks it modal: desktop_under_sway then finds no such step);
// - all along, the keys the compositor sends to a blocked window are passed on to the modal one
//   (modal_keys.h): sway 1.7 and 1.10 keep the keyboard on a blocked window after a click on it
//   and give none to a window opened over a full-screen one, not even to a plain QDialog (this can
//   go once the compositors in use give the modal window the keyboard: desktop_under_sway then finds
//   the full-screen calendar without the focus).
// Lives as long as one modal display.
//
// With Qt 6.8 on KWin 6.3 and GNOME 48 the blocked window never gets the focus and the keeper never
// steps in; it still serves older Qt and compositors without xdg_dialog_v1 (sway up to 1.10). To
// tell whether a Qt and compositor still need it: QT_LOGGING_RULES=tiveron.modalfocus.debug=true
// prints each step; desktop_under_wayland checks on KWin that it steps in exactly where the Qt in
// use does not mark modal windows, under_gnome.py reports it, and desktop_under_sway checks on sway
// that the keys reach the modal window and that it stays where the user put it.
class ModalFocusKeeper final
{
public:
    explicit ModalFocusKeeper(QWidget& modal);
    ~ModalFocusKeeper();
    ModalFocusKeeper(const ModalFocusKeeper&) = delete;
    ModalFocusKeeper& operator=(const ModalFocusKeeper&) = delete;

private:
    bool BlocksTheFocusWindow() const;
    void TakeFocusBack();
    void ShowAnew();

    QWidget& m_modal;
    std::unique_ptr<ModalKeyForwarding> m_keys;
    QTimer m_activationAnswer;
    QMetaObject::Connection m_focusChanged;
};

} // namespace Forms
