#include <QProcess>
#include <QTest>

// Started where there is no display, the program says so and ends with an error code; it does
// not abort with a core dump.
class TestNoDisplay : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void shouldExitWithAnErrorWhenThereIsNoDisplay()
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.remove(QStringLiteral("DISPLAY"));
        environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));

        QProcess program;
        program.setProcessEnvironment(environment);
        program.start(QStringLiteral(TIVERON_EXECUTABLE), {});
        QVERIFY(program.waitForFinished(30000));
        QCOMPARE(program.exitStatus(), QProcess::NormalExit);
        QCOMPARE(program.exitCode(), 1);
        const QString errors = QString::fromUtf8(program.readAllStandardError());
        QVERIFY2(errors.contains(QStringLiteral("tiveron: ")), qPrintable(errors));
        QVERIFY2(errors.contains(QStringLiteral("display")), qPrintable(errors));
    }
};

QTEST_GUILESS_MAIN(TestNoDisplay)
#include "tst_nodisplay.moc"
