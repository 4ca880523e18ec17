#!/usr/bin/env bash
# The Windows program, cross-built and tested on Debian in one command:
#   bash scripts/windows.sh
# installs what is missing (mingw-w64, Wine, Xvfb, NSIS, ...), takes the Windows build of Qt 6 that
# scripts/windows-qt.sh makes from Debian's source of the host's Qt (making it the first time, about
# an hour; doc/windows.md says which ready one it takes instead, TIVERON_WINDOWS_QT), cross-builds a
# Release with the tests, runs them under Wine through CTest, checks the executable's resources and
# writes
#   build/windows/tiveron-<version>-win64.zip         the portable folder
#   build/windows/tiveron-<version>-win64-setup.exe   the per-user installer
# and checks both under Wine. Extra arguments go to CMake.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
root=$PWD
source scripts/packages.sh
WINDOWS_PACKAGES=(
    cmake ninja-build qt6-base-dev qt6-base-dev-tools qt6-tools-dev qt6-tools-dev-tools
    g++-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64 xz-utils
    wine wine64 xvfb xauth xdotool openbox fonts-dejavu-core
    nsis unzip icoutils libxml2-utils binutils-mingw-w64-i686 imagemagick python3
    # The licence texts packed with the program: base-files (GPL-3, LGPL-3), the compiler's runtime
    # and winpthreads (their Debian copyright files).
    base-files gcc-mingw-w64-x86-64-posix-runtime mingw-w64-x86-64-dev
    # Host-side tests: the site-address checks configure the project natively (g++), the resource
    # check runs the C preprocessor (cpp, with g++).
    g++
    # scripts/windows-qt.sh: Debian's source of the host's Qt, unpacked and patched; Qt's Russian
    # texts.
    dpkg-dev patch qt6-translations-l10n
)
install_packages "${WINDOWS_PACKAGES[@]}"

out=$root/build/windows
build=$out/build
mkdir -p "$out"
started=$SECONDS
step() { printf '\n== %s (%ds)\n' "$1" $((SECONDS - started)); }

step "Windows Qt"
# ready_qt <a Windows Qt's tarball, the folder holding one, or an unpacked Windows Qt>: prints the
# unpacked folder (a tarball is unpacked into build/windows/sdk, once).
ready_qt()
{
    local source=$1 tarball tarballs sums stamp
    if [ -f "$source/bin/Qt6Core.dll" ] && [ -f "$source/lib/cmake/Qt6/Qt6Config.cmake" ]; then
        realpath "$source"
        return
    fi
    if [ -d "$source" ]; then
        tarballs=("$source"/qt6-*-win64-mingw.tar.xz)
        [ -f "${tarballs[0]}" ] || { echo "No Windows Qt in $source" >&2; return 1; }
        tarball=${tarballs[0]}
    else
        tarball=$source
    fi
    [ -f "$tarball" ] || { echo "No Windows Qt at $tarball" >&2; return 1; }
    sums=$(dirname "$tarball")/SHA256SUMS
    if [ -f "$sums" ]; then
        (cd "$(dirname "$tarball")" && grep " $(basename "$tarball")\$" SHA256SUMS | sha256sum --check --quiet) || return 1
    fi
    stamp=$(sha256sum <"$tarball" | cut -d' ' -f1)
    if [ "$(cat "$out/sdk/stamp" 2>/dev/null)" != "$stamp" ]; then
        rm -rf "$out/sdk"
        mkdir -p "$out/sdk"
        tar -xJf "$tarball" -C "$out/sdk"
        echo "$stamp" >"$out/sdk/stamp"
    fi
    realpath "$out/sdk/$(basename "$tarball" .tar.xz)"
}
# The Windows Qt must be the host's Qt version: the host's moc, rcc and uic build the program.
# qt_version <folder of Qt6Core's CMake package>
qt_version()
{
    cat "$1"/Qt6CoreConfigVersion*.cmake 2>/dev/null | sed -nE 's/^set\(PACKAGE_VERSION "([0-9.]+)"\).*/\1/p' | head -n 1
}
host_qt=$(qt_version "$(dirname "$(realpath /usr/lib/*/cmake/Qt6Core/Qt6CoreConfig.cmake | head -n 1)")")
# A ready Windows Qt is used when TIVERON_WINDOWS_QT names it, or in CI the one beside the
# repository (../shared/windows-qt: made before scripts/windows-qt.sh, without a record); else one
# that scripts/windows-qt.sh made for this host before; else it makes one.
shared_qt=$root/../shared/windows-qt
sdk=
if [ -n "${TIVERON_WINDOWS_QT:-}" ]; then
    sdk=$(ready_qt "$TIVERON_WINDOWS_QT") || { echo "(TIVERON_WINDOWS_QT)" >&2; exit 1; }
else
    sdk=$(bash scripts/windows-qt.sh --find)
    [ -z "$sdk" ] || echo "The Windows Qt that scripts/windows-qt.sh made for this host before:"
    if [ -z "$sdk" ] && [ "${CI:-}" = true ] && [ -e "$shared_qt" ]; then
        sdk=$(ready_qt "$shared_qt")
    fi
fi
if [ -n "$sdk" ]; then
    record=$sdk/windows-qt-record.txt
    if [ -f "$record" ]; then
        if ! differences=$(bash scripts/windows-qt.sh --check "$record"); then
            echo "The Windows Qt in $sdk is not what this host makes (its record differs):"
            printf '  %s\n' "${differences//$'\n'/$'\n  '}"
            echo "Not building with it: making the Windows Qt for this host instead."
            sdk=
        fi
    else
        version=$(qt_version "$sdk/lib/cmake/Qt6Core")
        if [ "$version" != "$host_qt" ]; then
            echo "The Windows Qt in $sdk is Qt $version, the host's Qt (moc, rcc, uic) is $host_qt: they must be the same" >&2
            exit 1
        fi
        echo "Windows Qt $version in $sdk: unrecorded (it has no windows-qt-record.txt saying what it was made from)"
    fi
fi
if [ -z "$sdk" ]; then
    if [ -e "$shared_qt" ] && [ -z "${TIVERON_WINDOWS_QT:-}" ] && [ "${CI:-}" != true ]; then
        echo "Not using the unrecorded Windows Qt in $(realpath "$shared_qt") (TIVERON_WINDOWS_QT=$(realpath "$shared_qt") would)"
    fi
    sdk=$(bash scripts/windows-qt.sh --find)
    if [ -n "$sdk" ]; then
        echo "The Windows Qt that scripts/windows-qt.sh made for this host before:"
    else
        echo "Making the Windows Qt from Debian's source of the host's Qt $host_qt: once for this host, some"
        echo "15 minutes on 2 idle cores, up to an hour on busy ones; interrupted, the next run goes on"
        echo "from where it stopped."
        sdk=$(bash scripts/windows-qt.sh | tail -n 1)
    fi
fi
[ -f "$sdk/bin/Qt6Core.dll" ] || { echo "No bin/Qt6Core.dll in $sdk" >&2; exit 1; }
echo "$sdk"

step "Configure and build"
cmake -S . -B "$build" -G Ninja \
    -DCMAKE_TOOLCHAIN_FILE="$root/cmake/windows/mingw-w64-toolchain.cmake" \
    -DTIVERON_WINDOWS_QT_PREFIX="$sdk" \
    -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=ON -DTIVERON_BENCHMARKS=OFF -DTIVERON_WERROR=ON \
    "-DCMAKE_CROSSCOMPILING_EMULATOR=$root/tests/system/wine_run.sh;$sdk/bin" \
    "$@"
cmake --build "$build"

# One X server and one Wine server for everything below: Wine needs a display even for the
# offscreen platform, and a Wine server kept running spares each test starting one.
export WINEPREFIX=$out/wineprefix WINEDEBUG=-all WINEDLLOVERRIDES=winemenubuilder.exe=d
: > "$out/display"
Xvfb -displayfd 3 -screen 0 1280x800x24 -nolisten tcp 3>"$out/display" >/dev/null 2>&1 &
xvfb=$!
cleanup() { wineserver -k 2>/dev/null || true; kill "$xvfb" 2>/dev/null || true; }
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

step "Tests under Wine"
bash scripts/run-ctest.sh --test-dir "$build" --output-on-failure --timeout 300 -j2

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

step "The packages under Wine"
bash tests/packaging/check_packages.sh "$zip" "$setup" "$build/layout-facts.sh" "$sdk"

step "Done"
ls -l "$zip" "$setup"
