#!/usr/bin/env bash
# The Windows program under Wine as a user meets it, with a window manager: the calendar window
# comes up, "?" opens the About window, and one click on the maker's address makes exactly one
# request to open http://<SiteAddress>. On Windows the click goes through the shell; Wine hands the
# URL to winebrowser, which calls xdg-open, and a fake xdg-open first on PATH records each call.
#   usage: click_address_under_wine.sh <tiveron.exe> <Windows Qt bin folder> <SiteAddress>
#              <the build's layout-facts.sh>
set -euo pipefail
here=$(dirname "${BASH_SOURCE[0]}")
source "$here/../support/lib/require_tools.sh"
require_tools wine:wine xdotool:xdotool openbox:openbox xvfb-run:xvfb
if [ -z "${DISPLAY:-}" ]; then
    exec xvfb-run -a -s "-screen 0 1280x800x24" bash "$0" "$@"
fi
exe=$1
qt_bin=$2
site=$3
# shellcheck source=/dev/null
source "$4"

source "$here/../support/lib/wine_session.sh"
begin_wine_desktop
mkdir "$work/bin"
cat > "$work/bin/xdg-open" <<SCRIPT
#!/bin/sh
echo "\$*" >> "$work/opened"
SCRIPT
chmod +x "$work/bin/xdg-open"

WINEPATH=$(winpath "$qt_bin")
export WINEPATH
PATH=$work/bin:$PATH start_program "$exe"
open_about "the program"
sleep 1
# On the address's text, a little way in from its start.
xdotool mousemove --window "$about" $((ADDRESS_X + 12)) $((ADDRESS_Y + ADDRESS_HEIGHT / 2)) click 1

wait_until 20 test -s "$work/opened" || true
# Time for a second request, which must not come.
sleep 2
[ -s "$work/opened" ] || fail_now "clicking the address opened nothing"
requests=$(cat "$work/opened")
[ "$(wc -l <<<"$requests")" -eq 1 ] || fail_now "one click made more than one request: $requests"
case $requests in
"http://$site" | "http://$site/") ;;
*) fail_now "the request was for '$requests', not http://$site" ;;
esac
echo "One click on the address under Wine: one request for $requests"
