#include "first_paint_probe.h"

#include <QApplication>
#include <QWidget>

// Baseline (a): the least a Qt Widgets program can do, one empty window of the calendar's size shown
// and painted once.
int main(int argc, char* argv[])
{
    Bench::QuitAfterFirstPaint(QStringLiteral("EmptyWindow"));
    QApplication application(argc, argv);
    QWidget window;
    window.setObjectName(QStringLiteral("EmptyWindow"));
    window.resize(716, 432);
    window.show();
    return QApplication::exec();
}
