/*
 * Shows the program's windows and drives the About window for tests. WhileAboutIsOpen() queues its
 * action before opening the window, because the opening returns only after the modal loop has
 * ended.
 */
#include "program_windows.h"

#include "frm_about.h"
#include "frm_main.h"
#include "gui_helpers.h"
#include "program.h"

#include <QPushButton>
#include <QScopeGuard>
#include <QTest>
#include <QTimer>
#include <QWindow>

std::unique_ptr<Forms::TApplication> ShowProgramWindows()
{
    auto application = std::make_unique<Forms::TApplication>();
    CreateProgramWindows(*application);
    FrmMain->show();
    return application;
}

void CloseAbout(AboutClosing how)
{
    if (how == AboutClosing::ByCloseBox)
        FrmAbout->windowHandle()->close();
    else
        QTest::mouseClick(FrmAbout->Button1, Qt::LeftButton);
}

void WhileAboutIsOpen(const std::function<void()>& action, const std::function<void()>& open)
{
    QTimer::singleShot(0, FrmAbout, [action] {
        const auto end = qScopeGuard([] {
            // The action may have closed the window already, as CloseAbout() does; the loop is
            // woken in either case.
            if (FrmAbout->isVisible())
                FrmAbout->close();
            WakeModalLoop();
        });
        action();
    });
    if (open)
        open();
    else
        QTest::mouseClick(FrmMain->Button1, Qt::LeftButton);
}
