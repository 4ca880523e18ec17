/*
 * Ties a form to its layout through Qt's meta-object system: child components are written into the
 * form's published members, and handler names held as properties become connections. The
 * components must already exist when this runs. A click goes through Invoke, which drops it while
 * another window is modal and reports what the handler throws; the create handler bypasses Invoke,
 * so its exceptions reach the caller.
 */
#include "event_binding.h"

#include "clickable_label.h"
#include "error_reporter.h"
#include "form_exceptions.h"
#include "form_name.h"
#include "form_tree.h"
#include "layout_properties.h"

#include <QAbstractButton>
#include <QGuiApplication>
#include <QLabel>
#include <QListWidget>
#include <QMetaMethod>
#include <QMetaProperty>
#include <QWindow>

namespace Forms {

namespace {

// Finds the handler among the methods the form's own class declares (not QWidget's slots),
// taking no arguments.
QMetaMethod ResolveHandler(const QWidget& form, const QMetaObject& formBase, const QString& handlerName,
                           const QString& boundTo)
{
    const QMetaObject* meta = form.metaObject();
    const QByteArray signature = handlerName.toLatin1() + QByteArrayLiteral("()");
    // Method indexes count the base classes first: if formBase has 40 methods, the form class's
    // own start at 40. One comparison therefore rejects both an inherited method and the -1 of an
    // unknown name.
    const int index = meta->indexOfMethod(signature.constData());
    if (index < formBase.methodCount())
        throw EFormError(
            QStringLiteral("%1: handler %2 named by %3 does not exist").arg(FormClassName(form), handlerName, boundTo));
    return meta->method(index);
}

// Qt keeps the mouse and the keyboard from a window that a modal one blocks, but not a screen
// reader's actions, which press the control directly.
bool BlockedByModalWindow(const QWidget& form)
{
    const QWindow* modal = QGuiApplication::modalWindow();
    // The modal form's own handlers still run, since its window handle is the modal window.
    return modal && modal != form.windowHandle();
}

void Invoke(QWidget& form, const QMetaMethod& handler)
{
    if (BlockedByModalWindow(form))
        return;
    // Handlers run from the event loop; nothing they throw may unwind through it.
    try {
        // A direct call runs the handler before invoke returns, so its exceptions land in the
        // catch blocks below.
        handler.invoke(&form, Qt::DirectConnection);
    } catch (const std::exception& error) {
        HandleException(error);
    } catch (...) {
        HandleException(std::runtime_error("unknown error in an event handler"));
    }
}

void BindClick(QWidget& form, QWidget& component, const QMetaMethod& handler)
{
    // The lambda holds the form by reference; passing the form as context to connect ends the
    // connection when the form is destroyed.
    auto run = [&form, handler] { Invoke(form, handler); };
    if (auto* button = qobject_cast<QAbstractButton*>(&component))
        QObject::connect(button, &QAbstractButton::clicked, &form, run);
    else if (auto* list = qobject_cast<QListWidget*>(&component))
        QObject::connect(list, &QListWidget::itemSelectionChanged, &form, run);
    else if (auto* label = qobject_cast<QLabel*>(&component))
        MakeLabelClickable(*label, run);
    else
        throw EFormError(QStringLiteral("%1: %2 (%3) has no OnClick event")
                             .arg(FormClassName(form), component.objectName(),
                                  QString::fromLatin1(component.metaObject()->className())));
}

} // namespace

void AssignComponents(QWidget& form, const QMetaObject& formBase)
{
    const QMetaObject* meta = form.metaObject();
    // Starting at the base's property count skips the inherited properties, which are no
    // components.
    for (int i = formBase.propertyCount(); i < meta->propertyCount(); ++i) {
        const QMetaProperty member = meta->property(i);
        const QMetaObject* kind = member.metaType().metaObject();
        // Properties that are not pointers to QObject types, such as strings or numbers, are left
        // alone.
        if (!kind || !(member.metaType().flags() & QMetaType::PointerToQObject))
            continue;
        auto* component = form.findChild<QObject*>(QString::fromLatin1(member.name()));
        if (!component || !component->metaObject()->inherits(kind))
            throw EFormError(QStringLiteral("%1: the layout has no %2 named %3")
                                 .arg(FormClassName(form), QString::fromLatin1(kind->className()),
                                      QString::fromLatin1(member.name())));
        // The variant reads the pointer at this address as the member's exact pointer type, which
        // the inherits check above makes valid.
        member.write(&form, QVariant(member.metaType(), &component));
    }
}

void BindEvents(QWidget& form, const QMetaObject& formBase)
{
    const QList<QWidget*> components = FormAndComponents(form);
    for (QWidget* component : components) {
        // A component without the property yields an invalid variant, hence an empty string, and
        // is skipped.
        const QString handlerName = component->property(LayoutProperty::OnClick).toString();
        if (handlerName.isEmpty())
            continue;
        const QString boundTo = component->objectName() + QLatin1Char('.') + QLatin1String(LayoutProperty::OnClick);
        BindClick(form, *component, ResolveHandler(form, formBase, handlerName, boundTo));
    }
}

void RunCreateHandler(QWidget& form, const QMetaObject& formBase)
{
    const QString handlerName = form.property(LayoutProperty::OnCreate).toString();
    if (handlerName.isEmpty())
        return;
    // Errors of the creation handler belong to whoever creates the form, so they pass on unchanged.
    ResolveHandler(form, formBase, handlerName, QLatin1String(LayoutProperty::OnCreate))
        .invoke(&form, Qt::DirectConnection);
}

} // namespace Forms
