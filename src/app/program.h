#pragma once

// The whole program: starts the toolkit, creates the windows, runs until the calendar window
// closes. Returns the process exit code; an error at start-up is reported and gives 1.
int RunProgram();
