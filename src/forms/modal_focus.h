#pragma once

#include <QMetaObject>
#include <QTimer>

class QWidget;
class QWindow;

namespace Forms {

// While a modal window is up, the keyboard and the screen belong to it. X11 window managers and
// Windows see to that themselves: a click on a window it blocks brings the modal one to the front
// with the focus. A Wayland compositor knows which window is modal only if the program says so
// (xdg_dialog_v1, which Qt's Wayland client speaks from 6.8 on, and KWin 6 and GNOME 48's mutter
// honour). Without that, a click on a blocked window gives that window the focus (Return then
// reaches nothing), and a modal window minimised from its title bar is never brought back (the
// compositor does not tell the program it was minimised), leaving only windows that ignore the
// user. So on Wayland, whenever a window the modal one blocks gets the focus, the modal one asks
// to be activated, which also unminimises it. A compositor may refuse that (GNOME 43's mutter
// does when no click on the focused window came first, as after a minimise, and only says the
// window "is ready"; weston 10 cannot be asked): if the focus has not come back shortly after,
// the modal window is shown anew, and compositors give the focus to a new dialog of the focused
// window. Lives as long as one modal display.
//
// Seen with Qt 6.4 on KWin 5.27 (the activation), GNOME 43 and weston 10 (shown anew). With Qt 6.8
// on KWin 6.3 and GNOME 48 the blocked window never gets the focus and the keeper never steps in;
// it still serves older Qt and compositors without xdg_dialog_v1. To tell whether a Qt and
// compositor still need it: QT_LOGGING_RULES=tiveron.modalfocus.debug=true prints each step;
// desktop_under_wayland checks on KWin that it steps in exactly where the Qt in use does not mark
// modal windows, and under_gnome.py reports it.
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
    QTimer m_activationAnswer;
    QMetaObject::Connection m_focusChanged;
};

} // namespace Forms
