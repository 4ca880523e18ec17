#pragma once

#include <QMargins>
#include <QObject>
#include <QPointer>
#include <QRect>

#include <optional>

class QWidget;

namespace Forms {

// Where a top-level window goes as it is shown: centred over its owner when asked, then moved
// just enough for its frame to lie inside the screen's free area, and made smaller only on a
// screen smaller than the frame. Window managers tell the frame's size only once they have
// framed the window, so the place is checked again when the window is first exposed.
class ScreenPlacement final : public QObject
{
public:
    explicit ScreenPlacement(QWidget& window);

    // Before the window is shown. The owner, when there is one, gives the screen, the centre and,
    // for a window never shown, the frame's size.
    void Place(QWidget* owner, bool centreOverOwner);
    // Once the window has its native window: checks the place again as the window manager shows it.
    void CheckWhenShown();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void KeepOnScreen(QMargins frame);

    QWidget& m_window;
    QPointer<QWidget> m_owner;
    bool m_centred = false;
    // Shown before the window manager told the frame's size: checked again once it is known.
    bool m_frameUnknownWhenPlaced = false;
    // Where the window was placed as it was shown, until the window manager has shown it.
    std::optional<QRect> m_placedBeforeShown;
};

} // namespace Forms
