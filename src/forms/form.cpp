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
        winId();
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
    event->accept();
    if (m_modalLoop)
        m_modalLoop->quit();
    Q_EMIT Closed();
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
