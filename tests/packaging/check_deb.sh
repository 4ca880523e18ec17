#!/usr/bin/env bash
# CPack makes a Debian package that apt can install and resolve: the Qt libraries the binary
# links and Qt's Russian texts among its dependencies, Qt's Wayland plugin and xdg-utils
# recommended, the copyright file and the Debian changelog in its doc folder, the manual page, the
# files where cmake/Install.cmake puts them under /usr, the maker's name as the maintainer's, and
# nothing that Debian's package checker, lintian, warns about.
#   usage: check_deb.sh <cpack command> <build dir> <application id> <package version> <publisher>
#          <icon size>...
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/../support/lib/require_tools.sh"
# cpack hands the dependency search to dpkg-shlibdeps and finds the binaries with file.
require_tools dpkg-deb:dpkg dpkg-shlibdeps:dpkg-dev dpkg-parsechangelog:dpkg-dev file:file lintian:lintian

cpack=$1
build=$(realpath "$2")
id=$3
version=$4
publisher=$5
shift 5
icon_sizes=("$@")
begin_checks

if ! "$cpack" --config "$build/CPackConfig.cmake" -G DEB -B "$work" >"$work/cpack.log" 2>&1; then
    cat "$work/cpack.log" >&2
    echo "FAIL: cpack could not make the package" >&2
    exit 1
fi
deb=$(find "$work" -maxdepth 1 -name 'tiveron_*.deb')
[ "$(basename "$deb")" = "tiveron_${version}_$(dpkg --print-architecture).deb" ] \
    || { echo "FAIL: expected tiveron_${version}_<arch>.deb, got: $deb" >&2; exit 1; }

field() { dpkg-deb -f "$deb" "$1"; }
[ "$(field Package)" = tiveron ] || fail "Package: $(field Package)"
[ "$(field Version)" = "$version" ] || fail "Version: $(field Version)"
[ "$(field Section)" = utils ] || fail "Section: $(field Section)"
[[ "$(field Maintainer)" =~ ^[^\<]+\ \<[^@\>]+@[^\>]+\>$ ]] || fail "Maintainer: $(field Maintainer)"
[[ "$(field Maintainer)" == "$publisher <"* ]] || fail "Maintainer is not $publisher: $(field Maintainer)"
description=$(field Description)
[ "$(wc -l <<<"$description")" -ge 2 ] || fail "no long description: $description"
depends=$(field Depends | tr ',' '\n' | sed -E 's/^ +//; s/ .*//')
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

recommends=$(field Recommends | tr ',' '\n' | sed -E 's/^ +//; s/ .*//')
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
    ./usr/share/doc/tiveron/changelog.Debian.gz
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

dpkg-deb -x "$deb" "$work/root"
doc=$work/root/usr/share/doc/tiveron
grep -q 'MIT License' "$doc/copyright" || fail "the copyright file does not carry the licence"
# gzip -9n: no file name or time stamp in the header (flags byte 0, time 0), as Debian asks.
[ "$(od -An -tx1 -j3 -N5 "$doc/changelog.Debian.gz" | tr -d ' ')" = 0000000000 ] \
    || fail "changelog.Debian.gz carries a name or time stamp"
gzip -dc "$doc/changelog.Debian.gz" >"$work/changelog"
[ "$(dpkg-parsechangelog -l "$work/changelog" -S Version)" = "$version" ] \
    || fail "the changelog's latest entry is not $version"
[ "$(dpkg-parsechangelog -l "$work/changelog" -S Source)" = tiveron ] || fail "the changelog is not tiveron's"

# Errors and warnings fail; lintian's informational notes are shown only. (As root it warns that
# it should not run as root.)
if ! lintian --fail-on error,warning --info "$deb" >"$work/lintian.log" 2>&1; then
    fail "lintian: $(grep -v 'running with root privileges' "$work/lintian.log")"
fi
grep -v 'running with root privileges' "$work/lintian.log" || true

end_checks
echo "$(basename "$deb"): Depends: $(field Depends); Recommends: $(field Recommends)"
