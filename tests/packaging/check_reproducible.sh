#!/usr/bin/env bash
# Two builds of the same commit give the same Debian packages, byte for byte: builds the current
# commit once more with scripts/package.sh, from a clone in another folder (which package.sh
# copies to a temporary folder, here another one too), with another umask,
# time zone, locale, host name (where it may, as root) and clock (libfaketime, a year and a month
# ahead), without the tests (DEB_BUILD_OPTIONS=nocheck, which builds no tests either), and compares
# its .deb files with those of the build given.
#   usage: check_reproducible.sh <folder with the first build's results>
# The first build must be of the same commit with nothing uncommitted (CI's clean clone is).
set -euo pipefail
here=$(dirname "${BASH_SOURCE[0]}")
source "$here/../support/lib/require_tools.sh"
top=$(realpath "$here/../..")
source "$top/scripts/packages.sh"
install_packages faketime git
require_tools git:git faketime:faketime dpkg-deb:dpkg

first=$(realpath "$1")
if [ -n "$(git -C "$top" status --porcelain --untracked-files=normal)" ]; then
    echo "FAIL: the tree has uncommitted changes, which a build of the commit leaves out" >&2
    exit 1
fi
begin_checks
mapfile -t debs < <(cd "$first" && ls -- *.deb)
[ ${#debs[@]} -gt 0 ] || { echo "FAIL: no .deb in $first" >&2; exit 1; }

clone="$work/другая папка/tiveron"
git clone -q --no-hardlinks "$top" "$clone"
git -C "$clone" checkout -q --detach "$(git -C "$top" rev-parse HEAD)"
second=$work/second
# The host name in a namespace of its own, where this may make one.
uts=()
if [ "$(id -u)" -eq 0 ] && unshare --uts true 2>/dev/null; then
    uts=(unshare --uts sh -c 'hostname reproducible-elsewhere && exec "$@"' sh)
fi
echo "Building again in $clone: umask 0002, TZ=UTC-14, LC_ALL=C, the clock 400 days ahead${uts:+, host name reproducible-elsewhere}"
started=$(date +%s)
(
    umask 0002
    cd "$clone"
    mkdir -p "$work/elsewhere"
    env TZ=UTC-14 LC_ALL=C LANG=C TMPDIR="$work/elsewhere" DEB_BUILD_OPTIONS="nocheck parallel=$(nproc)" \
        "${uts[@]}" faketime -f +400d bash scripts/package.sh --output "$second" >/dev/null 2>"$work/build.log"
) || { tail -n 40 "$work/build.log" >&2; echo "FAIL: the second build failed" >&2; exit 1; }
echo "The second build took $(($(date +%s) - started)) s"

for deb in "${debs[@]}"; do
    if [ ! -f "$second/$deb" ]; then
        fail "the second build made no $deb"
    elif cmp -s "$first/$deb" "$second/$deb"; then
        echo "identical: $deb ($(sha256sum <"$first/$deb" | cut -c1-16))"
    else
        fail "$deb differs between the two builds"
        # Where: the control files (md5sums) and the listings, with times and modes.
        for build in first second; do
            mkdir -p "$work/$build-control"
            dpkg-deb -e "${!build}/$deb" "$work/$build-control"
            dpkg-deb -c "${!build}/$deb" >"$work/$build-contents"
        done
        diff -r "$work/first-control" "$work/second-control" >&2 || true
        diff "$work/first-contents" "$work/second-contents" >&2 || true
    fi
done
end_checks
echo "${#debs[@]} packages identical in both builds"
