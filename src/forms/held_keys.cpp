#include "held_keys.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QWindow>

#include <algorithm>
#include <utility>

#ifdef TIVERON_X11_KEYMAP
#include <QtGui/qguiapplication_platform.h>

#include <xcb/xcb.h>

#include <cstdlib>
#endif

namespace Forms {

namespace {

#ifdef TIVERON_X11_KEYMAP
// The keys the X server has down now, by key code; none when the connection is gone.
std::bitset<256> KeysDownOnXServer(xcb_connection_t* connection)
{
    std::bitset<256> down;
    if (xcb_connection_has_error(connection))
        return down;
    xcb_query_keymap_reply_t* keymap = xcb_query_keymap_reply(connection, xcb_query_keymap(connection), nullptr);
    if (!keymap)
        return down;
    for (std::size_t code = 0; code < down.size(); ++code)
        down[code] = keymap->keys[code / 8] & (1u << (code % 8));
    std::free(keymap);
    return down;
}
#endif

// A keyboard's key by its scan code, one that no keyboard sent (tests, input methods) apart.
quint64 KeyOf(const QKeyEvent& event)
{
    return event.nativeScanCode() ? event.nativeScanCode() : (quint64(1) << 32) | quint32(event.key());
}

// Windows and dialogs, not the tool tips and menus that show without taking the focus.
bool IsWindowProper(const QWindow& window)
{
    return window.isTopLevel() && (window.type() == Qt::Window || window.type() == Qt::Dialog);
}

} // namespace

XKeyboard ThisDisplaysKeyboard()
{
#ifdef TIVERON_X11_KEYMAP
    // By the platform's name: Qt's offscreen platform offers the X11 interface too.
    if (QGuiApplication::platformName() == QLatin1String("xcb")) {
        auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
        xcb_connection_t* connection = x11 ? x11->connection() : nullptr;
        // Without the server's word a held key presses again in a window it reaches: said, not
        // silently left to happen.
        if (!connection)
            qWarning("No connection to the X server: keys held down may press again in a new window");
        return {true, [connection] { return connection ? KeysDownOnXServer(connection) : std::bitset<256>(); }};
    }
#endif
    return {};
}

HeldKeyFilter::HeldKeyFilter(XKeyboard keyboard, QObject* parent) : QObject(parent), m_keyboard(std::move(keyboard))
{}

bool HeldKeyFilter::eventFilter(QObject* watched, QEvent* event)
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
    case QEvent::KeyRelease: Released(*static_cast<QKeyEvent*>(event)); return false;
    default: return false;
    }
}

// Whether the event is the X server's word on one of its keys.
bool HeldKeyFilter::IsXKey(const QKeyEvent& event) const
{
    return m_keyboard.onX11 && event.nativeScanCode() != 0 && event.nativeScanCode() < 256;
}

void HeldKeyFilter::FocusMoves()
{
    m_waiting.clear();
    if (!m_keyboard.onX11) {
        for (auto key = m_down.cbegin(); key != m_down.cend(); ++key)
            m_waiting.insert(key.key(), Waiting());
        return;
    }
    // The X server knows every key that is down, also those whose releases Qt kept from a window
    // that a modal one blocked. Asking it waits for its answer, so it is asked here, where the
    // answer is used, and not as keys go down and up (only a release without a time stamp asks).
    const std::bitset<256> down = m_keyboard.keysDown();
    for (auto key = m_down.begin(); key != m_down.end();) {
        const bool up = key.key() < down.size() && !down[key.key()];
        key = up ? m_down.erase(key) : std::next(key);
    }
    for (std::size_t code = 0; code < down.size(); ++code) {
        if (!down[code])
            continue;
        const auto seen = m_down.constFind(quint64(code));
        if (seen == m_down.cend())
            m_waiting.insert(quint64(code), Waiting{.pressTaken = false});
        else if (*seen != 0) // released here, down there: the press of its repeat pair or a new one is on its way
            m_waiting.insert(quint64(code), Waiting{ReleasedSince, *seen, true});
        else
            m_waiting.insert(quint64(code), Waiting());
    }
}

bool HeldKeyFilter::Pressed(const QKeyEvent& event)
{
    const quint64 key = KeyOf(event);
    m_down.insert(key, 0);
    const auto waiting = m_waiting.find(key);
    if (waiting == m_waiting.end())
        return false;
    // A key held down repeats as presses that say so (Windows, Wayland) or, on X11, as pairs
    // of a release and a press with one time stamp, which Qt does not always tell from real
    // ones once the focus has moved. A press after no release is a repeat on X11 too, where this
    // program took the key's press before the focus moved: Qt kept the release of the pair from
    // a blocked window, or the pair came without time stamps and the X server had the key down.
    // Elsewhere a press that is no repeat is a new one. So is, on X11 too, the first press of a
    // key whose press this program had not taken: on a busy machine a key can go down after the
    // focus moved and before the program hears of the move.
    const bool pairedWithRelease = waiting->state == ReleasedSince && event.nativeScanCode() != 0 &&
        event.timestamp() != 0 && event.timestamp() == waiting->releasedAt;
    const bool repeatAfterNoRelease =
        waiting->state == StillDown && (event.isAutoRepeat() || (waiting->pressTaken && m_keyboard.onX11));
    if (pairedWithRelease || repeatAfterNoRelease) {
        waiting->state = StillDown;
        return true;
    }
    m_waiting.erase(waiting);
    return false;
}

void HeldKeyFilter::Released(const QKeyEvent& event)
{
    // Releases pass: a control acts on the release of a press it took, and it took none of a
    // key held back.
    const quint64 key = KeyOf(event);
    if (event.isAutoRepeat()) {
        // A release Qt marks as a repeat leaves the key down, and the press that comes with it
        // says it is a repeat too. So the key is still down even where an earlier release was
        // taken for a real one because the press paired with it never came (Qt drops the key
        // events of a window that a modal one blocks).
        if (const auto down = m_down.find(key); down != m_down.end())
            *down = 0;
        if (const auto waiting = m_waiting.find(key); waiting != m_waiting.end())
            waiting->state = StillDown;
        return;
    }
    if (!IsXKey(event)) {
        m_down.remove(key);
    } else if (event.timestamp() != 0) {
        // The first half of a repeat pair that Qt did not tell, perhaps: a press with the same
        // time stamp will say so, or else the X server when the focus moves.
        m_down.insert(key, event.timestamp());
    } else if (!m_keyboard.keysDown()[event.nativeScanCode()]) {
        // Without a time stamp (the events a screen reader hands back) no press can be paired
        // with it: only the X server knows whether the key went up.
        m_down.remove(key);
    } else {
        return;
    }
    // A key that waits keeps the time of its release, so that the press repeated with it is
    // told from a new one.
    const auto waiting = m_waiting.find(key);
    if (waiting != m_waiting.end())
        *waiting = {ReleasedSince, event.timestamp(), waiting->pressTaken};
}

void InstallHeldKeyFilter()
{
    QCoreApplication* application = QCoreApplication::instance();
    if (!application)
        return;
    // The filter belongs to the application object and goes with it; a later one gets its own.
    const QObjectList& children = application->children();
    if (std::any_of(children.cbegin(), children.cend(),
                    [](const QObject* child) { return dynamic_cast<const HeldKeyFilter*>(child); }))
        return;
    application->installEventFilter(new HeldKeyFilter(ThisDisplaysKeyboard(), application));
}

} // namespace Forms
