#!/usr/bin/env bash
# `cmake --install` into a fresh prefix puts the program, its manual page, its menu entry, its
# AppStream metadata and its icons where a freedesktop system looks for them, the last three under
# one application id, and the files pass the validators that software centres and distributions
# run.
#   usage: check_install.sh <build dir> <application id> <icon size>...
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/../support/lib/require_tools.sh"
require_tools desktop-file-validate:desktop-file-utils appstreamcli:appstream

build=$1
id=$2
shift 2
icon_sizes=("$@")
begin_checks
prefix=$work

cmake --install "$build" --prefix "$prefix" >/dev/null

desktop=$prefix/share/applications/$id.desktop
metainfo=$prefix/share/metainfo/$id.metainfo.xml
[ -x "$prefix/bin/tiveron" ] || fail "no executable bin/tiveron"
[ -f "$desktop" ] || fail "no share/applications/$id.desktop"
[ -f "$metainfo" ] || fail "no share/metainfo/$id.metainfo.xml"
[ -f "$prefix/share/icons/hicolor/scalable/apps/$id.svg" ] || fail "no scalable icon"
# The manual page, compressed without a name or time stamp in the gzip header (flags and time 0).
manual=$prefix/share/man/man1/tiveron.1.gz
if [ -f "$manual" ]; then
    [ "$(od -An -tx1 -j3 -N5 "$manual" | tr -d ' ')" = 0000000000 ] || fail "tiveron.1.gz carries a name or time stamp"
    gzip -dc "$manual" | grep -q '^\.SH ENVIRONMENT' || fail "the manual page has no ENVIRONMENT section"
else
    fail "no share/man/man1/tiveron.1.gz"
fi
for size in "${icon_sizes[@]}"; do
    png=$prefix/share/icons/hicolor/${size}x${size}/apps/$id.png
    if [ -f "$png" ]; then
        # Width and height are the big-endian words at bytes 16 and 20 of a PNG.
        read -r width height < <(od -An -tu4 --endian=big -j16 -N8 "$png")
        [ "$width $height" = "$size $size" ] || fail "$png is ${width}x$height"
    else
        fail "no ${size}x$size icon"
    fi
done
end_checks

desktop-file-validate "$desktop" || fail "desktop-file-validate rejects $id.desktop"
appstreamcli validate --no-net "$metainfo" || fail "appstreamcli rejects $id.metainfo.xml"
! grep -n '@[A-Za-z_]*@' "$metainfo" || fail "placeholders left in $id.metainfo.xml"

# The menu entry starts what was installed and shows the icon installed beside it.
entry() { sed -n "s/^$1=//p" "$desktop" | head -n 1; }
[ "$(entry Icon)" = "$id" ] || fail "Icon=$(entry Icon), not $id"
[ -x "$prefix/bin/$(entry Exec | cut -d' ' -f1)" ] || fail "Exec=$(entry Exec) is not an installed program"
[ "$(entry 'Name\[ru\]')" = "Тиверон" ] || fail "Name[ru]=$(entry 'Name\[ru\]')"
# On X11, docks find the entry of a window by its class, which Qt takes from the executable's name.
[ "$(entry StartupWMClass)" = "$(entry Exec | cut -d' ' -f1)" ] || fail "StartupWMClass=$(entry StartupWMClass)"
grep -q "<id>$id</id>" "$metainfo" || fail "the metadata's id is not $id"
grep -q "<launchable type=\"desktop-id\">$id.desktop</launchable>" "$metainfo" \
    || fail "the metadata does not launch $id.desktop"

end_checks
echo "installed tree, desktop file and metadata are in order"
