#include "text_fit.h"

#include "layout_properties.h"

#include <QAbstractButton>
#include <QBoxLayout>
#include <QEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionSlider>
#include <QTextDocument>
#include <QTextLayout>
#include <QWidget>

#include <algorithm>
#include <cmath>
#include <utility>

namespace Forms {

namespace {

// What a control that had to move keeps between itself and the one above it, at most: less
// where the layout put them closer.
constexpr int SmallGap = 4;

// A line laid out to be measured whole: wider than any text a window holds.
constexpr qreal UnboundedLineWidth = 1e6;

// Room for a button's caption: its line inside the frame, with the style's margins at the sides.
QSize CaptionNeeds(const QAbstractButton& button)
{
    const QSize text = button.fontMetrics().size(Qt::TextShowMnemonic, button.text());
    QStyleOptionButton option;
    option.initFrom(&button);
    const int frame = button.style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, &button);
    const int margin = button.style()->pixelMetric(QStyle::PM_ButtonMargin, &option, &button);
    return {text.width() + 2 * (frame + margin), text.height() + 2 * frame};
}

bool IsAutoSize(const QWidget& control)
{
    return control.property(LayoutProperty::AutoSize).toBool();
}

// What a multi-line text box's vertical scroll bar takes from the width its text is laid out in
// when it shows: the bar, unless the style lays it over the text, and the style's spacing where
// the frame goes round the text alone (as Qt's scroll areas place their bars).
int VerticalScrollBarRoom(const QPlainTextEdit& box)
{
    const QScrollBar* bar = box.verticalScrollBar();
    QStyleOptionSlider barOption;
    barOption.initFrom(bar);
    barOption.orientation = Qt::Vertical;
    const int overlap = bar->style()->pixelMetric(QStyle::PM_ScrollView_ScrollBarOverlap, &barOption, bar);
    int room = overlap == 0 ? bar->sizeHint().width() : 0;
    QStyleOption option;
    option.initFrom(&box);
    if (box.frameStyle() != QFrame::NoFrame &&
        box.style()->styleHint(QStyle::SH_ScrollView_FrameOnlyAroundContents, &option, &box))
        room += box.style()->pixelMetric(QStyle::PM_ScrollView_ScrollBarSpacing, &option, &box) + overlap;
    return room;
}

// The width at which a multi-line text box that breaks its lines at its width shows each of the
// given lines on one line of its own at its font: a text written one entry a line, with
// continuations indented under their entry, reads as it was written only unbroken. That is its
// longest line inside the document's margins and the box's frame, beside the vertical scroll bar
// wherever the box may show one, also when its lines fit the box's height: what the user types
// can make the text taller than the box, and the box itself shows the bar for a moment as it is
// first shown (its scroll range is guessed from the line count while it is hidden), which breaks
// lines that fill the width for good, the broken text then being taller than the box (Qt 6.4;
// a box with room for the bar is not affected).
int WidthForLines(const QPlainTextEdit& box, const QStringList& lines)
{
    if (box.lineWrapMode() != QPlainTextEdit::WidgetWidth || lines.isEmpty())
        return 0;
    QTextOption option = box.document()->defaultTextOption();
    option.setWrapMode(QTextOption::NoWrap);
    qreal longest = 0;
    for (const QString& text : lines) {
        QTextLayout layout(text, box.font());
        layout.setTextOption(option);
        layout.beginLayout();
        QTextLine line = layout.createLine();
        if (line.isValid()) {
            line.setLineWidth(UnboundedLineWidth);
            longest = std::max(longest, line.naturalTextWidth());
        }
        layout.endLayout();
    }
    // The frame and the viewport's margins, and a scroll bar that always shows.
    const int decoration = box.width() - box.maximumViewportSize().width();
    int width = static_cast<int>(std::ceil(longest + 2 * box.document()->documentMargin())) + decoration;
    if (box.verticalScrollBarPolicy() == Qt::ScrollBarAsNeeded)
        width += VerticalScrollBarRoom(box);
    return width;
}

// The size a control placed at a fixed position needs, at least its laid-out one; a multi-line
// text box's is for the lines its layout gave it (what the user types later wraps at that width).
QSize NeededAt(QWidget& control, const QSize& laidOut, const QStringList& laidOutLines)
{
    if (auto* box = qobject_cast<QPlainTextEdit*>(&control))
        return {std::max(laidOut.width(), WidthForLines(*box, laidOutLines)), laidOut.height()};
    if (auto* label = qobject_cast<QLabel*>(&control)) {
        if (IsAutoSize(*label))
            return label->sizeHint();
        if (label->wordWrap())
            return {laidOut.width(), std::max(laidOut.height(), label->heightForWidth(laidOut.width()))};
        return laidOut.expandedTo(label->sizeHint());
    }
    if (auto* button = qobject_cast<QAbstractButton*>(&control))
        return laidOut.expandedTo(CaptionNeeds(*button));
    return laidOut;
}

bool OverlapHorizontally(const QRect& a, const QRect& b)
{
    return a.left() <= b.right() && b.left() <= a.right();
}

// The narrowest a layout makes a widget: its own minimum where it has one, else its hint's.
int MinimumWidthOf(const QWidget& widget)
{
    return widget.minimumWidth() > 0 ? widget.minimumWidth() : std::max(0, widget.minimumSizeHint().width());
}

// The narrowest a label laid out in a column can become: its column is as narrow as the widest
// minimum of the frames stacked around it, up to the first that sits beside others (a splitter's
// pane, a row) or the window.
int NarrowestWidthOf(const QLabel& label)
{
    int decoration = 0;
    int narrowest = std::max(0, label.minimumSizeHint().width());
    const QWidget* inner = &label;
    for (const QWidget* outer = label.parentWidget(); outer; inner = outer, outer = outer->parentWidget()) {
        const auto* column = qobject_cast<const QBoxLayout*>(outer->layout());
        if (!column || column->direction() != QBoxLayout::TopToBottom || column->indexOf(inner) < 0)
            break;
        const QMargins frame = outer->contentsMargins() + column->contentsMargins();
        decoration += frame.left() + frame.right();
        narrowest = std::max(narrowest, MinimumWidthOf(*outer) - decoration);
        if (outer->isWindow())
            break;
    }
    return narrowest;
}

bool InLayout(const QWidget& widget)
{
    const QWidget* parent = widget.parentWidget();
    return parent && parent->layout() && parent->layout()->indexOf(&widget) >= 0;
}

// A control's new limits reach the layouts of every widget around it up to the window, also
// while the window is hidden, when Qt tells only the layout that holds the control: a window
// laid out as it is shown then takes them all.
void LimitsChanged(QWidget& control)
{
    QWidget* window = control.window();
    for (QWidget* outer = &control; outer && outer != window; outer = outer->parentWidget())
        outer->updateGeometry();
}

// A button in a layout: at least its laid-out minimum and its caption; where the layout fixed
// its size, that size grows with the caption.
void FitButton(QAbstractButton& button, QSize laidOutMinimum, QSize laidOutMaximum)
{
    const QSize minimum = laidOutMinimum.expandedTo(CaptionNeeds(button));
    QSize maximum = laidOutMaximum;
    if (laidOutMinimum.width() == laidOutMaximum.width())
        maximum.setWidth(std::max(maximum.width(), minimum.width()));
    if (laidOutMinimum.height() == laidOutMaximum.height())
        maximum.setHeight(std::max(maximum.height(), minimum.height()));
    if (button.minimumSize() == minimum && button.maximumSize() == maximum)
        return;
    button.setMinimumSize(minimum);
    button.setMaximumSize(maximum);
    LimitsChanged(button);
}

// A caption with controls laid over it (a header with a button at its end) stays wide enough
// for its centred text to be clear of them on either side.
void FitCaption(QLabel& caption, QSize laidOutMinimum, QSize laidOutMaximum)
{
    const QLayout* layout = caption.layout();
    const QMargins margins = layout->contentsMargins();
    int controls = margins.left() + margins.right();
    int tallest = 0;
    for (int i = 0; i < layout->count(); ++i) {
        if (const QWidget* control = layout->itemAt(i)->widget()) {
            controls += MinimumWidthOf(*control);
            tallest = std::max(tallest, control->minimumHeight());
        }
    }
    const QMargins frame = caption.contentsMargins();
    const int text = caption.fontMetrics().horizontalAdvance(caption.text());
    const int width = std::max(laidOutMinimum.width(), text + 2 * (controls + SmallGap) + frame.left() + frame.right());
    bool changed = false;
    if (caption.minimumWidth() != width) {
        caption.setMinimumWidth(width);
        changed = true;
    }
    // A caption of fixed height grows with the controls over it, when they grew.
    const int height = tallest + margins.top() + margins.bottom() + frame.top() + frame.bottom();
    if (laidOutMinimum.height() == laidOutMaximum.height()) {
        const int fixed = std::max(laidOutMinimum.height(), height);
        if (caption.minimumHeight() != fixed || caption.maximumHeight() != fixed) {
            caption.setFixedHeight(fixed);
            changed = true;
        }
    }
    if (changed)
        LimitsChanged(caption);
}

// A word-wrapped label keeps its whole text visible at the narrowest its column can become.
// (The frame that holds it is what keeps the room, so that the label itself still measures its
// text at any width as Qt does.)
void FitWrappedText(QLabel& label, QWidget& frame, QSize laidOutMinimum)
{
    const QLayout* layout = frame.layout();
    const QMargins margins = frame.contentsMargins() + layout->contentsMargins();
    int others = 0;
    const auto* column = qobject_cast<const QBoxLayout*>(layout);
    if (column && column->direction() == QBoxLayout::TopToBottom) {
        for (int i = 0; i < column->count(); ++i) {
            QLayoutItem* item = column->itemAt(i);
            if (item->widget() != &label && !item->isEmpty())
                others += item->minimumSize().height() + std::max(0, column->spacing());
        }
    }
    // As wide as its longest word, which would otherwise be cut at the right. (Set first: the
    // narrowest the column can become depends on it.)
    const int width =
        std::max(laidOutMinimum.width(), label.minimumSizeHint().width() + margins.left() + margins.right());
    const bool widthChanged = frame.minimumWidth() != width;
    if (widthChanged)
        frame.setMinimumWidth(width);
    const int height =
        std::max(laidOutMinimum.height(),
                 label.heightForWidth(NarrowestWidthOf(label)) + others + margins.top() + margins.bottom());
    if (!widthChanged && frame.minimumHeight() == height)
        return;
    frame.setMinimumHeight(height);
    LimitsChanged(frame);
    // The window's own minimum follows now, not when each layout around the frame has had its
    // turn: a resize meanwhile would be held to the last text's.
    QWidget* window = frame.window();
    QLayout* top = window->layout();
    if (top && window->isVisible())
        top->activate();
}

} // namespace

TextFit::TextFit(QWidget& form) : m_form(form), m_laidOutSize(form.size())
{
    if (!form.layout()) {
        const QList<QWidget*> controls = form.findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
        for (QWidget* control : controls) {
            if (control->isWindow())
                continue;
            const auto* box = qobject_cast<const QPlainTextEdit*>(control);
            m_fixed.append(
                {control, control->geometry(), box ? box->toPlainText().split(QLatin1Char('\n')) : QStringList()});
        }
        std::stable_sort(m_fixed.begin(), m_fixed.end(), [](const FixedControl& a, const FixedControl& b) {
            return a.laidOut.top() < b.laidOut.top();
        });
    }
    const QList<QWidget*> components = form.findChildren<QWidget*>();
    for (QWidget* component : components) {
        if (!InLayout(*component))
            continue;
        auto* label = qobject_cast<QLabel*>(component);
        const bool caption = label && label->layout() && !label->wordWrap();
        if (qobject_cast<QAbstractButton*>(component) || caption)
            m_limited.append({component, component->minimumSize(), component->maximumSize()});
        if (label && label->wordWrap()) {
            QWidget* holder = label->parentWidget();
            m_wrapped.append({label, {holder, holder->minimumSize(), holder->maximumSize()}});
            holder->installEventFilter(this);
        }
    }
    m_fitAfterFontChange.setSingleShot(true);
    m_fitAfterFontChange.setInterval(0);
    connect(&m_fitAfterFontChange, &QTimer::timeout, this, &TextFit::Fit);
    form.installEventFilter(this);
}

void TextFit::Fit()
{
    // Buttons first: a caption keeps clear of the buttons laid over it at their fitted size.
    for (const SizeLimits& limits : std::as_const(m_limited)) {
        if (auto* button = qobject_cast<QAbstractButton*>(limits.widget.data()))
            FitButton(*button, limits.minimum, limits.maximum);
    }
    for (const SizeLimits& limits : std::as_const(m_limited)) {
        auto* label = qobject_cast<QLabel*>(limits.widget.data());
        if (label && !label->wordWrap())
            FitCaption(*label, limits.minimum, limits.maximum);
    }
    for (const WrappedText& wrapped : std::as_const(m_wrapped)) {
        if (wrapped.label && wrapped.holder.widget)
            FitWrappedText(*wrapped.label, *wrapped.holder.widget, wrapped.holder.minimum);
    }
    if (!m_fixed.isEmpty())
        PlaceFixedControls();
}

bool TextFit::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::FontChange:
    case QEvent::StyleChange:
    case QEvent::ApplicationFontChange:
        if (watched == &m_form)
            m_fitAfterFontChange.start();
        break;
    case QEvent::LayoutRequest:
        // A word-wrapped label asks for a new layout when its text changes: the minimum is set
        // before that layout is made, so that the window is never laid out, or resized by the
        // user, with the last text's. A hidden form is fitted as it is shown.
        if (watched != &m_form && m_form.isVisible())
            Fit();
        break;
    default: break;
    }
    return false;
}

// Controls at fixed positions grow in place; one below a control that grew moves down just clear
// of it; the window grows only when they no longer fit its laid-out client area, and cannot be
// made smaller than what holds them all.
void TextFit::PlaceFixedControls()
{
    QList<std::pair<QRect, QRect>> placed; // laid out, placed now
    int right = 0;
    int bottom = 0;
    int laidOutRight = 0;
    int laidOutBottom = 0;
    for (const FixedControl& control : std::as_const(m_fixed)) {
        if (!control.widget)
            continue;
        QRect rect(control.laidOut.topLeft(), NeededAt(*control.widget, control.laidOut.size(), control.laidOutLines));
        for (const auto& [laidOut, now] : std::as_const(placed)) {
            if (laidOut.bottom() >= control.laidOut.top() || !OverlapHorizontally(now, rect))
                continue;
            const int gap = std::clamp(control.laidOut.top() - laidOut.bottom() - 1, 0, SmallGap);
            rect.moveTop(std::max(rect.top(), now.bottom() + 1 + gap));
        }
        placed.append({control.laidOut, rect});
        if (control.widget->geometry() != rect)
            control.widget->setGeometry(rect);
        right = std::max(right, rect.right() + 1);
        bottom = std::max(bottom, rect.bottom() + 1);
        laidOutRight = std::max(laidOutRight, control.laidOut.right() + 1);
        laidOutBottom = std::max(laidOutBottom, control.laidOut.bottom() + 1);
    }
    const QSize margins(std::max(0, m_laidOutSize.width() - laidOutRight),
                        std::max(0, m_laidOutSize.height() - laidOutBottom));
    const QSize minimum = m_laidOutSize.expandedTo(QSize(right, bottom) + margins);
    const QSize previous = m_form.minimumSize();
    if (minimum == previous)
        return;
    // A window the user has not enlarged follows its controls, also back to its laid-out size.
    const bool followsItsControls = m_form.size() == previous || previous.isNull();
    m_form.setMinimumSize(minimum);
    if (followsItsControls)
        m_form.resize(minimum);
}

} // namespace Forms
