#pragma once

#include <functional>

class QImage;
class QWidget;

// Largest difference of any colour channel or alpha of any pixel between two images; 256 when
// their sizes differ. Painting and premultiplying round by one.
int PixelDifference(const QImage& a, const QImage& b);

// How a user closes the About window.
enum class AboutClosing { ByOk, ByCloseBox };

// Closes the shown About window the way a user would: a click on "OK", or the title bar's close
// box (a close request from the window system).
void CloseAbout(AboutClosing how);

// Qt Test's input sent to a window runs the event loop once before it returns. When that input
// ends a modal loop, Windows' event dispatcher lets the nested run use up the request to stop,
// and the modal loop sleeps on until the system sends something, which under the offscreen
// platform may be never. Code acting from inside a modal loop calls this on its way out.
void WakeModalLoop();

// Opens the About window from the calendar as a user does, by default a click on "?", and runs
// action() inside its modal loop. However the action ends, a failed check inside it included, the
// window is closed afterwards and its loop woken, so that the opening returns and a failure fails
// the test instead of hanging it. Callers look at QTest::currentTestFailed() if they go on.
void WhileAboutIsOpen(const std::function<void()>& action, const std::function<void()>& open = {});

// Hands the keyboard to a window, as a window manager does once a modal window above it is gone
// (the offscreen platform has none); returns whether the window became active in time.
bool ActivateAndWait(QWidget& window);
