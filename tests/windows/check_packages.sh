#!/usr/bin/env bash
# The two Windows packages as users get them, under Wine (scripts/windows.sh runs this last):
# - the zip holds one folder with the program, the DLLs it loads, qt.conf, the platform and style
#   plugins and Qt's Russian texts, and nothing of the tests; started from that folder alone (no
#   Qt on any path) the program shows its calendar and opens About;
# - the installer asks for no elevation, installs silently into the user's own programs folder
#   with a Start-menu entry «Тиверон» and an entry in the list of installed programs; the
#   installed program starts; the uninstaller removes all of it again.
#   usage: check_packages.sh <tiveron-*-win64.zip> <tiveron-*-win64-setup.exe>
set -euo pipefail
here=$(dirname "${BASH_SOURCE[0]}")
source "$here/../lib/require_tools.sh"
require_tools wine:wine unzip:unzip xdotool:xdotool openbox:openbox wrestool:icoutils xmllint:libxml2-utils xvfb-run:xvfb
if [ -z "${DISPLAY:-}" ]; then
    exec xvfb-run -a -s "-screen 0 1280x800x24" bash "$0" "$@"
fi
source "$here/wine_session.sh"
zip=$(realpath "$1")
setup=$(realpath "$2")
# Only the package's own folder may supply DLLs.
unset WINEPATH
begin_wine_desktop

unix_folder() { winepath -u "$(wine cmd /c echo "%$1%" 2>/dev/null | tr -d '\r')" 2>/dev/null; }

# run_program <exe> <what>: the calendar comes up, "?" opens About, then the program is ended.
run_program()
{
    start_program "$1"
    open_about "$2"
    kill "$program" 2>/dev/null || true
    wait "$program" 2>/dev/null || true
    # Qt says nothing at start-up: no missing plugin, no DPI awareness at odds with the manifest.
    if grep -v -e 'wine32 is missing' -e 'multiarch needs' -e 'execute "dpkg' -e 'apt-get install wine32' \
        "$program_log" | grep -q .; then
        fail "$2: the program printed warnings"
    fi
    program_log=
    echo "$2: the calendar and the About window come up"
}

# ---- The zip
unzip -q "$zip" -d "$work/zip"
folder=$work/zip/$(basename "$zip" .zip)
[ -d "$folder" ] || fail "the zip does not hold the folder $(basename "$zip" .zip)"
for file in tiveron.exe qt.conf Qt6Core.dll Qt6Gui.dll Qt6Widgets.dll Qt6UiTools.dll \
    libstdc++-6.dll libgcc_s_seh-1.dll libwinpthread-1.dll \
    plugins/platforms/qwindows.dll plugins/styles/qwindowsvistastyle.dll translations/qtbase_ru.qm; do
    [ -f "$folder/$file" ] || fail "the zip has no $file"
done
for file in Qt6Test.dll plugins/platforms/qoffscreen.dll; do
    [ ! -e "$folder/$file" ] || fail "the zip holds $file, which only the tests need"
done
run_program "$folder/tiveron.exe" "the unpacked zip"

# ---- The installer
manifest=$(wrestool -x --raw --type=24 "$setup")
level=$(xmllint --xpath "string(//*[local-name()='requestedExecutionLevel']/@level)" - <<<"$manifest")
[ "$level" = asInvoker ] || fail "the installer asks for '$level', not to run as the user (asInvoker)"

programs=$(unix_folder LOCALAPPDATA)/Programs
installed=$programs/Тиверон
start_menu="$(unix_folder APPDATA)/Microsoft/Windows/Start Menu/Programs"
key='HKCU\Software\Microsoft\Windows\CurrentVersion\Uninstall\org.example.Tiveron'
rm -rf "$installed"

wine "$setup" /S
[ -f "$installed/tiveron.exe" ] || fail "the installer put no tiveron.exe into $installed"
[ -f "$installed/plugins/platforms/qwindows.dll" ] || fail "the installer left out the platform plugin"
[ -f "$installed/Uninstall.exe" ] || fail "no uninstaller in $installed"
[ -f "$start_menu/Тиверон.lnk" ] || fail "no Start-menu entry Тиверон.lnk in $start_menu"
registry=$(wine reg query "$key" 2>/dev/null | tr -d '\r') || fail "no entry $key"
for value in DisplayName DisplayVersion UninstallString DisplayIcon; do
    grep -q "$value" <<<"$registry" || fail "the entry in the installed programs has no $value: $registry"
done
run_program "$installed/tiveron.exe" "the installed program"

wine "$installed/Uninstall.exe" /S
# The uninstaller goes on from a copy of itself and removes its own folder last.
for _ in $(seq 150); do [ -e "$installed" ] || break; sleep 0.2; done
[ ! -e "$installed" ] || fail "the uninstaller left $installed: $(ls -R "$installed")"
[ ! -e "$start_menu/Тиверон.lnk" ] || fail "the uninstaller left the Start-menu entry"
! wine reg query "$key" >/dev/null 2>&1 || fail "the uninstaller left $key"
echo "The installer installs for the user alone, with a Start-menu entry, and uninstalls completely"
