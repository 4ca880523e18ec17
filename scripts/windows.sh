#!/usr/bin/env bash
# The Windows program, cross-built and tested on Debian in one command:
#   bash scripts/windows.sh
# installs what is missing (mingw-w64, Wine, Xvfb, NSIS, ...), takes the Windows build of Qt 6 that
# scripts/windows-qt.sh makes from Debian's source of the host's Qt (a ready one, or making it the
# first time; scripts/windows-qt.sh --choose says which, doc/windows.md explains), cross-builds a
# Release with the tests, runs them under Wine through CTest, checks the executable's resources and
# writes
#   build/windows/tiveron-<version>-win64.zip         the portable folder
#   build/windows/tiveron-<version>-win64-setup.exe   the per-user installer
# and checks both under Wine. Extra arguments go to CMake.
#   bash scripts/windows.sh --packages-only
# builds and packs the same, without the tests under Wine (scripts/check-reproducible.sh).
# The same commit gives the same packages, byte for byte, wherever and whenever it is built
# (doc/windows.md): the build's only date is SOURCE_DATE_EPOCH (scripts/source-date.sh), files are
# written under umask 022, and the zip's entries are put in name order with UTC times.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
root=$PWD
packages_only=false
if [ "${1:-}" = --packages-only ]; then
    packages_only=true
    shift
fi
umask 022
source scripts/packages.sh
WINDOWS_PACKAGES=(
    cmake ninja-build qt6-base-dev qt6-base-dev-tools qt6-tools-dev qt6-tools-dev-tools
    g++-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64 xz-utils
    wine wine64 xvfb xauth xdotool openbox fonts-dejavu-core
    nsis unzip icoutils libxml2-utils binutils-mingw-w64-i686 imagemagick python3
    # The licence texts packed with the program: base-files (GPL-3, LGPL-3), the compiler's runtime
    # and winpthreads (their Debian copyright files).
    base-files gcc-mingw-w64-x86-64-posix-runtime mingw-w64-x86-64-dev
    # Host-side tests: the site-address checks configure the project natively, with what a native
    # build needs (Qt's private headers among it: a fresh Debian 13 chroot has none), the resource
    # check runs the C preprocessor (cpp, with g++).
    "${BUILD_PACKAGES[@]}"
    # scripts/windows-qt.sh: Debian's source of the host's Qt, unpacked and patched; Qt's Russian
    # texts.
    dpkg-dev patch qt6-translations-l10n
    # The commit's date, the build's (scripts/source-date.sh).
    git
)
install_packages "${WINDOWS_PACKAGES[@]}"
source scripts/source-date.sh

out=$root/build/windows
build=$out/build
mkdir -p "$out"
started=$SECONDS
step() { printf '\n== %s (%ds)\n' "$1" $((SECONDS - started)); }

step "Windows Qt"
# Which one, and why, is decided in one place: scripts/windows-qt.sh --choose (a tarball is
# unpacked into build/windows/sdk).
sdk=$(bash scripts/windows-qt.sh --choose "$out/sdk")
[ -f "$sdk/bin/Qt6Core.dll" ] || { echo "No bin/Qt6Core.dll in $sdk" >&2; exit 1; }

step "Configure and build"
# The Windows Qt inside the build folder (hard links, or a copy on another file system), where
# CMake names its files by relative paths: ld orders an executable's imported DLLs by the paths of
# the import libraries (it sorts .idata by archive name; binutils 2.40), so tiveron.exe's import
# table would depend on where the Qt is, and Qt's CMake files resolve symbolic links. It can go
# once two builds with the Qt in folders on either side of /usr in name order give the same
# tiveron.exe without it.
mkdir -p "$build"
rm -rf "$build/windows-qt"
cp -al "$sdk" "$build/windows-qt" 2>/dev/null || cp -a "$sdk" "$build/windows-qt"
# (-U: where an earlier run found Qt's packages is forgotten, as the Qt may be another now.)
cmake -S . -B "$build" -G Ninja -U 'Qt6*_DIR' \
    -DCMAKE_TOOLCHAIN_FILE="$root/cmake/windows/mingw-w64-toolchain.cmake" \
    -DTIVERON_WINDOWS_QT_PREFIX="$build/windows-qt" \
    -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=ON -DTIVERON_BENCHMARKS=OFF -DTIVERON_WERROR=ON \
    "-DCMAKE_CROSSCOMPILING_EMULATOR=$root/tests/system/wine_run.sh;$sdk/bin" \
    "$@"
# rcc writes SOURCE_DATE_EPOCH into the program as each resource's time, but ninja does not run it
# again when only the date has changed: at another commit the resources are generated anew.
if [ "$(cat "$build/source-date" 2>/dev/null)" != "$SOURCE_DATE_EPOCH" ]; then
    find "$build" -path '*/.rcc/qrc_*.cpp' -delete
    echo "$SOURCE_DATE_EPOCH" >"$build/source-date"
fi
cmake --build "$build"

# One X server and one Wine server for everything below: Wine needs a display even for the
# offscreen platform, and a Wine server kept running spares each test starting one.
export WINEPREFIX=$out/wineprefix WINEDEBUG=-all WINEDLLOVERRIDES=winemenubuilder.exe=d
start_wine()
{
    : >"$out/display"
    Xvfb -displayfd 3 -screen 0 1280x800x24 -nolisten tcp 3>"$out/display" >/dev/null 2>&1 &
    xvfb=$!
    trap cleanup EXIT
    for _ in $(seq 100); do [ -s "$out/display" ] && break; sleep 0.1; done
    [ -s "$out/display" ] || { echo "Xvfb did not start" >&2; exit 1; }
    DISPLAY=:$(head -n 1 "$out/display")
    export DISPLAY
    step "Wine prefix"
    mkdir -p "$WINEPREFIX"
    wineserver -p
    wineboot --init >/dev/null 2>&1
    # Qt 6 and the installer need Windows 10 or later; Debian's Wine reports Windows 7 by default.
    winecfg -v win10 >/dev/null 2>&1
}
cleanup() { wineserver -k 2>/dev/null || true; kill "$xvfb" 2>/dev/null || true; }
if [ "$packages_only" = false ]; then
    start_wine
    step "Tests under Wine"
    bash scripts/run-ctest.sh --test-dir "$build" --output-on-failure --timeout 300 -j2
fi

step "Packages"
rm -rf "$out/cpack"
cpack --config "$build/CPackConfig.cmake" -B "$out/cpack"
# The packages' names, with the version in them, as the build wrote them.
# shellcheck source=/dev/null
source "$build/windows-packages.sh"
zip=$out/$WINDOWS_ZIP
setup=$out/$WINDOWS_SETUP
mv "$out/cpack/$(basename "$zip")" "$zip"
mv "$out/cpack/$(basename "$setup")" "$setup"
# The zip's entries in name order, at the build's date in UTC (cpack writes the builder's local
# time, without a zone, and lists them in the order the file system reads the folder).
python3 scripts/reproducible-zip.py "$zip" "$SOURCE_DATE_EPOCH"

if [ "$packages_only" = false ]; then
    step "The packages under Wine"
    bash tests/packaging/check_packages.sh "$zip" "$setup" "$build/layout-facts.sh" "$sdk"
fi

step "Done"
ls -l "$zip" "$setup"
