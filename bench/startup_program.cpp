#include "first_paint_probe.h"

#include "program.h"

// The program itself: the same start-up that main.cpp runs, ended once the calendar window has been
// painted for the first time.
int main()
{
    Bench::QuitAfterFirstPaint(QStringLiteral("TFrmMain"));
    return RunProgram();
}
