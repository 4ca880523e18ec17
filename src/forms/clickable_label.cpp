/*
 * Makes a label respond to a left click and offers the same press to screen readers. An event
 * filter, owned by the label, holds the callback and runs it when a press is followed by a release
 * on the label. The accessible interface reaches that same callback through PressLabel, which
 * looks the filter up among the label's children. The layout's OnClick property decides whether a
 * label is presented as a link; MakeLabelClickable supplies what the link does.
 */
#include "clickable_label.h"

#include "layout_properties.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QLabel>
#include <QMouseEvent>

#include <utility>

namespace Forms {

namespace {

class LabelClickFilter final : public QObject
{
    Q_OBJECT

public:
    LabelClickFilter(QLabel& label, std::function<void()> press) : QObject(&label), m_press(std::move(press))
    {
        label.installEventFilter(this);
    }

    void Press() const { m_press(); }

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
            // The position is relative to the label: across a width of 100, x = 99 counts and x =
            // 100 does not. A release outside drops the click.
            if (static_cast<QWidget*>(watched)->rect().contains(mouse->position().toPoint()))
                m_press();
        }
        // False lets the label handle the event too.
        return false;
    }

private:
    std::function<void()> m_press;
    bool m_pressed = false;
};

class ClickableLabel final : public QAccessibleWidget
{
public:
    explicit ClickableLabel(QLabel* label) : QAccessibleWidget(label, QAccessible::Link) {}

    QString text(QAccessible::Text kind) const override
    {
        QString text = QAccessibleWidget::text(kind);
        // An accessible name found by the base class wins over the visible text.
        if (kind == QAccessible::Name && text.isEmpty())
            text = label()->text();
        return text;
    }

    QStringList actionNames() const override { return QAccessibleWidget::actionNames() << pressAction(); }

    void doAction(const QString& actionName) override
    {
        if (actionName == pressAction())
            PressLabel(*label());
        else
            QAccessibleWidget::doAction(actionName);
    }

private:
    QLabel* label() const { return static_cast<QLabel*>(widget()); }
};

} // namespace

void MakeLabelClickable(QLabel& label, std::function<void()> press)
{
    // The label is the filter's parent and deletes it. Call this once per label, as each call adds
    // another filter.
    new LabelClickFilter(label, std::move(press));
    // Setting the label's text while the layout was read may already have made it a plain
    // text for screen readers; dropped, it is made again as a link that can be pressed.
    if (QAccessibleInterface* made = QAccessible::queryAccessibleInterface(&label))
        QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(made));
}

bool PressLabel(QLabel& label)
{
    const auto* click = label.findChild<LabelClickFilter*>(QString(), Qt::FindDirectChildrenOnly);
    // No filter means no callback was bound, and false reports that nothing ran.
    if (!click)
        return false;
    click->Press();
    return true;
}

QAccessibleInterface* ClickableLabelAccessible(QObject* object)
{
    // Decided by the layout, not by the binding, so it holds whenever a screen reader asks first.
    auto* label = qobject_cast<QLabel*>(object);
    if (label && label->property(LayoutProperty::OnClick).isValid())
        return new ClickableLabel(label);
    return nullptr;
}

} // namespace Forms

#include "clickable_label.moc"
