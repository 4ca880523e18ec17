#pragma once

#include <QMetaObject>
#include <QTimer>

class QWidget;
class QWindow;

namespace Forms {

// While a modal window is up, the keyboard and the screen belong to it. X11 window managers and
// Windows see to that themselves: a click on a window it blocks brings the modal one to the front
// with the focus. A Wayland compositor does not know which window is modal: a click on a blocked
// window gives that window the focus (Return then reaches nothing), and a modal window minimised
// from its title bar is never brought back (the compositor does not tell the program it was
// minimised), leaving only windows that ignore the user. So on Wayland, whenever a window the
// modal one blocks gets the focus, the modal one asks to be activated, which also unminimises it.
// A compositor may refuse that (GNOME does when no click on the focused window came first, as
// after a minimise, and only says the window "is ready"; weston cannot be asked): if the focus has
// not come back shortly after, the modal window is shown anew, and compositors give the focus to a
// new dialog of the focused window. Lives as long as one modal display.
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
