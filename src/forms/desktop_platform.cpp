#include "desktop_platform.h"

namespace Forms {

namespace {

// XDG_CURRENT_DESKTOP is a colon-separated list, such as "ubuntu:GNOME".
template <typename Variable>
bool IsGnome(const Variable& variable)
{
    const QStringList desktops = variable("XDG_CURRENT_DESKTOP").split(QLatin1Char(':'), Qt::SkipEmptyParts);
    return desktops.contains(QLatin1String("GNOME"), Qt::CaseInsensitive);
}

template <typename Variable>
bool IsWaylandSession(const Variable& variable)
{
    return !variable("WAYLAND_DISPLAY").isEmpty() || variable("XDG_SESSION_TYPE") == QLatin1String("wayland");
}

template <typename Variable>
QString PlatformFor(const Variable& variable)
{
    if (!variable("QT_QPA_PLATFORM").isEmpty())
        return {};
    if (!IsGnome(variable) || !IsWaylandSession(variable) || variable("DISPLAY").isEmpty())
        return {};
    return QStringLiteral("xcb;wayland");
}

} // namespace

QString DefaultPlatformFor(const QProcessEnvironment& environment)
{
    return PlatformFor([&environment](const char* name) { return environment.value(QLatin1String(name)); });
}

QString DefaultPlatform()
{
    return PlatformFor([](const char* name) { return qEnvironmentVariable(name); });
}

} // namespace Forms
