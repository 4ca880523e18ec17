#include "held_keys.h"

#include <QGuiApplication>
#include <QHash>
#include <QKeyEvent>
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
        switch (event->type()) {
        case QEvent::Show:
        case QEvent::Hide:
        case QEvent::FocusIn:
            // A window shown or hidden moves the focus, and the keys that come next may already
            // be on their way to the window that gets it, before Qt tells that window it has it.
            if (IsWindowProper(*static_cast<QWindow*>(watched)))
                FocusMoves();
            return false;
        case QEvent::KeyPress: return Pressed(*static_cast<QKeyEvent*>(event));
        case QEvent::KeyRelease: return Released(*static_cast<QKeyEvent*>(event));
        default: return false;
        }
    }

private:
    enum State { StillDown, ReleasedSince };
    struct Waiting
    {
        State state = StillDown;
        quint64 releasedAt = 0; // the time stamp of the release, where the event has one
        // Whether this program took the key's press before the focus moved. One it did not take
        // went down elsewhere, or went down just now and its press is still on its way here.
        bool pressTaken = true;
    };

    // A keyboard's key by its scan code, one that no keyboard sent (tests, input methods) apart.
    static quint64 KeyOf(const QKeyEvent& event)
    {
        return event.nativeScanCode() ? event.nativeScanCode() : (quint64(1) << 32) | quint32(event.key());
    }

    // Windows and dialogs, not the tool tips and menus that show without taking the focus.
    static bool IsWindowProper(const QWindow& window)
    {
        return window.isTopLevel() && (window.type() == Qt::Window || window.type() == Qt::Dialog);
    }

    void FocusMoves()
    {
        m_waiting.clear();
        // The X server knows every key that is down, also those whose releases Qt kept from a
        // window that a modal one blocked; elsewhere the keys this program saw go down count.
        if (const std::optional<std::bitset<256>> down = KeysDownOnXServer()) {
            for (auto key = m_down.begin(); key != m_down.end();) {
                const bool releaseMissed = key.key() < down->size() && !(*down)[key.key()];
                key = releaseMissed ? m_down.erase(key) : std::next(key);
            }
            for (std::size_t code = 0; code < down->size(); ++code) {
                if ((*down)[code])
                    m_waiting.insert(quint64(code), Waiting{.pressTaken = m_down.contains(quint64(code))});
            }
            return;
        }
        for (auto key = m_down.cbegin(); key != m_down.cend(); ++key)
            m_waiting.insert(key.key(), Waiting());
    }

    bool Pressed(const QKeyEvent& event)
    {
        const quint64 key = KeyOf(event);
        m_down.insert(key, true);
        const auto waiting = m_waiting.find(key);
        if (waiting == m_waiting.end())
            return false;
        // A key held down repeats as presses that say so (Windows, Wayland) or, on X11, as pairs
        // of a release and a press with one time stamp, which Qt does not always tell from real
        // ones once the focus has moved; the X server knows the key was never released (though it
        // may have it up for a moment between the two). Elsewhere a press that is no repeat is a
        // new one. So is, on X11 too, the first press of a key whose press this program had not
        // taken: on a busy machine a key can go down after the focus moved and before the program
        // hears of the move.
        const bool pairedWithRelease = waiting->state == ReleasedSince && event.nativeScanCode() != 0 &&
            event.timestamp() != 0 && event.timestamp() == waiting->releasedAt;
        if (pairedWithRelease ||
            (waiting->state == StillDown &&
             (event.isAutoRepeat() || (waiting->pressTaken && DownOnXServer(event).has_value())))) {
            waiting->state = StillDown;
            return true;
        }
        m_waiting.erase(waiting);
        return false;
    }

    bool Released(const QKeyEvent& event)
    {
        const quint64 key = KeyOf(event);
        const bool up = !event.isAutoRepeat() && !DownOnXServer(event).value_or(false);
        if (up)
            m_down.remove(key);
        // Releases pass: a control acts on the release of a press it took, and it took none of
        // a key held back. A key whose press this program did not take keeps the time of every
        // release, so that the press repeated with it is told from a new one.
        const auto waiting = m_waiting.find(key);
        if (waiting != m_waiting.end() && (up || !waiting->pressTaken))
            *waiting = {ReleasedSince, event.timestamp(), waiting->pressTaken};
        return false;
    }

    QHash<quint64, bool> m_down; // keys down, as far as this program saw their presses and releases
    QHash<quint64, Waiting> m_waiting; // keys down as the focus last moved: no press taken until released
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
