#!/usr/bin/env bash
# Starts a private session bus and lets atspi_tree.py (which starts its own X server) read the
# running program the way a screen reader does.
#   usage: run_atspi_check.sh <tiveron executable>
set -euo pipefail
here=$(dirname "${BASH_SOURCE[0]}")
source "$here/../support/lib/require_tools.sh"
require_tools Xvfb:xvfb dbus-run-session:dbus
[ -x /usr/libexec/at-spi-bus-launcher ] || skip_or_fail "the accessibility bus is not installed (package at-spi2-core)"
# The AT-SPI bindings are packaged for the system's Python, whatever python3 comes first on PATH.
/usr/bin/python3 -c 'import pyatspi' 2>/dev/null || skip_or_fail "pyatspi is not installed (package python3-pyatspi)"

exec dbus-run-session -- /usr/bin/python3 "$here/atspi_tree.py" "$(realpath "$1")"
