#pragma once

#include <QHash>
#include <QObject>

#include <bitset>
#include <functional>

class QKeyEvent;

namespace Forms {

// A key held down presses once: a window that has just been shown or has just got the focus back
// takes no press from a key that was already down until that key has been released. Without it a
// held Return on a button that opens a window would go on pressing in that window (closing it,
// and opening it again from the button underneath).
//
// On X11 it also answers Qt's X11 back end, which marks the X server's repeat of a held key (a
// release and a press with one time stamp) as a repeat only when the press is already in its
// queue as it handles the release: a pair it misses arrives as a real release and a fresh press.
// Seen on Xvfb 21.1 with Qt 6.4.2 (Debian 12: 6 of 88 repeats) and Qt 6.8.2 (Debian 13: 1 to 7
// of some 170), on a busy machine. The X11 half (asking the server, pairing time stamps) can go
// once bench/x11_repeat_probe.cpp finds none on the Qt in use; the rest stays, since repeats that
// say so would still reach the window that got the focus (a held Return would type into About's
// history).
//
// Installed on the application object, once for each application object.
void InstallHeldKeyFilter();

// What the held-key filter learns from the display beyond its key events.
struct XKeyboard
{
    // Whether the keys' events come from an X server: there a held key repeats as pairs of a
    // release and a press with one time stamp, which Qt does not always mark as repeats.
    bool onX11 = false;
    // The keys the X server has down now, by key code (the scan code of Qt's key events). Each
    // call waits for the server's answer, so it is made only where the answer is needed.
    std::function<std::bitset<256>()> keysDown;
};

// The keyboard of the display this program runs on; whether it is X11 is asked here, once.
XKeyboard ThisDisplaysKeyboard();

// The filter itself, on the windows of the application it is installed on.
class HeldKeyFilter final : public QObject
{
public:
    HeldKeyFilter(XKeyboard keyboard, QObject* parent);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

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

    void FocusMoves();
    bool Pressed(const QKeyEvent& event);
    void Released(const QKeyEvent& event);
    bool IsXKey(const QKeyEvent& event) const;

    XKeyboard m_keyboard;
    // Keys down, as far as this program saw their presses and releases, each with the time stamp
    // of a release on X11 that may be the first half of a repeat pair (0 when none came since the
    // press): whether the key went up, the next press or the X server will tell.
    QHash<quint64, quint64> m_down;
    QHash<quint64, Waiting> m_waiting; // keys down as the focus last moved: no press taken until released
};

} // namespace Forms
