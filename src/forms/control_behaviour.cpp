#include "control_behaviour.h"

#include "contrast_ratio.h"
#include "form_exceptions.h"
#include "form_tree.h"
#include "layout_properties.h"

#include <QColor>
#include <QEvent>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QMetaEnum>
#include <QPalette>
#include <QPushButton>

namespace Forms {

namespace {

// Qt's push buttons take Enter only as default buttons of a dialog; elsewhere only Space.
class EnterPressesButton final : public QObject
{
public:
    explicit EnterPressesButton(QPushButton& button) : QObject(&button), m_button(button)
    {
        button.installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched != &m_button || event->type() != QEvent::KeyPress)
            return false;
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter)
            return false;
        if ((key->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier)
            return false;
        // Held down, the key presses once, as Space does.
        if (!key->isAutoRepeat() && m_button.isEnabled())
            m_button.click();
        return true;
    }

private:
    QPushButton& m_button;
};

// Qt's single selection lets Ctrl+click and Ctrl+Space deselect the chosen item, which leaves
// the list with nothing chosen while the text of the last choice stays on the screen.
class KeepsAChoice final : public QItemSelectionModel
{
public:
    using QItemSelectionModel::QItemSelectionModel;
    using QItemSelectionModel::select;

    void select(const QItemSelection& selection, QItemSelectionModel::SelectionFlags command) override
    {
        const bool onlyTakesAway = !(command & (Clear | Select | Toggle)) && (command & Deselect);
        if (onlyTakesAway && hasSelection()) {
            QItemSelection remaining = this->selection();
            remaining.merge(selection, Deselect);
            if (remaining.isEmpty())
                return;
        }
        QItemSelectionModel::select(selection, command);
    }
};

constexpr double ReadableContrast = 4.5;

// The palette's own colour where it reads well on the background; otherwise the same hue made
// just light (on a dark background) or dark enough to.
QColor ReadableOn(const QColor& background, const QColor& wanted)
{
    if (ContrastRatio(wanted, background) >= ReadableContrast)
        return wanted;
    const bool lighter = ContrastRatio(Qt::white, background) >= ContrastRatio(Qt::black, background);
    const QColor hsl = wanted.toHsl();
    QColor candidate = wanted;
    for (int lightness = hsl.lightness(); lightness >= 0 && lightness <= 255; lightness += lighter ? 1 : -1) {
        candidate = QColor::fromHsl(hsl.hslHue(), hsl.hslSaturation(), lightness, hsl.alpha());
        if (ContrastRatio(candidate, background) >= ReadableContrast)
            break;
    }
    return candidate.toRgb();
}

// Keeps a label's text in a palette colour other than its own WindowText, also when the palette
// changes while the program runs (another colour scheme chosen on the desktop).
class TextColorFromPalette final : public QObject
{
public:
    TextColorFromPalette(QLabel& label, QPalette::ColorRole role) : QObject(&label), m_label(label), m_role(role)
    {
        Update();
        label.installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == &m_label && event->type() == QEvent::PaletteChange)
            Update();
        return false;
    }

private:
    void Update()
    {
        const QPalette current = m_label.palette();
        QPalette own = current;
        // Only the text's colour is the label's own; every other one still follows its window's.
        own.setResolveMask(0);
        bool changed = !m_label.testAttribute(Qt::WA_SetPalette);
        for (const auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
            const QColor colour =
                ReadableOn(current.color(group, m_label.backgroundRole()), current.color(group, m_role));
            own.setColor(group, QPalette::WindowText, colour);
            changed = changed || current.color(group, QPalette::WindowText) != colour;
        }
        // Setting it raises another change, which finds nothing left to do.
        if (changed)
            m_label.setPalette(own);
    }

    QLabel& m_label;
    QPalette::ColorRole m_role;
};

QPalette::ColorRole ColorRoleNamed(const QWidget& component, const QString& name)
{
    bool known = false;
    const int role = QMetaEnum::fromType<QPalette::ColorRole>().keyToValue(name.toLatin1().constData(), &known);
    if (!known || role >= QPalette::NColorRoles)
        throw EFormError(
            QStringLiteral("%1: TextColor \"%2\" is not a palette colour").arg(component.objectName(), name));
    return static_cast<QPalette::ColorRole>(role);
}

} // namespace

void ApplyControlBehaviour(QWidget& form)
{
    const QList<QPushButton*> buttons = form.findChildren<QPushButton*>();
    for (QPushButton* button : buttons)
        new EnterPressesButton(*button);

    const QList<QListWidget*> lists = form.findChildren<QListWidget*>();
    for (QListWidget* list : lists) {
        if (list->selectionMode() != QAbstractItemView::SingleSelection)
            continue;
        QItemSelectionModel* qtOwn = list->selectionModel();
        list->setSelectionModel(new KeepsAChoice(list->model(), list));
        delete qtOwn;
    }

    const QList<QWidget*> components = FormAndComponents(form);
    for (QWidget* component : components) {
        const QVariant textColor = component->property(LayoutProperty::TextColor);
        if (!textColor.isValid())
            continue;
        auto* label = qobject_cast<QLabel*>(component);
        if (!label)
            throw EFormError(QStringLiteral("%1: only labels take a TextColor").arg(component->objectName()));
        new TextColorFromPalette(*label, ColorRoleNamed(*label, textColor.toString()));
    }
}

} // namespace Forms
