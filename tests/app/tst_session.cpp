#include "application.h"
#include "frm_about.h"
#include "frm_main.h"
#include "gui_helpers.h"
#include "program_windows.h"
#include "site_address.h"
#include "url_recorder.h"

#include <QApplication>
#include <QDesktopServices>
#include <QKeySequence>
#include <QRandomGenerator>
#include <QScopeGuard>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include <cstdio>
#include <memory>
#include <optional>

// A long session of random mouse and keyboard actions on the windows the program's own start-up
// creates, checking after every single action that nothing has got out of step.
//
// The seed is printed at the start. To replay a failed session on the screen CTest gives it:
//   TIVERON_SESSION_SEED=<seed> ctest --preset dev -R '^tst_session$' -V
// TIVERON_SESSION_STEPS sets how many actions the session has; TIVERON_SESSION_TRACE=1 prints
// every action as it is done.
class TestSession : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        bool ok = false;
        const quint32 seed = qEnvironmentVariable("TIVERON_SESSION_SEED").toUInt(&ok);
        m_seed = ok ? seed : DefaultSeed;
        const int steps = qEnvironmentVariableIntValue("TIVERON_SESSION_STEPS", &ok);
        m_steps = ok && steps > 0 ? steps : DefaultSteps;
        m_trace = qEnvironmentVariableIntValue("TIVERON_SESSION_TRACE") != 0;
        qInfo("session seed %u, %d actions (replay with TIVERON_SESSION_SEED=%u)", m_seed, m_steps, m_seed);
        m_random.seed(m_seed);
        m_expected.Fill();

        m_application = ShowProgramWindows();
        m_about = FrmAbout;
        QVERIFY(QTest::qWaitForWindowExposed(FrmMain));
        QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget*>(list()));

        m_history = FrmAbout->Memo1->toPlainText();
        // Every showing of the About window starts the actions inside it: it is modal, so the
        // click that opened it only returns once it is closed again.
        FrmAbout->installEventFilter(this);
        for (const QString& scheme : {QStringLiteral("http"), QStringLiteral("https"), QStringLiteral("file")})
            QDesktopServices::setUrlHandler(scheme, &m_desktop, "open");
    }

    void cleanupTestCase()
    {
        for (const QString& scheme : {QStringLiteral("http"), QStringLiteral("https"), QStringLiteral("file")})
            QDesktopServices::unsetUrlHandler(scheme);
        m_application.reset();
        QCOMPARE(FrmMain, nullptr);
        QCOMPARE(FrmAbout, nullptr);
    }

    void shouldStayInStepThroughALongRandomSession()
    {
        checkInvariants();
        for (m_step = 1; m_step <= m_steps && !QTest::currentTestFailed(); ++m_step) {
            calendarAction();
            QCoreApplication::processEvents();
            if (!QTest::currentTestFailed())
                checkInvariants();
        }
        if (QTest::currentTestFailed())
            qWarning("session broke at action %d (%s); replay with TIVERON_SESSION_SEED=%u", m_step,
                     qPrintable(m_action), m_seed);
        else
            qInfo("%d actions, %d About openings, %d address clicks", m_steps, m_openings,
                  int(m_desktop.requests.size()));
        QVERIFY2(m_openings > 0, "the session never opened the About window");
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == m_about && event->type() == QEvent::Show) {
            if (m_aboutWanted) {
                m_aboutWanted = false;
                QTimer::singleShot(0, this, &TestSession::aboutSession);
            } else {
                // Opened by an action that must not open it: report, and close it so the
                // session can go on instead of waiting inside its modal loop.
                m_unexpectedOpening = true;
                QTimer::singleShot(0, m_about, &QWidget::close);
            }
        }
        return false;
    }

private:
    static constexpr quint32 DefaultSeed = 20110901;
    static constexpr int DefaultSteps = 3000;

    QListWidget* list() const { return FrmMain->ListBoxLeft; }

    int pick(int count) { return int(m_random.bounded(count)); }
    bool chance(int percent) { return pick(100) < percent; }

    int selectedRow() const
    {
        const QList<QListWidgetItem*> selected = list()->selectedItems();
        return selected.isEmpty() ? -1 : list()->row(selected.first());
    }

    // Rows whose middle the user can see, so a click there lands on the day.
    QList<int> visibleRows() const
    {
        QList<int> rows;
        for (int row = 0; row < list()->count(); ++row) {
            if (list()->viewport()->rect().contains(list()->visualItemRect(list()->item(row)).center()))
                rows << row;
        }
        return rows;
    }

    QPoint inCalendar(const QWidget* widget, QPoint point) const { return widget->mapTo(FrmMain, point); }
    QPoint dayPoint(int row) const
    {
        return inCalendar(list()->viewport(), list()->visualItemRect(list()->item(row)).center());
    }

    // One action of the user on the calendar window. Sets m_predicted when the resulting
    // selection is known in advance; otherwise only the invariants apply.
    void calendarAction()
    {
        m_predicted.reset();
        m_predictedFocus = nullptr;
        const int previous = selectedRow();
        const int current = list()->currentRow();
        const bool listHasFocus = QApplication::focusWidget() == list();
        const int roll = pick(100);

        if (roll < 30) {
            const QList<int> rows = visibleRows();
            if (rows.isEmpty())
                return;
            const int row = rows.at(pick(int(rows.size())));
            const bool withControl = chance(15);
            m_action =
                QStringLiteral("%1click on day %2").arg(withControl ? QStringLiteral("ctrl+") : QString()).arg(row + 1);
            QTest::mouseClick(FrmMain->windowHandle(), Qt::LeftButton,
                              withControl ? Qt::ControlModifier : Qt::NoModifier, dayPoint(row));
            // With Ctrl on the chosen day too: a chosen day stays chosen.
            m_predicted = row;
        } else if (roll < 34) {
            const QList<int> rows = visibleRows();
            if (rows.isEmpty())
                return;
            const int row = rows.at(pick(int(rows.size())));
            m_action = QStringLiteral("double click on day %1").arg(row + 1);
            QTest::mouseDClick(FrmMain->windowHandle(), Qt::LeftButton, {}, dayPoint(row));
            m_predicted = row;
        } else if (roll < 38) {
            const QList<int> rows = visibleRows();
            if (rows.isEmpty())
                return;
            const int from = rows.at(pick(int(rows.size())));
            const int to = rows.at(pick(int(rows.size())));
            m_action = QStringLiteral("drag from day %1 to day %2").arg(from + 1).arg(to + 1);
            QTest::mousePress(FrmMain->windowHandle(), Qt::LeftButton, {}, dayPoint(from));
            QTest::mouseMove(FrmMain->windowHandle(), (dayPoint(from) + dayPoint(to)) / 2);
            QTest::mouseMove(FrmMain->windowHandle(), dayPoint(to));
            QTest::mouseRelease(FrmMain->windowHandle(), Qt::LeftButton, {}, dayPoint(to));
            m_predicted = to;
        } else if (roll < 43) {
            // Below the last day, where the list is taller than the month.
            const int below = list()->visualItemRect(list()->item(list()->count() - 1)).bottom() + 1;
            const int height = list()->viewport()->height();
            if (below >= height - 1) {
                m_action = QStringLiteral("make the window tall");
                resizeCalendar(QSize(FrmMain->width(), 700 + pick(300)));
                return;
            }
            const QPoint point(pick(list()->viewport()->width()), below + pick(height - below));
            m_action = QStringLiteral("click on empty list space at %1,%2").arg(point.x()).arg(point.y());
            QTest::mouseClick(FrmMain->windowHandle(), Qt::LeftButton, {}, inCalendar(list()->viewport(), point));
            // An empty place selects nothing; what was selected is kept or cleared, never changed.
            const int now = selectedRow();
            QVERIFY2(now == previous || now == -1, qPrintable(QStringLiteral("day %1 selected").arg(now + 1)));
        } else if (roll < 70) {
            struct Key
            {
                Qt::Key key;
                Qt::KeyboardModifiers modifiers;
                const char* name;
            };
            static const Key keys[] = {
                {Qt::Key_Down, {}, "Down"},
                {Qt::Key_Up, {}, "Up"},
                {Qt::Key_Home, {}, "Home"},
                {Qt::Key_End, {}, "End"},
                {Qt::Key_PageDown, {}, "PageDown"},
                {Qt::Key_PageUp, {}, "PageUp"},
                {Qt::Key_Left, {}, "Left"},
                {Qt::Key_Right, {}, "Right"},
                {Qt::Key_Return, {}, "Return"},
                {Qt::Key_Escape, {}, "Escape"},
                {Qt::Key_1, {}, "1"},
                {Qt::Key_2, {}, "2"},
                {Qt::Key_Space, Qt::ControlModifier, "Ctrl+Space"},
                {Qt::Key_Space, {}, "Space"},
            };
            const Key& key = keys[pick(int(std::size(keys)))];
            const bool pressesButton = key.key == Qt::Key_Space || key.key == Qt::Key_Return;
            const bool opensAbout = pressesButton && QApplication::focusWidget() == FrmMain->Button1;
            m_action = QStringLiteral("key %1 on %2").arg(QLatin1String(key.name), focusName());
            if (opensAbout)
                openAbout();
            QTest::keyClick(FrmMain->windowHandle(), key.key, key.modifiers);
            if (opensAbout) {
                QVERIFY2(!m_aboutWanted,
                         qPrintable(
                             QStringLiteral("%1 on \"?\" did not open the About window").arg(QLatin1String(key.name))));
                returnToTheCalendar();
                m_predicted = previous;
                return;
            }
            if (!listHasFocus) {
                m_predicted = previous;
                return;
            }
            const int start = current < 0 ? 0 : current;
            const int last = TDayTexts::Count - 1;
            // A step to another day selects it; a step that stays on the current day (Up on the
            // first, Home there...) leaves the selection as it is, even when that is none.
            auto stepTo = [&](int row) { return row == current ? previous : row; };
            switch (key.key) {
            case Qt::Key_Down: m_predicted = stepTo(current < 0 ? 0 : qMin(current + 1, last)); break;
            case Qt::Key_Up: m_predicted = stepTo(current < 0 ? 0 : qMax(current - 1, 0)); break;
            case Qt::Key_Home: m_predicted = stepTo(0); break;
            case Qt::Key_End: m_predicted = stepTo(last); break;
            case Qt::Key_Space: m_predicted = start; break; // Ctrl+Space included
            case Qt::Key_Return:
            case Qt::Key_Escape:
            case Qt::Key_Left:
            case Qt::Key_Right: m_predicted = previous; break;
            default: break; // page steps and type-ahead: see the invariants
            }
        } else if (roll < 78) {
            const bool back = chance(30);
            QWidget* before = QApplication::focusWidget();
            m_action =
                QStringLiteral("%1 on %2").arg(back ? QStringLiteral("Backtab") : QStringLiteral("Tab"), focusName());
            QTest::keyClick(FrmMain->windowHandle(), back ? Qt::Key_Backtab : Qt::Key_Tab);
            m_predictedFocus = before == list() ? static_cast<QWidget*>(FrmMain->Button1) : list();
            m_predicted = previous;
        } else if (roll < 84) {
            dragSplitter();
            m_predicted = previous;
        } else if (roll < 90) {
            const QSize size(100 + pick(1100), 80 + pick(900));
            m_action = QStringLiteral("resize the window to %1x%2").arg(size.width()).arg(size.height());
            resizeCalendar(size);
            m_predicted = previous;
        } else {
            m_action = QStringLiteral("click \"?\"");
            openAbout();
            QTest::mouseClick(FrmMain->windowHandle(), Qt::LeftButton, {},
                              inCalendar(FrmMain->Button1, FrmMain->Button1->rect().center()));
            QVERIFY2(!m_aboutWanted, "the click on \"?\" did not open the About window");
            returnToTheCalendar();
            m_predicted = previous;
        }
    }

    void resizeCalendar(QSize size)
    {
        FrmMain->resize(size);
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
        QTRY_COMPARE(FrmMain->size(), size.expandedTo(FrmMain->minimumSize()));
        QTRY_COMPARE(FrmMain->Splitter1->geometry(), FrmMain->rect());
    }

    void dragSplitter()
    {
        QSplitter* splitter = FrmMain->Splitter1;
        QSplitterHandle* handle = splitter->handle(1);
        const QPoint grip = inCalendar(handle, handle->rect().center());
        // Wherever the mouse goes, it stays over the window: the offscreen platform has no grab.
        QPoint to = grip + QPoint(pick(601) - 300, pick(21) - 10);
        to.rx() = qBound(1, to.x(), FrmMain->width() - 2);
        to.ry() = qBound(1, to.y(), FrmMain->height() - 2);
        m_action = QStringLiteral("drag the splitter by %1").arg(to.x() - grip.x());
        QTest::mousePress(FrmMain->windowHandle(), Qt::LeftButton, {}, grip);
        QTest::mouseMove(FrmMain->windowHandle(), to);
        QTest::mouseRelease(FrmMain->windowHandle(), Qt::LeftButton, {}, to);
        QCoreApplication::processEvents();
    }

    // A click somewhere in the history box, then to its end, as the user would before adding a line.
    void clickIntoHistory()
    {
        QWidget* area = m_about->Memo1->viewport();
        const QPoint point(pick(area->width()), pick(area->height()));
        QTest::mouseClick(m_about->windowHandle(), Qt::LeftButton, {}, area->mapTo(m_about, point));
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(m_about->Memo1));
        QTest::keyClick(m_about->windowHandle(), Qt::Key_End, Qt::ControlModifier);
    }

    // A window manager gives the keyboard back to the calendar once the modal window is gone;
    // the offscreen platform has none, so the session does it.
    void returnToTheCalendar() { QVERIFY(ActivateAndWait(*FrmMain)); }

    void openAbout()
    {
        m_aboutWanted = true;
        m_aboutSteps = 1 + pick(12);
    }

    QString focusName() const
    {
        const QWidget* focus = QApplication::focusWidget();
        return focus ? focus->objectName() : QStringLiteral("nothing");
    }

    // The actions inside the modal About window, run from its own event loop; it is always
    // closed at the end, by "OK" or its close box, so the click that opened it returns.
    void aboutSession()
    {
        ++m_openings;
        m_inAbout = true;
        const QString outerAction = m_action;
        const auto close = qScopeGuard([this] {
            m_inAbout = false;
            if (m_about->isVisible())
                m_about->close();
            WakeModalLoop();
        });
        checkInvariants();
        for (int step = 0; step < m_aboutSteps && !QTest::currentTestFailed(); ++step) {
            aboutAction();
            QCoreApplication::processEvents();
            if (QTest::currentTestFailed())
                return;
            checkInvariants();
        }
        if (QTest::currentTestFailed())
            return;

        const int how = pick(4);
        m_action = outerAction + QStringLiteral(" / close");
        if (how == 0) {
            m_action += QStringLiteral(" by OK");
            QTest::mouseClick(m_about->windowHandle(), Qt::LeftButton, {},
                              m_about->Button1->mapTo(m_about, m_about->Button1->rect().center()));
        } else if (how == 1 && QApplication::focusWidget() == m_about->Button1) {
            m_action += QStringLiteral(" by Space on OK");
            QTest::keyClick(m_about->windowHandle(), Qt::Key_Space);
        } else if (how == 2 && QApplication::focusWidget() == m_about->Button1) {
            m_action += QStringLiteral(" by Return on OK");
            QTest::keyClick(m_about->windowHandle(), Qt::Key_Return);
        } else {
            m_action += QStringLiteral(" by the close box");
            m_about->windowHandle()->close();
        }
        QVERIFY2(!m_about->isVisible(), qPrintable(m_action));
    }

    void aboutAction()
    {
        const int selected = selectedRow();
        const int current = list()->currentRow();
        const QString text = FrmMain->LblContent->text();
        qsizetype expectedRequests = m_desktop.requests.size();
        const int roll = pick(100);
        // Until set otherwise, an action inside the About window leaves the calendar as it was.
        auto calendarUnchanged = [&] {
            QCOMPARE(selectedRow(), selected);
            QCOMPARE(list()->currentRow(), current);
            QCOMPARE(FrmMain->LblContent->text(), text);
        };

        if (roll < 30) {
            QString typed;
            const int length = 1 + pick(8);
            for (int i = 0; i < length; ++i) {
                static const QString alphabet = QStringLiteral("abcxyzабвгдеёжщъюя0189 .,-\n");
                typed += alphabet.at(pick(int(alphabet.size())));
            }
            m_action = QStringLiteral("type \"%1\" at the end of the history").arg(typed);
            clickIntoHistory();
            for (const QChar c : std::as_const(typed)) {
                if (c == QLatin1Char('\n'))
                    QTest::keyClick(m_about->windowHandle(), Qt::Key_Return);
                else
                    QTest::sendKeyEvent(QTest::Click, m_about->windowHandle(), Qt::Key_unknown, QString(c), {});
            }
            m_history += typed;
        } else if (roll < 36) {
            m_action = QStringLiteral("Backspace at the end of the history");
            clickIntoHistory();
            QTest::keyClick(m_about->windowHandle(), Qt::Key_Backspace);
            m_history.chop(1);
        } else if (roll < 50) {
            m_action = QStringLiteral("click the address");
            QTest::mouseClick(m_about->windowHandle(), Qt::LeftButton, {},
                              m_about->Label3->mapTo(m_about, m_about->Label3->rect().center()));
            ++expectedRequests;
        } else if (roll < 70) {
            const QList<int> rows = visibleRows();
            if (rows.isEmpty())
                return;
            const int row = rows.at(pick(int(rows.size())));
            m_action = QStringLiteral("click on day %1 of the blocked calendar").arg(row + 1);
            QTest::mouseClick(FrmMain->windowHandle(), Qt::LeftButton, {}, dayPoint(row));
        } else if (roll < 76) {
            static const Qt::Key keys[] = {Qt::Key_Down, Qt::Key_Up,    Qt::Key_End,
                                           Qt::Key_Home, Qt::Key_Space, Qt::Key_Tab};
            const Qt::Key key = keys[pick(int(std::size(keys)))];
            m_action = QStringLiteral("key %1 to the blocked calendar").arg(QKeySequence(key).toString());
            QTest::keyClick(FrmMain->windowHandle(), key);
        } else if (roll < 80) {
            m_action = QStringLiteral("click \"?\" of the blocked calendar");
            QTest::mouseClick(FrmMain->windowHandle(), Qt::LeftButton, {},
                              inCalendar(FrmMain->Button1, FrmMain->Button1->rect().center()));
        } else if (roll < 84) {
            m_action = QStringLiteral("close box of the blocked calendar");
            FrmMain->windowHandle()->close();
            QVERIFY(FrmMain->isVisible());
        } else if (roll < 90) {
            m_action = QStringLiteral("Escape in the About window");
            QTest::keyClick(m_about->windowHandle(), Qt::Key_Escape);
        } else {
            QWidget* before = QApplication::focusWidget();
            m_action = QStringLiteral("Tab in the About window on %1").arg(focusName());
            QTest::keyClick(m_about->windowHandle(), Qt::Key_Tab);
            if (before == m_about->Button1 || before == m_about->Memo1) {
                QWidget* expected =
                    before == m_about->Button1 ? static_cast<QWidget*>(m_about->Memo1) : m_about->Button1;
                QCOMPARE(QApplication::focusWidget(), expected);
            }
        }
        if (QTest::currentTestFailed())
            return;
        calendarUnchanged();
        QVERIFY2(m_about->isVisible(), "the About window closed by itself");
        QCOMPARE(m_desktop.requests.size(), expectedRequests);
        if (!m_desktop.requests.isEmpty())
            QCOMPARE(m_desktop.requests.last(), QUrl(QStringLiteral("http://") + SiteAddress()));
    }

    // What must hold after every action, whatever it was.
    void checkInvariants()
    {
        if (m_trace)
            std::fprintf(stderr, "%d: %s -> day %d selected, focus on %s\n", m_step, qUtf8Printable(m_action),
                         selectedRow() + 1, qUtf8Printable(focusName()));
        QVERIFY2(!m_unexpectedOpening, "the About window opened without \"?\"");

        // The month is intact.
        QCOMPARE(list()->count(), TDayTexts::Count);
        for (int row = 0; row < list()->count(); ++row)
            QCOMPARE(list()->item(row)->text(), QString::number(row + 1));

        // The description belongs to the selected day; with none selected, to the last one that
        // was, or to the first day before anything was ever selected.
        const QList<QListWidgetItem*> selected = list()->selectedItems();
        QVERIFY(selected.size() <= 1);
        const int row = selectedRow();
        if (m_predicted)
            QCOMPARE(row, *m_predicted);
        if (row >= 0) {
            m_lastSelected = row;
            QCOMPARE(list()->currentRow(), row);
        }
        QCOMPARE(FrmMain->LblContent->text(), m_expected.Text(m_lastSelected < 0 ? 0 : m_lastSelected));
        if (m_predictedFocus)
            QCOMPARE(QApplication::focusWidget(), m_predictedFocus);

        // However dragged and resized, neither column disappears and "?" stays in the window.
        const QList<int> columns = FrmMain->Splitter1->sizes();
        QCOMPARE(columns.size(), 2);
        QVERIFY2(columns.at(0) > 0 && columns.at(1) > 0,
                 qPrintable(QStringLiteral("columns %1 and %2").arg(columns.at(0)).arg(columns.at(1))));
        const QRect help(FrmMain->Button1->mapTo(FrmMain, QPoint()), FrmMain->Button1->size());
        QVERIFY(FrmMain->Button1->isVisible());
        QVERIFY2(FrmMain->rect().contains(help),
                 qPrintable(QStringLiteral("\"?\" at %1,%2 in %3x%4")
                                .arg(help.x())
                                .arg(help.y())
                                .arg(FrmMain->width())
                                .arg(FrmMain->height())));

        // One About window, the one created at start-up; the calendar is blocked exactly while
        // it shows.
        QCOMPARE(FrmAbout, m_about);
        int aboutWindows = 0;
        const QList<QWidget*> windows = QApplication::topLevelWidgets();
        for (QWidget* window : windows)
            aboutWindows += qobject_cast<TFrmAbout*>(window) ? 1 : 0;
        QCOMPARE(aboutWindows, 1);
        QCOMPARE(m_about->isVisible(), m_inAbout);
        QCOMPARE(m_about->IsShownModal(), m_inAbout);
        QCOMPARE(QApplication::activeModalWidget(), m_inAbout ? static_cast<QWidget*>(m_about) : nullptr);
        QCOMPARE(QGuiApplication::modalWindow(), m_inAbout ? m_about->windowHandle() : nullptr);
        QVERIFY(FrmMain->isVisible());

        // The history keeps what was typed into it, across openings.
        QCOMPARE(m_about->Memo1->toPlainText(), m_history);

        // The one request to the desktop is always the maker's site over http.
        for (const QUrl& url : std::as_const(m_desktop.requests))
            QCOMPARE(url, SiteUrl());
    }

    std::unique_ptr<Forms::TApplication> m_application;
    TFrmAbout* m_about = nullptr;
    TDayTexts m_expected;
    UrlRecorder m_desktop;
    QRandomGenerator m_random;
    quint32 m_seed = DefaultSeed;
    int m_steps = DefaultSteps;
    int m_step = 0;
    bool m_trace = false;
    QString m_action;

    std::optional<int> m_predicted;
    QWidget* m_predictedFocus = nullptr;
    int m_lastSelected = -1;
    QString m_history;

    bool m_aboutWanted = false;
    bool m_inAbout = false;
    bool m_unexpectedOpening = false;
    int m_aboutSteps = 0;
    int m_openings = 0;
};

QTEST_MAIN(TestSession)
#include "tst_session.moc"
