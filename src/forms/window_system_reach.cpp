#include "window_system_reach.h"

#include <QStringList>

#if TIVERON_UNIX_WINDOW_SYSTEMS
#include <xcb/xcb.h>

#include <cerrno>
#include <cstring>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>
#endif

namespace Forms {

namespace {

#if TIVERON_UNIX_WINDOW_SYSTEMS

// Qt's own choice when neither the program nor the user named a platform: Debian's Qt, like
// Qt's Linux default, starts with xcb, and a Wayland session outside GNOME puts Wayland first
// (QGuiApplicationPrivate::createPlatformIntegration, Qt 6.4 and 6.8).
QStringList PlatformsQtTries(const QString& platformOption)
{
    QString platforms = platformOption;
    if (platforms.isEmpty())
        platforms = qEnvironmentVariable("QT_QPA_PLATFORM");
    if (platforms.isEmpty()) {
        const bool gnome =
            qEnvironmentVariable("XDG_CURRENT_DESKTOP").contains(QLatin1String("gnome"), Qt::CaseInsensitive) ||
            qEnvironmentVariable("XDG_SESSION_DESKTOP").contains(QLatin1String("gnome"), Qt::CaseInsensitive);
        platforms = qEnvironmentVariable("XDG_SESSION_TYPE") == QLatin1String("wayland") && !gnome
            ? QStringLiteral("wayland;xcb")
            : QStringLiteral("xcb");
    }
    QStringList names;
    // A platform's options follow its name after a colon ("linuxfb:fb=/dev/fb1").
    for (const QString& platform : platforms.split(QLatin1Char(';'), Qt::SkipEmptyParts))
        names.append(platform.section(QLatin1Char(':'), 0, 0).trimmed());
    return names;
}

QString UnreachableXDisplay()
{
    const QString display = qEnvironmentVariable("DISPLAY");
    if (display.isEmpty())
        return QStringLiteral("DISPLAY is not set: no X display to connect to");
    // The same connection Qt's xcb platform makes: socket, host, authorisation and screen.
    xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
    const int error = xcb_connection_has_error(connection);
    xcb_disconnect(connection);
    if (!error)
        return {};
    if (error == XCB_CONN_CLOSED_PARSE_ERR)
        return QStringLiteral("%1: not an X display name").arg(display);
    if (error == XCB_CONN_CLOSED_INVALID_SCREEN)
        return QStringLiteral("%1: this X display has no such screen").arg(display);
    return QStringLiteral("%1: cannot connect to this X display").arg(display);
}

// Where libwayland-client connects: WAYLAND_DISPLAY (wayland-0 when unset), in XDG_RUNTIME_DIR
// unless it is an absolute path.
QString UnreachableWaylandSocket()
{
    // A socket handed over by the parent process: nothing to connect to by name.
    if (!qEnvironmentVariableIsEmpty("WAYLAND_SOCKET"))
        return {};
    QString name = qEnvironmentVariable("WAYLAND_DISPLAY");
    if (name.isEmpty())
        name = QStringLiteral("wayland-0");
    QString path = name;
    if (!name.startsWith(QLatin1Char('/'))) {
        const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
        if (runtime.isEmpty())
            return QStringLiteral("%1: no Wayland socket to connect to, XDG_RUNTIME_DIR is not set").arg(name);
        path = runtime + QLatin1Char('/') + name;
    }
    const QByteArray file = path.toLocal8Bit();
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    int error = ENAMETOOLONG;
    if (file.size() < qsizetype(sizeof address.sun_path)) {
        std::memcpy(address.sun_path, file.constData(), size_t(file.size()));
        const int socket = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        error = socket < 0 ? errno : 0;
        if (socket >= 0) {
            if (::connect(socket, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0)
                error = errno;
            ::close(socket);
        }
    }
    if (!error)
        return {};
    return QStringLiteral("%1: cannot connect to this Wayland socket (%2)")
        .arg(path, QString::fromLocal8Bit(std::strerror(error)));
}

#endif

} // namespace

QString UnreachableWindowSystems(const QString& platformOption)
{
    QStringList causes;
#if TIVERON_UNIX_WINDOW_SYSTEMS
    for (const QString& platform : PlatformsQtTries(platformOption)) {
        QString cause;
        if (platform == QLatin1String("xcb"))
            cause = UnreachableXDisplay();
        else if (platform.startsWith(QLatin1String("wayland")))
            cause = UnreachableWaylandSocket();
        if (!cause.isEmpty() && !causes.contains(cause))
            causes.append(cause);
    }
#else
    Q_UNUSED(platformOption)
#endif
    return causes.join(QStringLiteral("; "));
}

} // namespace Forms
