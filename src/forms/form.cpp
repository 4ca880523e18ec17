#include "form.h"

#include "control_behaviour.h"
#include "event_binding.h"
#include "form_errors.h"
#include "layout_properties.h"
#include "layout_reader.h"
#include "text_fit.h"

#include <QApplication>
#include <QCloseEvent>
#include <QEventLoop>
#include <QScreen>
#include <QTimer>
#include <QWindow>

namespace Forms {

bool RequireDerivedFormResource = true;

namespace {

constexpr char PositionDesigned[] = "poDesigned";
constexpr char PositionMainFormCenter[] = "poMainFormCenter";

QString PositionOf(const QWidget& form)
{
    const QVariant value = form.property(LayoutProperty::Position);
    return value.isValid() ? value.toString() : QString::fromLatin1(PositionDesigned);
}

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

TForm::TForm() = default;

TForm::~TForm() = default;

void TForm::Load()
{
    ReadLayout(*this, RequireDerivedFormResource);

    const QString position = PositionOf(*this);
    if (position != QLatin1String(PositionDesigned) && position != QLatin1String(PositionMainFormCenter))
        throw EFormError(
            QStringLiteral("%1: unknown Position \"%2\" in its layout").arg(FormClassName(*this), position));

    // The layout's geometry gives only the client area's size; Left and Top place the frame.
    const QVariant left = property(LayoutProperty::Left);
    const QVariant top = property(LayoutProperty::Top);
    if (left.isValid() && top.isValid())
        move(left.toInt(), top.toInt());

    ApplyControlBehaviour(*this);
    FitControlsToText(*this);
    AssignComponents(*this);
    BindEvents(*this);
    RunCreateHandler(*this);
}

// One modal display of the form: its loop and the result it returns.
struct TForm::ModalDisplay
{
    QEventLoop loop;
    TModalResult result = mrNone;
    bool closed = false;
    ModalDisplay* outer = nullptr;
};

TModalResult TForm::ShowModal()
{
    // Asked again while it is up, the form is already what was asked for: brought to the front,
    // it returns at once and the display already running goes on.
    if (isVisible()) {
        raise();
        activateWindow();
        return mrNone;
    }

    // For the window manager a modal window is a dialog of its owner: kept above it, without
    // a task-bar button of its own, and without minimise and maximise, since a minimised one
    // would leave the owner blocked with nothing on the screen to unblock it. The X11
    // platform writes WM_TRANSIENT_FOR only for dialogs, so the transient parent alone is not
    // enough there.
    if (windowType() != Qt::Dialog)
        setWindowFlags(Qt::Dialog);
    if (m_owner) {
        CreateNativeWindow();
        windowHandle()->setTransientParent(m_owner->windowHandle());
    }

    // Closing the window hides it and asks its loop to return, but that loop first runs the rest
    // of the input that came in with the close: a click on the owner queued behind "OK"
    // (a busy machine, a slow display) can show the window again before the display that ended
    // has returned. The new display then runs inside the old one, which returns right after it.
    ModalDisplay display;
    display.outer = m_modal;
    m_modal = &display;
    setWindowModality(Qt::ApplicationModal);
    show();
    display.loop.exec(QEventLoop::DialogExec);
    m_modal = display.outer;
    hide();
    setWindowModality(Qt::NonModal);
    return display.result;
}

bool TForm::IsShownModal() const
{
    return m_modal && !m_modal->closed;
}

void TForm::setVisible(bool visible)
{
    if (visible && !isVisible())
        PlaceOnScreen();
    if (visible)
        CreateNativeWindow();
    QWidget::setVisible(visible);
    if (visible)
        FocusFirstControl();
}

void TForm::closeEvent(QCloseEvent* event)
{
    // A window that a modal one is blocking cannot be closed, by the user or by code.
    QWidget* modal = QApplication::activeModalWidget();
    if (modal && modal != this) {
        event->ignore();
        return;
    }
    if (m_modal && !m_modal->closed) {
        m_modal->closed = true;
        if (m_modal->result == mrNone)
            m_modal->result = mrCancel;
        m_modal->loop.quit();
        // Closing a top-level window destroys its native window in Qt 6, and the next opening
        // would make it again and send it the icon again (10 ms on X11): a modal form is hidden
        // instead, which is all that closing it means.
        hide();
        event->ignore();
    } else {
        event->accept();
    }
    Q_EMIT Closed();
}

void TForm::changeEvent(QEvent* event)
{
    // Window managers that offer minimise and maximise for dialogs all the same (openbox) get
    // the modal window back as it was: minimised it would leave the blocked main form with
    // nothing on the screen to unblock it, maximised it would leave its components in a corner.
    if (event->type() == QEvent::WindowStateChange && IsShownModal() &&
        (windowState() & (Qt::WindowMinimized | Qt::WindowMaximized | Qt::WindowFullScreen))) {
        QTimer::singleShot(0, this, [this] {
            if (IsShownModal())
                setWindowState(Qt::WindowNoState);
        });
    }
    QWidget::changeEvent(event);
}

bool TForm::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == windowHandle() && event->type() == QEvent::Expose && m_placedBeforeShown &&
        windowHandle()->isExposed()) {
        const QRect placed = *m_placedBeforeShown;
        m_placedBeforeShown.reset();
        windowHandle()->removeEventFilter(this);
        // Shown again before the window manager has finished taking the frame off its previous
        // showing, the window comes up where the window manager left it as it took the frame off
        // (metacity: the client area where the frame's top was, a title bar higher): Qt, not yet
        // told of that move, took the place asked for as the place it already had and sent no
        // move. Put where it was placed, it is also where a slower closing would have put it.
        if (PositionOf(*this) == QLatin1String(PositionMainFormCenter) && geometry().topLeft() != placed.topLeft())
            setGeometry(placed);
        if (m_frameUnknownWhenPlaced) {
            m_frameUnknownWhenPlaced = false;
            KeepOnScreen(FrameMarginsOf(*this));
        }
    }
    return QWidget::eventFilter(watched, event);
}

void TForm::CreateNativeWindow()
{
    if (testAttribute(Qt::WA_WState_Created) || !isWindow())
        return;
    const QIcon icon = windowIcon();
    if (icon.isNull()) {
        winId();
        return;
    }
    // Qt 6.4 hands a new native top-level window its icon twice, once as it makes the native
    // window (the application's icon) and once more as the widget applies its own; on X11 each is
    // every image of it converted and sent to the X server. Made while the application has no
    // icon, the native window gets nothing the first time and the form's own icon the second.
    // Owning the icon also keeps the form out of the application icon's change notices.
    setWindowIcon(icon);
    const QIcon applicationIcon = QGuiApplication::windowIcon();
    QGuiApplication::setWindowIcon(QIcon());
    winId();
    QGuiApplication::setWindowIcon(applicationIcon);
}

void TForm::PlaceOnScreen()
{
    if (PositionOf(*this) == QLatin1String(PositionMainFormCenter) && m_owner) {
        QRect area(QPoint(), size());
        area.moveCenter(m_owner->geometry().center());
        setGeometry(area);
    }

    // A window shown before knows its frame; one that never was takes its owner's, which the
    // same window manager drew, and is checked again once its own is known.
    QMargins frame = FrameMarginsOf(*this);
    if (frame.isNull() && m_owner)
        frame = FrameMarginsOf(*m_owner);
    m_frameUnknownWhenPlaced = frame.isNull();
    KeepOnScreen(frame);
    // Checked again once the window manager has put the window on the screen.
    m_placedBeforeShown = geometry();
    CreateNativeWindow();
    windowHandle()->installEventFilter(this);
}

void TForm::KeepOnScreen(QMargins frame)
{
    // Without a known frame, the position is where the frame's top left corner will go.
    const QRect outer = frame.isNull() ? QRect(pos(), size()) : geometry().marginsAdded(frame);
    QScreen* screen = m_owner ? m_owner->screen() : QGuiApplication::screenAt(outer.topLeft());
    if (!screen)
        screen = this->screen();
    if (!screen)
        return;
    const QRect fitted = FitInto(screen->availableGeometry(), outer);
    if (fitted.size() != outer.size())
        resize(size() - (outer.size() - fitted.size()));
    if (fitted.topLeft() != outer.topLeft())
        move(fitted.topLeft());
}

void TForm::FocusFirstControl()
{
    // Every showing starts at the first control in tab order, as a freshly opened window would.
    for (QWidget* w = nextInFocusChain(); w && w != this; w = w->nextInFocusChain()) {
        if ((w->focusPolicy() & Qt::TabFocus) && w->isEnabled() && w->isVisibleTo(this) && isAncestorOf(w)) {
            w->setFocus(Qt::TabFocusReason);
            return;
        }
    }
}

} // namespace Forms
