/*
 * Creates the application object and the program's windows, then shows the main one.
 */
#include "program_windows.h"

#include "frm_main.h"
#include "program.h"

std::unique_ptr<Forms::TApplication> ShowProgramWindows()
{
    auto application = std::make_unique<Forms::TApplication>();
    CreateProgramWindows(*application);
    FrmMain->show();
    return application;
}
