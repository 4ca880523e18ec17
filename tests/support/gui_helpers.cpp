/*
 * Compares images, wakes a waiting event loop and makes a window the active one. The functions are
 * independent and share no state.
 */
#include "gui_helpers.h"

#include <QAbstractEventDispatcher>
#include <QImage>
#include <QTest>

#include <algorithm>

int PixelDifference(const QImage& a, const QImage& b)
{
    // Channels differ by 255 at most, so 256 can't be mistaken for a difference between pixels and
    // exceeds any sensible tolerance.
    if (a.size() != b.size())
        return 256;
    int worst = 0;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y);
            const QRgb q = b.pixel(x, y);
            worst = std::max({worst, qAbs(qAlpha(p) - qAlpha(q)), qAbs(qRed(p) - qRed(q)), qAbs(qGreen(p) - qGreen(q)),
                              qAbs(qBlue(p) - qBlue(q))});
        }
    }
    return worst;
}

void WakeModalLoop()
{
    // The running loop goes round once more and sees whether it was asked to stop.
    if (QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance())
        dispatcher->interrupt();
}

bool ActivateAndWait(QWidget& window)
{
    window.activateWindow();
    QCoreApplication::processEvents();
    return QTest::qWaitFor([&window] { return window.isActiveWindow(); });
}
