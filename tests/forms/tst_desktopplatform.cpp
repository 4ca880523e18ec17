#include "desktop_platform.h"

#include <QScopeGuard>
#include <QTest>

namespace {

// What a session says about itself, as the table below sets it.
constexpr const char* SessionVariables[] = {"QT_QPA_PLATFORM", "XDG_CURRENT_DESKTOP", "XDG_SESSION_TYPE",
                                            "WAYLAND_DISPLAY", "DISPLAY"};

} // namespace

// Which window system the program asks Qt for when the user chose none.
class TestDesktopPlatform : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void platformFollowsTheSession_data();
    void platformFollowsTheSession();
};

void TestDesktopPlatform::platformFollowsTheSession_data()
{
    QTest::addColumn<QStringList>("variables");
    QTest::addColumn<QString>("platform");

    const QString throughXWayland = QStringLiteral("xcb;wayland");
    const QStringList gnomeWayland{QStringLiteral("XDG_CURRENT_DESKTOP=GNOME"),
                                   QStringLiteral("WAYLAND_DISPLAY=wayland-0"), QStringLiteral("DISPLAY=:0")};

    QTest::newRow("GNOME on Wayland with XWayland") << gnomeWayland << throughXWayland;
    QTest::newRow("a GNOME of a distribution")
        << QStringList{QStringLiteral("XDG_CURRENT_DESKTOP=ubuntu:GNOME"), QStringLiteral("WAYLAND_DISPLAY=wayland-0"),
                       QStringLiteral("DISPLAY=:0")}
        << throughXWayland;
    QTest::newRow("Wayland told by the session type only")
        << QStringList{QStringLiteral("XDG_CURRENT_DESKTOP=GNOME"), QStringLiteral("XDG_SESSION_TYPE=wayland"),
                       QStringLiteral("DISPLAY=:0")}
        << throughXWayland;
    QTest::newRow("the user's choice") << gnomeWayland + QStringList{QStringLiteral("QT_QPA_PLATFORM=wayland")}
                                       << QString();
    QTest::newRow("the user's choice of X11")
        << gnomeWayland + QStringList{QStringLiteral("QT_QPA_PLATFORM=xcb")} << QString();
    QTest::newRow("an empty choice is none")
        << gnomeWayland + QStringList{QStringLiteral("QT_QPA_PLATFORM=")} << throughXWayland;
    QTest::newRow("GNOME without XWayland")
        << QStringList{QStringLiteral("XDG_CURRENT_DESKTOP=GNOME"), QStringLiteral("WAYLAND_DISPLAY=wayland-0")}
        << QString();
    QTest::newRow("GNOME on X11") << QStringList{QStringLiteral("XDG_CURRENT_DESKTOP=GNOME"),
                                                 QStringLiteral("XDG_SESSION_TYPE=x11"), QStringLiteral("DISPLAY=:0")}
                                  << QString();
    QTest::newRow("KDE on Wayland") << QStringList{QStringLiteral("XDG_CURRENT_DESKTOP=KDE"),
                                                   QStringLiteral("WAYLAND_DISPLAY=wayland-0"),
                                                   QStringLiteral("DISPLAY=:0")}
                                    << QString();
    QTest::newRow("a desktop named like GNOME")
        << QStringList{QStringLiteral("XDG_CURRENT_DESKTOP=GNOME-Flashback"),
                       QStringLiteral("WAYLAND_DISPLAY=wayland-0"), QStringLiteral("DISPLAY=:0")}
        << QString();
    QTest::newRow("no desktop") << QStringList{QStringLiteral("WAYLAND_DISPLAY=wayland-0"),
                                               QStringLiteral("DISPLAY=:0")}
                                << QString();
}

void TestDesktopPlatform::platformFollowsTheSession()
{
    QFETCH(QStringList, variables);
    QFETCH(QString, platform);

    QProcessEnvironment environment;
    for (const QString& variable : std::as_const(variables)) {
        const qsizetype equals = variable.indexOf(QLatin1Char('='));
        environment.insert(variable.left(equals), variable.mid(equals + 1));
    }
    QCOMPARE(Forms::DefaultPlatformFor(environment), platform);

    // The same session as this process's own environment.
    const QProcessEnvironment before = QProcessEnvironment::systemEnvironment();
    const auto restore = qScopeGuard([&before] {
        for (const char* name : SessionVariables) {
            if (before.contains(QLatin1String(name)))
                qputenv(name, before.value(QLatin1String(name)).toLocal8Bit());
            else
                qunsetenv(name);
        }
    });
    for (const char* name : SessionVariables)
        qunsetenv(name);
    for (const QString& name : environment.keys())
        qputenv(name.toLocal8Bit().constData(), environment.value(name).toLocal8Bit());
    QCOMPARE(Forms::DefaultPlatform(), platform);
}

QTEST_GUILESS_MAIN(TestDesktopPlatform)
#include "tst_desktopplatform.moc"
