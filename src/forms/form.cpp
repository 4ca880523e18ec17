#include "form.h"

#include "control_behaviour.h"
#include "event_binding.h"
#include "form_exceptions.h"
#include "form_name.h"
#include "layout_properties.h"
#include "layout_reader.h"
#include "main_icon.h"
#include "modal_focus.h"
#include "screen_placement.h"
#include "text_fit.h"

#include <QApplication>
#include <QCloseEvent>
#include <QEventLoop>
#include <QLayout>
#include <QTimer>
#include <QWindow>

#include <utility>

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

} // namespace

TForm::TForm() : m_placement(std::make_unique<ScreenPlacement>(*this))
{}

TForm::TForm(const QString& name) : TForm()
{
    setProperty(FormNameProperty, name);
}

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
    m_textFit = std::make_unique<TextFit>(*this);
    AssignComponents(*this, staticMetaObject);
    BindEvents(*this, staticMetaObject);
    RunCreateHandler(*this, staticMetaObject);
}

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
    // has returned. The new display then runs inside the old one, which returns right after it;
    // as the old one is closed by then, only the newest loop needs to be known.
    QEventLoop loop;
    m_modalLoop = &loop;
    setWindowModality(Qt::ApplicationModal);
    show();
    const ModalFocusKeeper focusKeeper(*this);
    loop.exec(QEventLoop::DialogExec);
    // The loop also returns when the whole application is asked to quit.
    if (m_modalLoop == &loop)
        m_modalLoop = nullptr;
    hide();
    setWindowModality(Qt::NonModal);
    return mrCancel;
}

bool TForm::IsShownModal() const
{
    return m_modalLoop != nullptr;
}

void TForm::setVisible(bool visible)
{
    const bool showing = visible && !isVisible();
    if (showing) {
        if (m_textFit)
            m_textFit->Fit();
        // Laid out now, with the minimums just set, so that the form is placed at the size it is
        // shown with; showing it then finds the layout done.
        if (layout())
            layout()->activate();
        m_placement->Place(m_owner, PositionOf(*this) == QLatin1String(PositionMainFormCenter));
    }
    if (visible)
        CreateNativeWindow();
    if (showing)
        m_placement->CheckWhenShown();
    QWidget::setVisible(visible);
    // Shown again while it is up, the form keeps the control the user has focused since.
    if (showing)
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
    if (m_modalLoop) {
        std::exchange(m_modalLoop, nullptr)->quit();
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

void TForm::CreateNativeWindow()
{
    if (testAttribute(Qt::WA_WState_Created) || !isWindow())
        return;
    CreateNativeWindowWithIcon(*this);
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
