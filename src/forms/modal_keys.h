#pragma once

#include <memory>

class QWidget;

namespace Forms {

// While a modal window is up on Wayland, the keys the compositor sends to a window it blocks are
// handed to the modal window, where Qt would drop them: a compositor that keeps the keyboard on a
// blocked window (sway after a click on it; sway with the blocked window full-screen, where it
// gives no window opened over it the keyboard at all) leaves the user's keys with the modal window
// all the same. Lives as long as one modal display; the modal focus keeper holds it.
class ModalKeyForwarding final
{
public:
    explicit ModalKeyForwarding(QWidget& modal);
    ~ModalKeyForwarding();
    ModalKeyForwarding(const ModalKeyForwarding&) = delete;
    ModalKeyForwarding& operator=(const ModalKeyForwarding&) = delete;

private:
    class Handler;
    std::unique_ptr<Handler> m_handler;
};

} // namespace Forms
