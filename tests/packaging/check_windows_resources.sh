#!/usr/bin/env bash
# The Windows build's resources, checked with the tools that read them there: the resource script
# compiles with GNU windres in both the MinGW form (manifest inside) and the MSVC form (manifest
# left to the linker), the manifest is well-formed XML and the icon holds its six images.
#   usage: check_windows_resources.sh <generated Windows resources folder> <icon size>...
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/../support/lib/require_tools.sh"
require_tools i686-w64-mingw32-windres:binutils-mingw-w64-i686 cpp:cpp xmllint:libxml2-utils icotool:icoutils

windows=$(realpath "$1")
shift
icon_sizes=("$@")
begin_checks

# The host's C preprocessor, so that no MinGW compiler or Windows headers are needed: the script
# includes nothing.
compile()
{
    local out=$1
    shift
    (cd "$windows" && i686-w64-mingw32-windres --preprocessor=cpp "$@" -O res -o "$out" tiveron.rc) \
        && i686-w64-mingw32-windres -i "$out" -O rc -o "$out.rc"
}

# What a compiled .res holds, one "type name" line per resource, from its decompiled listing.
resources() { grep -E '^[^ /].* /\* (RT_[A-Z_]+) \*/|^[0-9"A-Z]+ VERSIONINFO' "$1" | awk '{print $2, $1}' | sort; }

if compile "$work/mingw.res" -DTIVERON_RC_MANIFEST; then
    listing=$(resources "$work/mingw.res.rc")
    [ "$(grep -c '^3 ' <<<"$listing")" -eq 6 ] || fail "MinGW: not six icon images: $listing"
    grep -qx '14 "MAINICON"' <<<"$listing" || fail "MinGW: no icon group MAINICON: $listing"
    grep -qx '24 1' <<<"$listing" || fail "MinGW: no manifest as resource 1 of type 24: $listing"
    grep -qx 'VERSIONINFO 1' <<<"$listing" || fail "MinGW: no version block: $listing"
    # The Cyrillic texts arrive as UTF-16, not as bytes of some ANSI code page.
    grep -q 'VALUE "ProductName", L"\\x0422\\x0438\\x0432\\x0435\\x0440\\x043e\\x043d"' "$work/mingw.res.rc" \
        || fail "MinGW: ProductName is not Тиверон in UTF-16"
else
    fail "windres could not compile tiveron.rc with TIVERON_RC_MANIFEST"
fi

if compile "$work/msvc.res"; then
    listing=$(resources "$work/msvc.res.rc")
    grep -qx '14 "MAINICON"' <<<"$listing" || fail "MSVC form: no icon group MAINICON: $listing"
    ! grep -q '^24 ' <<<"$listing" || fail "MSVC form: a manifest resource would clash with the linker's: $listing"
else
    fail "windres could not compile tiveron.rc"
fi

xmllint --noout "$windows/tiveron.manifest" || fail "tiveron.manifest is not well-formed XML"

if icons=$(icotool -l "$windows/tiveron.ico"); then
    sizes=$(sed -nE 's/.*--width=([0-9]+) --height=([0-9]+) --bit-depth=32.*/\1x\2/p' <<<"$icons" | sort -n | tr '\n' ' ')
    expected=$(for size in $(printf '%s\n' "${icon_sizes[@]}" | sort -n); do printf '%sx%s ' "$size" "$size"; done)
    [ "$sizes" = "$expected" ] || fail "tiveron.ico does not hold 32-bit images of ${icon_sizes[*]} pixels: $icons"
else
    fail "icotool cannot read tiveron.ico"
fi

end_checks
echo "windres, xmllint and icotool accept the Windows resources"
