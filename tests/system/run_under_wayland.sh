#!/usr/bin/env bash
# Runs under_wayland.py in a private session bus (KWin's scripting interface and the accessibility
# bus live on it), after checking for the compositors and tools it drives.
#   usage: run_under_wayland.sh <tiveron executable> <Qt's platform plugin folder>
set -euo pipefail
here=$(dirname "${BASH_SOURCE[0]}")
source "$here/../support/lib/require_tools.sh"
require_tools Xvfb:xvfb xdotool:xdotool dbus-run-session:dbus kwin_wayland:kwin-wayland weston:weston \
    Xwayland:xwayland
# libqwayland-generic.so up to Qt 6.10, libqwayland.so from 6.11 on.
compgen -G "$2/libqwayland*.so" >/dev/null ||
    skip_or_fail "Qt's Wayland platform is not installed (package qt6-wayland)"
[ -x /usr/libexec/at-spi-bus-launcher ] || skip_or_fail "the accessibility bus is not installed (package at-spi2-core)"
# The bindings are packaged for the system's Python, whatever python3 comes first on PATH.
/usr/bin/python3 -c 'import gi, pyatspi, Xlib' 2>/dev/null ||
    skip_or_fail "python3-gi, python3-pyatspi or python3-xlib is not installed"

exec dbus-run-session -- /usr/bin/python3 "$here/under_wayland.py" "$(realpath "$1")"
