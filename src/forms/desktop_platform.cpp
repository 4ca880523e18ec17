#include "desktop_platform.h"

#include <QStringList>

#if TIVERON_DESKTOP_PORTAL
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVariant>
#endif

namespace Forms {

namespace {

// XDG_CURRENT_DESKTOP is a colon-separated list, such as "ubuntu:GNOME".
bool IsGnome()
{
    const QStringList desktops =
        qEnvironmentVariable("XDG_CURRENT_DESKTOP").split(QLatin1Char(':'), Qt::SkipEmptyParts);
    return desktops.contains(QLatin1String("GNOME"), Qt::CaseInsensitive);
}

bool IsWaylandSession()
{
    return !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY") ||
        qEnvironmentVariable("XDG_SESSION_TYPE") == QLatin1String("wayland");
}

// Whether Qt's Wayland client marks modal windows for the compositor (xdg_dialog_v1), draws at
// fractional scales (wp_fractional_scale_v1) and has an Adwaita-like title bar: all from Qt 6.8 on.
bool QtIsAtHomeOnGnomeWayland(const QVersionNumber& qt)
{
    return qt >= QVersionNumber(6, 8);
}

// Whether the title bars the desktop portal's settings describe have a close button: Qt's
// Adwaita-like title bar shows the buttons of org.gnome.desktop.wm.preferences' button-layout
// ("appmenu:close", "close,minimize:" and the like) as the portal reports it, and none without.
bool PortalTitleBarsClose()
{
#if TIVERON_DESKTOP_PORTAL
    // Long enough for a portal started on demand; a session that makes the program wait longer
    // gets the XWayland path.
    constexpr int PortalAnswerMs = 1000;
    const QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        return false;
    QDBusMessage read = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.portal.Desktop"), QStringLiteral("/org/freedesktop/portal/desktop"),
        QStringLiteral("org.freedesktop.portal.Settings"), QStringLiteral("Read"));
    read << QStringLiteral("org.gnome.desktop.wm.preferences") << QStringLiteral("button-layout");
    const QDBusMessage answer = bus.call(read, QDBus::Block, PortalAnswerMs);
    if (answer.type() != QDBusMessage::ReplyMessage || answer.arguments().isEmpty())
        return false;
    // Read's value comes wrapped in one variant or, from older portals, two.
    QVariant value = answer.arguments().constFirst();
    while (value.metaType() == QMetaType::fromType<QDBusVariant>())
        value = qvariant_cast<QDBusVariant>(value).variant();
    const QStringList buttons =
        value.toString().replace(QLatin1Char(','), QLatin1Char(':')).split(QLatin1Char(':'), Qt::SkipEmptyParts);
    return buttons.contains(QLatin1String("close"));
#else
    return false;
#endif
}

} // namespace

QString DefaultPlatform(const QVersionNumber& qt)
{
    if (!qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        return {};
    if (!IsGnome() || !IsWaylandSession() || qEnvironmentVariableIsEmpty("DISPLAY"))
        return {};
    if (QtIsAtHomeOnGnomeWayland(qt) && PortalTitleBarsClose())
        return QStringLiteral("wayland;xcb");
    return QStringLiteral("xcb;wayland");
}

} // namespace Forms
