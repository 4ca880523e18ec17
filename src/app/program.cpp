/*
 * Creates the application object, gives it the two windows and runs its event loop, turning any
 * exception on the way into exit code 1.
 */
#include "program.h"

#include "application.h"
#include "desktop_integration.h"
#include "error_reporter.h"
#include "frm_about.h"
#include "frm_main.h"
#include "running_mark.h"

#include <stdexcept>

void CreateProgramWindows(Forms::TApplication& application)
{
    application.Initialize({QStringLiteral("tiveron"), QStringLiteral("Тиверон"), QStringLiteral(":/icons/MAINICON")});
    IntegrateWithDesktop();
    application.CreateForm(FrmMain);
    application.CreateForm(FrmAbout);
}

int RunProgram()
{
    MarkProgramRunning();
    // Declared outside the try block, so it still exists while a handler below reports the error.
    Forms::TApplication application;
    try {
        CreateProgramWindows(application);
        return application.Run();
    } catch (const std::exception& error) {
        Forms::HandleException(error);
        return 1;
    } catch (...) {
        Forms::HandleException(std::runtime_error("unknown error at start-up"));
        return 1;
    }
}
