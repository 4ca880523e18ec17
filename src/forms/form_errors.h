#pragma once

#include <QString>

#include <stdexcept>

class QObject;

namespace Forms {

// Anything that stops a form from being created: its layout is missing, malformed or names
// something that does not exist.
class EFormError : public std::runtime_error
{
public:
    explicit EFormError(const QString& message) : std::runtime_error(message.toStdString()) {}
};

// The form class has no layout resource while RequireDerivedFormResource is set.
class EResNotFound : public EFormError
{
public:
    using EFormError::EFormError;
};

// The name a form goes by in messages and in the name of its layout resource: its class name
// without namespaces ("Ns::TFrmMain" is TFrmMain, its layout TFRMMAIN).
QString FormClassName(const QObject& form);

// Who reports errors to the user: the program's name prefixes its lines on stderr, its display
// name is the title of its message boxes. The application object sets them when it starts.
void SetErrorReporter(const QString& programName, const QString& displayName);

// Reports an error to the user: on stderr, and in a message box where there is a screen to show
// it on. Handlers' errors come here instead of unwinding through the event loop.
void HandleException(const std::exception& error);

} // namespace Forms
