#pragma once

#include "form.h"

#include <QByteArray>
#include <QString>

#include <functional>
#include <memory>
#include <vector>

class QApplication;

namespace Forms {

class StartupFailureAsExit;

// What the program tells the application object about itself.
struct TProgramIdentity
{
    // The command name: the toolkit's argv[0] (and so the X11 window class), the prefix of the
    // program's lines on stderr.
    QString name;
    // The name users read, as the title of the program's message boxes.
    QString displayName;
    // A resource folder with one image of the program's icon per size (16.png, 32.png, ...); the
    // icon of every window. Empty: no icon of the program's own.
    QString iconFolder;
};

// The program's application object: it starts the toolkit, owns the forms it creates (the
// first becomes the main form, every later one is owned by it), runs the event loop until the
// main form closes, and destroys its forms, newest first, when it goes.
class TApplication
{
public:
    TApplication();
    ~TApplication();
    TApplication(const TApplication&) = delete;
    TApplication& operator=(const TApplication&) = delete;

    // Starts the toolkit unless it already runs, under the program's name and icon. The process's
    // command line is never handed to it, so toolkit options such as -style or -reverse change
    // nothing. When it starts the toolkit, from here until Run() has shown the main form a
    // failure of the window system ends the process with one line on stderr and exit code 1.
    void Initialize(const TProgramIdentity& identity);

    // Creates a form of class T, stores it in reference and keeps it until the application
    // object goes, which then resets reference to null. On failure reference is null and the
    // error passes on.
    template <class T>
    void CreateForm(T*& reference)
    {
        reference = nullptr;
        std::unique_ptr<T> form = Forms::CreateForm<T>();
        reference = form.get();
        Adopt(std::move(form), [&reference] { reference = nullptr; });
    }

    TForm* MainForm() const { return m_mainForm; }

    // Shows the main form and dispatches events until it is closed; returns the exit code.
    int Run();

private:
    void Adopt(std::unique_ptr<TForm> form, std::function<void()> clearReference);

    struct OwnedForm
    {
        std::unique_ptr<TForm> form;
        std::function<void()> clearReference;
    };

    // The toolkit keeps references to argc and argv for its whole life: the program's name and,
    // where the program chooses the window system itself, -platform and its choice.
    int m_argc = 1;
    QByteArray m_programName;
    QByteArray m_platformOption;
    QByteArray m_platform;
    char* m_argv[4] = {nullptr, nullptr, nullptr, nullptr};
    std::unique_ptr<StartupFailureAsExit> m_startupGuard;
    std::unique_ptr<QApplication> m_ownApplication;
    std::vector<OwnedForm> m_forms;
    TForm* m_mainForm = nullptr;
};

// The one application object while it exists.
extern TApplication* Application;

} // namespace Forms
