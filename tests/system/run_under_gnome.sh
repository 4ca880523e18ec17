#!/usr/bin/env bash
# The program in GNOME's Wayland session (under_gnome.py): GNOME Shell headless, with the desktop
# portal a GNOME session has. Installs what it needs, builds the program and runs the checks (or,
# with --table, measures the text's sharpness on both platforms at every scale). Meant for a chroot
# of Debian 13 or later, as root:
#   sudo bash scripts/debian-chroot.sh trixie bash tests/system/run_under_gnome.sh [--table]
# A machine's own logind and system bus are used where they answer; in a chroot without them the
# script starts a system bus and hides systemd's run-time folder from the shell (it would otherwise
# look for logind).
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/../.."
source scripts/packages.sh
install_packages "${BUILD_PACKAGES[@]}" "${RUN_PACKAGES[@]}" "${GNOME_TEST_PACKAGES[@]}"
preset=${TIVERON_PRESET:-dev}
cmake --preset "$preset" >/dev/null
cmake --build --preset "$preset" --target tiveron
build=build/$preset

system_bus_answers()
{
    dbus-send --system --print-reply --dest=org.freedesktop.DBus / org.freedesktop.DBus.GetId >/dev/null 2>&1
}
if ! system_bus_answers; then
    # A chroot's: none, or the socket of one that ended with the last run.
    rm -f /run/dbus/system_bus_socket /run/dbus/pid
    mkdir -p /run/dbus
    dbus-daemon --system --fork
fi
# XWayland's sockets.
[ -d /tmp/.X11-unix ] || install -d -m 1777 /tmp/.X11-unix

run=(dbus-run-session -- /usr/bin/python3 tests/system/under_gnome.py "$build/src/app/tiveron" "$@")
export TIVERON_LAYOUT_FACTS=$PWD/$build/layout-facts.json
if [ -d /run/systemd/seats ] && ! busctl --system status org.freedesktop.login1 >/dev/null 2>&1; then
    exec unshare --mount --propagation unchanged -- bash -c 'mount -t tmpfs none /run/systemd && exec "$@"' run "${run[@]}"
fi
exec "${run[@]}"
