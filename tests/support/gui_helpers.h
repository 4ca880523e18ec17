#pragma once

class QImage;
class QWidget;

// Largest difference of any colour channel or alpha of any pixel between two images; 256 when
// their sizes differ. Painting and premultiplying round by one.
int PixelDifference(const QImage& a, const QImage& b);

// Qt Test's input sent to a window runs the event loop once before it returns. When that input
// ends a modal loop, Windows' event dispatcher lets the nested run use up the request to stop,
// and the modal loop sleeps on until the system sends something, which under the offscreen
// platform may be never. Code acting from inside a modal loop calls this on its way out.
void WakeModalLoop();

// Hands the keyboard to a window, as a window manager does once a modal window above it is gone
// (the offscreen platform has none); returns whether the window became active in time.
bool ActivateAndWait(QWidget& window);
