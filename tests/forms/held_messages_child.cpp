// Messages given while the application starts, with and without a file, a function and a
// category, as Qt's own code gives them. tst_formlayer runs this as a child process twice: with
// "held", the application object's start-up holds them and passes them on when it is over; without
// it, the toolkit is already up and Qt prints them as they come. Both must print the same.
#include "application.h"

#include <QApplication>
#include <QLoggingCategory>

#include <cstring>
#include <memory>

namespace {

Q_LOGGING_CATEGORY(ChildCategory, "tiveron.child")

void Say()
{
    // What qErrnoWarning gives: no file, no function, no category.
    QMessageLogger(nullptr, 0, nullptr, nullptr).warning("a warning without a category");
    QMessageLogger(nullptr, 0, nullptr).warning("a warning of the default category");
    QMessageLogger("held_messages_child.cpp", 42, "void Say()").warning("a warning with its file and function");
    qCWarning(ChildCategory, "a warning of a category of its own");
    QMessageLogger(nullptr, 0, nullptr, nullptr).info("a note without a category");
}

} // namespace

int main(int argc, char** argv)
{
    const bool held = argc > 1 && std::strcmp(argv[1], "held") == 0;
    std::unique_ptr<QApplication> toolkitFirst;
    if (!held)
        toolkitFirst = std::make_unique<QApplication>(argc, argv);
    Forms::TApplication application;
    application.Initialize({QStringLiteral("held_messages_child"), QStringLiteral("Проверка"), QString()});
    Say();
    return 0;
}
