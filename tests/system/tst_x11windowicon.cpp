// The window icon as an X11 window manager gets it: the six images in _NET_WM_ICON, each once,
// looking as they always did, and sent to the X server once per window. Every sending is the
// whole icon converted and written to the server, some 350 KB; the About window keeps its native
// window between openings, so it is never sent again.

#include "frm_about.h"
#include "frm_main.h"
#include "gui_helpers.h"
#include "program_windows.h"

#include <QAbstractNativeEventFilter>
#include <QApplication>
#include <QGuiApplication>
#include <QHash>
#include <QTest>
#include <QWindow>

#include <xcb/xcb.h>

#include <cstdlib>
#include <memory>

namespace {

xcb_connection_t* Connection()
{
    return qGuiApp->nativeInterface<QNativeInterface::QX11Application>()->connection();
}

xcb_atom_t Atom(const char* name)
{
    xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
        Connection(), xcb_intern_atom(Connection(), 0, static_cast<uint16_t>(qstrlen(name)), name), nullptr);
    xcb_atom_t atom = 0;
    if (reply)
        atom = reply->atom;
    std::free(reply);
    return atom;
}

// Qt asks the server for property changes on its own windows: every write of the icon arrives
// here as one notice.
class IconWrites final : public QAbstractNativeEventFilter
{
public:
    explicit IconWrites(xcb_atom_t atom) : m_atom(atom) {}

    bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override
    {
        if (type != "xcb_generic_event_t")
            return false;
        const auto* event = static_cast<const xcb_generic_event_t*>(message);
        if ((event->response_type & 0x7f) != XCB_PROPERTY_NOTIFY)
            return false;
        const auto* change = reinterpret_cast<const xcb_property_notify_event_t*>(event);
        if (change->atom == m_atom && change->state == XCB_PROPERTY_NEW_VALUE)
            ++m_writes[change->window];
        return false;
    }

    int To(WId window) const { return m_writes.value(static_cast<xcb_window_t>(window)); }

private:
    xcb_atom_t m_atom;
    QHash<xcb_window_t, int> m_writes;
};

// Lets the server finish what was asked of it and Qt deliver the notices that came of it.
void Settle()
{
    std::free(xcb_get_input_focus_reply(Connection(), xcb_get_input_focus(Connection()), nullptr));
    QTest::qWait(100);
}

struct IconImage
{
    QSize size;
    QImage image;
};

// _NET_WM_ICON: width, height and width × height ARGB pixels, for each image in turn.
QList<IconImage> WindowIcon(WId window)
{
    const xcb_atom_t icon = Atom("_NET_WM_ICON");
    xcb_get_property_reply_t* reply = xcb_get_property_reply(
        Connection(),
        xcb_get_property(Connection(), 0, static_cast<xcb_window_t>(window), icon, XCB_ATOM_CARDINAL, 0, 1 << 20),
        nullptr);
    QList<IconImage> images;
    if (!reply)
        return images;
    const auto* data = static_cast<const quint32*>(xcb_get_property_value(reply));
    const int count = xcb_get_property_value_length(reply) / 4;
    for (int at = 0; at + 2 <= count;) {
        const int width = int(data[at]);
        const int height = int(data[at + 1]);
        at += 2;
        if (width <= 0 || height <= 0 || at + width * height > count)
            break;
        QImage image(width, height, QImage::Format_ARGB32);
        for (int y = 0; y < height; ++y)
            memcpy(image.scanLine(y), data + at + y * width, size_t(width) * 4);
        images.append({QSize(width, height), image});
        at += width * height;
    }
    std::free(reply);
    return images;
}

QList<int> Sides(const QList<IconImage>& images)
{
    QList<int> sides;
    for (const IconImage& image : images)
        sides.append(image.size.width() == image.size.height() ? image.size.width() : -1);
    std::sort(sides.begin(), sides.end());
    return sides;
}

// What the window manager got before the icon was kept ready: the PNG image as a pixmap holds
// it (premultiplied), written back as plain ARGB.
QImage AsSent(int side)
{
    return QImage(QStringLiteral(":/icons/MAINICON/%1.png").arg(side))
        .convertToFormat(QImage::Format_ARGB32_Premultiplied)
        .convertToFormat(QImage::Format_ARGB32);
}

const QList<int> ImageSides{TIVERON_ICON_SIZES};

} // namespace

class TestX11WindowIcon : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { QCOMPARE(QGuiApplication::platformName(), QStringLiteral("xcb")); }

    void init()
    {
        m_writes = std::make_unique<IconWrites>(Atom("_NET_WM_ICON"));
        qApp->installNativeEventFilter(m_writes.get());
        m_application = ShowProgramWindows();
        QVERIFY(QTest::qWaitForWindowExposed(FrmMain));
    }

    void cleanup()
    {
        m_application.reset();
        qApp->removeNativeEventFilter(m_writes.get());
        m_writes.reset();
    }

    void shouldSendTheIconOncePerWindow_data()
    {
        QTest::addColumn<bool>("byCloseBox");
        QTest::newRow("OK") << false;
        QTest::newRow("close box") << true;
    }

    void shouldSendTheIconOncePerWindow()
    {
        QFETCH(bool, byCloseBox);
        for (int opening = 0; opening < 3; ++opening) {
            WhileAboutIsOpen([byCloseBox] {
                QVERIFY(QTest::qWaitForWindowExposed(FrmAbout));
                CloseAbout(byCloseBox ? AboutClosing::ByCloseBox : AboutClosing::ByOk);
            });
            if (QTest::currentTestFailed())
                return;
            QVERIFY(!FrmAbout->isVisible());
        }
        Settle();
        QCOMPARE(m_writes->To(FrmMain->winId()), 1);
        QCOMPARE(m_writes->To(FrmAbout->winId()), 1);
    }

    void shouldGiveEveryImageOnceAsBefore_data()
    {
        QTest::addColumn<bool>("about");
        QTest::newRow("calendar") << false;
        QTest::newRow("About") << true;
    }

    void shouldGiveEveryImageOnceAsBefore()
    {
        QFETCH(bool, about);
        QWidget* window = FrmMain;
        if (about) {
            WhileAboutIsOpen([] {
                QVERIFY(QTest::qWaitForWindowExposed(FrmAbout));
                CloseAbout(AboutClosing::ByOk);
            });
            if (QTest::currentTestFailed())
                return;
            window = FrmAbout;
        }
        Settle();
        const QList<IconImage> images = WindowIcon(window->winId());
        QCOMPARE(Sides(images), ImageSides);
        for (const IconImage& image : images)
            QVERIFY2(image.image == AsSent(image.size.width()),
                     qPrintable(QStringLiteral("%1 px differs").arg(image.size.width())));
    }

    // What the program's windows are spared: Qt sends a new native window its icon twice when
    // the application has one as well (as it makes the native window, then as the widget applies
    // its own). Seen with Qt 6.4.2 and 6.8.2 on Xvfb 21.1. When this fails, Qt sends it once by
    // itself, and CreateNativeWindowWithIcon (main_icon.cpp) can make the window plainly.
    void qtStillSendsANewWindowItsIconTwice()
    {
        QWidget plain;
        plain.setWindowIcon(QGuiApplication::windowIcon());
        QVERIFY(!QGuiApplication::windowIcon().isNull());
        const WId window = plain.winId();
        Settle();
        QCOMPARE(m_writes->To(window), 2);
    }

private:
    std::unique_ptr<IconWrites> m_writes;
    std::unique_ptr<Forms::TApplication> m_application;
};

QTEST_MAIN(TestX11WindowIcon)
#include "tst_x11windowicon.moc"
