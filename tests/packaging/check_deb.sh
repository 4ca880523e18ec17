#!/usr/bin/env bash
# What dpkg-buildpackage made from debian/ (scripts/package.sh) is a package apt can install and
# resolve, built for the release it runs on: its version the program's with the release's suffix
# (+deb12u1 on Debian 12) and a changelog entry naming that release; the Qt libraries the binary
# links, Qt's Russian texts and a font with Cyrillic letters among its dependencies, Qt's Wayland
# plugin and xdg-utils recommended; the copyright file and the changelog in its doc folder, the
# manual page, the files where cmake/Install.cmake puts them under /usr, the maker's name as the
# maintainer's; a binary with Debian's hardening (bound at start-up, no .comment section); and
# nothing that Debian's package checker, lintian, reports even with --pedantic, on the source
# package, the binary packages and the .changes alike.
#   usage: check_deb.sh <the build's .changes file>
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/../support/lib/require_tools.sh"
require_tools dpkg-deb:dpkg dpkg-parsechangelog:dpkg-dev lintian:lintian readelf:binutils apt-cache:apt
top=$(realpath "$(dirname "${BASH_SOURCE[0]}")/../..")

changes=$(realpath "$1")
results=$(dirname "$changes")
# cmake_value <name>: a value CMakeLists.txt sets, as written there.
cmake_value() { sed -nE "s/^set\($1 \"?([^\")]*)\"?\)$/\1/p" "$top/CMakeLists.txt"; }
id=$(cmake_value TIVERON_APP_ID)
publisher=$(cmake_value TIVERON_PUBLISHER)
read -r -a icon_sizes <<<"$(cmake_value TIVERON_ICON_SIZES)"
program_version=$(sed -nE 's/^ +VERSION ([0-9.]+)$/\1/p' "$top/CMakeLists.txt" | head -n 1)
if [ -z "$id" ] || [ -z "$publisher" ] || [ ${#icon_sizes[@]} -eq 0 ] || [ -z "$program_version" ]; then
    echo "FAIL: CMakeLists.txt does not say the id, publisher, icon sizes and version" >&2
    exit 1
fi
begin_checks

version=$(sed -n 's/^Version: //p' "$changes")
deb=$results/tiveron_${version}_$(dpkg --print-architecture).deb
[ -f "$deb" ] || { echo "FAIL: no $deb beside $changes" >&2; exit 1; }

# One version per release, sorting as the releases do.
release=$(. /etc/os-release && echo "${VERSION_ID:-}")
codename=$(. /etc/os-release && echo "${VERSION_CODENAME:-}")
[ "$version" = "$program_version+deb${release}u1" ] \
    || fail "version $version is not the program's $program_version for Debian $release"
[ "$(sed -n 's/^Distribution: //p' "$changes")" = "$codename" ] \
    || fail "the upload is not for $codename: $(grep '^Distribution:' "$changes")"

field() { dpkg-deb -f "$deb" "$1"; }
[ "$(field Package)" = tiveron ] || fail "Package: $(field Package)"
[ "$(field Version)" = "$version" ] || fail "Version: $(field Version)"
[ "$(field Section)" = utils ] || fail "Section: $(field Section)"
[[ "$(field Maintainer)" =~ ^[^\<]+\ \<[^@\>]+@[^\>]+\>$ ]] || fail "Maintainer: $(field Maintainer)"
[[ "$(field Maintainer)" == "$publisher <"* ]] || fail "Maintainer is not $publisher: $(field Maintainer)"
description=$(field Description)
[ "$(wc -l <<<"$description")" -ge 2 ] || fail "no long description: $description"
# One package name a line, alternatives on the same line.
groups() { field "$1" | tr ',' '\n' | sed -E 's/ *\([^)]*\)//g; s/^ +//; s/ +$//; s/ *\| */|/g'; }
depends=$(groups Depends)
# library_package <file name>: the installed package that holds the library (libqt6core6 on
# Debian 12, libqt6core6t64 on Debian 13).
library_package()
{
    dpkg-query -S "*/$1" 2>/dev/null | sed -nE 's/^([^:,]+)(:[^:,]+)?: .*/\1/p' | head -n 1
}
qt_packages=()
for library in libQt6Core.so.6 libQt6Gui.so.6 libQt6Widgets.so.6 libQt6UiTools.so.6; do
    package=$(library_package "$library")
    [ -n "$package" ] || { echo "FAIL: no installed package holds $library" >&2; exit 1; }
    qt_packages+=("$package")
done
for package in libc6 "${qt_packages[@]}" qt6-translations-l10n; do
    grep -qx "$package" <<<"$depends" || fail "Depends lacks $package: $(field Depends)"
done
# Some font with Cyrillic letters, whichever the machine has: alternatives, all of them packages
# of this release.
fonts=$(grep -E '(^|\|)fonts-dejavu-core(\||$)' <<<"$depends" || true)
[ -n "$fonts" ] || fail "Depends has no font with Cyrillic letters: $(field Depends)"
for package in ${fonts//|/ }; do
    [[ $package == fonts-* ]] || fail "$package is among the font alternatives"
    apt-cache show "$package" >/dev/null 2>&1 || fail "the font $package is no package of Debian $release"
done

recommends=$(groups Recommends)
for package in qt6-wayland xdg-utils; do
    grep -qx "$package" <<<"$recommends" || fail "Recommends lacks $package: $(field Recommends)"
done
# Recommended only: the program runs without them, so apt must be able to leave them out.
for package in qt6-wayland xdg-utils; do
    ! grep -qx "$package" <<<"$depends" || fail "Depends names $package, which is only recommended"
done

contents=$(dpkg-deb -c "$deb")
paths=$(awk '{print $NF}' <<<"$contents")
expected=(
    ./usr/bin/tiveron
    "./usr/share/applications/$id.desktop"
    "./usr/share/metainfo/$id.metainfo.xml"
    "./usr/share/icons/hicolor/scalable/apps/$id.svg"
    ./usr/share/doc/tiveron/copyright
    ./usr/share/doc/tiveron/changelog.gz
    ./usr/share/man/man1/tiveron.1.gz
)
for size in "${icon_sizes[@]}"; do
    expected+=("./usr/share/icons/hicolor/${size}x${size}/apps/$id.png")
done
for path in "${expected[@]}"; do
    grep -qx "$path" <<<"$paths" || fail "the package lacks $path"
done
! awk '{print $2}' <<<"$contents" | grep -vqx 'root/root' || fail "files not owned by root: $contents"
! grep -v '^\./usr/' <<<"$paths" | grep -vqx '\./' || fail "files outside /usr: $paths"
! awk '{print $1}' <<<"$contents" | grep -vqxE 'drwxr-xr-x|-rw-r--r--|-rwxr-xr-x' \
    || fail "modes other than 755 and 644: $(grep -vE '^(drwxr-xr-x|-rw-r--r--|-rwxr-xr-x) ' <<<"$contents")"

dpkg-deb -x "$deb" "$work/root"
doc=$work/root/usr/share/doc/tiveron
grep -q '^Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/' "$doc/copyright" \
    || fail "the copyright file is not in the machine-readable format"
grep -q 'Permission is hereby granted, free of charge' "$doc/copyright" \
    || fail "the copyright file does not carry the licence"
# gzip -9n: no file name or time stamp in the header (flags byte 0, time 0), as Debian asks.
[ "$(od -An -tx1 -j3 -N5 "$doc/changelog.gz" | tr -d ' ')" = 0000000000 ] \
    || fail "changelog.gz carries a name or time stamp"
gzip -dc "$doc/changelog.gz" >"$work/changelog"
[ "$(dpkg-parsechangelog -l "$work/changelog" -S Version)" = "$version" ] \
    || fail "the changelog's latest entry is not $version"
[ "$(dpkg-parsechangelog -l "$work/changelog" -S Distribution)" = "$codename" ] \
    || fail "the changelog's latest entry is not for $codename"
[ "$(dpkg-parsechangelog -l "$work/changelog" -S Source)" = tiveron ] || fail "the changelog is not tiveron's"

# Debian's hardening flags reached the binary: symbols bound at start-up, no compiler notes.
binary=$work/root/usr/bin/tiveron
readelf -d "$binary" | grep -q 'FLAGS.*BIND_NOW' || fail "the binary is not bound at start-up (bindnow)"
! readelf -S "$binary" | grep -q '\.comment' || fail "the binary has a .comment section"

# Every tag fails, down to the pedantic ones. What debian/ overrides, each with its reason there,
# is shown by a second run (whose exit code says nothing: lintian 2.116 fails on shown overrides).
# (As root it warns that it should not run as root.)
if ! lintian --pedantic --display-info --fail-on error,warning,info,pedantic "$changes" >"$work/lintian.log" 2>&1; then
    fail "lintian: $(grep -v 'running with root privileges' "$work/lintian.log")"
fi
! grep -v 'running with root privileges' "$work/lintian.log" | grep -q . \
    || fail "lintian: $(grep -v 'running with root privileges' "$work/lintian.log")"
lintian --pedantic --display-info --show-overrides "$changes" 2>&1 | grep -v 'running with root privileges' || true

end_checks
echo "$(basename "$deb"): Depends: $(field Depends); Recommends: $(field Recommends)"
