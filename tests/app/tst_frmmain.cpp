/*
 * Drives the calendar window through simulated mouse and keyboard input and compares what it shows
 * with a separately filled table of day texts. Qt Test calls init() before each test function and
 * data row, so every run starts with a newly created, still hidden form; a test that needs it on
 * screen calls show() first. Functions ending in _data supply the rows that their namesakes fetch.
 * Tests of large fonts replace the form after changing the application font, and cleanup()
 * destroys the form and puts the font back.
 */
#include "frm_main.h"

#include <QApplication>
#include <QSignalSpy>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTest>

#include <memory>
#include <optional>

namespace {

// The size a window has when it is first painted.
class FirstPaintSize : public QObject
{
public:
    // Construct this before the window is shown, or the first paint goes by unseen. Qt drops the
    // filter when this object is destroyed, so a local instance may go before the window.
    explicit FirstPaintSize(QWidget& window) : m_window(window) { window.installEventFilter(this); }
    // Empty until the first paint event arrives, which lets a test wait on it.
    std::optional<QSize> size;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // The filter runs before the window handles the event, so the size is the one about to be
        // painted. Testing !size keeps later paints from overwriting it.
        if (watched == &m_window && event->type() == QEvent::Paint && !size)
            size = m_window.size();
        // False lets the event go on to the window, which still paints itself.
        return false;
    }

private:
    QWidget& m_window;
};

} // namespace

// The calendar window, driven through its real widgets.
class TestFrmMain : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Taken once before any test changes the application font, so cleanup() has the original to
    // return to.
    void initTestCase() { m_designFont = QApplication::font(); }

    void init()
    {
        // Created but not shown: tests can inspect the hidden state or install an event filter
        // first.
        m_form = Forms::CreateForm<TFrmMain>();
        m_expected.Fill();
    }

    void cleanup()
    {
        // The form goes before the font is restored, so the old window does not have to react to a
        // font change.
        m_form.reset();
        QApplication::setFont(m_designFont);
    }

    void shouldHaveDefaultStateBeforeShowing()
    {
        // The creation handler has filled everything before the window is first shown.
        QVERIFY(!m_form->isVisible());
        QCOMPARE(m_form->windowTitle(), QStringLiteral("Тиверон на сентябрь 2011"));
        QCOMPARE(list()->count(), 30);
        // Rows count from 0 and days from 1: row 0 reads "1" and row 29 reads "30".
        for (int row = 0; row < 30; ++row)
            QCOMPARE(list()->item(row)->text(), QString::number(row + 1));
        // The text of day 1 is on display although no row is selected; the two are independent at
        // the start.
        QVERIFY(list()->selectedItems().isEmpty());
        QCOMPARE(content()->text(), m_expected.Text(0));
        QCOMPARE(m_form->Panel3->text(), QStringLiteral("Сентябрь 2011"));
        QCOMPARE(m_form->Panel4->text(), QStringLiteral("Описание"));
        QCOMPARE(m_form->Button1->text(), QStringLiteral("?"));
    }

    void shouldStartUnselectedWithFocusOnTheList()
    {
        QVERIFY(show());
        QCOMPARE(m_form->size(), QSize(716, 432));
        QCOMPARE(m_form->pos(), QPoint(480, 113));
        // Focus arrives only once the window system has activated the window, so this waits
        // instead of checking at once.
        QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget*>(list()));
        // Checked again after focus has arrived, since gaining focus must not select a row.
        QVERIFY(list()->selectedItems().isEmpty());
        QCOMPARE(content()->text(), m_expected.Text(0));
    }

    // Each rectangle is relative to the named container. Across, 170 for the left column, 5 for
    // the splitter and 541 for the right area make 716. Inside a frame one pixel is left free on
    // each side: 170 - 2 = 168, then 168 - 2 = 166. Down, 1 + 50 + 380 + 1 = 432.
    void shouldHaveTheDesignedComponents_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("container");
        QTest::addColumn<QRect>("geometry");
        // clang-format off: one row per line, as the window lists them
        QTest::newRow("left column") << "Panel1"
                                     << "TFrmMain" << QRect(0, 0, 170, 432);
        QTest::newRow("month header") << "Panel3"
                                      << "Panel1" << QRect(1, 1, 168, 50);
        QTest::newRow("list frame") << "Panel5"
                                    << "Panel1" << QRect(1, 51, 168, 380);
        QTest::newRow("day list") << "ListBoxLeft"
                                  << "Panel5" << QRect(1, 1, 166, 378);
        QTest::newRow("right area") << "Panel2"
                                    << "TFrmMain" << QRect(175, 0, 541, 432);
        QTest::newRow("description header") << "Panel4"
                                            << "Panel2" << QRect(1, 1, 539, 50);
        QTest::newRow("? button") << "Button1"
                                  << "Panel4" << QRect(511, 1, 27, 48);
        QTest::newRow("text frame") << "Panel6"
                                    << "Panel2" << QRect(1, 51, 539, 380);
        QTest::newRow("description") << "LblContent"
                                     << "Panel6" << QRect(1, 1, 537, 378);
        // clang-format on
    }

    void shouldHaveTheDesignedComponents()
    {
        QFETCH(QString, name);
        QFETCH(QString, container);
        QFETCH(QRect, geometry);
        QVERIFY(show());
        auto* widget = m_form->findChild<QWidget*>(name);
        QVERIFY(widget);
        // findChild() searches descendants only, so the form itself has to be matched by its own
        // object name.
        QWidget* outer = container == m_form->objectName() ? m_form.get() : m_form->findChild<QWidget*>(container);
        QVERIFY(outer);
        // mapTo() below requires an ancestor, so this has to be checked first.
        QVERIFY(outer->isAncestorOf(widget));
        QCOMPARE(QRect(widget->mapTo(outer, QPoint(0, 0)), widget->size()), geometry);
    }

    void shouldPlaceTheSplitterBetweenTheColumns()
    {
        QVERIFY(show());
        // Handle i sits before widget i, and handle 0 is hidden, so 1 is the handle between the
        // two columns. It covers x from 170 to 174, and the right area starts at 175.
        QSplitterHandle* handle = m_form->Splitter1->handle(1);
        QCOMPARE(QRect(handle->mapTo(m_form.get(), QPoint(0, 0)), handle->size()), QRect(170, 0, 5, 432));
    }

    void shouldUseBoldSixteenPixelHeaders()
    {
        QVERIFY(show());
        for (QLabel* header : {m_form->Panel3, m_form->Panel4}) {
            QCOMPARE(header->font().pixelSize(), 16);
            QVERIFY(header->font().bold());
            QCOMPARE(header->alignment(), Qt::AlignCenter);
        }
        // Everything else keeps the default font, "?" inside the header included.
        for (QWidget* w : {static_cast<QWidget*>(m_form->Button1), static_cast<QWidget*>(list()),
                           static_cast<QWidget*>(content())}) {
            // A child widget inherits a font set on its parent, so the button would turn bold with
            // its header unless it had its own font. QApplication::font(w) gives the default for
            // the widget's class, which may differ from the general application font.
            QCOMPARE(w->font(), QApplication::font(w));
        }
    }

    void shouldShowTheDescriptionAsStaticPlainText()
    {
        QCOMPARE(content()->textFormat(), Qt::PlainText);
        QVERIFY(content()->wordWrap());
        // The mask picks out the two flags of interest, so further alignment flags do not matter.
        QCOMPARE(content()->alignment() & (Qt::AlignLeft | Qt::AlignTop), Qt::AlignLeft | Qt::AlignTop);
        QCOMPARE(content()->textInteractionFlags(), Qt::NoTextInteraction);
        QCOMPARE(content()->focusPolicy(), Qt::NoFocus);
    }

    // Sizes here must not fall below the window's minimum: resize() would stop at the minimum and
    // the exact comparisons would fail.
    void shouldKeepTheLayoutWhenResized_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::newRow("design size") << QSize(716, 432);
        QTest::newRow("larger") << QSize(1100, 700);
        QTest::newRow("wider only") << QSize(1300, 432);
        QTest::newRow("smaller") << QSize(500, 300);
    }

    void shouldKeepTheLayoutWhenResized()
    {
        QFETCH(QSize, size);
        QVERIFY(show());
        m_form->resize(size);
        // Waits until the layout has passed the new height on to the right area before the other
        // measurements are read.
        QTRY_COMPARE(m_form->Panel2->height(), size.height());
        QCOMPARE(m_form->Panel1->width(), 170);
        // The left column and splitter keep their 170 + 5 pixels, and the right area takes all the
        // change: 1100 wide gives 925, 500 wide gives 325.
        QCOMPARE(m_form->Panel2->width(), size.width() - 175);
        QCOMPARE(m_form->Panel3->height(), 50);
        QCOMPARE(m_form->Panel4->height(), 50);
        // "?" stays at the right end of the description header.
        QCOMPARE(m_form->Button1->size(), QSize(27, 48));
        // QRect's right edge is x + width - 1. At the design size the button gives 511 + 27 - 1 =
        // 537, which is the header's 539 - 2.
        QCOMPARE(m_form->Button1->geometry().topRight(), QPoint(m_form->Panel4->width() - 2, 1));
        // The description fills its frame, whatever the text's length: it is cut, never scrolled.
        QCOMPARE(content()->geometry(), m_form->Panel6->rect().adjusted(1, 1, -1, -1));
    }

    void shouldRewrapTheTextToTheNewWidth()
    {
        QVERIFY(show());
        // The longest text, which wraps at the designed width with any of the desktops' fonts
        // (day 1's fits one line in Noto Sans).
        clickDay(20);
        QCOMPARE(content()->text(), m_expected.Text(19));
        // The wrapped height stands in for the number of lines: the same text in the same font
        // needs less height when it wraps less often.
        const int narrowLines = content()->heightForWidth(content()->width());
        m_form->resize(1300, 432);
        // The 4 is one pixel on either side of Panel2 and of Panel6, so the label becomes 1121
        // wide.
        QTRY_COMPARE(content()->width(), 1300 - 175 - 4);
        QVERIFY(content()->heightForWidth(content()->width()) < narrowLines);
    }

    void shouldMoveTheBorderWhenTheSplitterIsDragged()
    {
        QVERIFY(show());
        QSplitterHandle* handle = m_form->Splitter1->handle(1);
        const QPoint grip = handle->rect().center();
        // The drag is sent to the handle in its own coordinates. Moving 60 pixels to the right
        // takes the left column from 170 to 230.
        QTest::mousePress(handle, Qt::LeftButton, {}, grip);
        QTest::mouseMove(handle, grip + QPoint(60, 0));
        QTest::mouseRelease(handle, Qt::LeftButton, {}, grip + QPoint(60, 0));
        QTRY_COMPARE(m_form->Panel1->width(), 230);
        // The dragged width is kept when the window grows.
        m_form->resize(1100, 600);
        // Growing the window gives the extra width to the right area: 1100 - 230 - 5 = 865.
        QTRY_COMPARE(m_form->Panel2->width(), 1100 - 230 - 5);
        QCOMPARE(m_form->Panel1->width(), 230);
    }

    void shouldShowTheClickedDay_data()
    {
        QTest::addColumn<QList<int>>("days");
        QTest::newRow("first day is the start text") << QList<int>{1};
        QTest::newRow("full moon") << QList<int>{12};
        QTest::newRow("new moon") << QList<int>{27};
        QTest::newRow("last day") << QList<int>{30};
        QTest::newRow("quotes and digits") << QList<int>{9, 29};
        // Passes from one-digit to two-digit days and back, so a selection or text left over from
        // the previous click would show.
        QTest::newRow("around ten") << QList<int>{9, 10, 11, 10};
        // A second click on the selected day must neither clear the selection nor change the text.
        QTest::newRow("same day twice") << QList<int>{15, 15};
    }

    void shouldShowTheClickedDay()
    {
        QFETCH(QList<int>, days);
        QVERIFY(show());
        for (const int day : days) {
            clickDay(day);
            QCOMPARE(list()->selectedItems().size(), 1);
            QCOMPARE(list()->selectedItems().first()->text(), QString::number(day));
            QCOMPARE(content()->text(), m_expected.Text(day - 1));
        }
    }

    void shouldShowTheTableTextItselfNotACopy()
    {
        QVERIFY(show());
        clickDay(12);
        QVERIFY(content()->text().startsWith(QStringLiteral("Полнолуние.")));
        // Compares addresses, not characters. m_expected is a separate object from the form, so
        // the pointers agree only if both strings refer to the same storage; a deep copy on the
        // way to the label would fail here even with equal text.
        QCOMPARE(content()->text().constData(), m_expected.Text(11).constData());
    }

    // keys and days run in parallel: days[i] is the day expected after keys[i], so both lists need
    // the same length.
    void shouldFollowTheKeyboard_data()
    {
        QTest::addColumn<int>("startDay");
        QTest::addColumn<QList<int>>("keys");
        QTest::addColumn<QList<int>>("days");
        QTest::newRow("down and up step by step")
            << 5 << QList<int>{Qt::Key_Down, Qt::Key_Down, Qt::Key_Up} << QList<int>{6, 7, 6};
        QTest::newRow("home and end") << 15 << QList<int>{Qt::Key_End, Qt::Key_Home} << QList<int>{30, 1};
        // At either end of the month the key is pressed with nowhere to go, and the selected day
        // has to stay as it is.
        QTest::newRow("no day before the first") << 1 << QList<int>{Qt::Key_Up} << QList<int>{1};
        QTest::newRow("no day after the last") << 30 << QList<int>{Qt::Key_Down} << QList<int>{30};
    }

    void shouldFollowTheKeyboard()
    {
        QFETCH(int, startDay);
        QFETCH(QList<int>, keys);
        QFETCH(QList<int>, days);
        QVERIFY(show());
        clickDay(startDay);
        for (qsizetype i = 0; i < keys.size(); ++i) {
            QTest::keyClick(list(), static_cast<Qt::Key>(keys.at(i)));
            QCOMPARE(list()->selectedItems().first()->text(), QString::number(days.at(i)));
            QCOMPARE(content()->text(), m_expected.Text(days.at(i) - 1));
        }
    }

    // How far a page step goes depends on the rows that fit, and so on the font. The day reached
    // is therefore read from the list, not written down here.
    void shouldChangeTextAtEveryPageStep()
    {
        QVERIFY(show());
        clickDay(1);
        QString previous = content()->text();
        QTest::keyClick(list(), Qt::Key_PageDown);
        const int paged = list()->selectedItems().first()->text().toInt();
        QVERIFY(paged > 1);
        QCOMPARE(content()->text(), m_expected.Text(paged - 1));
        QVERIFY(content()->text() != previous);
        // Starting from day 1, one page up undoes one page down and stops at the first day.
        QTest::keyClick(list(), Qt::Key_PageUp);
        QCOMPARE(content()->text(), m_expected.Text(0));
    }

    void shouldKeepADayChosenWhateverTheModifiers_data()
    {
        QTest::addColumn<bool>("byKeyboard");
        QTest::addColumn<int>("targetDay");
        QTest::addColumn<int>("chosenDay");
        // Qt's own single selection lets these take the choice away, text left on the screen.
        QTest::newRow("Ctrl+click on the chosen day") << false << 20 << 20;
        // The keyboard acts on the current row, which the click on day 20 has set; targetDay is
        // used only by the mouse rows.
        QTest::newRow("Ctrl+Space on the chosen day") << true << 20 << 20;
        QTest::newRow("Ctrl+click on another day") << false << 4 << 4;
    }

    void shouldKeepADayChosenWhateverTheModifiers()
    {
        QFETCH(bool, byKeyboard);
        QFETCH(int, targetDay);
        QFETCH(int, chosenDay);
        QVERIFY(show());
        clickDay(20);
        // Two rounds, each checked: if the input toggled the selection, the first would clear it,
        // and a check after the second alone would miss that.
        for (int repeat = 0; repeat < 2; ++repeat) {
            // Through the window, as the user's mouse and keyboard come.
            if (byKeyboard) {
                // Sent to the native window, so Qt routes the key to whichever widget has focus;
                // the list has to hold it by now.
                QTest::keyClick(m_form->windowHandle(), Qt::Key_Space, Qt::ControlModifier);
            } else {
                // The item's rectangle is in viewport coordinates, while the click goes to the
                // window, hence the mapTo(). Unlike clickDay(), nothing scrolls here, so the
                // target row must already be visible.
                const QRect rect = list()->visualItemRect(list()->item(targetDay - 1));
                QTest::mouseClick(m_form->windowHandle(), Qt::LeftButton, Qt::ControlModifier,
                                  list()->viewport()->mapTo(m_form.get(), rect.center()));
            }
            QCOMPARE(list()->selectedItems().size(), 1);
            QCOMPARE(list()->selectedItems().first()->text(), QString::number(chosenDay));
            QCOMPARE(content()->text(), m_expected.Text(chosenDay - 1));
        }
    }

    void shouldIgnoreAClickBelowTheDaysBeforeAnySelection()
    {
        QVERIFY(show());
        m_form->resize(716, 900);
        // Index 29 is day 30. Waiting for more than 10 free pixels below it guarantees that the
        // click 5 pixels above the viewport's bottom hits no row.
        QTRY_VERIFY(list()->visualItemRect(list()->item(29)).bottom() < list()->viewport()->height() - 10);
        QTest::mouseClick(list()->viewport(), Qt::LeftButton, {}, QPoint(20, list()->viewport()->height() - 5));
        QVERIFY(list()->selectedItems().isEmpty());
        QCOMPARE(content()->text(), m_expected.Text(0));
    }

    void shouldTabBetweenTheListAndTheButtonOnly()
    {
        QVERIFY(show());
        QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget*>(list()));
        QTest::keyClick(list(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(m_form->Button1));
        QTest::keyClick(m_form->Button1, Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(list()));
        // Going backwards from the list wraps round to the button, because the chain has just
        // these two stops.
        QTest::keyClick(list(), Qt::Key_Backtab);
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(m_form->Button1));

        const QList<QWidget*> widgets = m_form->findChildren<QWidget*>();
        QList<QWidget*> focusable;
        for (QWidget* w : widgets) {
            // Strong and wheel focus policies contain the TabFocus bit, so they count too. Hidden
            // widgets are left out because Tab skips them.
            if ((w->focusPolicy() & Qt::TabFocus) && w->isVisible())
                focusable << w;
        }
        QCOMPARE(focusable.size(), 2);
        QVERIFY(focusable.contains(list()));
        QVERIFY(focusable.contains(m_form->Button1));
    }

    void shouldKeepTheSelectionWhenTheButtonTakesFocus()
    {
        QVERIFY(show());
        clickDay(7);
        // Moves focus to the button; the list must keep its selection without it.
        QTest::keyClick(list(), Qt::Key_Tab);
        QCOMPARE(list()->selectedItems().first()->text(), QStringLiteral("7"));
        QCOMPARE(content()->text(), m_expected.Text(6));
    }

    // Whatever the desktop's font, the window is painted for the first time at the size it then
    // keeps, with the minimums that keep its texts whole when it is made smaller.
    void shouldFirstPaintAtTheSizeItKeeps_data()
    {
        QTest::addColumn<int>("pointSize"); // of the desktop's font; 0: the default one
        QTest::newRow("default font") << 0;
        QTest::newRow("14 pt") << 14;
        QTest::newRow("24 pt") << 24;
        QTest::newRow("36 pt") << 36;
        QTest::newRow("48 pt") << 48;
    }

    void shouldFirstPaintAtTheSizeItKeeps()
    {
        QFETCH(int, pointSize);
        if (pointSize) {
            // init() has already built a form with the default font. It is replaced so that the
            // new one is created under the large font, instead of receiving a font change
            // afterwards.
            m_form.reset();
            QApplication::setFont(QFont(QStringLiteral("DejaVu Sans"), pointSize));
            m_form = Forms::CreateForm<TFrmMain>();
        }
        // Has to come after the form may have been replaced and before show(), to watch the right
        // window from its first paint.
        const FirstPaintSize firstPaint(*m_form);
        QVERIFY(show());
        // An exposed window need not have been painted yet, so the paint is waited for separately.
        QTRY_VERIFY(firstPaint.size);
        // Whatever was still pending at the first paint, done: the window keeps its size.
        QTRY_VERIFY(m_form->Panel6->minimumHeight() > 0);
        // Delivers events still queued, such as layout requests, so that a late change of size
        // happens before the comparison and not after it.
        QCoreApplication::sendPostedEvents();
        QCOMPARE(m_form->size(), *firstPaint.size);
        QVERIFY(m_form->minimumWidth() <= m_form->width() && m_form->minimumHeight() <= m_form->height());
        // The minimum holds the whole description at the narrowest the window becomes.
        m_form->resize(m_form->minimumSize());
        // At its smallest the window gives the text the least room, so this is the hardest case
        // for the check that follows.
        QTRY_COMPARE(m_form->size(), m_form->minimumSize());
        QTRY_VERIFY(wholeTextShown());
    }

    // However small the user makes the window, and however far the border is dragged, "?"
    // stays clear of the header's caption and the list and the whole recommendation stay
    // visible; at the desktop's default font and at large ones.
    void shouldKeepTheHeaderListAndTextWhenMadeSmall_data()
    {
        QTest::addColumn<int>("pointSize"); // of the desktop's font; 0: the default one
        QTest::addColumn<int>("day");
        QTest::newRow("default font, day 1") << 0 << 1;
        QTest::newRow("default font, longest text") << 0 << 20;
        QTest::newRow("14 pt") << 14 << 20;
        QTest::newRow("18 pt") << 18 << 14;
        QTest::newRow("24 pt") << 24 << 20;
        QTest::newRow("36 pt") << 36 << 20;
    }

    void shouldKeepTheHeaderListAndTextWhenMadeSmall()
    {
        QFETCH(int, pointSize);
        QFETCH(int, day);
        if (pointSize) {
            m_form.reset();
            QApplication::setFont(QFont(QStringLiteral("DejaVu Sans"), pointSize));
            m_form = Forms::CreateForm<TFrmMain>();
        }
        QVERIFY(show());
        clickDay(day);
        QCOMPARE(content()->text(), m_expected.Text(day - 1));

        // Asks for far less than the window allows; it stops at its minimum, which the check for
        // more than 100 pixels each way confirms.
        m_form->resize(100, 100);
        QTRY_VERIFY(wholeTextShown());
        QVERIFY(m_form->width() > 100 && m_form->height() > 100);
        checkHeaderListAndText();

        // The description's column as narrow as the border goes.
        QSplitterHandle* handle = m_form->Splitter1->handle(1);
        const QPoint grip = handle->rect().center();
        QTest::mousePress(handle, Qt::LeftButton, {}, grip);
        // Goes 1000 pixels to the right, well past where the splitter can follow, so the border
        // ends at its limit and the description's column at its narrowest.
        QTest::mouseMove(handle, grip + QPoint(1000, 0));
        QTest::mouseRelease(handle, Qt::LeftButton, {}, grip + QPoint(1000, 0));
        QTRY_VERIFY(wholeTextShown());
        // Repeated because the drag takes width from the header and the text while the window
        // itself keeps its minimum size.
        checkHeaderListAndText();
    }

private:
    // Goes through m_form on every call, so tests that replace the form get the new one's widgets.
    // Pointers kept from before a replacement would dangle.
    QListWidget* list() const { return m_form->ListBoxLeft; }
    QLabel* content() const { return m_form->LblContent; }

    // Compares the height the wrapped text needs at the label's present width with the height it
    // has. A text needing 390 pixels in a label 378 high is cut, so the result is false.
    bool wholeTextShown() const { return content()->heightForWidth(content()->width()) <= content()->height(); }

    // A failing check returns from this helper only: Qt Test records the failure, but the calling
    // test carries on with its next statement.
    void checkHeaderListAndText()
    {
        QVERIFY2(wholeTextShown(),
                 qPrintable(QStringLiteral("the text needs %1 px, it has %2")
                                .arg(content()->heightForWidth(content()->width()))
                                .arg(content()->height())));
        // The headers keep their bold 16 pixels.
        QCOMPARE(m_form->Panel3->font().pixelSize(), 16);
        QCOMPARE(m_form->Panel4->font().pixelSize(), 16);
        // "?" lies inside the header, clear of its centred caption, with its own caption whole.
        QLabel* header = m_form->Panel4;
        QPushButton* help = m_form->Button1;
        // The button is a child of the header, so its geometry is already in the header's
        // coordinates and needs no mapping.
        QVERIFY(header->contentsRect().contains(help->geometry()));
        // Rebuilds where the centred caption is drawn. With contents 537 wide from x = 1, a
        // caption 101 wide starts at 1 + 268 - 50 = 219 and ends at 319, clear of a button at 511.
        const QRect caption = QStyle::alignedRect(
            Qt::LeftToRight, Qt::AlignCenter,
            QSize(header->fontMetrics().horizontalAdvance(header->text()), header->fontMetrics().height()),
            header->contentsRect());
        QVERIFY2(
            !caption.intersects(help->geometry()),
            qPrintable(QStringLiteral("caption ends at %1, \"?\" starts at %2").arg(caption.right()).arg(help->x())));
        // TextShowMnemonic measures the caption with an ampersand read as a shortcut mark, not as
        // a visible character.
        const QSize mark = help->fontMetrics().size(Qt::TextShowMnemonic, help->text());
        QStyleOptionButton option;
        option.initFrom(help);
        // The style reports the area left inside the button's frame, which varies between
        // desktops; the caption has to fit there, not merely within the button's outer size.
        const QRect inside = help->style()->subElementRect(QStyle::SE_PushButtonContents, &option, help);
        QVERIFY(inside.width() >= mark.width() && inside.height() >= mark.height());
        // The designed 27 by 48 is a lower bound here, since a larger font may need a larger
        // button.
        QVERIFY(help->width() >= 27 && help->height() >= 48);
        // The month's caption whole, and at least one whole day in the list.
        QVERIFY(m_form->Panel3->contentsRect().width() >=
                m_form->Panel3->fontMetrics().horizontalAdvance(m_form->Panel3->text()));
        // Row 0 stands for any day in height. The width check covers the column, so two-digit days
        // count as well.
        QVERIFY(list()->viewport()->height() >= list()->sizeHintForRow(0));
        QVERIFY(list()->viewport()->width() >= list()->sizeHintForColumn(0));
    }

    // Shows the window; returns whether it was exposed in time.
    [[nodiscard]] bool show()
    {
        m_form->show();
        // Exposed means neither painted nor focused, which is why tests that depend on either wait
        // for it themselves.
        return QTest::qWaitForWindowExposed(m_form.get());
    }

    // Takes the day of the month, 1 to 30, and selects it as a user would, through the list's own
    // mouse handling.
    void clickDay(int day)
    {
        QListWidgetItem* item = list()->item(day - 1);
        // Has to come before the rectangle is read: scrolling moves the rows, and a row outside
        // the viewport could not be clicked.
        list()->scrollToItem(item);
        const QRect rect = list()->visualItemRect(item);
        QTest::mouseClick(list()->viewport(), Qt::LeftButton, {}, rect.center());
    }

    // Owns the window. Tests may reset it halfway, so it can be null between reset() and the next
    // CreateForm().
    std::unique_ptr<TFrmMain> m_form;
    // Filled independently of the form, and indexed from 0: Text(0) belongs to day 1.
    TDayTexts m_expected;
    QFont m_designFont;
};

// Supplies main() with the QApplication that widgets need. The moc output is included after it
// because the Q_OBJECT class is defined in this .cpp and not in a header.
QTEST_MAIN(TestFrmMain)
#include "tst_frmmain.moc"
