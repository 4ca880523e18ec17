#pragma once

#include "application.h"

#include <memory>

// Both windows as the program's start-up makes them, with the calendar shown. The windows live
// as long as the returned application object.
std::unique_ptr<Forms::TApplication> ShowProgramWindows();
