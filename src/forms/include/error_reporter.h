#pragma once

#include <QString>

#include <exception>

namespace Forms {

// Who reports errors to the user: the program's name prefixes its lines on stderr, its display
// name is the title of its message boxes. The application object sets them when it starts.
void SetErrorReporter(const QString& programName, const QString& displayName);

// Reports an error to the user: on stderr, and in a message box where there is a screen to show
// it on. Handlers' errors come here instead of unwinding through the event loop.
void HandleException(const std::exception& error);

} // namespace Forms
