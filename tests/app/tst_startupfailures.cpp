#include "child_process.h"

#include <QDir>
#include <QTest>

// The program's own start-up with a broken window layout (see CMakeLists.txt beside this file)
// says exactly what is wrong on stderr and exits with 1: no crash, no core dump, no sanitizer
// report, no window left behind.
class TestStartupFailures : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void shouldReportTheBrokenLayoutAndExitWithOne_data()
    {
        QTest::addColumn<QString>("program");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<bool>("exact");

        const QString notFound = QStringLiteral("Form resource %1 not found. A form without a layout needs the "
                                                "global variable RequireDerivedFormResource set to false.");
        QTest::newRow("calendar layout missing")
            << QStringLiteral(TIVERON_WITHOUT_MAIN_LAYOUT) << notFound.arg(QLatin1String("TFRMMAIN")) << true;
        // The calendar window exists by then and must go cleanly with the application object.
        QTest::newRow("About layout missing")
            << QStringLiteral(TIVERON_WITHOUT_ABOUT_LAYOUT) << notFound.arg(QLatin1String("TFRMABOUT")) << true;
        QTest::newRow("calendar layout cut short")
            << QStringLiteral(TIVERON_MAIN_LAYOUT_CUT_SHORT)
            << QStringLiteral("TFrmMain: layout resource TFRMMAIN is not valid: ") << false;
        QTest::newRow("calendar names an unknown creation handler")
            << QStringLiteral(TIVERON_MAIN_UNKNOWN_CREATE_HANDLER)
            << QStringLiteral("TFrmMain: handler FormCreated named by OnCreate does not exist") << true;
        QTest::newRow("About names an unknown click handler")
            << QStringLiteral(TIVERON_ABOUT_UNKNOWN_CLICK_HANDLER)
            << QStringLiteral("TFrmAbout: handler OkClick named by Button1.OnClick does not exist") << true;
    }

    void shouldReportTheBrokenLayoutAndExitWithOne()
    {
        QFETCH(QString, program);
        QFETCH(QString, expected);
        QFETCH(bool, exact);

        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        // A private run-time folder (RunToExit's) keeps the toolkit from warning about a missing
        // one, so stderr holds the program's own words only.
        environment.remove(QStringLiteral("XDG_RUNTIME_DIR"));

        TestSupport::ChildExit exit;
        TestSupport::RunToExit(QDir(QCoreApplication::applicationDirPath()).filePath(program), environment,
                               std::chrono::seconds(60), exit);
        if (QTest::currentTestFailed())
            return;
        QString line;
        TestSupport::VerifyOneLineFailure(exit, &line);
        if (QTest::currentTestFailed())
            return;
        QCOMPARE(exit.output, QString());

        const QString prefix = QStringLiteral("tiveron: ");
        if (exact) {
            QCOMPARE(line, prefix + expected);
        } else {
            QVERIFY2(line.startsWith(prefix + expected), qPrintable(line));
            QVERIFY2(line.size() > prefix.size() + expected.size(), "no reason given");
        }
    }
};

QTEST_GUILESS_MAIN(TestStartupFailures)
#include "tst_startupfailures.moc"
