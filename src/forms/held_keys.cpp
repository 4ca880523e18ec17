#include "held_keys.h"

#include <QCoreApplication>
#include <QHash>
#include <QKeyEvent>
#include <QPointer>
#include <QWindow>

namespace Forms {

namespace {

class HeldKeyFilter final : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // Key events reach a window before its widgets: deciding there covers every control.
        if (!watched->isWindowType())
            return false;
        auto* window = static_cast<QWindow*>(watched);
        switch (event->type()) {
        case QEvent::FocusIn:
            m_window = window;
            m_waiting = m_keys;
            return false;
        case QEvent::KeyPress: return Pressed(*window, *static_cast<QKeyEvent*>(event));
        case QEvent::KeyRelease: return Released(*window, *static_cast<QKeyEvent*>(event));
        default: return false;
        }
    }

private:
    // What is known of a key: down (since its last press), repeating in the focused window, or
    // released at a time stamp.
    static constexpr quint64 Down = ~quint64(0);
    static constexpr quint64 Repeating = ~quint64(1);

    static quint32 KeyOf(const QKeyEvent& event)
    {
        return event.nativeScanCode() ? event.nativeScanCode() : quint32(event.key());
    }

    bool Pressed(QWindow& window, const QKeyEvent& event)
    {
        const quint32 key = KeyOf(event);
        m_keys.insert(key, Down);
        if (&window != m_window)
            return false;
        const auto waiting = m_waiting.find(key);
        if (waiting == m_waiting.end())
            return false;
        // A key still down repeats as presses that say so (Windows, Wayland) or, on X11, as a
        // release and a press with one and the same time stamp; a press that is neither is new.
        if (event.isAutoRepeat() || *waiting == Repeating || *waiting == event.timestamp()) {
            *waiting = Repeating;
            return true;
        }
        m_waiting.erase(waiting);
        return false;
    }

    bool Released(QWindow& window, const QKeyEvent& event)
    {
        const quint32 key = KeyOf(event);
        // Only a keyboard's own events come in such pairs; made up ones (tests, input methods)
        // are up once released.
        if (event.nativeScanCode() == 0)
            m_keys.remove(key);
        else if (!event.isAutoRepeat())
            m_keys.insert(key, event.timestamp());
        if (&window != m_window)
            return false;
        const auto waiting = m_waiting.find(key);
        if (waiting == m_waiting.end())
            return false;
        // The release of a press this window did not take is not its own either.
        if (event.nativeScanCode() == 0)
            m_waiting.erase(waiting);
        else
            *waiting = event.timestamp();
        return true;
    }

    // Qt does not always tell an X11 repeat's release from a real one when the focus moves in
    // between: a key is known to be up only once no press at the time of its release has come.
    QHash<quint32, quint64> m_keys; // every key seen: Down, or when it was released
    QPointer<QWindow> m_window; // the window with the focus, the one that gets the keys
    QHash<quint32, quint64> m_waiting; // keys it takes no press from yet, as in m_keys, or Repeating
};

} // namespace

void InstallHeldKeyFilter()
{
    static bool installed = false;
    if (installed || !QCoreApplication::instance())
        return;
    QCoreApplication::instance()->installEventFilter(new HeldKeyFilter(QCoreApplication::instance()));
    installed = true;
}

} // namespace Forms
