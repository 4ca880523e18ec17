#pragma once

#include "application.h"

#include <functional>
#include <memory>

// Both windows as the program's start-up makes them, with the calendar shown. The windows live
// as long as the returned application object.
std::unique_ptr<Forms::TApplication> ShowProgramWindows();

// How a user closes the About window.
enum class AboutClosing { ByOk, ByCloseBox };

// Closes the shown About window the way a user would: a click on "OK", or the title bar's close
// box (a close request from the window system).
void CloseAbout(AboutClosing how);

// Opens the About window from the calendar as a user does, by default a click on "?", and runs
// action() inside its modal loop. However the action ends, a failed check inside it included, the
// window is closed afterwards and its loop woken, so that the opening returns and a failure fails
// the test instead of hanging it. Callers look at QTest::currentTestFailed() if they go on.
void WhileAboutIsOpen(const std::function<void()>& action, const std::function<void()>& open = {});
