#pragma once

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

// Hands the keyboard to a window, as a window manager does once a modal window above it is gone
// (the offscreen platform has none); returns whether the window became active in time.
bool ActivateAndWait(QWidget& window);
