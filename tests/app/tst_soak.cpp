#include "application.h"
#include "frm_about.h"
#include "frm_main.h"
#include "gui_helpers.h"
#include "program_windows.h"

#include <QApplication>
#include <QFile>
#include <QTest>
#include <QWindow>

#include <memory>

#if defined(Q_OS_WIN)
#include <windows.h>
// After windows.h, which it needs.
#include <psapi.h>
#else
#include <unistd.h>
#endif
#if defined(__GLIBC__)
#include <malloc.h>
#endif

#if defined(__SANITIZE_ADDRESS__)
#define TIVERON_UNDER_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define TIVERON_UNDER_ASAN 1
#endif
#endif

// What differs between platforms and builds stays out of the test class, whose functions then
// read the same to every clang-format version.
namespace {

#if defined(TIVERON_UNDER_ASAN)
constexpr bool UnderAddressSanitizer = true;
#else
constexpr bool UnderAddressSanitizer = false;
#endif

// Linux has the resident size in a file of /proc, which a container may lack.
bool CanReadResidentSize()
{
#if defined(Q_OS_WIN)
    return true;
#else
    return QFile::exists(QStringLiteral("/proc/self/statm"));
#endif
}

// The process's resident size in bytes, or -1 if it cannot be read.
qint64 ResidentBytes()
{
    // Deferred deletions and freed heap that the allocator could give back are not growth.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
#if defined(__GLIBC__)
    malloc_trim(0);
#endif
#if defined(Q_OS_WIN)
    // The working set is what Windows keeps in memory for the process: its resident size.
    PROCESS_MEMORY_COUNTERS counters{};
    if (!GetProcessMemoryInfo(GetCurrentProcess(), &counters, sizeof counters))
        return -1;
    return static_cast<qint64>(counters.WorkingSetSize);
#else
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly))
        return -1;
    const QList<QByteArray> fields = statm.readAll().split(' ');
    return fields.size() > 1 ? fields.at(1).toLongLong() * sysconf(_SC_PAGESIZE) : -1;
#endif
}

} // namespace

// A long day of use keeps the process's memory flat: opening and closing the About window and
// moving through the days over and over again costs nothing once the first of each has been paid
// for (fonts, glyph caches, the About window's native window).
class TestSoak : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        if constexpr (UnderAddressSanitizer)
            QSKIP("AddressSanitizer keeps freed memory in quarantine, so the resident size says nothing "
                  "about leaks here; LeakSanitizer checks them in this build instead.");
        if (!CanReadResidentSize())
            QSKIP("no /proc/self/statm to read the resident size from");

        m_expected.Fill();
        m_application = ShowProgramWindows();
        QVERIFY(QTest::qWaitForWindowExposed(FrmMain));
        QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget*>(FrmMain->ListBoxLeft));
    }

    void cleanupTestCase() { m_application.reset(); }

    void shouldKeepMemoryFlatThroughOpeningsAndDayChanges()
    {
        // The first hundred openings and thousand day changes fill every cache there is.
        useFor(100, 1000);
        QVERIFY(!QTest::currentTestFailed());
        const qint64 before = ResidentBytes();
        QVERIFY(before > 0);
        const qsizetype widgetsBefore = QApplication::allWidgets().size();
        const qsizetype objectsBefore = objectCount();

        useFor(900, 9000);
        QVERIFY(!QTest::currentTestFailed());
        const qint64 after = ResidentBytes();

        const qint64 growth = after - before;
        qInfo("resident size %lld KiB after the first hundred openings, %lld KiB after a thousand "
              "(growth %lld KiB)",
              before / 1024, after / 1024, growth / 1024);
        QVERIFY2(growth < MaxGrowth, qPrintable(QStringLiteral("grew by %1 KiB").arg(growth / 1024)));
        // Nothing is added on the way either, however small.
        QCOMPARE(QApplication::allWidgets().size(), widgetsBefore);
        QCOMPARE(objectCount(), objectsBefore);
        QCOMPARE(m_openings, 1000);
        QCOMPARE(m_dayChanges, 10000);
    }

private:
    static constexpr qint64 MaxGrowth = 1024 * 1024;

    QListWidget* list() const { return FrmMain->ListBoxLeft; }

    // Openings of the About window, each followed by a tenth of the day changes.
    void useFor(int openings, int dayChanges)
    {
        const int changesPerOpening = dayChanges / openings;
        for (int opening = 0; opening < openings; ++opening) {
            openAndCloseAbout();
            for (int change = 0; change < changesPerOpening; ++change)
                changeDay();
            if (QTest::currentTestFailed())
                return;
        }
    }

    // "?", then "OK" or the close box, alternately.
    void openAndCloseAbout()
    {
        const bool byCloseBox = m_openings % 2 == 1;
        bool shown = false;
        WhileAboutIsOpen([&shown, byCloseBox] {
            shown = FrmAbout->isVisible();
            CloseAbout(byCloseBox ? AboutClosing::ByCloseBox : AboutClosing::ByOk);
        });
        QVERIFY(shown);
        QVERIFY(!FrmAbout->isVisible());
        ++m_openings;
        // As the window manager would, hand the keyboard back to the calendar.
        QVERIFY(ActivateAndWait(*FrmMain));
    }

    // Down through the month and back up again by keyboard, with every tenth change a click on a
    // visible day.
    void changeDay()
    {
        const int row = list()->currentRow();
        if (m_dayChanges % 10 == 9) {
            QList<int> visible;
            for (int candidate = 0; candidate < list()->count(); ++candidate) {
                const QRect rect = list()->visualItemRect(list()->item(candidate));
                if (candidate != row && list()->viewport()->rect().contains(rect.center()))
                    visible << candidate;
            }
            QVERIFY(!visible.isEmpty());
            const int target = visible.at(m_dayChanges % visible.size());
            QTest::mouseClick(list()->viewport(), Qt::LeftButton, {},
                              list()->visualItemRect(list()->item(target)).center());
        } else {
            if (row <= 0)
                m_goingDown = true;
            else if (row >= TDayTexts::Count - 1)
                m_goingDown = false;
            QTest::keyClick(list(), m_goingDown ? Qt::Key_Down : Qt::Key_Up);
        }
        const QList<QListWidgetItem*> selected = list()->selectedItems();
        QCOMPARE(selected.size(), 1);
        const int now = list()->row(selected.first());
        QVERIFY(now != row);
        QCOMPARE(FrmMain->LblContent->text(), m_expected.Text(now));
        ++m_dayChanges;
        QCoreApplication::processEvents();
    }

    // Every object the two windows and the application own.
    static qsizetype objectCount()
    {
        return qApp->findChildren<QObject*>().size() + FrmMain->findChildren<QObject*>().size() +
            FrmAbout->findChildren<QObject*>().size();
    }

    std::unique_ptr<Forms::TApplication> m_application;
    TDayTexts m_expected;
    int m_openings = 0;
    int m_dayChanges = 0;
    bool m_goingDown = true;
};

QTEST_MAIN(TestSoak)
#include "tst_soak.moc"
