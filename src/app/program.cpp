#include "program.h"

#include "application.h"
#include "desktop_integration.h"
#include "frm_about.h"
#include "frm_main.h"

#include <stdexcept>

int RunProgram()
{
    Forms::TApplication application;
    try {
        Forms::RequireDerivedFormResource = true;
        application.Initialize();
        IntegrateWithDesktop();
        application.CreateForm(FrmMain);
        application.CreateForm(FrmAbout);
        return application.Run();
    } catch (const std::exception& error) {
        Forms::HandleException(error);
        return 1;
    } catch (...) {
        Forms::HandleException(std::runtime_error("unknown error at start-up"));
        return 1;
    }
}
