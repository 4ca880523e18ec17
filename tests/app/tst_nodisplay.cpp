#include "child_process.h"

#include <QTemporaryDir>
#include <QTest>

// Started where the window system cannot be used, the program says so in one line and ends with
// an error code, whether that shows while the toolkit starts or when the first window is made;
// it does not abort with a core dump.
class TestNoDisplay : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void shouldExitWithOneLineWhenTheWindowSystemFails_data()
    {
        QTest::addColumn<QString>("platform");
        QTest::addColumn<QString>("reason");
        // Fails while the toolkit starts.
        QTest::newRow("X11 without a display") << QStringLiteral("xcb") << QStringLiteral("display");
        QTest::newRow("Wayland without a compositor") << QStringLiteral("wayland") << QStringLiteral("wayland");
        // Starts, then finds no screen to put the calendar on when it is first shown.
        QTest::newRow("framebuffer that is not there")
            << QStringLiteral("linuxfb:fb=/nonexistent/fb0") << QStringLiteral("no screens available");
    }

    void shouldExitWithOneLineWhenTheWindowSystemFails()
    {
        QFETCH(QString, platform);
        QFETCH(QString, reason);
        QTemporaryDir runtime;
        QVERIFY(runtime.isValid());
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.remove(QStringLiteral("DISPLAY"));
        environment.insert(QStringLiteral("WAYLAND_DISPLAY"), runtime.filePath(QStringLiteral("no-compositor")));
        environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime.path());
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), platform);

        TestSupport::ChildExit exit;
        TestSupport::RunToExit(QStringLiteral(TIVERON_EXECUTABLE), environment, std::chrono::seconds(30), exit);
        if (QTest::currentTestFailed())
            return;
        TestSupport::VerifyOneLineFailure(exit);
        if (QTest::currentTestFailed())
            return;
        QVERIFY2(exit.errors.startsWith(QStringLiteral("tiveron: ")), qPrintable(exit.errors));
        QVERIFY2(exit.errors.contains(reason, Qt::CaseInsensitive), qPrintable(exit.errors));
    }
};

QTEST_GUILESS_MAIN(TestNoDisplay)
#include "tst_nodisplay.moc"
