# shellcheck shell=bash
# Sourced by the scripts that run the Windows program under Wine.
source "$(dirname "${BASH_SOURCE[0]}")/waiting.sh"

# winpath <path>: the same file as a Windows program sees it, on Wine's drive Z:.
winpath() { printf 'Z:%s' "${1//\//\\}"; }

# Wine's settings, unless the caller chose others: the project's own prefix, no debug output, and
# no menu entries written into the Linux desktop.
export WINEPREFIX=${WINEPREFIX:-$HOME/.wine-tiveron}
export WINEDEBUG=${WINEDEBUG:--all}
export WINEDLLOVERRIDES=${WINEDLLOVERRIDES:-winemenubuilder.exe=d}

# windows_version <win10|win7|...>: the Windows version the prefix reports to programs. Debian's
# Wine makes new prefixes Windows 7, older than Qt 6 and the installer accept.
windows_version() { winecfg -v "$1" >/dev/null 2>&1; }

# For the checks that drive the program's windows as a user would. They find the windows by their
# titles and click at places in them, as the program's layouts have them: the caller sources the
# build's layout-facts.sh (cmake/layout_facts.py) first.

# begin_wine_desktop: a scratch folder $work and a window manager of its own for the display
# (unless it has one already: openbox then just ends). On exit every process in pids is ended
# and $work removed.
begin_wine_desktop()
{
    work=$(mktemp -d)
    pids=()
    trap end_wine_desktop EXIT
    openbox --sm-disable >/dev/null 2>&1 &
    pids+=($!)
}

end_wine_desktop()
{
    [ ${#pids[@]} -eq 0 ] || kill "${pids[@]}" 2>/dev/null || true
    rm -rf "$work"
}

# fail_now <message>: ends the check at its first failure, unlike tests/support/lib's fail, showing first
# what the running program printed.
program_log=
fail_now()
{
    [ -z "$program_log" ] || [ ! -s "$program_log" ] || cat "$program_log" >&2
    echo "FAIL: $*" >&2
    exit 1
}

# start_program <exe>: starts it in the background; $program is its process, $program_log its output.
start_program()
{
    program_log=$work/program.log
    wine "$1" >"$program_log" 2>&1 &
    program=$!
    pids+=("$program")
}

# find_window <title> <seconds>: a single search can die of an X error while Wine creates and
# destroys its helper windows, so it is simply tried again until the deadline.
find_window()
{
    wait_until "$2" visible_window "^$1\$"
}

# visible_window <title pattern> [window to leave out]: prints the first visible window whose title
# matches, other than the one left out; fails where there is none.
visible_window()
{
    local found
    found=$(xdotool search --onlyvisible --name "$1" 2>/dev/null | grep -vx "${2:-}" | head -n 1) || true
    [ -n "$found" ] && echo "$found"
}

# open_about <what>: waits for the calendar window, clicks "?" and waits for the About window;
# $main and $about are their windows.
# shellcheck disable=SC2034 # $about is for the caller
open_about()
{
    main=$(find_window "$CALENDAR_TITLE" 90) || fail_now "$1: the calendar window did not appear"
    sleep 1
    eval "$(xdotool getwindowgeometry --shell "$main")"
    # "?" sits at the right end of the description's header.
    xdotool mousemove --window "$main" $((WIDTH - 14)) 26 click 1
    about=$(find_window "$ABOUT_TITLE" 30) || fail_now "$1: \"?\" did not open the About window"
}
