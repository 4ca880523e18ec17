#pragma once

// On Windows, marks this process as the running program for as long as it lives: its installer
// and uninstaller look for the mark and ask the user to close the program before they replace or
// remove its files, which Windows keeps locked while it runs. Elsewhere it does nothing.
void MarkProgramRunning();
