#!/usr/bin/env bash
# The Windows program under Wine as a user meets it, with a window manager: the calendar window
# comes up, "?" opens the About window, and one click on the maker's address makes exactly one
# request to open http://<SiteAddress>. On Windows the click goes through the shell; Wine hands the
# URL to winebrowser, which calls xdg-open, and a fake xdg-open first on PATH records each call.
#   usage: click_address_under_wine.sh <tiveron.exe> <Windows Qt bin folder> <SiteAddress>
set -euo pipefail
here=$(dirname "${BASH_SOURCE[0]}")
source "$here/../lib/require_tools.sh"
require_tools wine:wine xdotool:xdotool openbox:openbox xvfb-run:xvfb
if [ -z "${DISPLAY:-}" ]; then
    exec xvfb-run -a -s "-screen 0 1280x800x24" bash "$0" "$@"
fi
exe=$1
qt_bin=$2
site=$3

work=$(mktemp -d)
mkdir "$work/bin"
cat > "$work/bin/xdg-open" <<SCRIPT
#!/bin/sh
echo "\$*" >> "$work/opened"
SCRIPT
chmod +x "$work/bin/xdg-open"

winpath() { printf 'Z:%s' "${1//\//\\}"; }
export WINEPREFIX=${WINEPREFIX:-$HOME/.wine-tiveron}
export WINEDEBUG=${WINEDEBUG:--all}
export WINEDLLOVERRIDES=${WINEDLLOVERRIDES:-winemenubuilder.exe=d}
export WINEPATH=$(winpath "$qt_bin")

pids=()
finish()
{
    [ ${#pids[@]} -eq 0 ] || kill "${pids[@]}" 2>/dev/null || true
    rm -rf "$work"
}
trap finish EXIT
# A window manager of its own, unless the display has one already (openbox then just ends).
openbox --sm-disable >/dev/null 2>&1 &
pids+=($!)
PATH=$work/bin:$PATH wine "$exe" >"$work/program.log" 2>&1 &
pids+=($!)

fail() { echo "FAIL: $*" >&2; cat "$work/program.log" >&2; exit 1; }
# find_window <title> <seconds>: a single search can die of an X error while Wine creates and
# destroys its helper windows, so it is simply tried again until the deadline.
find_window()
{
    local deadline=$((SECONDS + $2)) found
    while [ $SECONDS -lt $deadline ]; do
        found=$(xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | head -n 1) || true
        [ -z "$found" ] || { echo "$found"; return 0; }
        sleep 0.2
    done
    return 1
}

main=$(find_window "Тиверон на сентябрь 2011" 90) || true
[ -n "$main" ] || fail "the calendar window did not appear"
sleep 1
eval "$(xdotool getwindowgeometry --shell "$main")"
# "?" sits at the right end of the description's header.
xdotool mousemove --window "$main" $((WIDTH - 14)) 26 click 1
about=$(find_window "О программе" 30) || true
[ -n "$about" ] || fail "\"?\" did not open the About window"
sleep 1
# The address label's place in the About window's layout (16,56; 16 pixels high).
xdotool mousemove --window "$about" 28 64 click 1

for _ in $(seq 100); do [ -s "$work/opened" ] && break; sleep 0.2; done
# Time for a second request, which must not come.
sleep 2
[ -s "$work/opened" ] || fail "clicking the address opened nothing"
requests=$(cat "$work/opened")
[ "$(wc -l <<<"$requests")" -eq 1 ] || fail "one click made more than one request: $requests"
case $requests in
"http://$site" | "http://$site/") ;;
*) fail "the request was for '$requests', not http://$site" ;;
esac
echo "One click on the address under Wine: one request for $requests"
