#include "event_binding.h"

#include "form.h"
#include "form_errors.h"
#include "form_tree.h"
#include "layout_properties.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QGuiApplication>
#include <QLabel>
#include <QListWidget>
#include <QMetaMethod>
#include <QMetaProperty>
#include <QMouseEvent>
#include <QWindow>

namespace Forms {

namespace {

// Finds the handler among the methods the form's own class declares (not QWidget's slots),
// taking no arguments.
QMetaMethod ResolveHandler(const TForm& form, const QString& handlerName, const QString& boundTo)
{
    const QMetaObject* meta = form.metaObject();
    const QByteArray signature = handlerName.toLatin1() + QByteArrayLiteral("()");
    const int index = meta->indexOfMethod(signature.constData());
    if (index < TForm::staticMetaObject.methodCount())
        throw EFormError(
            QStringLiteral("%1: handler %2 named by %3 does not exist").arg(FormClassName(form), handlerName, boundTo));
    return meta->method(index);
}

// Qt keeps the mouse and the keyboard from a window that a modal one blocks, but not a screen
// reader's actions, which press the control directly.
bool BlockedByModalWindow(const TForm& form)
{
    const QWindow* modal = QGuiApplication::modalWindow();
    return modal && modal != form.windowHandle();
}

void Invoke(TForm& form, const QMetaMethod& handler)
{
    if (BlockedByModalWindow(form))
        return;
    // Handlers run from the event loop; nothing they throw may unwind through it.
    try {
        handler.invoke(&form, Qt::DirectConnection);
    } catch (const std::exception& error) {
        HandleException(error);
    } catch (...) {
        HandleException(std::runtime_error("unknown error in an event handler"));
    }
}

// A label has no click signal of its own: a left-button press and release inside it is a click.
class LabelClickFilter final : public QObject
{
public:
    LabelClickFilter(QLabel& label, TForm& form, QMetaMethod handler)
        : QObject(&label),
          m_form(form),
          m_handler(handler)
    {
        label.installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::MouseButtonPress && event->type() != QEvent::MouseButtonRelease)
            return false;
        const auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() != Qt::LeftButton)
            return false;
        if (event->type() == QEvent::MouseButtonPress) {
            m_pressed = true;
        } else if (m_pressed) {
            m_pressed = false;
            if (static_cast<QWidget*>(watched)->rect().contains(mouse->position().toPoint()))
                Invoke(m_form, m_handler);
        }
        return false;
    }

public:
    void Click() { Invoke(m_form, m_handler); }

private:
    TForm& m_form;
    QMetaMethod m_handler;
    bool m_pressed = false;
};

void MakeClickable(QLabel& label, TForm& form, const QMetaMethod& handler)
{
    new LabelClickFilter(label, form, handler);
    // Setting the label's text while the layout was read may already have made it a plain
    // text for screen readers; dropped, it is made again as a link that can be pressed.
    if (QAccessibleInterface* made = QAccessible::queryAccessibleInterface(&label))
        QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(made));
}

void BindClick(TForm& form, QWidget& component, const QMetaMethod& handler)
{
    auto run = [&form, handler] { Invoke(form, handler); };
    if (auto* button = qobject_cast<QAbstractButton*>(&component))
        QObject::connect(button, &QAbstractButton::clicked, &form, run);
    else if (auto* list = qobject_cast<QListWidget*>(&component))
        QObject::connect(list, &QListWidget::itemSelectionChanged, &form, run);
    else if (auto* label = qobject_cast<QLabel*>(&component))
        MakeClickable(*label, form, handler);
    else
        throw EFormError(QStringLiteral("%1: %2 (%3) has no OnClick event")
                             .arg(FormClassName(form), component.objectName(),
                                  QString::fromLatin1(component.metaObject()->className())));
}

} // namespace

void AssignComponents(TForm& form)
{
    const QMetaObject* meta = form.metaObject();
    for (int i = TForm::staticMetaObject.propertyCount(); i < meta->propertyCount(); ++i) {
        const QMetaProperty member = meta->property(i);
        const QMetaObject* kind = member.metaType().metaObject();
        if (!kind || !(member.metaType().flags() & QMetaType::PointerToQObject))
            continue;
        auto* component = form.findChild<QObject*>(QString::fromLatin1(member.name()));
        if (!component || !component->metaObject()->inherits(kind))
            throw EFormError(QStringLiteral("%1: the layout has no %2 named %3")
                                 .arg(FormClassName(form), QString::fromLatin1(kind->className()),
                                      QString::fromLatin1(member.name())));
        member.write(&form, QVariant(member.metaType(), &component));
    }
}

void BindEvents(TForm& form)
{
    const QList<QWidget*> components = FormAndComponents(form);
    for (QWidget* component : components) {
        const QString handlerName = component->property(LayoutProperty::OnClick).toString();
        if (handlerName.isEmpty())
            continue;
        const QString boundTo = component->objectName() + QLatin1Char('.') + QLatin1String(LayoutProperty::OnClick);
        BindClick(form, *component, ResolveHandler(form, handlerName, boundTo));
    }
}

bool ClickLabel(QLabel& label)
{
    for (QObject* child : label.children()) {
        if (auto* click = dynamic_cast<LabelClickFilter*>(child)) {
            click->Click();
            return true;
        }
    }
    return false;
}

void RunCreateHandler(TForm& form)
{
    const QString handlerName = form.property(LayoutProperty::OnCreate).toString();
    if (handlerName.isEmpty())
        return;
    // Errors of the creation handler belong to whoever creates the form, so they pass on unchanged.
    ResolveHandler(form, handlerName, QLatin1String(LayoutProperty::OnCreate)).invoke(&form, Qt::DirectConnection);
}

} // namespace Forms
