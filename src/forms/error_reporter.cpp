/*
 * Writes an exception's text to standard error and, if a QApplication runs on a real display,
 * shows it in a message box as well. The names set beforehand sit in one static object shared by
 * the whole program; until they are set, the text goes out without a prefix.
 */
#include "error_reporter.h"

#include <QApplication>
#include <QMessageBox>

#include <cstdio>

namespace Forms {

namespace {

struct ErrorReporter
{
    QString programName;
    QString displayName;
};

ErrorReporter& Reporter()
{
    static ErrorReporter reporter;
    return reporter;
}

bool HasScreenForMessages()
{
    if (!qobject_cast<QApplication*>(QCoreApplication::instance()))
        return false;
    // On these platforms nobody could see the box or answer it, and the call that shows it blocks.
    const QString platform = QGuiApplication::platformName();
    return platform != QLatin1String("offscreen") && platform != QLatin1String("minimal");
}

} // namespace

void SetErrorReporter(const QString& programName, const QString& displayName)
{
    Reporter() = {programName, displayName};
}

void HandleException(const std::exception& error)
{
    const ErrorReporter& reporter = Reporter();
    if (reporter.programName.isEmpty())
        std::fprintf(stderr, "%s\n", error.what());
    else
        std::fprintf(stderr, "%s: %s\n", qUtf8Printable(reporter.programName), error.what());
    std::fflush(stderr);
    if (HasScreenForMessages())
        QMessageBox::critical(nullptr, reporter.displayName, QString::fromUtf8(error.what()));
}

} // namespace Forms
