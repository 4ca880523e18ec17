#include "form_accessibility.h"

#include "clickable_label.h"
#include "form.h"

#include <QAccessibleWidget>
#include <QFrame>
#include <QLabel>

#include <algorithm>

namespace Forms {

namespace {

// What a label says: its accessible description first when it has one, as the word that a
// sighted user does not need in front of the text ("версия" before a version number).
QString SpokenText(QLabel& label)
{
    QString text;
    if (QAccessibleInterface* spoken = QAccessible::queryAccessibleInterface(&label))
        text = spoken->text(QAccessible::Name);
    if (text.isEmpty())
        text = label.text();
    const QString caption = label.accessibleDescription();
    return caption.isEmpty() || text.isEmpty() ? text : caption + QLatin1Char(' ') + text;
}

// The texts of a form's visible labels in reading order, top to bottom and left to right.
QString LabelTexts(QWidget& form)
{
    QList<QLabel*> labels;
    const QList<QLabel*> all = form.findChildren<QLabel*>();
    for (QLabel* label : all) {
        if (label->window() == &form && label->isVisibleTo(&form) && !label->text().isEmpty())
            labels.append(label);
    }
    const auto place = [&form](const QLabel* label) {
        const QPoint at = label->mapTo(&form, QPoint());
        return std::pair(at.y(), at.x());
    };
    std::stable_sort(labels.begin(), labels.end(),
                     [&place](const QLabel* a, const QLabel* b) { return place(a) < place(b); });
    QStringList texts;
    for (QLabel* label : std::as_const(labels))
        texts.append(SpokenText(*label));
    return texts.join(QStringLiteral(", "));
}

// A form is read as a window. One that is shown as a dialog of another (every form the main form
// owns) is read as a dialog: a screen reader then says so as it opens and reads its description,
// what the dialog's labels say, which it would not reach otherwise before the focused button.
class FormAccessible final : public QAccessibleWidget
{
public:
    explicit FormAccessible(TForm* form) : QAccessibleWidget(form, QAccessible::Window) {}

    QAccessible::Role role() const override { return IsDialog() ? QAccessible::Dialog : QAccessible::Window; }

    QString text(QAccessible::Text kind) const override
    {
        QString text = QAccessibleWidget::text(kind);
        if (kind == QAccessible::Description && text.isEmpty() && IsDialog())
            text = LabelTexts(*form());
        return text;
    }

private:
    TForm* form() const { return static_cast<TForm*>(widget()); }
    bool IsDialog() const { return form()->Owner() || form()->windowType() == Qt::Dialog; }
};

QAccessibleInterface* AccessibleFor(const QString&, QObject* object)
{
    // Qt gives a plain top-level QWidget the role of a client area, which AT-SPI reads as "filler".
    if (auto* form = qobject_cast<TForm*>(object))
        return new FormAccessible(form);
    // Qt reads a plain panel as a frame, which screen readers take for the window itself: the
    // nearest frame bounds what they review as the window, and the list's panel would hide the
    // recommendation beside it.
    if (object->metaObject() == &QFrame::staticMetaObject && !static_cast<QWidget*>(object)->isWindow())
        return new QAccessibleWidget(static_cast<QWidget*>(object), QAccessible::Grouping);
    return ClickableLabelAccessible(object);
}

} // namespace

void InstallFormAccessibility()
{
    static bool installed = false;
    if (installed)
        return;
    QAccessible::installFactory(&AccessibleFor);
    installed = true;
}

} // namespace Forms
