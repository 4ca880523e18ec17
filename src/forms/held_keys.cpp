#include "held_keys.h"

#include <QGuiApplication>
#include <QHash>
#include <QKeyEvent>
#include <QPointer>
#include <QWindow>

#include <bitset>
#include <optional>

#ifdef TIVERON_X11_KEYMAP
#include <QtGui/qguiapplication_platform.h>

#include <xcb/xcb.h>

#include <cstdlib>
#endif

namespace Forms {

namespace {

// The keys the X server has down now, by key code, when the program runs on X11.
std::optional<std::bitset<256>> KeysDownOnXServer()
{
#ifdef TIVERON_X11_KEYMAP
    // Qt's offscreen platform offers the X11 interface too, without a connection of its own.
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    if (!x11 || QGuiApplication::platformName() != QLatin1String("xcb"))
        return std::nullopt;
    xcb_connection_t* connection = x11->connection();
    if (!connection || xcb_connection_has_error(connection))
        return std::nullopt;
    xcb_query_keymap_reply_t* keymap = xcb_query_keymap_reply(connection, xcb_query_keymap(connection), nullptr);
    if (!keymap)
        return std::nullopt;
    std::bitset<256> down;
    for (std::size_t code = 0; code < down.size(); ++code)
        down[code] = keymap->keys[code / 8] & (1u << (code % 8));
    std::free(keymap);
    return down;
#else
    return std::nullopt;
#endif
}

// Whether the X server has the key of a keyboard's event (its scan code is the X key code) down now.
std::optional<bool> DownOnXServer(const QKeyEvent& event)
{
    const quint32 code = event.nativeScanCode();
    if (code == 0 || code > 255)
        return std::nullopt;
    const std::optional<std::bitset<256>> down = KeysDownOnXServer();
    return down ? std::optional<bool>((*down)[code]) : std::nullopt;
}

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
        case QEvent::FocusIn: FocusMovedTo(*window); return false;
        case QEvent::KeyPress: return Pressed(*window, *static_cast<QKeyEvent*>(event));
        case QEvent::KeyRelease: return Released(*window, *static_cast<QKeyEvent*>(event));
        default: return false;
        }
    }

private:
    enum State { StillDown, ReleasedSince };

    // A keyboard's key by its scan code, one that no keyboard sent (tests, input methods) apart.
    static quint64 KeyOf(const QKeyEvent& event)
    {
        return event.nativeScanCode() ? event.nativeScanCode() : (quint64(1) << 32) | quint32(event.key());
    }

    void FocusMovedTo(QWindow& window)
    {
        m_window = &window;
        m_waiting.clear();
        // The X server knows every key that is down, also those whose releases Qt kept from a
        // window that a modal one blocked; elsewhere the keys this program saw go down count.
        if (const std::optional<std::bitset<256>> down = KeysDownOnXServer()) {
            for (std::size_t code = 0; code < down->size(); ++code) {
                if ((*down)[code])
                    m_waiting.insert(quint64(code), StillDown);
            }
            return;
        }
        for (auto key = m_down.cbegin(); key != m_down.cend(); ++key)
            m_waiting.insert(key.key(), StillDown);
    }

    bool Pressed(QWindow& window, const QKeyEvent& event)
    {
        const quint64 key = KeyOf(event);
        m_down.insert(key, true);
        if (&window != m_window)
            return false;
        const auto waiting = m_waiting.find(key);
        if (waiting == m_waiting.end())
            return false;
        // A key held down repeats as presses that say so (Windows, Wayland) or, on X11, as pairs
        // of a release and a press that Qt does not always tell from real ones once the focus has
        // moved; the X server knows the key was never released. Elsewhere a press that is no
        // repeat is a new one.
        if (*waiting == StillDown && (event.isAutoRepeat() || DownOnXServer(event).has_value()))
            return true;
        m_waiting.erase(waiting);
        return false;
    }

    bool Released(QWindow& window, const QKeyEvent& event)
    {
        const quint64 key = KeyOf(event);
        const bool up = !event.isAutoRepeat() && !DownOnXServer(event).value_or(false);
        if (up)
            m_down.remove(key);
        if (&window != m_window)
            return false;
        const auto waiting = m_waiting.find(key);
        if (waiting == m_waiting.end())
            return false;
        if (up)
            *waiting = ReleasedSince;
        // The release of a press this window did not take is not its own either.
        return true;
    }

    QHash<quint64, bool> m_down; // keys down, as far as this program saw their presses and releases
    QPointer<QWindow> m_window; // the window with the focus, the one that gets the keys
    QHash<quint64, State> m_waiting; // keys it takes no press from until they are released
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
