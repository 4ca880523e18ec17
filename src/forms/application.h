#pragma once

#include "form.h"

#include <functional>
#include <memory>
#include <vector>

class QApplication;

namespace Forms {

// The program's application object: it starts the toolkit, owns the forms it creates (the
// first becomes the main form), runs the event loop until the main form closes, and destroys
// its forms, newest first, when it goes.
class TApplication
{
public:
    TApplication();
    ~TApplication();
    TApplication(const TApplication&) = delete;
    TApplication& operator=(const TApplication&) = delete;

    // Starts the toolkit unless it already runs. The process's command line is never handed to
    // it, so toolkit options such as -style or -reverse change nothing.
    void Initialize();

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

    std::unique_ptr<QApplication> m_ownApplication;
    std::vector<OwnedForm> m_forms;
    TForm* m_mainForm = nullptr;
};

// The one application object while it exists.
extern TApplication* Application;

// Reports an error to the user: on stderr, and in a message box where there is a screen to show
// it on. Handlers' errors come here instead of unwinding through the event loop.
void HandleException(const std::exception& error);

} // namespace Forms
