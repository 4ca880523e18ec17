#pragma once

namespace Forms {
class TApplication;
}

// The program's start-up up to the event loop, in this order: starts the toolkit under the
// program's name and icon, ties it to the desktop, creates the calendar window (FrmMain, which as
// the first window becomes the main one) and the About window (FrmAbout), hidden. Errors pass on.
// The windows live as long as the application object.
void CreateProgramWindows(Forms::TApplication& application);

// The whole program: the start-up above, then events until the calendar window closes. Returns
// the process exit code; an error at start-up is reported and gives 1.
int RunProgram();
