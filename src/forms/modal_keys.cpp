#include "modal_keys.h"

#ifdef TIVERON_MODAL_KEY_FORWARDING
#include "modal_focus.h"

#include <QApplication>
#include <QLoggingCategory>
#include <QPointer>
#include <QWidget>
#include <QWindow>
// Qt offers no public way to see a key that a modal window blocks: QGuiApplication drops it before
// any event filter runs. Its handler of window-system events is the one place that sees such a key
// first (private API, held to the Qt version the program is built with).
#include <qpa/qwindowsysteminterface_p.h>
#endif

namespace Forms {

#ifdef TIVERON_MODAL_KEY_FORWARDING

Q_DECLARE_LOGGING_CATEGORY(ModalFocusLog)

class ModalKeyForwarding::Handler final : public QWindowSystemEventHandler
{
public:
    explicit Handler(QWidget& modal) : m_modal(&modal), m_previous(QWindowSystemInterfacePrivate::eventHandler)
    {
        QWindowSystemInterfacePrivate::installWindowSystemEventHandler(this);
    }

    ~Handler() override
    {
        // A display shown inside this one has ended before it: the handler it found comes back.
        if (QWindowSystemInterfacePrivate::eventHandler == this)
            QWindowSystemInterfacePrivate::installWindowSystemEventHandler(m_previous);
    }

    Handler(const Handler&) = delete;
    Handler& operator=(const Handler&) = delete;

    bool sendEvent(QWindowSystemInterfacePrivate::WindowSystemEvent* event) override
    {
        if (event->type == QWindowSystemInterfacePrivate::Key)
            PassOnIfBlocked(*static_cast<QWindowSystemInterfacePrivate::KeyEvent*>(event));
        return QWindowSystemEventHandler::sendEvent(event);
    }

private:
    void PassOnIfBlocked(QWindowSystemInterfacePrivate::KeyEvent& key)
    {
        // A key without a window goes to the window with the focus.
        QWindow* target = (key.flags & QWindowSystemInterfacePrivate::WindowSystemEvent::NullWindow)
            ? QGuiApplication::focusWindow()
            : key.window.data();
        QWindow* own = m_modal ? m_modal->windowHandle() : nullptr;
        if (!target || !own || !m_modal->isVisible() || BelongsToModal(target, own) ||
            QApplication::activeModalWidget() != m_modal)
            return;
        if (!m_told) {
            qCDebug(ModalFocusLog, "keys for a window the modal one blocks: passed on to it");
            m_told = true;
        }
        key.window = own;
        key.flags &= ~QWindowSystemInterfacePrivate::WindowSystemEvent::NullWindow;
    }

    QPointer<QWidget> m_modal;
    QWindowSystemEventHandler* m_previous;
    bool m_told = false;
};
#else
// Where Qt is not on Wayland (Windows), no compositor keeps the keyboard on a blocked window.
class ModalKeyForwarding::Handler final
{
public:
    explicit Handler(QWidget&) {}
};
#endif

ModalKeyForwarding::ModalKeyForwarding(QWidget& modal) : m_handler(std::make_unique<Handler>(modal))
{}

ModalKeyForwarding::~ModalKeyForwarding() = default;

} // namespace Forms
