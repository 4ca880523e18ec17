#include "child_process.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

namespace {

// An X display number that no X server on this machine has taken: no socket of that number.
QString UnusedXDisplay()
{
    int number = 4200;
    while (QFile::exists(QStringLiteral("/tmp/.X11-unix/X%1").arg(number)) ||
           QFile::exists(QStringLiteral("/tmp/.X%1-lock").arg(number)))
        ++number;
    return QStringLiteral(":%1").arg(number);
}

} // namespace

// Started where the window system cannot be used, the program says so in one line and ends with
// an error code, whether that shows while the toolkit starts or when the first window is made;
// it does not abort with a core dump. Where the cause is an X display or Wayland socket that
// cannot be reached, the line starts with it.
class TestNoDisplay : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void shouldExitWithOneLineWhenTheWindowSystemFails_data()
    {
        QTest::addColumn<QString>("platform");
        QTest::addColumn<QString>("display");
        QTest::addColumn<QString>("waylandDisplay");
        QTest::addColumn<QString>("lineStart");
        QTest::addColumn<QString>("reason");
        // Where the line starts: "display" is the X display's name, "socket" the Wayland socket's
        // path (a WAYLAND_DISPLAY without a folder is in the private runtime folder); anything else
        // is the text itself.
        const QString display = UnusedXDisplay();
        // Fails while the toolkit starts.
        QTest::newRow("X11 without a display") << QStringLiteral("xcb") << QString() << QStringLiteral("no-compositor")
                                               << QStringLiteral("DISPLAY is not set: ") << QStringLiteral("display");
        QTest::newRow("X11 display that does not answer")
            << QStringLiteral("xcb") << display << QStringLiteral("no-compositor") << QStringLiteral("display")
            << QStringLiteral("display");
        // With no platform named, Qt's own choice (X11 outside a Wayland session) is what fails.
        QTest::newRow("X11 display that does not answer, platform left to Qt")
            << QString() << display << QString() << QStringLiteral("display") << QStringLiteral("display");
        QTest::newRow("Wayland without a compositor")
            << QStringLiteral("wayland") << QString() << QStringLiteral("no-compositor") << QStringLiteral("socket")
            << QStringLiteral("wayland");
        QTest::newRow("Wayland socket named by its full path")
            << QStringLiteral("wayland") << QString() << QStringLiteral("/nonexistent/wayland-0")
            << QStringLiteral("/nonexistent/wayland-0: ") << QStringLiteral("wayland");
        // Tried first, the Wayland socket is named first, then the X display.
        QTest::newRow("Wayland, then X11, neither there")
            << QStringLiteral("wayland;xcb") << display << QStringLiteral("no-compositor") << QStringLiteral("socket")
            << QStringLiteral("; %1: ").arg(display);
        // Starts, then finds no screen to put the calendar on when it is first shown.
        QTest::newRow("framebuffer that is not there")
            << QStringLiteral("linuxfb:fb=/nonexistent/fb0") << QString() << QStringLiteral("no-compositor")
            << QStringLiteral("tiveron: ") << QStringLiteral("no screens available");
    }

    void shouldExitWithOneLineWhenTheWindowSystemFails()
    {
        QFETCH(QString, platform);
        QFETCH(QString, display);
        QFETCH(QString, waylandDisplay);
        QFETCH(QString, lineStart);
        QFETCH(QString, reason);
        QTemporaryDir runtime;
        QVERIFY(runtime.isValid());
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // Nothing of the session this test runs in decides which platform Qt tries.
        for (const char* variable : {"DISPLAY", "WAYLAND_DISPLAY", "WAYLAND_SOCKET", "QT_QPA_PLATFORM",
                                     "XDG_SESSION_TYPE", "XDG_CURRENT_DESKTOP", "XDG_SESSION_DESKTOP"})
            environment.remove(QString::fromLatin1(variable));
        if (!display.isEmpty())
            environment.insert(QStringLiteral("DISPLAY"), display);
        if (!waylandDisplay.isEmpty())
            environment.insert(QStringLiteral("WAYLAND_DISPLAY"), waylandDisplay);
        environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime.path());
        if (!platform.isEmpty())
            environment.insert(QStringLiteral("QT_QPA_PLATFORM"), platform);
        if (lineStart == QLatin1String("display"))
            lineStart = display + QStringLiteral(": ");
        else if (lineStart == QLatin1String("socket"))
            lineStart = runtime.filePath(waylandDisplay) + QStringLiteral(": ");

        TestSupport::ChildExit exit;
        TestSupport::RunToExit(QStringLiteral(TIVERON_EXECUTABLE), environment, std::chrono::seconds(30), exit);
        if (QTest::currentTestFailed())
            return;
        TestSupport::VerifyOneLineFailure(exit);
        if (QTest::currentTestFailed())
            return;
        const QString& errors = exit.errors;
        QVERIFY2(errors.startsWith(lineStart), qPrintable(errors));
        // The program's name comes with what the toolkit said.
        QVERIFY2(errors.startsWith(QStringLiteral("tiveron: ")) || errors.contains(QStringLiteral("; tiveron: ")),
                 qPrintable(errors));
        QVERIFY2(errors.contains(reason, Qt::CaseInsensitive), qPrintable(errors));
    }
};

QTEST_GUILESS_MAIN(TestNoDisplay)
#include "tst_nodisplay.moc"
