#!/usr/bin/env bash
# Regenerates the hicolor PNG icons and the Windows .ico from
# org.example.Tiveron.svg.  Needs rsvg-convert (librsvg2-bin) and
# icotool (icoutils).  Can be run from any directory.
set -euo pipefail

here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
svg="$here/org.example.Tiveron.svg"
ico="$here/../windows/tiveron.ico"
name="org.example.Tiveron"
sizes=(16 32 48 64 128 256)

for tool in rsvg-convert icotool; do
    if ! command -v "$tool" >/dev/null 2>&1; then
        echo "error: $tool not found (install librsvg2-bin and icoutils)" >&2
        exit 1
    fi
done

for n in "${sizes[@]}"; do
    dir="$here/hicolor/${n}x${n}/apps"
    mkdir -p "$dir"
    rsvg-convert --width="$n" --height="$n" --format=png \
        --output="$dir/$name.png" "$svg"
done

png() { printf '%s/hicolor/%sx%s/apps/%s.png' "$here" "$1" "$1" "$name"; }

# 256 px is stored as PNG inside the .ico; the others as 32-bpp bitmaps
# (-b 32 is required, otherwise small images end up 1-bit).
icotool --create --bit-depth=32 --output="$ico" \
    --raw="$(png 256)" "$(png 128)" "$(png 64)" "$(png 48)" "$(png 32)" "$(png 16)"

icotool --list "$ico"
