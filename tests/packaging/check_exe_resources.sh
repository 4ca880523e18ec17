#!/usr/bin/env bash
# What Windows reads from the built program before running it, read back from the .exe with the
# tools that read PE files: a GUI program (no console window) for x86_64, the icon group MAINICON
# that Explorer and the taskbar show, the version block with this version, and the manifest as
# resource 1 (Windows reads no other) declaring the same DPI awareness as Qt 6 sets itself
# (Qt warns at start-up when they differ), common controls 6, no elevation, and Windows 10 and 11
# as the systems it supports.
#   usage: check_exe_resources.sh <tiveron.exe> <version, e.g. 2.1.3> <publisher>
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/../support/lib/require_tools.sh"
require_tools x86_64-w64-mingw32-objdump:binutils-mingw-w64-x86-64 wrestool:icoutils xmllint:libxml2-utils iconv:libc-bin

exe=$1
version=$2
publisher=$3
# Every check is made, each failure counted by tests/support/lib's fail.
failures=0

# objdump's headings in English, whatever the user's language.
headers=$(LC_ALL=C LANGUAGE='' x86_64-w64-mingw32-objdump -p "$exe")
grep -q '^Magic[[:space:]]*020b' <<<"$headers" || fail "not a 64-bit (PE32+) executable"
grep -q '^Subsystem[[:space:]]*00000002' <<<"$headers" || fail "not a Windows GUI program (subsystem 2)"

listing=$(wrestool -l "$exe")
grep -q -- '--type=14 --name=.MAINICON.' <<<"$listing" || fail "no icon group MAINICON: $listing"
[ "$(grep -c -- '--type=3 ' <<<"$listing")" -eq 6 ] || fail "not six icon images: $listing"
grep -q -- '--type=16 --name=1 ' <<<"$listing" || fail "no version block: $listing"
grep -q -- '--type=24 --name=1 ' <<<"$listing" || fail "no manifest as resource 1: $listing"

# The version block's texts are UTF-16.
strings=$(wrestool -x --raw --type=16 --name=1 "$exe" | iconv -c -f UTF-16LE -t UTF-8 | tr '\0' '\n')
for expected in "FileVersion" "$version.0" "ProductName" "Тиверон" "OriginalFilename" "tiveron.exe" \
    "CompanyName" "$publisher"; do
    grep -qF "$expected" <<<"$strings" || fail "the version block has no \"$expected\""
done

manifest=$(wrestool -x --raw --type=24 --name=1 "$exe")
xmllint --noout - <<<"$manifest" || fail "the embedded manifest is not well-formed XML"
# local-name() reads each element whatever namespace its xmlns puts it in.
query() { xmllint --xpath "string(//*[local-name()='$1']${2:-})" - <<<"$manifest" 2>/dev/null; }
[ "$(query dpiAwareness)" = PerMonitorV2 ] \
    || fail "dpiAwareness is '$(query dpiAwareness)', not Qt 6's PerMonitorV2"
[ "$(query dpiAware)" = true/pm ] || fail "dpiAware is '$(query dpiAware)', not true/pm"
[ "$(query requestedExecutionLevel /@level)" = asInvoker ] || fail "the program asks to run elevated"
[ "$(query assemblyIdentity "[@name='Microsoft.Windows.Common-Controls']/@version")" = 6.0.0.0 ] \
    || fail "no dependency on common controls 6"
# Windows 10 and 11 (one identifier), the only systems Qt 6 runs on, and no older one.
supported=$(xmllint --xpath "//*[local-name()='supportedOS']/@Id" - <<<"$manifest" 2>/dev/null \
    | sed -E 's/ *Id="([^"]*)"/\1\n/g' | grep . || true)
[ "$supported" = "{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}" ] \
    || fail "the manifest does not declare Windows 10 and 11 alone as supported: '$supported'"

[ "$failures" -eq 0 ] || exit 1
echo "tiveron.exe: GUI x86_64, MAINICON, version $version.0, manifest with PerMonitorV2"
