#!/usr/bin/env bash
# Regenerates the screenshots of the README and doc/: the calendar with day 12 selected, then the
# same with the About window open, and the About window on a desktop whose font is 18 pt (set
# with qt6ct). Runs the built program under Xvfb with a small window manager for frames.
#   usage: scripts/screenshots.sh [path/to/tiveron]   (default: build/dev/src/app/tiveron)
# Given the Windows program (a tiveron.exe, e.g. from the unpacked zip of scripts/windows.sh), it
# runs under Wine and writes doc/windows-calendar.png and doc/windows-about.png instead.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
source scripts/packages.sh
install_packages xvfb xauth xdotool imagemagick openbox fonts-dejavu-core qt6ct

program=$(realpath "${1:-build/dev/src/app/tiveron}")
out=$(realpath doc)
# The windows' titles as the build read them from the layouts: from the program's own build folder,
# or else (a Windows program unpacked from its zip) from a build of this tree.
facts=
for folder in "$(dirname "$program")" build/dev build/windows/build; do
    while [ ! -f "$folder/layout-facts.sh" ] && [ "$folder" != / ] && [ "$folder" != . ]; do
        folder=$(dirname "$folder")
    done
    [ ! -f "$folder/layout-facts.sh" ] || { facts=$(realpath "$folder/layout-facts.sh"); break; }
done
[ -n "$facts" ] || { echo "No layout-facts.sh in a build folder: build the program first" >&2; exit 1; }
export SCALE=${QT_SCALE_FACTOR:-1}
export WINDOWS=
prefix=
case $program in
*.exe)
    install_packages wine wine64 fonts-liberation2
    WINDOWS=1
    prefix=windows-
    # A prefix of its own: the font replacement below is for the pictures, not for the tests.
    export WINEPREFIX=${WINEPREFIX:-$PWD/build/windows/screenshots-prefix} WINEDEBUG=-all \
        WINEDLLOVERRIDES=winemenubuilder.exe=d
    # Qt takes the Windows dialog font, which Wine names Tahoma (or MS Shell Dlg). Debian's Wine
    # keeps its own Tahoma in fonts-wine, which is not installed here; without it Wine falls back
    # to a serif face (seen with Debian 12's Wine 8.0, although fontconfig answers a sans face for
    # Tahoma), which no Windows shows. Liberation Sans stands in for it in the pictures: a sans
    # face about as wide as Tahoma (DejaVu Sans is wider, and the texts wrap where Windows' do
    # not). It can go once /usr/share/wine/fonts/tahoma.ttf is there (fonts-wine installed) or
    # the pictures show a sans face without it.
    wineboot --init >/dev/null 2>&1
    for face in Tahoma "MS Shell Dlg" "MS Shell Dlg 2"; do
        wine reg add 'HKCU\Software\Wine\Fonts\Replacements' /v "$face" /d "Liberation Sans" /f >/dev/null 2>&1
    done
    ;;
esac

xvfb-run -a -s "-screen 0 1280x720x24" \
    bash scripts/screenshots_under_x.sh calendar "$program" "$out" "$prefix" "$facts"
echo "Wrote $out/${prefix}calendar.png and $out/${prefix}about.png"
[ -n "$WINDOWS" ] && exit 0

# A low-vision user's desktop: DejaVu Sans at 18 pt for every program, as qt6ct sets it.
config=$(mktemp -d)
trap 'rm -rf "$config"' EXIT
mkdir "$config/qt6ct"
printf '[Appearance]\nstyle=Fusion\n\n[Fonts]\ngeneral="DejaVu Sans,18,-1,5,50,0,0,0,0,0"\n' \
    >"$config/qt6ct/qt6ct.conf"
XDG_CONFIG_HOME=$config QT_QPA_PLATFORMTHEME=qt6ct xvfb-run -a -s "-screen 0 1280x720x24" \
    bash scripts/screenshots_under_x.sh large-font "$program" "$out" "$facts"
echo "Wrote $out/about-large-font.png"
