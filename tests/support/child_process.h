#pragma once

#include <QProcess>
#include <QProcessEnvironment>
#include <QString>

#include <chrono>

namespace TestSupport {

// What a program started as a child process left once it ended by itself.
struct ChildExit
{
    QProcess::ExitStatus status = QProcess::CrashExit;
    int code = -1;
    QString output;
    QString errors;
};

// Starts the program with nothing on its command line and the given environment, with a private
// run-time folder unless that names one (without one the toolkit warns of the missing folder, and
// stderr would hold more than the program's own words), and waits for it to end by itself. Fails the current test
// when it cannot start or is still running after the timeout (check QTest::currentTestFailed()).
void RunToExit(const QString& program, QProcessEnvironment environment, std::chrono::milliseconds timeout,
               ChildExit& result);

// A failed start-up as the program reports it: it ended by itself with exit code 1 and wrote
// exactly one line on stderr, given back in line without its line end. Fails the current test
// otherwise (check QTest::currentTestFailed()).
void VerifyOneLineFailure(const ChildExit& exit, QString* line = nullptr);

} // namespace TestSupport
