/*
 * Runs a program to its end and gathers its exit status, code and both output streams in a
 * ChildExit, which VerifyOneLineFailure can then judge. Both functions check with Qt Test's
 * macros, which on a failure record it and return from that function alone, so the caller runs on.
 * A run that fails early leaves the result as the caller passed it in.
 */
#include "child_process.h"

#include <QTemporaryDir>
#include <QTest>

namespace TestSupport {

namespace {

// The C runtime ends every line written to stderr with a carriage return on Windows.
#if defined(Q_OS_WIN)
const QString LineEnd = QStringLiteral("\r\n");
#else
const QString LineEnd = QStringLiteral("\n");
#endif

} // namespace

void RunToExit(const QString& program, QProcessEnvironment environment, std::chrono::milliseconds timeout,
               ChildExit& result)
{
    // Declared before the process and so destroyed after it: the folder outlasts the child that
    // uses it.
    QTemporaryDir runtime;
    if (!environment.contains(QStringLiteral("XDG_RUNTIME_DIR"))) {
        QVERIFY(runtime.isValid());
        environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime.path());
    }

    QProcess process;
    process.setProcessEnvironment(environment);
    process.start(program, {});
    QVERIFY2(process.waitForStarted(), qPrintable(program + QStringLiteral(": ") + process.errorString()));
    // On a timeout the macro returns, and destroying the QProcess kills the child still running.
    QVERIFY2(process.waitForFinished(static_cast<int>(timeout.count())),
             qPrintable(program + QStringLiteral(" did not end by itself")));
    result.status = process.exitStatus();
    result.code = process.exitCode();
    result.output = QString::fromUtf8(process.readAllStandardOutput());
    result.errors = QString::fromUtf8(process.readAllStandardError());
}

void VerifyOneLineFailure(const ChildExit& exit, QString* line)
{
    QVERIFY2(exit.status == QProcess::NormalExit, qPrintable(QStringLiteral("ended by a signal: %1").arg(exit.errors)));
    QVERIFY2(exit.code == 1, qPrintable(QStringLiteral("exit code %1: %2").arg(exit.code).arg(exit.errors)));
    // One line, the error itself; anything more (a sanitizer's report, a toolkit warning) fails.
    QVERIFY2(exit.errors.endsWith(LineEnd) && exit.errors.count(QLatin1Char('\n')) == 1, qPrintable(exit.errors));
    // With "\r\n" as the line end, "no display\r\n" loses two characters and gives "no display".
    if (line)
        *line = exit.errors.chopped(LineEnd.size());
}

} // namespace TestSupport
