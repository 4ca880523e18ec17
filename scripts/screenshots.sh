#!/usr/bin/env bash
# Regenerates the README's screenshots: the calendar with day 12 selected, then the same with the
# About window open, and the About window on a desktop whose font is 18 pt (set with qt6ct). Runs
# the built program under Xvfb with a small window manager for frames.
#   usage: scripts/screenshots.sh [path/to/tiveron]   (default: build/dev/src/app/tiveron)
# Given the Windows program (a tiveron.exe, e.g. from the unpacked zip of scripts/windows.sh), it
# runs under Wine and writes doc/windows-calendar.png and doc/windows-about.png instead.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
source scripts/packages.sh
install_packages xvfb xauth xdotool imagemagick openbox fonts-dejavu-core qt6ct

program=$(realpath "${1:-build/dev/src/app/tiveron}")
out=$(realpath doc)
export SCALE=${QT_SCALE_FACTOR:-1}
export WINDOWS=
prefix=
case $program in
*.exe)
    install_packages wine wine64
    WINDOWS=1
    prefix=windows-
    export WINEPREFIX=${WINEPREFIX:-$PWD/build/windows/wineprefix} WINEDEBUG=-all \
        WINEDLLOVERRIDES=winemenubuilder.exe=d ;;
esac

xvfb-run -a -s "-screen 0 1280x720x24" bash -euo pipefail -c '
    openbox >/dev/null 2>&1 &
    sleep 1
    if [ -n "$WINDOWS" ]; then
        wine "$0" >/dev/null 2>&1 &
    else
        "$0" >/dev/null 2>&1 &
    fi
    window=$(xdotool search --sync --name "Тиверон на сентябрь 2011" | head -n 1)
    sleep 1
    eval "$(xdotool getwindowgeometry --shell "$window")"
    crop="$((WIDTH + 2))x$((HEIGHT + 24))+$((X - 2))+$((Y - 40))"
    # The day list has the focus: day 12 is eleven rows down, whatever the rows measure (they
    # follow the desktop'"'"'s font).
    xdotool key --window "$window" --delay 50 $(printf "Down %.0s" $(seq 11))
    sleep 0.5
    import -window root -crop "$crop" +repage "$1/$2calendar.png"
    xdotool mousemove --window "$window" $(( (WIDTH / SCALE - 14) * SCALE )) $(( 26 * SCALE )) click 1
    sleep 1
    import -window root -crop "$crop" +repage "$1/$2about.png"
    kill %2
' "$program" "$out" "$prefix"
echo "Wrote $out/${prefix}calendar.png and $out/${prefix}about.png"
[ -n "$WINDOWS" ] && exit 0

# A low-vision user's desktop: DejaVu Sans at 18 pt for every program, as qt6ct sets it.
config=$(mktemp -d)
trap 'rm -rf "$config"' EXIT
mkdir "$config/qt6ct"
printf '[Appearance]\nstyle=Fusion\n\n[Fonts]\ngeneral="DejaVu Sans,18,-1,5,50,0,0,0,0,0"\n' \
    >"$config/qt6ct/qt6ct.conf"
XDG_CONFIG_HOME=$config QT_QPA_PLATFORMTHEME=qt6ct xvfb-run -a -s "-screen 0 1280x720x24" bash -euo pipefail -c '
    XDG_CONFIG_HOME= openbox >/dev/null 2>&1 &
    sleep 1
    "$0" >/dev/null 2>&1 &
    window=$(xdotool search --sync --name "Тиверон на сентябрь 2011" | head -n 1)
    sleep 1
    eval "$(xdotool getwindowgeometry --shell "$window")"
    xdotool mousemove --window "$window" $(( WIDTH - 14 )) 26 click 1
    about=$(xdotool search --sync --name "О программе" | head -n 1)
    sleep 1
    eval "$(xdotool getwindowgeometry --shell "$about")"
    import -window root -crop "$((WIDTH + 2))x$((HEIGHT + 24))+$((X - 2))+$((Y - 40))" +repage "$1/about-large-font.png"
    kill %2
' "$program" "$out"
echo "Wrote $out/about-large-font.png"
