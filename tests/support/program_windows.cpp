#include "program_windows.h"

#include "frm_about.h"
#include "frm_main.h"

std::unique_ptr<Forms::TApplication> CreateProgramWindows()
{
    auto application = std::make_unique<Forms::TApplication>();
    Forms::RequireDerivedFormResource = true;
    application->Initialize();
    application->CreateForm(FrmMain);
    application->CreateForm(FrmAbout);
    FrmMain->show();
    return application;
}
