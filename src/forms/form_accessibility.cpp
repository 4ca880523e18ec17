#include "form_accessibility.h"

#include "event_binding.h"
#include "form.h"
#include "layout_properties.h"

#include <QAccessibleWidget>
#include <QLabel>

namespace Forms {

namespace {

// A label with a click handler (the address in the About window) is read as a link that can be
// pressed, as a mouse click would; like Qt's links in text, it stays out of the tab order.
class ClickableLabel final : public QAccessibleWidget
{
public:
    explicit ClickableLabel(QLabel* label) : QAccessibleWidget(label, QAccessible::Link) {}

    QString text(QAccessible::Text kind) const override
    {
        QString text = QAccessibleWidget::text(kind);
        if (kind == QAccessible::Name && text.isEmpty())
            text = label()->text();
        return text;
    }

    QStringList actionNames() const override { return QAccessibleWidget::actionNames() << pressAction(); }

    void doAction(const QString& actionName) override
    {
        if (actionName == pressAction())
            ClickLabel(*label());
        else
            QAccessibleWidget::doAction(actionName);
    }

private:
    QLabel* label() const { return static_cast<QLabel*>(widget()); }
};

QAccessibleInterface* FormAccessible(const QString&, QObject* object)
{
    // Qt gives a plain top-level QWidget the role of a client area, which AT-SPI reads as "filler".
    if (auto* form = qobject_cast<TForm*>(object))
        return new QAccessibleWidget(form, QAccessible::Window);
    // Decided by the layout, so it holds whenever a screen reader asks first.
    auto* label = qobject_cast<QLabel*>(object);
    if (label && label->property(LayoutProperty::OnClick).isValid())
        return new ClickableLabel(label);
    return nullptr;
}

} // namespace

void InstallFormAccessibility()
{
    static bool installed = false;
    if (installed)
        return;
    QAccessible::installFactory(&FormAccessible);
    installed = true;
}

} // namespace Forms
