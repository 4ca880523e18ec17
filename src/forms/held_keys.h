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
// and opening it again from the button underneath), since Qt's X11 back end reports some of the
// key's automatic repeats as fresh presses once the focus has moved.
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
