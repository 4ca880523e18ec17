#include "coded_windows.h"
#include "first_paint_probe.h"

#include "desktop_integration.h"
#include "main_icon.h"

#include <QApplication>
#include <QWidget>

// Baseline (b): the program's start-up with its windows written in code instead of read from
// layouts. Everything else matches: the same window icon and desktop integration, both windows
// made before the calendar is shown, focus on the day list.
int main(int argc, char* argv[])
{
    Bench::QuitAfterFirstPaint(QStringLiteral("TFrmMain"));
    QApplication application(argc, argv);

    QApplication::setWindowIcon(Forms::LoadMainIcon(QStringLiteral(":/icons/MAINICON")));
    QApplication::setQuitOnLastWindowClosed(false);
    IntegrateWithDesktop();

    const Bench::TCodedWindows windows = Bench::BuildCodedWindows();
    windows.main->show();
    windows.main->findChild<QWidget*>(QStringLiteral("ListBoxLeft"))->setFocus(Qt::TabFocusReason);
    return QApplication::exec();
}
