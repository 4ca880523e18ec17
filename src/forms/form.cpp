#include "form.h"

#include "event_binding.h"
#include "form_errors.h"
#include "layout_properties.h"
#include "layout_reader.h"

#include <QApplication>
#include <QCloseEvent>
#include <QEventLoop>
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

    AssignComponents(*this);
    BindEvents(*this);
    RunCreateHandler(*this);
}

TModalResult TForm::ShowModal()
{
    if (m_modalLoop || isVisible())
        throw EFormError(QStringLiteral("%1: a visible window cannot be made modal").arg(FormClassName(*this)));

    if (m_owner) {
        // Keeps the window manager from putting the modal window behind its owner.
        CreateNativeWindow();
        windowHandle()->setTransientParent(m_owner->windowHandle());
    }

    setWindowModality(Qt::ApplicationModal);
    QEventLoop loop;
    m_modalLoop = &loop;
    show();
    loop.exec(QEventLoop::DialogExec);
    m_modalLoop = nullptr;
    hide();
    setWindowModality(Qt::NonModal);
    // Nothing gives a modal form another result: it is closed, which is a cancel.
    return mrCancel;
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
    if (m_modalLoop) {
        m_modalLoop->quit();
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
    if (PositionOf(*this) != QLatin1String(PositionMainFormCenter) || !m_owner)
        return;
    QRect area(QPoint(), size());
    area.moveCenter(m_owner->geometry().center());
    setGeometry(area);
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
