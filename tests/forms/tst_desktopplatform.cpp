/*
 * Checks the platform list that DefaultPlatform returns for a given Qt version and session. Each
 * table row gives the session's environment variables, a Qt version and the state of the desktop
 * portal; the test function sets these up, makes one call and compares the result. Where the
 * portal is built in, a private bus daemon and a fake settings object on a thread of its own are
 * started once for all rows, and a row makes the portal present by claiming its service name. The
 * object counts its reads, so the test also sees whether the portal was asked. Environment and
 * service name are put back after each row.
 */
#include "desktop_platform.h"
#include "skip_or_fail.h"

#include <QProcessEnvironment>
#include <QScopeGuard>
#include <QTest>
#include <QVersionNumber>

#if TIVERON_DESKTOP_PORTAL
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusContext>
#include <QDBusVariant>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <atomic>
#endif

namespace {

// What a session says about itself, as the table below sets it.
constexpr const char* SessionVariables[] = {"QT_QPA_PLATFORM", "XDG_CURRENT_DESKTOP", "XDG_SESSION_TYPE",
                                            "WAYLAND_DISPLAY", "DISPLAY"};

// The desktop portal of a row: none on the bus, one without the title bars' setting, or one that
// reports this button layout.
const QString NoPortal = QStringLiteral("(no portal)");
// Read itself recognises this value and answers with an error, while NoPortal is handled in the
// test function, which then claims no service name.
const QString NoButtonLayout = QStringLiteral("(no button layout)");

#if TIVERON_DESKTOP_PORTAL

const QString PortalName = QStringLiteral("org.freedesktop.portal.Desktop");

// The settings interface of the desktop portal, as xdg-desktop-portal has it: Read's value is a
// variant in a variant.
class FakePortalSettings final : public QObject, protected QDBusContext
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.portal.Settings")

public:
    // Raised on the portal's thread, reset and read on the test's thread, hence atomic.
    std::atomic<int> reads = 0;
    // Set by the test before it claims the service name, so a question sent to that name finds the
    // row's own value.
    QString buttonLayout;

public Q_SLOTS:
    QDBusVariant Read(const QString& group, const QString& key)
    {
        // Counted before the key is checked, so a refused question counts too: the row without the
        // title bars' setting expects one read.
        ++reads;
        if (group != QLatin1String("org.gnome.desktop.wm.preferences") || key != QLatin1String("button-layout") ||
            buttonLayout == NoButtonLayout) {
            // Once an error reply is sent, QtDBus ignores the slot's return value; the empty
            // variant below only satisfies the signature.
            sendErrorReply(QStringLiteral("org.freedesktop.portal.Error.NotFound"), QStringLiteral("no such setting"));
            return {};
        }
        return QDBusVariant(QVariant::fromValue(QDBusVariant(buttonLayout)));
    }
};

#endif

} // namespace

// Which window system the program asks Qt for when the user chose none, by the session, the Qt
// in use and, in GNOME's Wayland session, the title bars the desktop portal describes.
class TestDesktopPlatform : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void platformFollowsTheSession_data();
    void platformFollowsTheSession();

private:
#if TIVERON_DESKTOP_PORTAL
    // A session bus of the test's own, on which nothing is started on demand: whatever portals
    // the machine has installed, only the test's runs.
    QTemporaryDir m_busFolder;
    QProcess m_bus;
    // The test thread is busy inside DefaultPlatform while the question is asked, so the answer
    // has to come from another thread's event loop.
    QThread m_portalThread;
    // Has no parent, as moveToThread requires; it is deleted when its thread finishes.
    FakePortalSettings* m_portal = nullptr;
    // Set only once the bus, the connection and the exported object are all there; rows with a
    // portal check it first.
    bool m_haveBus = false;
#endif
};

void TestDesktopPlatform::initTestCase()
{
#if TIVERON_DESKTOP_PORTAL
    const QString config = m_busFolder.filePath(QStringLiteral("session.conf"));
    QFile file(config);
    QVERIFY(file.open(QIODevice::WriteOnly));
    // No service directory is listed, which is why this bus can start nothing on demand. The
    // policy lets any client own any name, so the test can claim the portal's.
    file.write("<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN\"\n"
               " \"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
               "<busconfig><type>session</type><listen>unix:dir=" +
               m_busFolder.path().toUtf8() +
               "</listen><auth>EXTERNAL</auth>"
               "<policy context=\"default\"><allow send_destination=\"*\" eavesdrop=\"true\"/>"
               "<allow eavesdrop=\"true\"/><allow own=\"*\"/></policy>"
               "</busconfig>\n");
    file.close();
    // Without forking, the daemon stays this QProcess's child and can be ended in cleanup; its
    // address arrives on standard output.
    m_bus.start(
        QStringLiteral("dbus-daemon"),
        {QStringLiteral("--config-file=") + config, QStringLiteral("--nofork"), QStringLiteral("--print-address")});
    // The address may come in pieces, and only the newline shows it is whole. A wait that times
    // out after 10 seconds, or a daemon that exits, ends the loop without one.
    QByteArray address;
    if (m_bus.waitForStarted()) {
        while (!address.contains('\n') && m_bus.waitForReadyRead(10000))
            address += m_bus.readAllStandardOutput();
    }
    if (address.contains('\n')) {
        // Qt opens its shared session connection at first use and keeps it, so the address must be
        // in place before any row runs.
        qputenv("DBUS_SESSION_BUS_ADDRESS", address.trimmed());
        const QDBusConnection portalConnection =
            QDBusConnection::connectToBus(QString::fromUtf8(address.trimmed()), QStringLiteral("portal"));
        QVERIFY(portalConnection.isConnected());
        m_portal = new FakePortalSettings;
        // An object can only be pushed away from the thread it lives in, so this is done here,
        // before the portal's thread starts.
        m_portal->moveToThread(&m_portalThread);
        connect(&m_portalThread, &QThread::finished, m_portal, &QObject::deleteLater);
        m_portalThread.start();
        // Only the object is exported here. The service name is left to the rows, so that some can
        // run without a portal.
        QVERIFY(QDBusConnection(QStringLiteral("portal"))
                    .registerObject(QStringLiteral("/org/freedesktop/portal/desktop"), m_portal,
                                    QDBusConnection::ExportAllSlots));
        m_haveBus = true;
    } else {
        // No bus at all: the rows with a portal skip (or fail in CI), and no portal of the
        // machine's own session answers the others.
        qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=" + m_busFolder.filePath(QStringLiteral("none")).toUtf8());
    }
#endif
}

void TestDesktopPlatform::cleanupTestCase()
{
#if TIVERON_DESKTOP_PORTAL
    // Waiting lets the deferred deletion of the portal object finish before the thread object
    // goes. If the thread never started, both calls return at once.
    m_portalThread.quit();
    m_portalThread.wait();
    if (m_bus.state() != QProcess::NotRunning) {
        m_bus.terminate();
        m_bus.waitForFinished();
    }
#endif
}

void TestDesktopPlatform::platformFollowsTheSession_data()
{
    QTest::addColumn<QStringList>("variables");
    QTest::addColumn<QString>("qt");
    QTest::addColumn<QString>("portal");
    QTest::addColumn<QString>("platform");
    QTest::addColumn<bool>("portalAsked");

    // Qt tries the plugins of such a list in order and takes the first that loads.
    const QString throughXWayland = QStringLiteral("xcb;wayland");
    const QString natively = QStringLiteral("wayland;xcb");
    const QString debian12 = QStringLiteral("6.4.2");
    const QString debian13 = QStringLiteral("6.8.2");
    const QString close = QStringLiteral("appmenu:close");
    const QStringList gnomeWayland{QStringLiteral("XDG_CURRENT_DESKTOP=GNOME"),
                                   QStringLiteral("WAYLAND_DISPLAY=wayland-0"), QStringLiteral("DISPLAY=:0")};

    // Qt 6.4: through XWayland in GNOME's Wayland session, without asking the portal.
    QTest::newRow("GNOME on Wayland with XWayland") << gnomeWayland << debian12 << close << throughXWayland << false;
    // XDG_CURRENT_DESKTOP is a colon-separated list, so GNOME has to be found as one of its
    // entries.
    QTest::newRow("a GNOME of a distribution")
        << QStringList{QStringLiteral("XDG_CURRENT_DESKTOP=ubuntu:GNOME"), QStringLiteral("WAYLAND_DISPLAY=wayland-0"),
                       QStringLiteral("DISPLAY=:0")}
        << debian12 << close << throughXWayland << false;
    QTest::newRow("Wayland told by the session type only")
        << QStringList{QStringLiteral("XDG_CURRENT_DESKTOP=GNOME"), QStringLiteral("XDG_SESSION_TYPE=wayland"),
                       QStringLiteral("DISPLAY=:0")}
        << debian12 << close << throughXWayland << false;
    QTest::newRow("Qt 6.7") << gnomeWayland << QStringLiteral("6.7.3") << close << throughXWayland << false;

    // Qt 6.8 on: natively where the portal's title bars have a close button.
    QTest::newRow("Qt 6.8, the portal's title bars close") << gnomeWayland << debian13 << close << natively << true;
    // A colon parts the left side of the title bar from the right, and commas part the buttons;
    // here close is on the left.
    QTest::newRow("Qt 6.8, close first in the layout")
        << gnomeWayland << debian13 << QStringLiteral("close,minimize:") << natively << true;
    QTest::newRow("Qt 6.8, every button")
        << gnomeWayland << debian13 << QStringLiteral("icon:minimize,maximize,close") << natively << true;
    // The minor number 0 is below 8, so this row fails if minor versions are compared without the
    // major one.
    QTest::newRow("a later Qt") << gnomeWayland << QStringLiteral("7.0.0") << close << natively << true;
    QTest::newRow("Qt 6.8, Wayland told by the session type only")
        << QStringList{QStringLiteral("XDG_CURRENT_DESKTOP=ubuntu:GNOME"), QStringLiteral("XDG_SESSION_TYPE=wayland"),
                       QStringLiteral("DISPLAY=:0")}
        << debian13 << close << natively << true;
    QTest::newRow("Qt 6.8, title bars without a close button")
        << gnomeWayland << debian13 << QStringLiteral("appmenu:") << throughXWayland << true;
    // A plain search for the text "close" would match here; the button's whole name has to.
    QTest::newRow("Qt 6.8, a button named like close")
        << gnomeWayland << debian13 << QStringLiteral("appmenu:closed") << throughXWayland << true;
    QTest::newRow("Qt 6.8, a portal without the title bars' setting")
        << gnomeWayland << debian13 << NoButtonLayout << throughXWayland << true;
    // The read count is not compared for this row, since there is no portal to count.
    QTest::newRow("Qt 6.8, no portal") << gnomeWayland << debian13 << NoPortal << throughXWayland << false;

    // The rest is the same for any Qt: the portal is not asked.
    for (const QString& qt : {debian12, debian13}) {
        // Puts the version into the row's name, as in "GNOME on X11, Qt 6.4.2", so that the two
        // passes give distinct names.
        const auto row = [&qt](const char* name) -> QTestData& {
            return QTest::addRow("%s, Qt %s", name, qPrintable(qt));
        };
        row("the user's choice") << gnomeWayland + QStringList{QStringLiteral("QT_QPA_PLATFORM=wayland")} << qt << close
                                 << QString() << false;
        row("the user's choice of X11") << gnomeWayland + QStringList{QStringLiteral("QT_QPA_PLATFORM=xcb")} << qt
                                        << close << QString() << false;
        // Without DISPLAY there is no X server to go through, so no platform is chosen.
        row("GNOME without XWayland") << QStringList{QStringLiteral("XDG_CURRENT_DESKTOP=GNOME"),
                                                     QStringLiteral("WAYLAND_DISPLAY=wayland-0")}
                                      << qt << close << QString() << false;
        row("GNOME on X11") << QStringList{QStringLiteral("XDG_CURRENT_DESKTOP=GNOME"),
                                           QStringLiteral("XDG_SESSION_TYPE=x11"), QStringLiteral("DISPLAY=:0")}
                            << qt << close << QString() << false;
        row("KDE on Wayland") << QStringList{QStringLiteral("XDG_CURRENT_DESKTOP=KDE"),
                                             QStringLiteral("WAYLAND_DISPLAY=wayland-0"), QStringLiteral("DISPLAY=:0")}
                              << qt << close << QString() << false;
        // The counterpart of "ubuntu:GNOME": an entry that merely begins with GNOME does not
        // count.
        row("a desktop named like GNOME")
            << QStringList{QStringLiteral("XDG_CURRENT_DESKTOP=GNOME-Flashback"),
                           QStringLiteral("WAYLAND_DISPLAY=wayland-0"), QStringLiteral("DISPLAY=:0")}
            << qt << close << QString() << false;
        row("no desktop") << QStringList{QStringLiteral("WAYLAND_DISPLAY=wayland-0"), QStringLiteral("DISPLAY=:0")}
                          << qt << close << QString() << false;
    }
    // The variable is set but holds nothing, so testing for its presence alone would take it for a
    // choice.
    QTest::newRow("an empty choice is none") << gnomeWayland + QStringList{QStringLiteral("QT_QPA_PLATFORM=")}
                                             << debian12 << close << throughXWayland << false;
}

void TestDesktopPlatform::platformFollowsTheSession()
{
    QFETCH(QStringList, variables);
    QFETCH(QString, qt);
    QFETCH(QString, portal);
    QFETCH(QString, platform);
    QFETCH(bool, portalAsked);

#if TIVERON_DESKTOP_PORTAL
    if (portal != NoPortal) {
        if (!m_haveBus)
            TIVERON_SKIP_OR_FAIL(QStringLiteral("a session bus for the desktop portal (dbus-daemon)"), "dbus");
        m_portal->buttonLayout = portal;
        m_portal->reads = 0;
        QDBusConnection portalConnection(QStringLiteral("portal"));
        QVERIFY(portalConnection.registerService(PortalName));
    }
    // Also runs when a check fails and returns early; a name left claimed would give the "no
    // portal" row a portal. Without a bus the named connection does not exist, and nothing is
    // done.
    const auto portalGone = qScopeGuard([] {
        QDBusConnection portalConnection(QStringLiteral("portal"));
        if (portalConnection.isConnected())
            portalConnection.unregisterService(PortalName);
    });
#else
    // No desktop portal where Qt runs on neither X11 nor Wayland: GNOME's rows choose XWayland.
    Q_UNUSED(portal);
    Q_UNUSED(portalAsked);
    // The rows that expect native Wayland depend on the portal's answer, so here their expectation
    // is turned round.
    if (platform == QLatin1String("wayland;xcb"))
        platform = QStringLiteral("xcb;wayland");
#endif

    // Taken before anything is unset, so the guard can tell a variable that was empty from one
    // that was absent.
    const QProcessEnvironment before = QProcessEnvironment::systemEnvironment();
    const auto restore = qScopeGuard([&before] {
        for (const char* name : SessionVariables) {
            if (before.contains(QLatin1String(name)))
                qputenv(name, before.value(QLatin1String(name)).toLocal8Bit());
            else
                qunsetenv(name);
        }
    });
    // Clears what the machine's own session says, so a row sees only the variables it lists.
    for (const char* name : SessionVariables)
        qunsetenv(name);
    for (const QString& variable : std::as_const(variables)) {
        // Splits at the first equals sign: "WAYLAND_DISPLAY=wayland-0" has it at 15, giving the
        // name from left(15) and "wayland-0" from mid(16).
        const qsizetype equals = variable.indexOf(QLatin1Char('='));
        qputenv(variable.left(equals).toLocal8Bit().constData(), variable.mid(equals + 1).toLocal8Bit());
    }

    QCOMPARE(Forms::DefaultPlatform(QVersionNumber::fromString(qt)), platform);
#if TIVERON_DESKTOP_PORTAL
    // Asked only where the answer counts: other sessions and older Qt start without the round trip.
    if (portal != NoPortal)
        QCOMPARE(m_portal->reads.load(), portalAsked ? 1 : 0);
#endif
}

// Without a GUI application no platform plugin is loaded, so the rows can change QT_QPA_PLATFORM
// freely.
QTEST_GUILESS_MAIN(TestDesktopPlatform)
#include "tst_desktopplatform.moc"
