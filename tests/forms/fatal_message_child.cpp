// A fatal message inside nested message handlers, the inner one keeping every message to itself
// as the layout reader's warning collector does. tst_formlayer runs this as a child process and
// expects the outer handler to see the message and end the process as the start-up guard does.
#include "scoped_message_handler.h"

#include <QString>

#include <cstdio>
#include <cstdlib>

int main()
{
    const Forms::ScopedMessageHandler outer([](QtMsgType type, const QMessageLogContext&, const QString& message) {
        std::fprintf(stderr, "outer: %d %s\n", static_cast<int>(type), qUtf8Printable(message));
        std::fflush(stderr);
        if (type == QtFatalMsg)
            std::_Exit(3);
    });
    const Forms::ScopedMessageHandler inner([](QtMsgType, const QMessageLogContext&, const QString&) {});
    qWarning("kept by the inner handler");
    qFatal("fatal inside the inner handler");
}
