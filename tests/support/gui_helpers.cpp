#include "gui_helpers.h"

#include "frm_about.h"
#include "frm_main.h"

#include <QAbstractEventDispatcher>
#include <QImage>
#include <QPushButton>
#include <QScopeGuard>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include <algorithm>

int PixelDifference(const QImage& a, const QImage& b)
{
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

void CloseAbout(AboutClosing how)
{
    if (how == AboutClosing::ByCloseBox)
        FrmAbout->windowHandle()->close();
    else
        QTest::mouseClick(FrmAbout->Button1, Qt::LeftButton);
}

void WakeModalLoop()
{
    // The running loop goes round once more and sees whether it was asked to stop.
    if (QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance())
        dispatcher->interrupt();
}

void WhileAboutIsOpen(const std::function<void()>& action, const std::function<void()>& open)
{
    QTimer::singleShot(0, FrmAbout, [action] {
        const auto end = qScopeGuard([] {
            if (FrmAbout->isVisible())
                FrmAbout->close();
            WakeModalLoop();
        });
        action();
    });
    if (open)
        open();
    else
        QTest::mouseClick(FrmMain->Button1, Qt::LeftButton);
}

bool ActivateAndWait(QWidget& window)
{
    window.activateWindow();
    QCoreApplication::processEvents();
    return QTest::qWaitFor([&window] { return window.isActiveWindow(); });
}
