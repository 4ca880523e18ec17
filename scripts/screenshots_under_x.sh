#!/usr/bin/env bash
# Run by scripts/screenshots.sh on its own X server (xvfb-run): starts a window manager for frames
# and the program, and photographs its windows from the screen.
#   usage: screenshots_under_x.sh calendar <program> <out folder> <file prefix> <layout-facts.sh>
#            the calendar with day 12 selected, then with the About window open
#          screenshots_under_x.sh large-font <program> <out folder> <layout-facts.sh>
#            the About window alone (the desktop's font is set by the caller)
# SCALE is the screen's scale factor; WINDOWS, when not empty, runs the program under Wine.
set -euo pipefail
shot=$1
program=$2
out=$3

# crop_of <window>: ImageMagick's crop of the screen around the window and its frame.
crop_of()
{
    eval "$(xdotool getwindowgeometry --shell "$1")"
    echo "$((WIDTH + 2))x$((HEIGHT + 24))+$((X - 2))+$((Y - 40))"
}

case $shot in
calendar)
    prefix=$4
    # shellcheck source=/dev/null
    source "$5"
    openbox >/dev/null 2>&1 &
    sleep 1
    if [ -n "${WINDOWS:-}" ]; then
        wine "$program" >/dev/null 2>&1 &
    else
        "$program" >/dev/null 2>&1 &
    fi
    running=$!
    window=$(xdotool search --sync --name "$CALENDAR_TITLE" | head -n 1)
    sleep 1
    crop=$(crop_of "$window")
    eval "$(xdotool getwindowgeometry --shell "$window")"
    # The day list has the focus: day 12 is eleven rows down, whatever the rows measure (they
    # follow the desktop's font).
    mapfile -t downs < <(printf 'Down\n%.0s' {1..11})
    xdotool key --window "$window" --delay 50 "${downs[@]}"
    sleep 0.5
    import -window root -crop "$crop" +repage "$out/${prefix}calendar.png"
    xdotool mousemove --window "$window" $(((WIDTH / SCALE - 14) * SCALE)) $((26 * SCALE)) click 1
    sleep 1
    import -window root -crop "$crop" +repage "$out/${prefix}about.png"
    kill "$running"
    ;;
large-font)
    # shellcheck source=/dev/null
    source "$4"
    XDG_CONFIG_HOME='' openbox >/dev/null 2>&1 &
    sleep 1
    "$program" >/dev/null 2>&1 &
    running=$!
    window=$(xdotool search --sync --name "$CALENDAR_TITLE" | head -n 1)
    sleep 1
    eval "$(xdotool getwindowgeometry --shell "$window")"
    xdotool mousemove --window "$window" $((WIDTH - 14)) 26 click 1
    about=$(xdotool search --sync --name "$ABOUT_TITLE" | head -n 1)
    sleep 1
    import -window root -crop "$(crop_of "$about")" +repage "$out/about-large-font.png"
    kill "$running"
    ;;
*)
    echo "usage: $0 calendar|large-font ..." >&2
    exit 2
    ;;
esac
