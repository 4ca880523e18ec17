#include "application.h"
#include "contrast_ratio.h"
#include "frm_about.h"
#include "frm_main.h"
#include "gui_helpers.h"
#include "program.h"
#include "program_windows.h"
#include "site_address.h"
#include "stderr_capture.h"
#include "url_recorder.h"

#include <QAbstractTextDocumentLayout>
#include <QAccessible>
#include <QDesktopServices>
#include <QFontDatabase>
#include <QFontInfo>
#include <QScopeGuard>
#include <QScrollBar>
#include <QSignalSpy>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>
#include <QTimer>
#include <QWindow>

#include <algorithm>
#include <memory>

namespace {

// Counts how often a window is shown.
class ShowCounter : public QObject
{
public:
    // Qt drops an event filter when the filter object is destroyed, so a counter on a test's stack
    // leaves nothing behind on the window.
    explicit ShowCounter(QWidget& window) { window.installEventFilter(this); }
    int shows = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Show)
            ++shows;
        // Returning false passes the event on to the window, so counting does not change how it is
        // shown.
        return false;
    }
};

// Input queued as the window system queues it while the program is busy: it all comes in one go.
// (Each mouse event is made when its turn comes: Qt 6's events of one pointing device share
// their point, so events made ahead of time would all end up where the last one is.)
void PostClick(QWindow* window, QPoint at)
{
    for (const QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
        // Qt reports the buttons as they are after the event: the left one is down on a press, and
        // none is down on a release.
        const Qt::MouseButtons buttons = type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton;
        // The lambda is queued on the window, so it runs later from the event loop, in its turn,
        // and is dropped if the window goes first. It captures by value because PostClick() has
        // returned by then.
        QMetaObject::invokeMethod(
            window,
            [window, at, type, buttons] {
                // The point is in the window's own coordinates, which serve as both local and
                // scene position; only the global one needs mapping.
                QMouseEvent event(type, QPointF(at), QPointF(at), QPointF(window->mapToGlobal(at)), Qt::LeftButton,
                                  buttons, Qt::NoModifier);
                QCoreApplication::sendEvent(window, &event);
            },
            Qt::QueuedConnection);
    }
}

// Key events carry no shared point, so they can be made ahead of time. The event queue owns them
// once posted and deletes them after delivery.
void PostKey(QWindow* window, Qt::Key key, const QString& text)
{
    QCoreApplication::postEvent(window, new QKeyEvent(QEvent::KeyPress, key, Qt::NoModifier, text));
    QCoreApplication::postEvent(window, new QKeyEvent(QEvent::KeyRelease, key, Qt::NoModifier, text));
}

} // namespace

// The About window as the user meets it: opened from the calendar's "?", modal, closed by
// "OK" or its close box, and the same window every time.
class TestFrmAbout : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { m_defaultFont = QApplication::font(); }

    // Runs before each data row too, so what a row types, selects or resizes never reaches the
    // next one.
    void init()
    {
        m_application = ShowProgramWindows();
        QVERIFY(QTest::qWaitForWindowExposed(FrmMain));
    }

    void cleanup()
    {
        m_application.reset();
        QApplication::setFont(m_defaultFont);
    }

    void shouldHaveDefaultStateWhileHidden()
    {
        // Nothing has opened About yet, so these are the values it was created with.
        QVERIFY(!FrmAbout->isVisible());
        QCOMPARE(m_application->MainForm(), FrmMain);
        QCOMPARE(FrmAbout->windowTitle(), QStringLiteral("О программе"));
        QCOMPARE(FrmAbout->size(), QSize(336, 240));
        QCOMPARE(FrmAbout->Label1->text(), QStringLiteral("Тиверон 2011"));
        QCOMPARE(FrmAbout->Label2->text(), QStringLiteral("1.005 (01.06.2011)"));
        QCOMPARE(FrmAbout->Label3->text(), SiteAddress());
        QCOMPARE(FrmAbout->Button1->text(), QStringLiteral("OK"));
        // A default button would take an Enter pressed elsewhere in the window. With both flags
        // off, Enter acts on the control that has the focus.
        QVERIFY(!FrmAbout->Button1->isDefault());
        QVERIFY(!FrmAbout->Button1->autoDefault());
        QVERIFY(!FrmAbout->Memo1->isReadOnly());
    }

    void shouldPlaceEveryComponent_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QRect>("geometry");
        // Where fitsText is true only the position in the geometry is compared, as the label's
        // size depends on the font; the width and height in those rows are not used.
        QTest::addColumn<bool>("fitsText");
        QTest::newRow("title") << "Label1" << QRect(15, 8, 312, 21) << false;
        QTest::newRow("version") << "Label2" << QRect(16, 32, 93, 16) << true;
        QTest::newRow("address") << "Label3" << QRect(16, 56, 107, 16) << true;
        QTest::newRow("history") << "Memo1" << QRect(8, 80, 320, 120) << false;
        QTest::newRow("OK") << "Button1" << QRect(122, 208, 75, 25) << false;
    }

    void shouldPlaceEveryComponent()
    {
        QFETCH(QString, name);
        QFETCH(QRect, geometry);
        QFETCH(bool, fitsText);
        QVERIFY(openAndCloseAbout());
        auto* widget = FrmAbout->findChild<QWidget*>(name);
        QVERIFY(widget);
        QCOMPARE(widget->parentWidget(), FrmAbout);
        QCOMPARE(widget->pos(), geometry.topLeft());
        if (fitsText) {
            // Labels size themselves to their text, so all of it shows whatever the font.
            auto* label = qobject_cast<QLabel*>(widget);
            QCOMPARE(label->size(), label->sizeHint());
            QVERIFY(label->width() >= label->fontMetrics().horizontalAdvance(label->text()));
        } else if (qobject_cast<QPlainTextEdit*>(widget)) {
            // The history box as high as laid out, and as wide as its lines need at the
            // desktop's font: 320 pixels at the design font.
            QCOMPARE(widget->height(), geometry.height());
            QVERIFY(widget->width() >= geometry.width());
            QCOMPARE(FrmAbout->width(), widget->geometry().right() + 1 + 8);
            checkHistoryAsWritten();
        } else {
            QCOMPARE(widget->size(), geometry.size());
        }
    }

    void shouldShowTheTitleInBoldFifteenPixels()
    {
        // A size in pixels, unlike one in points, does not depend on the screen's resolution.
        QCOMPARE(FrmAbout->Label1->font().pixelSize(), 15);
        QVERIFY(FrmAbout->Label1->font().bold());
        // QApplication::font(widget) is the application's font for that kind of widget, so
        // equality means the label looks as the desktop wants it.
        QCOMPARE(FrmAbout->Label2->font(), QApplication::font(FrmAbout->Label2));
        QCOMPARE(FrmAbout->Button1->font(), QApplication::font(FrmAbout->Button1));
    }

    void shouldShowTheAddressAsPlainBlueText()
    {
        QLabel* address = FrmAbout->Label3;
        // With plain text there is no markup for QLabel to turn into a link: the colour and the
        // pointing hand come from the label's own palette and cursor.
        QCOMPARE(address->textFormat(), Qt::PlainText);
        QVERIFY(!address->openExternalLinks());
        QCOMPARE(address->palette().color(QPalette::WindowText), QColor(Qt::blue));
        QVERIFY(!address->font().underline());
        QCOMPARE(address->cursor().shape(), Qt::PointingHandCursor);
        // Blue because it is the palette's colour for links.
        QCOMPARE(QApplication::palette().color(QPalette::Link), QColor(Qt::blue));
        // The palette says which colour should be used; this one is read from the painted pixels.
        QCOMPARE(TextColourOf(address), QColor(Qt::blue));
    }

    void shouldKeepTheAddressReadableOnAnyPalette_data()
    {
        QTest::addColumn<QColor>("window");
        QTest::addColumn<QColor>("text");
        QTest::addColumn<QColor>("link");
        QTest::addColumn<bool>("linkKept");
        // This link reads at about 6.8:1 on its window, well above the 4.5:1 asked for below, so
        // it must be left alone.
        QTest::newRow("dark, light link")
            << QColor(0x2a, 0x2a, 0x2a) << QColor(0xee, 0xee, 0xee) << QColor(0x8a, 0xb4, 0xf8) << true;
        // qt6ct's "darker" colour scheme: its own link colour reads only 4.1:1 on its window.
        QTest::newRow("qt6ct darker") << QColor(0x22, 0x20, 0x20) << QColor(0xff, 0xff, 0xff)
                                      << QColor(0x09, 0x86, 0xd3) << false;
        // A dark scheme that keeps Qt's blue links: 1.4:1 unless the address is lightened.
        QTest::newRow("dark, blue link") << QColor(0x35, 0x35, 0x35) << QColor(0xff, 0xff, 0xff) << QColor(Qt::blue)
                                         << false;
        // Pale blue on white is only about 1.7:1, so here the address has to become darker, where
        // the two rows above need it lighter.
        QTest::newRow("light, pale link")
            << QColor(0xff, 0xff, 0xff) << QColor(0, 0, 0) << QColor(0x99, 0xcc, 0xff) << false;
    }

    void shouldKeepTheAddressReadableOnAnyPalette()
    {
        QFETCH(QColor, window);
        QFETCH(QColor, text);
        QFETCH(QColor, link);
        QFETCH(bool, linkKept);
        const QPalette light = QApplication::palette();
        // Runs on a failed check as well, which returns from the test at once, so the scheme never
        // reaches later tests. The palette is captured by value.
        const auto restore = qScopeGuard([light] { QApplication::setPalette(light); });

        QPalette scheme = light;
        scheme.setColor(QPalette::Window, window);
        scheme.setColor(QPalette::WindowText, text);
        scheme.setColor(QPalette::Link, link);
        // The desktop's colour scheme, there when the program starts.
        m_application.reset();
        QApplication::setPalette(scheme);
        m_application = ShowProgramWindows();
        QVERIFY(QTest::qWaitForWindowExposed(FrmMain));

        const QColor drawn = TextColourOf(FrmAbout->Label3);
        const double contrast = Forms::ContrastRatio(drawn, window);
        // The contrast is taken between the painted colour and the window's colour, so it also
        // catches a palette that is right but not used.
        QVERIFY2(contrast >= 4.5,
                 qPrintable(QStringLiteral("%1 on %2: %3:1").arg(drawn.name(), window.name()).arg(contrast)));
        if (linkKept) {
            QCOMPARE(drawn, link);
        } else {
            // The same hue, just light or dark enough.
            QVERIFY2(qAbs(drawn.hslHue() - link.hslHue()) <= 2, qPrintable(drawn.name()));
            // Together with the check above, a changed colour must land between 4.5:1 and 5:1.
            // Simply switching to white or black would fail, as the link is to move no further
            // than reading needs.
            QVERIFY(contrast < 5.0);
        }
        // Every other text keeps the scheme's own colour.
        QCOMPARE(TextColourOf(FrmAbout->Label2), text);
    }

    void shouldBeADialogOfTheCalendar()
    {
        bool checked = false;
        WhileAboutIsOpen([&] {
            QCOMPARE(FrmAbout->windowType(), Qt::Dialog);
            // The transient parent is what tells a window manager to keep About above the
            // calendar.
            QCOMPARE(FrmAbout->windowHandle()->transientParent(), FrmMain->windowHandle());
            const Qt::WindowFlags flags = FrmAbout->windowHandle()->flags();
            QVERIFY(!(flags & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint)));
            // Its frame must stay, and its size must not be fixed: the different minimum and
            // maximum below leave it resizable, which shouldKeepEveryControlVisibleWhenResized()
            // needs.
            QVERIFY(!(flags & (Qt::FramelessWindowHint | Qt::MSWindowsFixedSizeDialogHint)));
            QVERIFY(FrmAbout->minimumSize() != FrmAbout->maximumSize());
            checked = true;
        });
        QVERIFY(checked);
    }

    void shouldPressTheFocusedButtonOnEnter_data()
    {
        QTest::addColumn<Qt::Key>("key");
        QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
        QTest::newRow("Return") << Qt::Key_Return << Qt::KeyboardModifiers();
        // Qt gives the keypad's Enter its own key code, so a handler that knows only Key_Return
        // would miss it.
        QTest::newRow("Enter on the keypad") << Qt::Key_Enter << Qt::KeyboardModifiers(Qt::KeypadModifier);
    }

    void shouldPressTheFocusedButtonOnEnter()
    {
        QFETCH(Qt::Key, key);
        QFETCH(Qt::KeyboardModifiers, modifiers);
        QListWidget* list = FrmMain->ListBoxLeft;
        // Focus comes with the window's activation, which may arrive after the window is exposed,
        // so this waits for it. Tab then moves from the list to the "?" button.
        QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget*>(list));
        QTest::keyClick(FrmMain->windowHandle(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(FrmMain->Button1));

        int openings = 0;
        bool closedByKey = false;
        // The first callable runs while About is open; the second is what opens it, here a key
        // pressed on the focused "?".
        WhileAboutIsOpen(
            [&] {
                ++openings;
                QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget*>(FrmAbout->Button1));
                QTest::keyClick(FrmAbout->windowHandle(), key, modifiers);
                // Read at once, inside the callback, while the key is the only thing that can have
                // closed the window.
                closedByKey = !FrmAbout->isVisible();
            },
            // As the keyboard's events come from the window system.
            [&] { QTest::keyClick(FrmMain->windowHandle(), key, modifiers); });
        // The Enter that closes About must not also press the "?" that gets the focus back, which
        // would open it again.
        QCOMPARE(openings, 1);
        QVERIFY(closedByKey);
        QVERIFY(!FrmAbout->isVisible());
        // Enter has to work through the focus alone, without either button having been made the
        // default one on the way.
        QVERIFY(!FrmMain->Button1->isDefault());
        QVERIFY(!FrmAbout->Button1->isDefault());
    }

    void shouldEndABurstOfInputAsSlowClicksWould_data()
    {
        // The click that opens About before the burst counts as the first show. So "OK, ?" makes 2
        // and "OK, ?, OK, ?" makes 3, while a "?" that arrives with About open is blocked by it
        // and adds none.
        QTest::addColumn<QString>("burst");
        QTest::addColumn<int>("shows");
        QTest::addColumn<bool>("endsOpen");
        QTest::newRow("OK, ?") << QStringLiteral("OK,?") << 2 << true;
        QTest::newRow("Space on OK, ?") << QStringLiteral("Space,?") << 2 << true;
        QTest::newRow("Return on OK, ?") << QStringLiteral("Return,?") << 2 << true;
        QTest::newRow("close box, ?") << QStringLiteral("close box,?") << 2 << true;
        QTest::newRow("? while open, OK") << QStringLiteral("?,OK") << 1 << false;
        QTest::newRow("OK, ?, OK, ?") << QStringLiteral("OK,?,OK,?") << 3 << true;
        QTest::newRow("OK, ?, close box") << QStringLiteral("OK,?,close box") << 2 << false;
    }

    // A busy machine or a slow display hands the program several clicks at once: whatever their
    // order, the end is what clicking slowly gives, the About window open once or closed.
    void shouldEndABurstOfInputAsSlowClicksWould()
    {
        QFETCH(QString, burst);
        QFETCH(int, shows);
        QFETCH(bool, endsOpen);
        // Installed before About is opened, so that the first show is counted too.
        ShowCounter counter(*FrmAbout);
        StderrCapture errors;
        bool burstDone = false;
        bool openAtTheEnd = false;
        bool modalAtTheEnd = false;

        // Set up before the click further down. That click returns only when About has closed, so
        // this runs inside the modal display, and the locals it refers to are still alive.
        QTimer::singleShot(0, FrmAbout, [&] {
            QWindow* about = FrmAbout->windowHandle();
            QWindow* calendar = FrmMain->windowHandle();
            const QStringList inputs = burst.split(QLatin1Char(','));
            // Nothing is handled inside this loop; each input only joins the queue. Posted events
            // and queued calls share one queue per thread, so clicks, keys and close requests keep
            // the order of the row. A name not tested for here means "?".
            for (const QString& input : inputs) {
                if (input == QLatin1String("OK"))
                    PostClick(about, FrmAbout->Button1->mapTo(FrmAbout, FrmAbout->Button1->rect().center()));
                else if (input == QLatin1String("Space"))
                    PostKey(about, Qt::Key_Space, QStringLiteral(" "));
                else if (input == QLatin1String("Return"))
                    PostKey(about, Qt::Key_Return, QStringLiteral("\r"));
                else if (input == QLatin1String("close box"))
                    QCoreApplication::postEvent(about, new QCloseEvent);
                else
                    PostClick(calendar, FrmMain->Button1->mapTo(FrmMain, FrmMain->Button1->rect().center()));
            }
            // Runs after all of the burst, in whichever modal display is running by then.
            QMetaObject::invokeMethod(
                FrmAbout,
                [&] {
                    burstDone = true;
                    openAtTheEnd = FrmAbout->isVisible();
                    // A window that is visible but not modal would leave the calendar open to
                    // clicks, so both the form's own state and Qt's are read.
                    modalAtTheEnd = FrmAbout->IsShownModal() && QApplication::activeModalWidget() == FrmAbout;
                    // A row that ends with About open needs this close: otherwise the modal
                    // display, and the click that started it, would not return.
                    if (openAtTheEnd)
                        FrmAbout->close();
                },
                Qt::QueuedConnection);
        });
        QTest::mouseClick(FrmMain->Button1, Qt::LeftButton);

        // If the queued call had not run, the flags would still hold their initial false and the
        // rows that end closed could pass by accident.
        QVERIFY(burstDone);
        const QString reported = errors.Finish();
        // Anything written to the error stream during the burst fails the test, even when the
        // windows end up as expected.
        QVERIFY2(reported.isEmpty(), qPrintable(reported));
        QCOMPARE(counter.shows, shows);
        QCOMPARE(openAtTheEnd, endsOpen);
        QCOMPARE(modalAtTheEnd, endsOpen);
        QVERIFY(!FrmAbout->isVisible());
        // Checked apart from visibility, since a hidden window that still counts as modal would
        // keep the calendar blocked.
        QVERIFY(!FrmAbout->IsShownModal());
        QCOMPARE(QApplication::activeModalWidget(), nullptr);

        // And the program goes on as usual.
        bool reopened = false;
        // A leftover from the burst, such as a modal state that never ended, would show here as an
        // About window that does not open properly.
        WhileAboutIsOpen([&] { reopened = FrmAbout->isVisible() && FrmAbout->IsShownModal(); });
        QVERIFY(reopened);
    }

    void shouldLetScreenReadersPressTheAddress()
    {
        UrlRecorder recorder;
        // QDesktopServices now calls the recorder's open slot for http addresses, so no browser
        // starts and the requests can be counted.
        QDesktopServices::setUrlHandler(QStringLiteral("http"), &recorder, "open");
        // Declared after the recorder and so run before it is destroyed, also when a check fails:
        // the handler never points to an object that is gone.
        const auto unset = qScopeGuard([] { QDesktopServices::unsetUrlHandler(QStringLiteral("http")); });

        bool checked = false;
        WhileAboutIsOpen([&] {
            QAccessibleInterface* address = QAccessible::queryAccessibleInterface(FrmAbout->Label3);
            QVERIFY(address);
            // An ordinary QLabel is announced as static text; the address must come across as a
            // link.
            QCOMPARE(address->role(), QAccessible::Link);
            QCOMPARE(address->text(QAccessible::Name), SiteAddress());
            QAccessibleActionInterface* actions = address->actionInterface();
            QVERIFY(actions);
            QVERIFY(actions->actionNames().contains(QAccessibleActionInterface::pressAction()));
            actions->doAction(QAccessibleActionInterface::pressAction());
            // Comparing whole lists checks the number as well: one press, one request.
            QCOMPARE(recorder.requests, QList<QUrl>{SiteUrl()});
            QVERIFY(FrmAbout->IsShownModal());
            // Still out of the tab order: OK and the history only.
            QCOMPARE(FrmAbout->Label3->focusPolicy(), Qt::NoFocus);
            // The accessible state has to agree with the focus policy, or a screen reader would
            // offer a focus the label does not take.
            QVERIFY(!address->state().focusable);
            checked = true;
        });
        QVERIFY(checked);
    }

    void shouldHoldTheHistoryLinesExactly()
    {
        // toPlainText() separates the memo's own lines and knows nothing of wrapping, so this does
        // not depend on the font.
        const QStringList lines = FrmAbout->Memo1->toPlainText().split(QLatin1Char('\n'));
        // Spaces are part of the text: the second line ends with one, and the third and fourth are
        // indented by 35 and 32 to stand under the text above.
        const QStringList expected = {
            QStringLiteral("1.003 (16.02.2011) - Исправлены небольшие ошибки"),
            QStringLiteral("1.002 (15.02.2011) - Исправлена ошибка с повторным "),
            QString(35, QLatin1Char(' ')) + QStringLiteral("выводом первого элемента"),
            QString(32, QLatin1Char(' ')) + QStringLiteral("- Оптимизирован размер программы"),
            QStringLiteral("1.001 (03.02.2011) - Улучшен интерфейс"),
            QStringLiteral("1.000 (30.01.2011) - Первый публичный релиз"),
        };
        QCOMPARE(lines, expected);
    }

    // The fonts a history box meets: the one the layout was drawn at, Qt's own default (Debian's
    // without desktop settings), Debian's desktops' fonts, and the large ones people with low
    // vision choose. A point size of 0 is Qt's default font.
    static void addDesktopFontRows()
    {
        QTest::addColumn<QString>("family");
        QTest::addColumn<int>("pointSize");
        QTest::newRow("design font") << DesignFont().family() << DesignFont().pointSize();
        QTest::newRow("Qt's default font") << QString() << 0;
        for (const char* family : {"DejaVu Sans", "Noto Sans", "Liberation Sans"}) {
            for (const int size : {9, 10})
                QTest::addRow("%s %d pt", family, size) << QString::fromLatin1(family) << size;
        }
        for (const int size : {12, 14, 18, 24})
            QTest::addRow("desktop font %d pt", size) << QStringLiteral("DejaVu Sans") << size;
    }

    // Starts the program on a desktop with a row's font; false where that font is missing.
    [[nodiscard]] bool startWithRowFont(const QString& family, int pointSize)
    {
        if (!pointSize)
            return true;
        if (!requireFamily(family))
            return false;
        startWithDesktopFont(QFont(family, pointSize));
        return true;
    }

    // The history was written one entry a line, the continuations of 1.002 indented under its
    // text: the box is as wide as that needs at the desktop's font, and the window with it.
    void shouldShowTheHistoryAsWritten_data() { addDesktopFontRows(); }

    void shouldShowTheHistoryAsWritten()
    {
        QFETCH(QString, family);
        QFETCH(int, pointSize);
        if (!startWithRowFont(family, pointSize))
            return;
        const QString shown = pointSize ? family : QFontInfo(m_defaultFont).family();
        const QString held = FrmAbout->Memo1->toPlainText();
        const QPoint calendarCentre = FrmMain->geometry().center();

        bool checked = false;
        WhileAboutIsOpen([&] {
            QPlainTextEdit* memo = FrmAbout->Memo1;
            QCOMPARE(QFontInfo(memo->font()).family(), shown);
            checkHistoryAsWritten();
            // Wider only as far as the box grew; as high as laid out unless a large font made
            // the controls above it taller.
            QCOMPARE(memo->pos().x(), 8);
            QCOMPARE(memo->height(), 120);
            QCOMPARE(FrmAbout->width(), std::max(336, memo->geometry().right() + 1 + 8));
            QCOMPARE(FrmAbout->minimumSize(), FrmAbout->size());
            if (pointSize <= 10)
                QCOMPARE(FrmAbout->height(), 240);
            if (family == DesignFont().family() && pointSize == DesignFont().pointSize()) {
                QCOMPARE(FrmAbout->size(), QSize(336, 240));
                QCOMPARE(memo->geometry(), QRect(8, 80, 320, 120));
            }
            checkEveryControlWholeAndApart();
            const QPoint offset = FrmAbout->geometry().center() - calendarCentre;
            QVERIFY2(offset.manhattanLength() <= 2,
                     qPrintable(QStringLiteral("off centre by %1,%2").arg(offset.x()).arg(offset.y())));
            checked = true;
        });
        QVERIFY(checked);
        // Laying the lines out only shows them: what the box holds is what it held.
        QCOMPARE(FrmAbout->Memo1->toPlainText(), held);
    }

    // What the user types is not what the box was fitted to: it wraps within the box as it is,
    // between words, and never widens the box or the window.
    void shouldWrapWhatIsTypedWithinTheBox_data() { addDesktopFontRows(); }

    void shouldWrapWhatIsTypedWithinTheBox()
    {
        QFETCH(QString, family);
        QFETCH(int, pointSize);
        if (!startWithRowFont(family, pointSize))
            return;
        const QString note = QStringLiteral("Посеяны редис и шпинат, собраны последние кабачки и тыквы, "
                                            "грядки под зиму перекопаны и укрыты");
        QSize fitted;
        QRect box;
        WhileAboutIsOpen([&] {
            fitted = FrmAbout->size();
            box = FrmAbout->Memo1->geometry();
            FrmAbout->Memo1->setFocus();
            QTest::keyClick(FrmAbout->Memo1, Qt::Key_End, Qt::ControlModifier);
            QTest::keyClick(FrmAbout->Memo1, Qt::Key_Return);
            // Typed as a Russian keyboard types it (Qt Test's own typing knows only ASCII).
            for (const QChar letter : note)
                QTest::sendKeyEvent(QTest::Click, FrmAbout->Memo1, Qt::Key_unknown, QString(letter), Qt::NoModifier);
        });
        QVERIFY(!fitted.isEmpty());
        // The desktop's font changed meanwhile, and changed back: fitted again, to the history
        // alone.
        const QFont rowFont = QApplication::font();
        QApplication::setFont(QFont(QStringLiteral("DejaVu Sans"), 20));
        QTRY_VERIFY(FrmAbout->size() != fitted);
        QApplication::setFont(rowFont);
        QTRY_COMPARE(FrmAbout->size(), fitted);

        bool checked = false;
        WhileAboutIsOpen([&] {
            QPlainTextEdit* memo = FrmAbout->Memo1;
            QCOMPARE(FrmAbout->size(), fitted);
            QCOMPARE(memo->geometry(), box);
            QVERIFY(!memo->horizontalScrollBar()->isVisible());
            QCOMPARE(memo->horizontalScrollBar()->maximum(), 0);

            // Inside the viewport: text may reach into the document's right margin, not beyond.
            const qreal margin = memo->document()->documentMargin();
            const qreal room = memo->viewport()->width() - margin;
            qreal height = 2 * margin;
            int lines = 0;
            for (QTextBlock block = memo->document()->firstBlock(); block.isValid(); block = block.next()) {
                // Laid out on demand: the box lays out only what it shows.
                height += memo->document()->documentLayout()->blockBoundingRect(block).height();
                const QTextLayout* layout = block.layout();
                for (int i = 0; i < layout->lineCount(); ++i) {
                    const QTextLine line = layout->lineAt(i);
                    const QString text = block.text().mid(line.textStart(), line.textLength());
                    QVERIFY2(line.x() + line.naturalTextWidth() <= room,
                             qPrintable(QStringLiteral("\"%1\" is %2 px wide, the box leaves %3")
                                            .arg(text)
                                            .arg(line.x() + line.naturalTextWidth())
                                            .arg(room)));
                    // Broken between words; within a word only where it is the line's only one
                    // (after the indent) and does not fit.
                    const int end = line.textStart() + line.textLength();
                    if (end < block.length() - 1 && !block.text().at(end - 1).isSpace()) {
                        QVERIFY2(!text.trimmed().contains(QLatin1Char(' ')), qPrintable(text));
                        QVERIFY2(line.naturalTextWidth() > room - margin - line.height(), qPrintable(text));
                    }
                    ++lines;
                }
            }
            QCOMPARE(memo->document()->lastBlock().text(), note);
            QVERIFY(memo->document()->lastBlock().layout()->lineCount() > 1); // wrapped, not cut
            QCOMPARE(lines, 6 + memo->document()->lastBlock().layout()->lineCount());
            // A vertical scroll bar only when the wrapped text is taller than the box.
            QTRY_COMPARE(memo->verticalScrollBar()->isVisible(), height > memo->viewport()->height());
            checkHistoryAsWritten();

            // Typed taller than the box: the scroll bar shows, and the history keeps its lines.
            for (int i = 0; i < 8; ++i)
                QTest::keyClick(memo, Qt::Key_Return);
            QTRY_VERIFY(memo->verticalScrollBar()->isVisible());
            checkHistoryAsWritten();
            QCOMPARE(FrmAbout->size(), fitted);
            checked = true;
        });
        QVERIFY(checked);
    }

    // At the fonts Debian's desktops start with, everything stays where it was laid out; the
    // history box widens for its lines where they need it, and the window with it.
    void shouldKeepTheLaidOutPlacesAtDefaultFonts_data()
    {
        QTest::addColumn<QString>("family");
        QTest::addColumn<int>("pointSize");
        QTest::newRow("design font") << DesignFont().family() << DesignFont().pointSize();
        for (const char* family : {"DejaVu Sans", "Noto Sans", "Liberation Sans"}) {
            for (const int size : {9, 10})
                QTest::addRow("%s %d pt", family, size) << QString::fromLatin1(family) << size;
        }
    }

    void shouldKeepTheLaidOutPlacesAtDefaultFonts()
    {
        QFETCH(QString, family);
        QFETCH(int, pointSize);
        if (!requireFamily(family))
            return;
        startWithDesktopFont(QFont(family, pointSize));
        QVERIFY(openAndCloseAbout());
        QCOMPARE(FrmAbout->Label1->geometry(), QRect(15, 8, 312, 21));
        QCOMPARE(FrmAbout->Label2->pos(), QPoint(16, 32));
        QCOMPARE(FrmAbout->Label3->pos(), QPoint(16, 56));
        const QRect box = FrmAbout->Memo1->geometry();
        QCOMPARE(box.topLeft(), QPoint(8, 80));
        QCOMPARE(box.height(), 120);
        QVERIFY(box.width() >= 320);
        QCOMPARE(FrmAbout->size(), QSize(box.right() + 1 + 8, 240));
        if (family == DesignFont().family() && pointSize == DesignFont().pointSize())
            QCOMPARE(box.width(), 320);
        QCOMPARE(FrmAbout->Button1->geometry(), QRect(122, 208, 75, 25));
        checkEveryControlWholeAndApart();
        checkHistoryAsWritten();
    }

    // Large desktop fonts, as people with low vision set them: controls grow, the ones below
    // move down only as far as they must, and the window grows only as far as that needs.
    void shouldHoldEveryTextAtLargeDesktopFonts_data()
    {
        QTest::addColumn<QFont>("font");
        for (const int size : {14, 18, 24})
            QTest::addRow("DejaVu Sans %d pt", size) << QFont(QStringLiteral("DejaVu Sans"), size);
        QTest::newRow("Noto Sans 18 pt") << QFont(QStringLiteral("Noto Sans"), 18);
        QTest::newRow("Liberation Sans 24 pt") << QFont(QStringLiteral("Liberation Sans"), 24);
    }

    void shouldHoldEveryTextAtLargeDesktopFonts()
    {
        QFETCH(QFont, font);
        startWithDesktopFont(font);
        QVERIFY(openAndCloseAbout());
        checkEveryControlWholeAndApart();
        // Controls keep their left edges and never move up.
        QCOMPARE(FrmAbout->Label1->pos(), QPoint(15, 8));
        QCOMPARE(FrmAbout->Label2->x(), 16);
        QVERIFY(FrmAbout->Label2->y() >= 32);
        QCOMPARE(FrmAbout->Label3->x(), 16);
        QVERIFY(FrmAbout->Label3->y() >= 56);
        // The history box as high as laid out, and as wide as its lines need.
        QCOMPARE(FrmAbout->Memo1->x(), 8);
        QCOMPARE(FrmAbout->Memo1->height(), 120);
        QVERIFY(FrmAbout->Memo1->width() > 320);
        QVERIFY(FrmAbout->Memo1->y() >= 80);
        QCOMPARE(FrmAbout->Button1->pos().x(), 122);
        QVERIFY(FrmAbout->Button1->width() >= 75 && FrmAbout->Button1->height() >= 25);
        // The title keeps its bold 15 pixels whatever the desktop's font.
        QCOMPARE(FrmAbout->Label1->font().pixelSize(), 15);

        // And so it opens, centred and whole.
        bool checked = false;
        WhileAboutIsOpen([&] {
            checkEveryControlWholeAndApart();
            checkHistoryAsWritten();
            checked = true;
        });
        QVERIFY(checked);
    }

    // The desktop's font changed while the program runs (qt6ct, a desktop's settings): the
    // window follows, and comes back to the size it has at the first font with the font: at the
    // design font its laid-out size.
    void shouldFollowTheDesktopFontWhileRunning_data()
    {
        QTest::addColumn<bool>("designFont");
        QTest::newRow("design font") << true;
        QTest::newRow("Qt's default font") << false;
    }

    void shouldFollowTheDesktopFontWhileRunning()
    {
        QFETCH(bool, designFont);
        QFont first = m_defaultFont;
        if (designFont) {
            if (!requireFamily(DesignFont().family()))
                return;
            first = DesignFont();
        }
        // What About is at the first font, from a program that had it all along.
        startWithDesktopFont(first);
        QVERIFY(openAndCloseAbout());
        const QSize fitted = FrmAbout->size();
        const QRect box = FrmAbout->Memo1->geometry();
        if (designFont) {
            QCOMPARE(fitted, QSize(336, 240));
            QCOMPARE(box, QRect(8, 80, 320, 120));
        }
        startWithDesktopFont(first);
        const QSize laidOut = FrmAbout->size();
        QCOMPARE(laidOut, QSize(336, 240));
        // Changed before About is first opened, and changed while it is open.
        QApplication::setFont(QFont(QStringLiteral("DejaVu Sans"), 24));
        bool checked = false;
        WhileAboutIsOpen([&] {
            QVERIFY(FrmAbout->height() > laidOut.height());
            checkEveryControlWholeAndApart();
            checkHistoryAsWritten();
            QApplication::setFont(first);
            QTRY_COMPARE(FrmAbout->size(), fitted);
            QCOMPARE(FrmAbout->minimumSize(), fitted);
            QCOMPARE(FrmAbout->Memo1->geometry(), box);
            QCOMPARE(FrmAbout->Button1->geometry(), QRect(122, 208, 75, 25));
            checkHistoryAsWritten();
            checked = true;
        });
        QVERIFY(checked);
        // Changed while it is closed again.
        QApplication::setFont(QFont(QStringLiteral("DejaVu Sans"), 24));
        QTRY_VERIFY(FrmAbout->height() > laidOut.height());
        checkEveryControlWholeAndApart();
    }

    // Smaller than what holds its controls the window cannot be made; larger it can, and the
    // controls stay where they are.
    void shouldKeepEveryControlVisibleWhenResized_data()
    {
        QTest::addColumn<int>("pointSize");
        // Zero stands for the font the test started with, so the windows from init() are used as
        // they are.
        QTest::newRow("default font") << 0;
        QTest::newRow("18 pt") << 18;
    }

    void shouldKeepEveryControlVisibleWhenResized()
    {
        QFETCH(int, pointSize);
        if (pointSize)
            startWithDesktopFont(QFont(QStringLiteral("DejaVu Sans"), pointSize));

        bool checked = false;
        WhileAboutIsOpen([&] {
            const QSize fitted = FrmAbout->size();
            // The fitted size is itself the lower limit, which is what makes the small resize
            // below end where it began.
            QCOMPARE(FrmAbout->minimumSize(), fitted);
            const QRect ok = FrmAbout->Button1->geometry();
            FrmAbout->resize(100, 100);
            // A request for 100 by 100 lies under the minimum and must leave the fitted size.
            QTRY_COMPARE(FrmAbout->size(), fitted);
            checkEveryControlWholeAndApart();
            FrmAbout->resize(fitted + QSize(200, 150));
            // From the laid-out 336 by 240 this gives 536 by 390. The extra room stays empty, as
            // the unmoved button below confirms.
            QTRY_COMPARE(FrmAbout->size(), fitted + QSize(200, 150));
            QCOMPARE(FrmAbout->Button1->geometry(), ok);
            checked = true;
        });
        QVERIFY(checked);
    }

    void shouldOpenModallyCentredOverTheCalendar_data()
    {
        QTest::addColumn<QPoint>("calendarPosition");
        QTest::newRow("where designed") << QPoint(480, 113);
        QTest::newRow("moved to the top left") << QPoint(20, 30);
        QTest::newRow("moved right and down") << QPoint(900, 500);
    }

    void shouldOpenModallyCentredOverTheCalendar()
    {
        QFETCH(QPoint, calendarPosition);
        FrmMain->move(calendarPosition);
        // A window manager may carry out the move later, so the centre is read only once the
        // calendar has arrived.
        QTRY_COMPARE(FrmMain->pos(), calendarPosition);
        const QPoint calendarCentre = FrmMain->geometry().center();

        bool checked = false;
        WhileAboutIsOpen([&] {
            QVERIFY(FrmAbout->isVisible());
            QCOMPARE(QApplication::activeModalWidget(), FrmAbout);
            QCOMPARE(FrmAbout->windowModality(), Qt::ApplicationModal);
            const QPoint offset = FrmAbout->geometry().center() - calendarCentre;
            // Halving odd sizes can cost a pixel in each direction. One off in x and one in y
            // still passes; two and one does not.
            QVERIFY2(offset.manhattanLength() <= 2,
                     qPrintable(QStringLiteral("off centre by %1,%2").arg(offset.x()).arg(offset.y())));
            QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget*>(FrmAbout->Button1));
            checked = true;
        });
        QVERIFY(checked);
        QVERIFY(!FrmAbout->isVisible());
        QCOMPARE(QApplication::activeModalWidget(), nullptr);
    }

    void shouldEndWithCancelAndKeepTheCalendarAsItWas_data()
    {
        QTest::addColumn<bool>("byCloseBox");
        QTest::newRow("OK") << false;
        QTest::newRow("close box") << true;
    }

    void shouldEndWithCancelAndKeepTheCalendarAsItWas()
    {
        QFETCH(bool, byCloseBox);
        // A selection that is not the first day, so a calendar that is reset by About would be
        // noticed.
        QVERIFY(selectDay(12));
        const QString text = FrmMain->LblContent->text();
        // Kept to show that closing neither replaces the form nor clears the global that points to
        // it.
        TFrmAbout* const about = FrmAbout;

        for (int opening = 0; opening < 2; ++opening) {
            // Queued first, because ShowModal() blocks until About is closed; this closes it from
            // inside.
            QTimer::singleShot(
                0, FrmAbout, [byCloseBox] { CloseAbout(byCloseBox ? AboutClosing::ByCloseBox : AboutClosing::ByOk); });
            // OK and the close box give the same result, so a caller cannot tell them apart by it.
            // The second round shows that the window can be opened again after the first.
            QCOMPARE(FrmAbout->ShowModal(), int(Forms::mrCancel));
            QVERIFY(!FrmAbout->isVisible());
            QCOMPARE(FrmAbout, about);
        }
        QCOMPARE(FrmMain->ListBoxLeft->selectedItems().first()->text(), QStringLiteral("12"));
        QCOMPARE(FrmMain->LblContent->text(), text);
        QVERIFY(FrmMain->isVisible());
    }

    // The window is hidden, not destroyed, down to its native window: making that again on every
    // opening costs more than everything else the opening does.
    void shouldKeepItsNativeWindowBetweenOpenings_data()
    {
        QTest::addColumn<bool>("byCloseBox");
        QTest::newRow("OK") << false;
        QTest::newRow("close box") << true;
    }

    void shouldKeepItsNativeWindowBetweenOpenings()
    {
        QFETCH(bool, byCloseBox);
        QWindow* window = nullptr;
        // Filled in on the first opening; the two that follow are compared with it.
        WId nativeWindow = 0;
        for (int opening = 0; opening < 3; ++opening) {
            QTimer::singleShot(
                0, FrmAbout, [byCloseBox] { CloseAbout(byCloseBox ? AboutClosing::ByCloseBox : AboutClosing::ByOk); });
            QCOMPARE(FrmAbout->ShowModal(), int(Forms::mrCancel));
            QVERIFY(!FrmAbout->isVisible());
            QVERIFY(FrmAbout->windowHandle());
            // handle() is null once the native window is gone, even while the QWindow object lives
            // on. It has to be checked before winId(), which would create a new native window and
            // so hide the loss.
            QVERIFY(FrmAbout->windowHandle()->handle());
            if (opening == 0) {
                window = FrmAbout->windowHandle();
                nativeWindow = window->winId();
                continue;
            }
            // The QWindow could stay the same while its native window was replaced, so the object
            // and the native id are compared separately.
            QCOMPARE(FrmAbout->windowHandle(), window);
            QCOMPARE(FrmAbout->windowHandle()->winId(), nativeWindow);
        }
        QCOMPARE(QApplication::activeModalWidget(), nullptr);
        // Keeping the native window must not keep the calendar blocked along with it.
        QVERIFY(FrmMain->isEnabled());
    }

    void shouldNotCloseOnEscapeAndTakeEnterInTheHistory()
    {
        bool checked = false;
        WhileAboutIsOpen([&] {
            // Dialogs commonly close on Escape; this window must stay open even with the focus on
            // its button.
            QTest::keyClick(FrmAbout->Button1, Qt::Key_Escape);
            QVERIFY(FrmAbout->isVisible());
            QPlainTextEdit* memo = FrmAbout->Memo1;
            memo->setFocus();
            // Moves the cursor to the end, so the two Enter keys add one empty line each after the
            // history. That makes the block count go up by exactly 2.
            QTest::keyClick(memo, Qt::Key_End, Qt::ControlModifier);
            const int lines = memo->blockCount();
            QTest::keyClick(memo, Qt::Key_Return);
            QTest::keyClick(memo, Qt::Key_Enter);
            QCOMPARE(memo->blockCount(), lines + 2);
            QVERIFY(FrmAbout->isVisible());
            checked = true;
        });
        QVERIFY(checked);
    }

    void shouldKeepWhatWasTypedForTheNextOpening()
    {
        WhileAboutIsOpen([] {
            // The click gives the history the focus and puts the cursor near its start, where the
            // typed words go in.
            QTest::mouseClick(FrmAbout->Memo1->viewport(), Qt::LeftButton, {}, QPoint(5, 5));
            QTest::keyClicks(FrmAbout->Memo1, QStringLiteral("my note "));
            // Closes by the button itself, as a user would, instead of leaving it to the helper.
            QTest::mouseClick(FrmAbout->Button1, Qt::LeftButton);
        });
        // Read while the window is closed: the text has to survive the closing itself, not just
        // the next opening.
        const QString typed = FrmAbout->Memo1->toPlainText();
        QVERIFY(typed.contains(QStringLiteral("my note ")));

        bool checked = false;
        WhileAboutIsOpen([&] {
            QCOMPARE(FrmAbout->Memo1->toPlainText(), typed);
            // Every opening starts on "OK", even after typing in the history.
            QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget*>(FrmAbout->Button1));
            checked = true;
        });
        QVERIFY(checked);
    }

    void shouldTabFromOkToTheHistory()
    {
        bool checked = false;
        WhileAboutIsOpen([&] {
            QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget*>(FrmAbout->Button1));
            QTest::keyClick(FrmAbout->Button1, Qt::Key_Tab);
            QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(FrmAbout->Memo1));
            // A text box usually takes Tab as a character. Here it must pass the focus on, or the
            // keyboard could not leave the history.
            QTest::keyClick(FrmAbout->Memo1, Qt::Key_Tab);
            // Back on OK after two steps, so the history and OK are the whole cycle and the
            // address is not in it.
            QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(FrmAbout->Button1));
            checked = true;
        });
        QVERIFY(checked);
    }

    void shouldAskTheDesktopOnceForEachClickOnTheAddress()
    {
        UrlRecorder recorder;
        QDesktopServices::setUrlHandler(QStringLiteral("http"), &recorder, "open");
        const auto unset = qScopeGuard([] { QDesktopServices::unsetUrlHandler(QStringLiteral("http")); });

        bool checked = false;
        WhileAboutIsOpen([&] {
            for (int click = 1; click <= 3; ++click) {
                QTest::mouseClick(FrmAbout->Label3, Qt::LeftButton);
                // Compared after each click: a request that is lost, doubled or made late fails at
                // the click that caused it.
                QCOMPARE(recorder.requests.size(), click);
                QVERIFY(FrmAbout->isVisible());
                QCOMPARE(QApplication::activeModalWidget(), FrmAbout);
            }
            checked = true;
        });
        QVERIFY(checked);
        const QUrl expected(QStringLiteral("http://") + SiteAddress());
        for (const QUrl& url : std::as_const(recorder.requests))
            QCOMPARE(url, expected);
    }

    void shouldBlockTheCalendarWhileOpen()
    {
        QVERIFY(selectDay(3));
        bool checked = false;
        WhileAboutIsOpen([&] {
            // Through the window system, as the user's mouse would come.
            QListWidget* list = FrmMain->ListBoxLeft;
            // visualItemRect() is relative to the list's viewport, while the click goes to the
            // calendar's window, so the point is mapped. Item 7 is day 8.
            const QPoint day8 = list->viewport()->mapTo(FrmMain, list->visualItemRect(list->item(7)).center());
            QTest::mouseClick(FrmMain->windowHandle(), Qt::LeftButton, {}, day8);
            QCOMPARE(list->selectedItems().first()->text(), QStringLiteral("3"));
            // Neither its close box nor a programmatic close ends the calendar meanwhile.
            FrmMain->windowHandle()->close();
            FrmMain->close();
            QVERIFY(FrmMain->isVisible());
            checked = true;
        });
        QVERIFY(checked);
        // Position 2 is day 3, the day selected before About was opened.
        QCOMPARE(FrmMain->LblContent->text(), m_expected().Text(2));
        QVERIFY(FrmMain->isVisible());
    }

    void shouldStartWithTheCalendarAsMainWindowAndTheAboutWindowHidden()
    {
        // The program's own start-up, reusing this test's toolkit instance.
        m_application.reset();
        bool checked = false;
        // Queued before RunProgram() is called, so it runs in that start-up's event loop, when its
        // windows exist.
        QTimer::singleShot(0, [&] {
            QVERIFY(Forms::Application);
            QCOMPARE(Forms::Application->MainForm(), FrmMain);
            QVERIFY(FrmAbout);
            QVERIFY(FrmMain->isVisible());
            QVERIFY(!FrmAbout->isVisible());
            checked = true;
        });
        // Kept apart from the checks: a failed check leaves its own callback early, and the
        // calendar must still be closed or RunProgram() would not return.
        QTimer::singleShot(0, [] {
            if (FrmMain)
                FrmMain->close();
        });
        QCOMPARE(RunProgram(), 0);
        QVERIFY(checked);
        // Both globals are null again after the run, so code that tests them, like the callback
        // above, never meets a form that is gone.
        QCOMPARE(FrmMain, nullptr);
        QCOMPARE(FrmAbout, nullptr);
    }

private:
    // The colour a label's text is painted in: the pixel that differs most from its background.
    static QColor TextColourOf(QLabel* label)
    {
        // Style and palette are settled before they are read; a label that was never shown may not
        // have them yet.
        label->ensurePolished();
        const QImage image = label->grab().toImage();
        const QColor background = label->palette().color(label->backgroundRole());
        QColor text = background;
        // A colour against itself has a contrast of 1:1, so a label with no visible text gives
        // back its background.
        double best = 1.0;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                const QColor pixel = image.pixelColor(x, y);
                const double contrast = Forms::ContrastRatio(pixel, background);
                // Smoothed edges of letters are mixtures of text and background and so contrast
                // less; the strongest pixel lies inside a stroke and has the full text colour.
                if (contrast > best) {
                    best = contrast;
                    text = pixel;
                }
            }
        }
        // QColor's equality also compares the colour model, so the result is given as RGB like the
        // colours it is compared with.
        return text.toRgb();
    }

    // Fills a table of its own, so the expected text does not come from the window being tested.
    static TDayTexts m_expected()
    {
        TDayTexts table;
        table.Fill();
        return table;
    }

    // Clicks the day in the calendar's list; returns whether exactly that day is selected.
    [[nodiscard]] bool selectDay(int day)
    {
        QListWidget* list = FrmMain->ListBoxLeft;
        // The item's rectangle is in the viewport's coordinates, so the click goes to the viewport
        // and not to the list around it.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(day - 1)).center());
        const QList<QListWidgetItem*> selected = list->selectedItems();
        return selected.size() == 1 && selected.first() == list->item(day - 1);
    }

    // No two controls overlap, each lies wholly inside the client area, and each shows all of
    // its text: labels their whole line, "OK" its caption inside its frame.
    static void checkEveryControlWholeAndApart()
    {
        // A check that fails in here marks the test as failed but returns only from this helper;
        // the calling test goes on.
        const QList<QWidget*> controls = {FrmAbout->Label1, FrmAbout->Label2, FrmAbout->Label3, FrmAbout->Memo1,
                                          FrmAbout->Button1};
        for (qsizetype i = 0; i < controls.size(); ++i) {
            const QRect rect = controls.at(i)->geometry();
            QVERIFY2(FrmAbout->rect().contains(rect), qPrintable(controls.at(i)->objectName()));
            // Starting at i + 1 compares each pair once and no control with itself: ten pairs for
            // five controls.
            for (qsizetype j = i + 1; j < controls.size(); ++j) {
                QVERIFY2(!rect.intersects(controls.at(j)->geometry()),
                         qPrintable(controls.at(i)->objectName() + QLatin1String(" overlaps ") +
                                    controls.at(j)->objectName()));
            }
        }
        for (QLabel* label : {FrmAbout->Label1, FrmAbout->Label2, FrmAbout->Label3}) {
            const QSize hint = label->sizeHint();
            // Larger is allowed, since the title's label is laid out wider than its text; only a
            // label too small for its hint fails.
            QVERIFY2(label->width() >= hint.width() && label->height() >= hint.height(),
                     qPrintable(QStringLiteral("%1 is %2x%3, its text needs %4x%5")
                                    .arg(label->objectName())
                                    .arg(label->width())
                                    .arg(label->height())
                                    .arg(hint.width())
                                    .arg(hint.height())));
        }
        // "OK"'s caption inside the part of the button that its frame leaves.
        QPushButton* ok = FrmAbout->Button1;
        // Measured as a caption, so an "&" that marks a shortcut would not count towards the
        // width.
        const QSize caption = ok->fontMetrics().size(Qt::TextShowMnemonic, ok->text());
        QStyleOptionButton option;
        option.initFrom(ok);
        // The style decides how thick the frame is, so it is asked for the inner rectangle, using
        // an option that initFrom() has filled with the button's size and state.
        const QRect inside = ok->style()->subElementRect(QStyle::SE_PushButtonContents, &option, ok);
        QVERIFY2(inside.height() >= caption.height() && inside.width() >= caption.width(),
                 qPrintable(QStringLiteral("OK leaves %1x%2, its caption needs %3x%4")
                                .arg(inside.width())
                                .arg(inside.height())
                                .arg(caption.width())
                                .arg(caption.height())));
    }

    // The font the layout was drawn at: Windows' dialog font, Tahoma 8 pt, for which Liberation
    // Sans, as wide, stands in. There every history line fits the laid-out box.
    static QFont DesignFont() { return QFont(QStringLiteral("Liberation Sans"), 8); }

    // Each history line on one line of the box, the continuation of 1.002 starting under that
    // entry's text, and the box no wider than its longest line needs (or as laid out). Waits for
    // the box to settle: as it is first shown it has its vertical scroll bar for a moment.
    static void checkHistoryAsWritten()
    {
        QPlainTextEdit* memo = FrmAbout->Memo1;
        QTextDocument* document = memo->document();
        QVERIFY(!memo->horizontalScrollBar()->isVisible());
        QCOMPARE(memo->horizontalScrollBar()->maximum(), 0);
        qreal longest = 0;
        qreal height = 2 * document->documentMargin();
        QList<QTextBlock> history;
        for (QTextBlock block = document->firstBlock(); block.isValid() && history.size() < 6; block = block.next()) {
            // Laid out on demand: the box lays out only what it shows.
            height += document->documentLayout()->blockBoundingRect(block).height();
            const QTextLayout* layout = block.layout();
            QVERIFY2(
                layout->lineCount() == 1,
                qPrintable(
                    QStringLiteral("\"%1\" takes %2 lines of the box").arg(block.text()).arg(layout->lineCount())));
            longest = std::max(longest, layout->lineAt(0).naturalTextWidth());
            history.append(block);
        }
        QCOMPARE(history.size(), 6);
        // Line 3 starts under "Исправлена" of line 2, the entry's text after its date and dash.
        // Its 35 spaces were counted in a font where they are as wide as that date and dash; in
        // Noto Sans they are about a space narrower, so the line starts under the space before
        // the word there, past the dash's middle.
        const QString entry = QStringLiteral("Исправлена");
        const int at = int(history.at(1).text().indexOf(entry));
        QCOMPARE(history.at(1).text().mid(at - 2, 2), QStringLiteral("- "));
        const QTextLine second = history.at(1).layout()->lineAt(0);
        const qreal dashMiddle = (second.cursorToX(at - 2) + second.cursorToX(at - 1)) / 2;
        const qreal right = second.cursorToX(at + int(entry.size()));
        const QTextLine third = history.at(2).layout()->lineAt(0);
        const qreal start = third.cursorToX(int(history.at(2).text().indexOf(QStringLiteral("выводом"))));
        QVERIFY2(start > dashMiddle && start < right,
                 qPrintable(QStringLiteral("line 3 starts at %1, \"%2\" spans %3 to %4, the dash's middle is at %5")
                                .arg(start)
                                .arg(entry)
                                .arg(second.cursorToX(at))
                                .arg(right)
                                .arg(dashMiddle)));
        // Room for the longest line beside the vertical scroll bar, which the box shows once
        // its text is taller than the box; and, where it grew, not a pixel more.
        const qreal margin = document->documentMargin();
        const int bar = memo->verticalScrollBar()->sizeHint().width();
        const qreal room = memo->maximumViewportSize().width() - bar - 2 * margin;
        QVERIFY2(room >= longest,
                 qPrintable(QStringLiteral("the box leaves %1 px for a %2 px line").arg(room).arg(longest)));
        if (memo->width() > 320)
            QVERIFY2(room - 1 < longest,
                     qPrintable(QStringLiteral("the box leaves %1 px for a %2 px line").arg(room).arg(longest)));
        // A vertical scroll bar only when the lines are taller than the box.
        if (memo->isVisible() && document->blockCount() == 6)
            QTRY_COMPARE(memo->verticalScrollBar()->isVisible(), height > memo->viewport()->height());
    }

    // Linux desktops' fonts: installed with the tests (scripts/packages.sh); the Windows build's
    // tests under Wine find only DejaVu Sans. Skips or fails the test where the family is
    // missing, and says whether it is there, so that the test returns at once (a skip in a
    // helper returns from the helper only).
    [[nodiscard]] static bool requireFamily(const QString& family)
    {
        if (QFontDatabase::hasFamily(family))
            return true;
#ifdef Q_OS_WIN
        QTest::qSkip(qPrintable(family + QLatin1String(" is not installed")), __FILE__, __LINE__);
#else
        QTest::qFail(qPrintable(family + QLatin1String(" is not installed (bash scripts/test.sh installs it)")),
                     __FILE__, __LINE__);
#endif
        return false;
    }

    // About is fitted to the desktop's font as it is first shown, and keeps that once closed.
    [[nodiscard]] static bool openAndCloseAbout()
    {
        // Stays false if About never opened, so callers that verify the result know that it was
        // really shown and is closed again.
        bool opened = false;
        WhileAboutIsOpen([&opened] { opened = FrmAbout->isVisible(); });
        return opened && !FrmAbout->isVisible();
    }

    // Starts the program anew on a desktop whose font is the given one.
    void startWithDesktopFont(const QFont& font)
    {
        // The old windows go first and the new ones are built after the font is set, so they meet
        // it as a starting program does. Changing the font under living windows is tested in
        // shouldFollowTheDesktopFontWhileRunning().
        m_application.reset();
        QApplication::setFont(font);
        m_application = ShowProgramWindows();
        QVERIFY(QTest::qWaitForWindowExposed(FrmMain));
    }

    std::unique_ptr<Forms::TApplication> m_application;
    QFont m_defaultFont;
};

// One QApplication serves the whole run, which is why fonts, palettes and URL handlers would pass
// from test to test if they were not put back.
QTEST_MAIN(TestFrmAbout)
#include "tst_frmabout.moc"
