#!/usr/bin/env bash
# Runs one Windows executable under Wine for CTest (CMAKE_CROSSCOMPILING_EMULATOR; see
# scripts/windows.sh) and returns its exit code.
#   usage: wine_run.sh <Windows Qt bin folder> <program.exe> [arguments...]
# - Wine hands only WINE-prefixed variables of Qt's to the Windows process, as QT_x: each QT_x is
#   passed on as WINEQT_x.
# - The offscreen platform on Windows reads fonts from a folder (QT_QPA_FONTDIR), not fontconfig.
# - Wine needs an X display even for offscreen; without DISPLAY the run goes through xvfb-run.
# - A Qt Test executable's console output does not reach a pipe through Wine, so it writes its
#   log to a file (-o file,txt), printed afterwards.
set -uo pipefail
if [ -z "${DISPLAY:-}" ]; then
    exec xvfb-run -a -s "-screen 0 1280x800x24" "$0" "$@"
fi
qt_bin=$1
exe=$2
shift 2

source "$(dirname "${BASH_SOURCE[0]}")/../support/lib/wine_session.sh"
WINEPATH=$(winpath "$qt_bin")
export WINEPATH
: "${QT_QPA_FONTDIR:=/usr/share/fonts/truetype/dejavu}"
QT_QPA_FONTDIR=$(winpath "$QT_QPA_FONTDIR")
export QT_QPA_FONTDIR
while IFS='=' read -r name _; do
    case $name in QT_*) export "WINE$name=${!name}" ;; esac
done < <(env)

case $(basename "$exe") in
tst_*)
    log=$(mktemp --suffix=.txt)
    wine "$exe" "$@" -o "$(winpath "$log"),txt"
    rc=$?
    if [ -s "$log" ]; then
        cat "$log"
    else
        # Wine, or the program before Qt Test began, ended without a word.
        echo "$(basename "$exe"): no test log; wine exited with $rc" >&2
    fi
    rm -f "$log"
    exit $rc ;;
*)
    exec wine "$exe" "$@" ;;
esac
