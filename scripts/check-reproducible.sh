#!/usr/bin/env bash
# Whether the release's files come out the same, byte for byte, from the same commit: makes them a
# second time, in a clone of the commit in another folder, under another umask (002), time zone
# (Pacific/Kiritimati, UTC+14), locale (ru_RU.UTF-8), host name and clock (two days ahead, with
# faketime), and compares them with the ones made here. It fails when any file differs.
#   bash scripts/check-reproducible.sh windows
#       the source tarball and the Windows packages (scripts/windows.sh --packages-only: built and
#       packed, not tested again), against build/windows's, which scripts/windows.sh made before,
#       and a source tarball made now under this shell's settings; CI runs it after
#       scripts/windows.sh on Debian 12 and 13.
#   bash scripts/check-reproducible.sh debian <folder>
#       the Debian packages (scripts/package.sh, without the tests: DEB_BUILD_OPTIONS=nocheck, which
#       builds none either), against the .deb files in the folder, which scripts/package.sh made
#       before (tests/packaging/check_debian_build.sh).
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
root=$PWD
source scripts/packages.sh
install_packages git xz-utils faketime locales python3

usage() { echo "usage: $0 windows | debian <folder with the .deb files>" >&2; exit 2; }
kind=${1:-}
case $kind in
windows) [ $# -eq 1 ] || usage ;;
debian) [ $# -eq 2 ] || usage ;;
*) usage ;;
esac

# The files here were made from the work tree, the second ones will be from the commit.
if [ -n "$(git status --porcelain --untracked-files=no)" ]; then
    echo "The work tree has uncommitted changes: commit them first, the second build is of the commit" >&2
    exit 1
fi

work=$(mktemp -d /tmp/tiveron-reproducible.XXXXXX)
trap 'rm -rf --one-file-system "$work"' EXIT
started=$SECONDS
first=()
second=()
case $kind in
windows)
    packages=build/windows/build/windows-packages.sh
    [ -f "$packages" ] || { echo "No Windows packages here: run scripts/windows.sh first" >&2; exit 1; }
    # shellcheck source=/dev/null
    source "$packages"
    first=("$(bash scripts/source-tarball.sh "$work/first")" "$root/build/windows/$WINDOWS_ZIP"
        "$root/build/windows/$WINDOWS_SETUP")
    # shellcheck disable=SC2016 # the second build's shell expands them
    again=('bash scripts/source-tarball.sh "$1" >/dev/null && bash scripts/windows.sh --packages-only')
    ;;
debian)
    mapfile -t first < <(find "$(realpath "$2")" -maxdepth 1 -name '*.deb' | sort)
    [ ${#first[@]} -gt 0 ] || { echo "No .deb in $2: run scripts/package.sh first" >&2; exit 1; }
    # shellcheck disable=SC2016 # the second build's shell expands them
    again=('DEB_BUILD_OPTIONS="nocheck parallel=$(nproc)" bash scripts/package.sh --output "$1" >/dev/null')
    ;;
esac
for file in "${first[@]}"; do
    [ -f "$file" ] || { echo "No $file: make it first" >&2; exit 1; }
done

# The clone sits in a folder of another name and depth, beside the same ../shared (whose ready
# Windows Qt the first build may have taken).
clone=$work/another/builder/tiveron-second
mkdir -p "$(dirname "$clone")"
git clone -q --no-local "$root" "$clone"
git -C "$clone" checkout -q --detach "$(git rev-parse HEAD)"
[ ! -e "$root/../shared" ] || ln -s "$(realpath "$root/../shared")" "$(dirname "$clone")/shared"
# Russian in a locale folder of its own: the machine's locales stay as they are.
mkdir -p "$work/locale"
localedef -i ru_RU -f UTF-8 "$work/locale/ru_RU.UTF-8"
settings=(env TZ=Pacific/Kiritimati LANG=ru_RU.UTF-8 LC_ALL=ru_RU.UTF-8 LOCPATH="$work/locale")
# Another host name where a namespace of its own can have one (as root).
uts=()
if [ "$(id -u)" -eq 0 ] && unshare --uts true 2>/dev/null; then
    uts=(unshare --uts bash -c 'hostname tiveron-second-builder && exec "$@"' second)
fi
echo "Making them again in $clone: umask 002, TZ=Pacific/Kiritimati, ru_RU.UTF-8, the clock two days ahead${uts:+, host name tiveron-second-builder}"
(
    cd "$clone"
    umask 002
    "${uts[@]}" "${settings[@]}" faketime -f +2d bash -c "${again[0]}" second "$work/second"
) >"$work/second.log" 2>&1 || {
    tail -n 40 "$work/second.log" >&2
    echo "The second build failed (above)" >&2
    exit 1
}
for file in "${first[@]}"; do
    case $file in
    "$root"/build/windows/*) second+=("$clone/build/windows/$(basename "$file")") ;;
    *) second+=("$work/second/$(basename "$file")") ;;
    esac
done

# explain <first file> <second file>: where two files differ, as far as their kind tells.
explain()
{
    case $1 in
    *.zip)
        python3 - "$1" "$2" <<'END' >&2
import sys, zipfile
a, b = (zipfile.ZipFile(path) for path in sys.argv[1:3])
for name in sorted(set(a.namelist()) | set(b.namelist())):
    if name not in a.namelist() or name not in b.namelist():
        print("  only in one:", name)
    elif a.read(name) != b.read(name) or a.getinfo(name).date_time != b.getinfo(name).date_time:
        print("  differs:", name)
END
        ;;
    *.deb)
        # The control files (md5sums) and the listings, with times and modes.
        local build
        for build in 1 2; do
            mkdir -p "$work/control-$build"
            dpkg-deb -e "${!build}" "$work/control-$build"
            dpkg-deb -c "${!build}" >"$work/contents-$build"
        done
        diff -r "$work/control-1" "$work/control-2" >&2 || true
        diff "$work/contents-1" "$work/contents-2" >&2 || true
        ;;
    esac
}

status=0
for index in "${!first[@]}"; do
    one=${first[$index]} two=${second[$index]}
    if [ ! -f "$two" ]; then
        echo "MISSING: the second build made no $(basename "$one")" >&2
        status=1
    elif cmp -s "$one" "$two"; then
        echo "same: $(sha256sum <"$one" | cut -d' ' -f1)  $(basename "$one")"
    else
        echo "DIFFERENT: $(basename "$one"): $(sha256sum <"$one" | cut -d' ' -f1) here, $(sha256sum <"$two" | cut -d' ' -f1) in the second build" >&2
        explain "$one" "$two"
        status=1
    fi
done
echo "The second build took $((SECONDS - started)) s"
if [ $status -ne 0 ]; then
    mkdir -p build
    cp "$work/second.log" "build/second-build-$kind.log"
    echo "The same commit gave different files (above); the second build's output is in build/second-build-$kind.log" >&2
    exit 1
fi
echo "${#first[@]} files are the same bytes when made again elsewhere"
