#!/usr/bin/env bash
# Runs under_sway.py after checking for the compositor and the tools it drives.
#   usage: run_under_sway.sh <tiveron executable> <Qt's platform plugin folder>
set -euo pipefail
here=$(dirname "${BASH_SOURCE[0]}")
source "$here/../support/lib/require_tools.sh"
require_tools Xvfb:xvfb xdotool:xdotool sway:sway swaymsg:sway setpriv:util-linux
# libqwayland-generic.so up to Qt 6.10, libqwayland.so from 6.11 on.
compgen -G "$2/libqwayland*.so" >/dev/null ||
    skip_or_fail "Qt's Wayland platform is not installed (package qt6-wayland)"

exec /usr/bin/python3 "$here/under_sway.py" "$(realpath "$1")"
