/*
 * Builds both windows out of plain Qt widgets and hands them over still hidden. BuildCodedWindows
 * fills the day texts first, because the calendar shows one of them as it is built, and then makes
 * the calendar and the About window. Whatever depends on measured text waits in a closure that
 * CodedWindow runs just before the window is first shown, so sizes can change at that moment. The
 * calendar's selection handler goes on reading the shared texts afterwards, so these have to
 * outlive the window.
 */
#include "coded_windows.h"

#include "build_info.h"
#include "day_texts.h"
#include "site_address.h"

#include <QBoxLayout>
#include <QFrame>
#include <QGuiApplication>
#include <QItemSelectionModel>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QSplitter>

#include <algorithm>
#include <functional>

namespace Bench {

namespace {

// The parent owns the new widget, so callers keep plain pointers. The object name is more than a
// label: the "#name" style rules and lookups by name depend on it.
template <class T>
T* Named(QWidget* parent, const char* name)
{
    auto* widget = new T(parent);
    widget->setObjectName(QLatin1String(name));
    return widget;
}

void RaisedPanel(QFrame* frame)
{
    frame->setFrameShape(QFrame::Panel);
    frame->setFrameShadow(QFrame::Raised);
}

// Passing the owner to the constructor installs the layout on it, so the owner must not have one
// yet. Spacing and margins are set to zero explicitly because the style's defaults would leave
// gaps between the panels.
template <class TLayout>
TLayout* TightLayout(QWidget* owner, const char* name)
{
    auto* layout = new TLayout(owner);
    layout->setObjectName(QLatin1String(name));
    layout->setSpacing(0);
    layout->setContentsMargins(0, 0, 0, 0);
    return layout;
}

// Equal minimum and maximum heights fix the header at 50 pixels, while the maximum width is Qt's
// own upper limit and so leaves the width free. The rule names the label by its id because a bare
// font declaration would also reach a button placed inside the header.
QLabel* Header(QWidget* parent, const char* name, const QString& text)
{
    auto* label = Named<QLabel>(parent, name);
    label->setMinimumSize(0, 50);
    label->setMaximumSize(16777215, 50);
    label->setStyleSheet(QStringLiteral("#%1 { font: bold 16px; }").arg(QLatin1String(name)));
    RaisedPanel(label);
    label->setText(text);
    label->setTextFormat(Qt::PlainText);
    label->setAlignment(Qt::AlignCenter);
    return label;
}

// The day's description keeps its whole text at the narrowest its column can become: its frame
// is as wide as the longest word and as high as the text at the column's minimum width.
void KeepTextWhole(QFrame& frame, const QLabel& text, const QFrame& column)
{
    const int sides = 2 * frame.frameWidth();
    frame.setMinimumWidth(text.minimumSizeHint().width() + sides);
    // With one-pixel frames, a longest word of 80 and a column minimum of 120, sides is 2 and the
    // text gets max(80, 120 - 2 - 2) = 116 pixels. The height is then taken at 116, plus 2 for the
    // frame.
    const int narrowest =
        std::max(text.minimumSizeHint().width(), column.minimumSizeHint().width() - 2 * column.frameWidth() - sides);
    frame.setMinimumHeight(text.heightForWidth(narrowest) + sides);
}

// A window that is fitted to its texts as it is first shown; the calendar's also keeps on the
// screen it is shown on.
class CodedWindow final : public QWidget
{
public:
    // show() arrives here too. Fitting comes first, since KeepOnScreen needs the final size, and
    // both come before the base call so that the window appears already in place. Showing a window
    // that is already visible does neither.
    void setVisible(bool visible) override
    {
        if (visible && !isVisible()) {
            if (m_fitWhenShown) {
                m_fitWhenShown();
                m_fitWhenShown = nullptr;
            }
            if (m_keepsOnScreen)
                KeepOnScreen();
        }
        QWidget::setVisible(visible);
    }

    // Holds plain pointers to the window or its children, which live as long as the window does.
    // It is emptied after its one run, so later shows leave the sizes alone.
    std::function<void()> m_fitWhenShown;
    bool m_keepsOnScreen = false;

private:
    // QRect::right() is the last pixel inside, hence the + 1: on an area from 0 to 1919, a window
    // 716 wide at x = 1500 moves to 1920 - 716 = 1204. The outer max lets the left and top edges
    // win when the window is larger than the area. A position on no screen is left as it is.
    void KeepOnScreen()
    {
        const QScreen* screen = QGuiApplication::screenAt(pos());
        if (!screen)
            return;
        const QRect area = screen->availableGeometry();
        const int x = std::max(area.left(), std::min(pos().x(), area.right() + 1 - width()));
        const int y = std::max(area.top(), std::min(pos().y(), area.bottom() + 1 - height()));
        if (QPoint(x, y) != pos())
            move(x, y);
    }
};

// Keeps a reference to texts in the selection handler, so texts must outlive the returned window.
std::unique_ptr<QWidget> BuildMain(const TDayTexts& texts)
{
    auto form = std::make_unique<CodedWindow>();
    form->m_keepsOnScreen = true;
    form->setObjectName(QStringLiteral("TFrmMain"));
    form->resize(716, 432);
    form->setWindowTitle(QStringLiteral("Тиверон на сентябрь 2011"));
    form->move(480, 113);

    auto* splitter = Named<QSplitter>(form.get(), "Splitter1");
    splitter->setOrientation(Qt::Horizontal);
    splitter->setHandleWidth(5);
    splitter->setChildrenCollapsible(false);
    TightLayout<QHBoxLayout>(form.get(), "FormLayout")->addWidget(splitter);

    auto* left = Named<QFrame>(splitter, "Panel1");
    left->setGeometry(0, 0, 170, 432);
    left->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    RaisedPanel(left);
    auto* leftLayout = TightLayout<QVBoxLayout>(left, "Panel1Layout");
    leftLayout->addWidget(Header(left, "Panel3", QStringLiteral("Сентябрь 2011")));
    auto* listFrame = Named<QFrame>(left, "Panel5");
    RaisedPanel(listFrame);
    leftLayout->addWidget(listFrame);
    auto* list = Named<QListWidget>(listFrame, "ListBoxLeft");
    list->setAccessibleName(QStringLiteral("Дни сентября 2011"));
    list->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Expanding);
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    list->setSortingEnabled(false);
    TightLayout<QVBoxLayout>(listFrame, "Panel5Layout")->addWidget(list);
    splitter->addWidget(left);

    auto* right = Named<QFrame>(splitter, "Panel2");
    QSizePolicy rightPolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    // The left pane has no stretch, so extra width goes to the description when the window grows.
    rightPolicy.setHorizontalStretch(1);
    right->setSizePolicy(rightPolicy);
    RaisedPanel(right);
    auto* rightLayout = TightLayout<QVBoxLayout>(right, "Panel2Layout");
    auto* header = Header(right, "Panel4", QStringLiteral("Описание"));
    auto* headerLayout = TightLayout<QHBoxLayout>(header, "Panel4Layout");
    // The spacer takes the free width and pushes the button to the right edge. The caption is not
    // part of this layout; the label paints it itself.
    headerLayout->addItem(new QSpacerItem(0, 0, QSizePolicy::Expanding, QSizePolicy::Minimum));
    auto* about = Named<QPushButton>(header, "Button1");
    about->setAccessibleName(QStringLiteral("О программе"));
    about->setMinimumSize(27, 48);
    about->setMaximumSize(27, 48);
    about->setText(QStringLiteral("?"));
    about->setAutoDefault(false);
    headerLayout->addWidget(about);
    rightLayout->addWidget(header);
    auto* textFrame = Named<QFrame>(right, "Panel6");
    textFrame->setAccessibleName(QStringLiteral("Рекомендация на выбранный день"));
    RaisedPanel(textFrame);
    rightLayout->addWidget(textFrame);
    auto* content = Named<QLabel>(textFrame, "LblContent");
    // The layout asks this label for no size at all, so the room for its text has to come from the
    // minimums that KeepTextWhole puts on the frame around it.
    content->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
    content->setTextFormat(Qt::PlainText);
    content->setAlignment(Qt::AlignLeading | Qt::AlignLeft | Qt::AlignTop);
    content->setWordWrap(true);
    content->setTextInteractionFlags(Qt::NoTextInteraction);
    TightLayout<QVBoxLayout>(textFrame, "Panel6Layout")->addWidget(content);
    splitter->addWidget(right);

    QWidget::setTabOrder(list, about);

    // The header's caption stays clear of "?" on either side, and the description whole.
    // (The window is still hidden: its splitter and right pane are told of their children's new
    // minimums outright, as Qt tells only the layout that holds a hidden child.)
    form->m_fitWhenShown = [header, about, textFrame, content, right, splitter] {
        constexpr int Gap = 4;
        // The caption is centred, so the button's room is reserved on both sides: a caption of 80
        // with a one-pixel frame needs 80 + 2 * (27 + 4) + 2 = 144.
        header->setMinimumWidth(header->fontMetrics().horizontalAdvance(header->text()) +
                                2 * (about->minimumWidth() + Gap) + 2 * header->frameWidth());
        KeepTextWhole(*textFrame, *content, *right);
        const QList<QWidget*> changed{header, textFrame, right, splitter};
        for (QWidget* widget : changed)
            widget->updateGeometry();
        // Activating at once brings the window up to its new minimum before its position is
        // checked against the screen.
        right->window()->layout()->activate();
    };

    // Rows are added in text order and sorting is off, so a row number is also the index of its
    // text.
    for (int position = 0; position < TDayTexts::Count; ++position)
        list->addItem(TDayTexts::Label(position));
    content->setText(texts.Text(0));
    list->clearSelection();
    // Connected last, so filling the list does not reach the handler. An empty selection keeps the
    // description that is already there.
    QObject::connect(list, &QListWidget::itemSelectionChanged, content, [list, content, &texts] {
        const QModelIndexList selected = list->selectionModel()->selectedIndexes();
        if (!selected.isEmpty())
            content->setText(texts.Text(selected.first().row()));
    });
    return form;
}

// This window has no layout: each child sits at fixed coordinates, and only the two labels fitted
// at first show change size.
std::unique_ptr<QWidget> BuildAbout()
{
    auto form = std::make_unique<CodedWindow>();
    form->setObjectName(QStringLiteral("TFrmAbout"));
    form->resize(336, 240);
    form->setWindowTitle(QStringLiteral("О программе"));

    auto* ok = Named<QPushButton>(form.get(), "Button1");
    ok->setGeometry(122, 208, 75, 25);
    ok->setText(QStringLiteral("OK"));
    ok->setAutoDefault(false);
    ok->setDefault(false);
    // Closing only hides the window; it still belongs to the caller's unique_ptr and can be shown
    // again.
    QObject::connect(ok, &QPushButton::clicked, form.get(), &QWidget::close);

    auto* title = Named<QLabel>(form.get(), "Label1");
    title->setGeometry(15, 8, 312, 21);
    title->setStyleSheet(QStringLiteral("#Label1 { font: bold 15px; }"));
    title->setText(QStringLiteral("Тиверон 2011"));
    title->setTextFormat(Qt::PlainText);

    auto* version = Named<QLabel>(form.get(), "Label2");
    version->setGeometry(16, 32, 93, 16);
    version->setAccessibleDescription(QStringLiteral("версия"));
    version->setText(QString::fromUtf8(BuildInfo::AboutVersion));
    version->setTextFormat(Qt::PlainText);

    auto* site = Named<QLabel>(form.get(), "Label3");
    site->setGeometry(16, 56, 107, 16);
    site->setCursor(Qt::PointingHandCursor);
    site->setAccessibleDescription(QStringLiteral("сайт"));
    QPalette link = site->palette();
    // Clearing the mask marks no colour as explicitly set, so just the link colour assigned below
    // is the label's own and the rest is still inherited.
    link.setResolveMask(0);
    for (const auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
        link.setColor(group, QPalette::WindowText, Qt::blue);
    site->setPalette(link);
    site->setText(SiteAddress());
    site->setTextFormat(Qt::PlainText);

    auto* history = Named<QPlainTextEdit>(form.get(), "Memo1");
    history->setAccessibleName(QStringLiteral("История версий"));
    history->setGeometry(8, 80, 320, 120);
    history->setTabChangesFocus(true);
    history->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    // With the horizontal scroll bar off, a word too long for the line has to break inside, or its
    // end would be out of reach.
    history->setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    history->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    history->setPlainText(QStringLiteral("1.003 (16.02.2011) - Исправлены небольшие ошибки\n"
                                         "1.002 (15.02.2011) - Исправлена ошибка с повторным \n"
                                         "                                   выводом первого элемента\n"
                                         "                                - Оптимизирован размер программы\n"
                                         "1.001 (03.02.2011) - Улучшен интерфейс\n"
                                         "1.000 (30.01.2011) - Первый публичный релиз"));

    QWidget::setTabOrder(ok, history);

    // Applies fonts and style sheets to the window and its children while it is still hidden.
    form->ensurePolished();
    CodedWindow* const window = form.get();
    window->m_fitWhenShown = [window, version, site] {
        version->adjustSize();
        site->adjustSize();
        window->setMinimumSize(336, 240);
    };
    return form;
}

} // namespace

TCodedWindows BuildCodedWindows()
{
    // Static because the calendar's handler refers to it after this function has returned. Every
    // call refills and shares the same object.
    static TDayTexts texts;
    texts.Fill();
    TCodedWindows windows;
    windows.main = BuildMain(texts);
    windows.main->ensurePolished();
    windows.about = BuildAbout();
    return windows;
}

} // namespace Bench
