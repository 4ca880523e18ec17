#!/usr/bin/env bash
# The two Windows packages as users get them, under Wine (scripts/windows.sh runs this last):
# - the zip holds one folder with the program, the DLLs it loads, qt.conf, the platform and style
#   plugins, Qt's Russian texts and the licences of all of them, and nothing of the tests; started
#   from that folder alone (no Qt on any path) the program shows its calendar and opens About;
# - the installer carries the program's name, version and maker in its version block, as
#   tiveron.exe does; asks for no elevation; refuses Windows 7; installs silently into the user's
#   own programs folder with a Start-menu entry «Тиверон» that describes the program (and no
#   desktop shortcut unless asked) and an entry in the list of installed programs with its size;
#   the installed program starts;
# - while the program runs, neither the installer nor the uninstaller changes anything: in silent
#   mode they end with exit code 2, and interactively they ask, Cancel leaving everything as it
#   was and Retry, once the program is closed, going on;
# - the uninstaller then removes all of it again.
# - the licences: Qt's notice names the patches packed beside it and, for a Windows Qt that
#   scripts/windows-qt.sh made, quotes every line of the Qt's record, the patches being exactly the
#   recorded ones;
#   usage: check_packages.sh <tiveron-*-win64.zip> <tiveron-*-win64-setup.exe> <the build's layout-facts.sh>
#          [<the Windows Qt built against>]
set -euo pipefail
here=$(dirname "${BASH_SOURCE[0]}")
source "$here/../support/lib/require_tools.sh"
require_tools wine:wine unzip:unzip xdotool:xdotool openbox:openbox wrestool:icoutils xmllint:libxml2-utils xvfb-run:xvfb \
    x86_64-w64-mingw32-windres:binutils-mingw-w64-x86-64 python3:python3
if [ -z "${DISPLAY:-}" ]; then
    exec xvfb-run -a -s "-screen 0 1280x800x24" bash "$0" "$@"
fi
source "$here/../support/lib/wine_session.sh"
zip=$(realpath "$1")
setup=$(realpath "$2")
qt_record=
if [ -n "${4:-}" ] && [ -f "$4/windows-qt-record.txt" ]; then
    qt_record=$(realpath "$4/windows-qt-record.txt")
fi
# shellcheck source=/dev/null
source "$3"
# Only the package's own folder may supply DLLs.
unset WINEPATH
begin_wine_desktop
windows_version win10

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
        fail_now "$2: the program printed warnings"
    fi
    program_log=
    echo "$2: the calendar and the About window come up"
}

# ---- The zip
unzip -q "$zip" -d "$work/zip"
folder=$work/zip/$(basename "$zip" .zip)
[ -d "$folder" ] || fail_now "the zip does not hold the folder $(basename "$zip" .zip)"
for file in tiveron.exe qt.conf Qt6Core.dll Qt6Gui.dll Qt6Widgets.dll Qt6UiTools.dll \
    libstdc++-6.dll libgcc_s_seh-1.dll libwinpthread-1.dll \
    plugins/platforms/qwindows.dll translations/qtbase_ru.qm; do
    [ -f "$folder/$file" ] || fail_now "the zip has no $file"
done
for file in Qt6Test.dll plugins/platforms/qoffscreen.dll; do
    [ ! -e "$folder/$file" ] || fail_now "the zip holds $file, which only the tests need"
done
# version_value <PE file> <key>: a value of its version block as windres writes it back in a
# resource script.
version_value()
{
    x86_64-w64-mingw32-windres -J coff -i "$1" -O rc | sed -nE "s/^ *VALUE \"$2\", (.*)$/\1/p" | head -n 1
}
# The Windows style, by its name before and from Qt 6.7 on (the Windows 11 look), and the one
# alone.
styles=$(cd "$folder/plugins/styles" 2>/dev/null && ls)
qt_minor=$(version_value "$folder/Qt6Core.dll" ProductVersion | sed -E 's/^"6\.([0-9]+)\..*/\1/')
[[ $qt_minor =~ ^[0-9]+$ ]] || fail_now "cannot read the Qt version of the zip's Qt6Core.dll"
style=qwindowsvistastyle.dll
[ "$qt_minor" -lt 7 ] || style=qmodernwindowsstyle.dll
[ "$styles" = "$style" ] || fail_now "the zip's plugins/styles holds \"$styles\", not $style alone (Qt 6.$qt_minor)"
grep -qF "plugins\\styles\\$style" "$folder/licenses/Qt.txt" || fail_now "licenses/Qt.txt does not name the style plugin $style"
echo "The zip ships the Windows style $style of Qt 6.$qt_minor, which Qt.txt names"

# check_licenses <folder> <what>: the licences of everything in the folder are in its licenses
# subfolder, Qt's notice naming the version of the Qt6Core.dll beside it.
licenses=(README.txt LICENSE.txt Qt.txt LGPL-3.0.txt GPL-3.0.txt libstdc++-libgcc.txt winpthreads.txt)
check_licenses()
{
    local file
    for file in "${licenses[@]}"; do
        [ -s "$1/licenses/$file" ] || fail_now "$2 has no licenses/$file"
    done
    grep -q 'MIT License' "$1/licenses/LICENSE.txt" || fail_now "$2: licenses/LICENSE.txt is not the program's licence"
    grep -q 'GNU LESSER GENERAL PUBLIC LICENSE' "$1/licenses/LGPL-3.0.txt" || fail_now "$2: no LGPL-3.0 text"
    grep -q 'GCC RUNTIME LIBRARY EXCEPTION' "$1/licenses/libstdc++-libgcc.txt" \
        || fail_now "$2: no GCC Runtime Library Exception"
    grep -q 'winpthreads' "$1/licenses/winpthreads.txt" || fail_now "$2: no winpthreads licence"
    local qt
    qt=$(version_value "$1/Qt6Core.dll" ProductVersion | sed -E 's/^"(.*)\.0"$/\1/')
    { grep -qF "version $qt," "$1/licenses/Qt.txt" && grep -q 'Source code' "$1/licenses/Qt.txt"; } \
        || fail_now "$2: licenses/Qt.txt does not name Qt $qt and its source"
    local patch line recorded packed
    while read -r patch; do
        [ -s "$1/licenses/$patch" ] || fail_now "$2: licenses/Qt.txt names $patch, which is not beside it"
    done < <(grep -oE '[A-Za-z0-9._-]+\.patch' "$1/licenses/Qt.txt" | sort -u)
    [ -n "$qt_record" ] || return 0
    while IFS= read -r line; do
        # The day an older record says its Qt was made is left out of the notice.
        case $line in '#'* | '' | 'made: '*) continue ;; esac
        grep -qF -- "$line" "$1/licenses/Qt.txt" || fail_now "$2: licenses/Qt.txt does not name the record's \"$line\""
    done <"$qt_record"
    recorded=$(sed -nE 's/^patch: ([^ ]+) sha256 ([0-9a-f]+)$/\2  \1/p' "$qt_record" | sort)
    packed=$(cd "$1/licenses" && find . -maxdepth 1 -name '*.patch' -printf '%f\n' | while read -r patch; do
        echo "$(sha256sum <"$patch" | cut -d' ' -f1)  $patch"
    done | sort)
    [ "$recorded" = "$packed" ] \
        || fail_now "$2: the patches in licenses are not the ones the Windows Qt's record names:" \
            "recorded: ${recorded:-none}; packed: ${packed:-none}"
}
check_licenses "$folder" "the zip"
run_program "$folder/tiveron.exe" "the unpacked zip"

# ---- The installer's version block: the program's name, version and maker
for key in ProductName ProductVersion CompanyName; do
    value=$(version_value "$setup" "$key")
    [ -n "$value" ] || fail_now "setup.exe has no $key in its version block"
    [ "$value" = "$(version_value "$folder/tiveron.exe" "$key")" ] \
        || fail_now "$key of setup.exe ($value) is not tiveron.exe's ($(version_value "$folder/tiveron.exe" "$key"))"
done
publisher=$(version_value "$folder/tiveron.exe" CompanyName | sed -E 's/^L?"(.*)"$/\1/')

# ---- The installer
manifest=$(wrestool -x --raw --type=24 "$setup")
level=$(xmllint --xpath "string(//*[local-name()='requestedExecutionLevel']/@level)" - <<<"$manifest")
[ "$level" = asInvoker ] || fail_now "the installer asks for '$level', not to run as the user (asInvoker)"

# Refused on Windows 7, which lacks functions Qt 6 calls, in a prefix of its own.
win7=$work/win7
WINEPREFIX=$win7 wineboot --init >/dev/null 2>&1
WINEPREFIX=$win7 windows_version win7
set +e
WINEPREFIX=$win7 wine "$setup" /S
status=$?
set -e
installed7=$(find "$win7/drive_c/users" -path '*/Programs/Тиверон' 2>/dev/null)
WINEPREFIX=$win7 wineserver -k || true
[ "$status" -eq 2 ] || fail_now "on Windows 7 the installer ended with $status, not 2"
[ -z "$installed7" ] || fail_now "on Windows 7 the installer installed into $installed7"
echo "The installer refuses Windows 7"

programs=$(unix_folder LOCALAPPDATA)/Programs
installed=$programs/Тиверон
start_menu="$(unix_folder APPDATA)/Microsoft/Windows/Start Menu/Programs"
key='HKCU\Software\Microsoft\Windows\CurrentVersion\Uninstall\org.example.Tiveron'
rm -rf "$installed"

wine "$setup" /S
[ -f "$installed/tiveron.exe" ] || fail_now "the installer put no tiveron.exe into $installed"
[ -f "$installed/plugins/platforms/qwindows.dll" ] || fail_now "the installer left out the platform plugin"
[ -f "$installed/Uninstall.exe" ] || fail_now "no uninstaller in $installed"
[ -f "$start_menu/Тиверон.lnk" ] || fail_now "no Start-menu entry Тиверон.lnk in $start_menu"
registry=$(wine reg query "$key" 2>/dev/null | tr -d '\r') || fail_now "no entry $key"
for value in DisplayName DisplayVersion UninstallString DisplayIcon; do
    grep -q "$value" <<<"$registry" || fail_now "the entry in the installed programs has no $value: $registry"
done
grep -qE "^ *Publisher +REG_SZ +$publisher\$" <<<"$registry" \
    || fail_now "the entry's Publisher is not tiveron.exe's CompanyName, $publisher: $registry"
# EstimatedSize is in KiB, about what the folder takes.
size=$(sed -nE 's/^ *EstimatedSize +REG_DWORD +(0x[0-9a-f]+)$/\1/p' <<<"$registry")
[ -n "$size" ] || fail_now "the entry has no EstimatedSize: $registry"
folder_size=$(du -sk --apparent-size "$installed" | cut -f1)
{ [ $((size * 10)) -ge $((folder_size * 9)) ] && [ $((size * 10)) -le $((folder_size * 11)) ]; } \
    || fail_now "EstimatedSize $((size)) KiB, but the folder holds $folder_size KiB"
check_licenses "$installed" "the installed folder"
# describes_program <.lnk>: the shortcut's description, its tooltip, is the program's one line,
# the project's description (UTF-16 inside the .lnk).
describes_program()
{
    python3 -c 'import sys; sys.exit(sys.argv[2].encode("utf-16-le") not in open(sys.argv[1], "rb").read())' \
        "$1" "Лунный календарь садовода на сентябрь 2011"
}
describes_program "$start_menu/Тиверон.lnk" || fail_now "the Start-menu entry does not describe the program"
desktop=$(unix_folder USERPROFILE)/Desktop
[ ! -e "$desktop/Тиверон.lnk" ] || fail_now "a desktop shortcut nobody asked for"
run_program "$installed/tiveron.exe" "the installed program"

# ---- With the program running
# state: every file of the installation with its size and time, the shortcut and the entry.
state()
{
    (cd "$installed" 2>/dev/null && find . -printf '%p %s %T@\n' | sort) || echo "no $installed"
    ls "$start_menu" || true
    # A query can fail now and then while Wine is busy; "no entry" only if it keeps failing.
    local entry
    for _ in 1 2 3; do
        entry=$(wine reg query "$key" 2>/dev/null) && break
        entry="no entry"
        sleep 0.5
    done
    tr -d '\r' <<<"$entry"
}
before=$(state)
start_program "$installed/tiveron.exe"
find_window "$CALENDAR_TITLE" 90 >/dev/null || fail_now "the installed program did not start"
# expect_stopped <what> <command>...: the command ends with 2 and changes nothing.
expect_stopped()
{
    local what=$1 status
    shift
    set +e
    "$@"
    status=$?
    set -e
    [ "$status" -eq 2 ] || fail_now "$what while the program runs ended with $status, not 2"
    [ "$(state)" = "$before" ] || fail_now "$what while the program runs changed the installation: $(diff <(echo "$before") <(state))"
}
expect_stopped "a silent reinstall" wine "$setup" /S
# In place (_?=), so that the exit code is the uninstaller's own, not that of the copy it starts.
expect_stopped "a silent uninstall" wine "$installed/Uninstall.exe" /S "_?=$(winepath -w "$installed")"

# Interactively the installer asks; Escape is Cancel.
wine "$setup" >/dev/null 2>&1 &
setup_run=$!
pids+=("$setup_run")
box=$(find_window "Установка Тиверон .*" 60) || fail_now "the installer did not ask to close the program"
sleep 1
xdotool windowactivate --sync "$box" 2>/dev/null || true
xdotool key Escape
set +e
wait "$setup_run"
status=$?
set -e
[ "$status" -eq 2 ] || fail_now "Cancel in the installer's question ended it with $status, not 2"
[ "$(state)" = "$before" ] || fail_now "Cancel in the installer's question changed the installation"
echo "While the program runs, the installer and the uninstaller change nothing"

# Asked again, the user closes the program and answers Retry (Enter): the installer goes on, and
# its pages, answered by keys, install it again, this time with the desktop shortcut the last page
# offers (unticked) and without starting the program.
wine "$setup" >/dev/null 2>&1 &
setup_run=$!
pids+=("$setup_run")
box=$(find_window "Установка Тиверон .*" 60) || fail_now "the installer did not ask to close the program"
kill "$program" 2>/dev/null || true
wait "$program" 2>/dev/null || true
program_log=
sleep 1
xdotool windowactivate --sync "$box" 2>/dev/null || true
xdotool key Return
page=$(wait_until 20 visible_window "^Установка Тиверон .*" "$box") \
    || fail_now "after Retry with the program closed the installer did not go on"
sleep 1
xdotool windowactivate --sync "$page" 2>/dev/null || true
# Welcome, licence (accept), folder (install).
xdotool key Return Return Return
# The files are written once the state has changed and holds still for a second.
installed_and_still()
{
    local now
    now=$(state)
    sleep 1
    [ "$now" != "$before" ] && [ "$now" = "$(state)" ]
}
wait_until 60 installed_and_still || [ "$(state)" != "$before" ] || fail_now "the installer's pages did not install"
sleep 1
# The last page: untick "run", tick the desktop shortcut, finish.
xdotool key space Tab space Return
set +e
ended() { ! kill -0 "$1" 2>/dev/null; }
wait_until 30 ended "$setup_run" || true
wait "$setup_run"
status=$?
set -e
[ "$status" -eq 0 ] || fail_now "the installer driven through its pages ended with $status"
[ -f "$desktop/Тиверон.lnk" ] || fail_now "no desktop shortcut though the last page asked for one"
describes_program "$desktop/Тиверон.lnk" || fail_now "the desktop shortcut does not describe the program"
echo "Retry once the program is closed goes on; the pages install it with a desktop shortcut"

wine "$installed/Uninstall.exe" /S
# The uninstaller goes on from a copy of itself and removes its own folder last.
wait_until 30 test ! -e "$installed" || true
[ ! -e "$installed" ] || fail_now "the uninstaller left $installed: $(ls -R "$installed")"
[ ! -e "$start_menu/Тиверон.lnk" ] || fail_now "the uninstaller left the Start-menu entry"
[ ! -e "$desktop/Тиверон.lnk" ] || fail_now "the uninstaller left the desktop shortcut"
! wine reg query "$key" >/dev/null 2>&1 || fail_now "the uninstaller left $key"
echo "The installer installs for the user alone, with a Start-menu entry, and uninstalls completely"
