#!/usr/bin/env bash
# Whether the release's files come out the same, byte for byte, from the same commit: makes the
# source tarball and the Windows packages (scripts/windows.sh --packages-only: built and packed,
# not tested again) a second time, in a clone of the commit in another folder, under another
# umask (002), time zone (Pacific/Kiritimati, UTC+14), locale (ru_RU.UTF-8), host name and clock
# (two days ahead, with faketime), and compares them with the ones made here: build/windows's,
# which scripts/windows.sh made before, and a source tarball made now under this shell's settings.
# CI runs it after scripts/windows.sh; it fails when any file differs.
#   usage: bash scripts/check-reproducible.sh
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
root=$PWD
source scripts/packages.sh
install_packages git xz-utils faketime locales python3

# The packages here were built from the work tree, the second ones will be from the commit.
if [ -n "$(git status --porcelain --untracked-files=no)" ]; then
    echo "The work tree has uncommitted changes: commit them first, the second build is of the commit" >&2
    exit 1
fi
packages=build/windows/build/windows-packages.sh
[ -f "$packages" ] || { echo "No Windows packages here: run scripts/windows.sh first" >&2; exit 1; }
# shellcheck source=/dev/null
source "$packages"
first=$root/build/windows
for file in "$WINDOWS_ZIP" "$WINDOWS_SETUP"; do
    [ -f "$first/$file" ] || { echo "No $first/$file: run scripts/windows.sh first" >&2; exit 1; }
done

work=$(mktemp -d /tmp/tiveron-reproducible.XXXXXX)
trap 'rm -rf --one-file-system "$work"' EXIT
started=$SECONDS
tarball=$(bash scripts/source-tarball.sh "$work/first")

# The clone sits in a folder of another name and depth, beside the same ../shared (whose ready
# Windows Qt the first build may have taken).
second=$work/another/builder/tiveron-second
mkdir -p "$(dirname "$second")"
git clone -q --no-local "$root" "$second"
git -C "$second" checkout -q --detach "$(git rev-parse HEAD)"
[ ! -e "$root/../shared" ] || ln -s "$(realpath "$root/../shared")" "$(dirname "$second")/shared"
# Russian in a locale folder of its own: the machine's locales stay as they are.
mkdir -p "$work/locale"
localedef -i ru_RU -f UTF-8 "$work/locale/ru_RU.UTF-8"
settings=(env TZ=Pacific/Kiritimati LANG=ru_RU.UTF-8 LC_ALL=ru_RU.UTF-8 LOCPATH="$work/locale")
# Another host name where a namespace of its own can have one (as root).
uts=()
if [ "$(id -u)" -eq 0 ]; then
    uts=(unshare --uts bash -c 'hostname tiveron-second-builder && exec "$@"' second)
fi
echo "Making them again in $second: umask 002, TZ=Pacific/Kiritimati, ru_RU.UTF-8, the clock two days ahead${uts:+, host name tiveron-second-builder}"
(
    cd "$second"
    umask 002
    # shellcheck disable=SC2016 # the inner shell's own arguments
    "${uts[@]}" "${settings[@]}" faketime -f +2d bash -c \
        'bash scripts/source-tarball.sh "$1" >/dev/null && bash scripts/windows.sh --packages-only' \
        second "$work/second"
) >"$work/second.log" 2>&1 || {
    tail -n 40 "$work/second.log" >&2
    echo "The second build failed (above)" >&2
    exit 1
}

status=0
# same <first file> <second file>
same()
{
    if cmp -s "$1" "$2"; then
        echo "same: $(sha256sum <"$1" | cut -d' ' -f1)  $(basename "$1")"
    else
        echo "DIFFERENT: $(basename "$1"): $(sha256sum <"$1" | cut -d' ' -f1) here, $(sha256sum <"$2" | cut -d' ' -f1) in the second build" >&2
        status=1
    fi
}
same "$tarball" "$work/second/$(basename "$tarball")"
same "$first/$WINDOWS_ZIP" "$second/build/windows/$WINDOWS_ZIP"
same "$first/$WINDOWS_SETUP" "$second/build/windows/$WINDOWS_SETUP"
if ! cmp -s "$first/$WINDOWS_ZIP" "$second/build/windows/$WINDOWS_ZIP"; then
    # Which entries differ.
    python3 - "$first/$WINDOWS_ZIP" "$second/build/windows/$WINDOWS_ZIP" <<'END' >&2
import sys, zipfile
a, b = (zipfile.ZipFile(path) for path in sys.argv[1:3])
for name in sorted(set(a.namelist()) | set(b.namelist())):
    if name not in a.namelist() or name not in b.namelist():
        print("  only in one:", name)
    elif a.read(name) != b.read(name) or a.getinfo(name).date_time != b.getinfo(name).date_time:
        print("  differs:", name)
END
fi
echo "The second build took $((SECONDS - started)) s"
if [ $status -ne 0 ]; then
    cp "$work/second.log" build/windows/second-build.log
    echo "The same commit gave different files (above); the second build's output is in build/windows/second-build.log" >&2
    exit 1
fi
echo "The source tarball and the Windows packages are the same bytes when made again elsewhere"
