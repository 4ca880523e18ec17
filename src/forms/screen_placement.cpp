#include "screen_placement.h"

#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <QWindow>

namespace Forms {

namespace {

// How far the window manager's frame reaches beyond the client area, as far as it is known: a
// window that was never shown has no frame yet.
QMargins FrameMarginsOf(const QWidget& window)
{
    const QRect frame = window.frameGeometry();
    const QRect client = window.geometry();
    return {client.left() - frame.left(), client.top() - frame.top(), frame.right() - client.right(),
            frame.bottom() - client.bottom()};
}

// Moves the frame just enough to lie inside the screen's available area, left or up first. A
// frame larger than the area is made as small as the area: moved only, it would keep the
// controls at its right or bottom edge (the calendar's "?") off the screen.
QRect FitInto(const QRect& area, QRect frame)
{
    frame.setWidth(qMin(frame.width(), area.width()));
    frame.setHeight(qMin(frame.height(), area.height()));
    if (frame.right() > area.right())
        frame.moveRight(area.right());
    if (frame.bottom() > area.bottom())
        frame.moveBottom(area.bottom());
    if (frame.left() < area.left())
        frame.moveLeft(area.left());
    if (frame.top() < area.top())
        frame.moveTop(area.top());
    return frame;
}

} // namespace

ScreenPlacement::ScreenPlacement(QWidget& window) : m_window(window)
{}

void ScreenPlacement::Place(QWidget* owner, bool centreOverOwner)
{
    m_owner = owner;
    m_centred = centreOverOwner;
    if (m_centred && m_owner) {
        QRect area(QPoint(), m_window.size());
        area.moveCenter(m_owner->geometry().center());
        m_window.setGeometry(area);
    }

    // A window shown before knows its frame; one that never was takes its owner's, which the
    // same window manager drew, and is checked again once its own is known.
    QMargins frame = FrameMarginsOf(m_window);
    if (frame.isNull() && m_owner)
        frame = FrameMarginsOf(*m_owner);
    m_frameUnknownWhenPlaced = frame.isNull();
    KeepOnScreen(frame);
    m_placedBeforeShown = m_window.geometry();
}

void ScreenPlacement::CheckWhenShown()
{
    if (m_placedBeforeShown)
        m_window.windowHandle()->installEventFilter(this);
}

bool ScreenPlacement::eventFilter(QObject* watched, QEvent* event)
{
    QWindow* window = m_window.windowHandle();
    if (watched == window && event->type() == QEvent::Expose && m_placedBeforeShown && window->isExposed()) {
        const QRect placed = *m_placedBeforeShown;
        m_placedBeforeShown.reset();
        window->removeEventFilter(this);
        // Shown again before the window manager has finished taking the frame off its previous
        // showing, the window comes up where the window manager left it as it took the frame off
        // (metacity: the client area where the frame's top was, a title bar higher): Qt, not yet
        // told of that move, took the place asked for as the place it already had and sent no
        // move. Put where it was placed, it is also where a slower closing would have put it.
        if (m_centred && m_window.geometry().topLeft() != placed.topLeft())
            m_window.setGeometry(placed);
        if (m_frameUnknownWhenPlaced) {
            m_frameUnknownWhenPlaced = false;
            KeepOnScreen(FrameMarginsOf(m_window));
        }
    }
    return QObject::eventFilter(watched, event);
}

void ScreenPlacement::KeepOnScreen(QMargins frame)
{
    // Without a known frame, the position is where the frame's top left corner will go.
    const QRect outer =
        frame.isNull() ? QRect(m_window.pos(), m_window.size()) : m_window.geometry().marginsAdded(frame);
    QScreen* screen = m_owner ? m_owner->screen() : QGuiApplication::screenAt(outer.topLeft());
    if (!screen)
        screen = m_window.screen();
    if (!screen)
        return;
    const QRect fitted = FitInto(screen->availableGeometry(), outer);
    if (fitted.size() != outer.size())
        m_window.resize(m_window.size() - (outer.size() - fitted.size()));
    if (fitted.topLeft() != outer.topLeft())
        m_window.move(fitted.topLeft());
}

} // namespace Forms
