#!/bin/bash
# Renders the window's pictures from src/ into rendered/, which is committed: the build reads
# only the PNGs, so rsvg-convert, ImageMagick and the DejaVu fonts are needed only here.
set -euo pipefail
cd "$(dirname "$0")"

for tool in rsvg-convert convert; do
    command -v "$tool" >/dev/null || { echo "render.sh: $tool is missing" >&2; exit 1; }
done
[[ $(fc-match -f '%{file}' 'DejaVu Sans:bold') == *DejaVuSans-Bold.ttf ]] ||
    { echo "render.sh: DejaVu Sans Bold (fonts-dejavu-core) is missing" >&2; exit 1; }

out=rendered
mkdir -p "$out"

for name in rose hand axuda acercade rematar; do
    rsvg-convert -w 32 -h 32 "src/$name.svg" -o "$out/$name.png"
done
rsvg-convert -w 256 -h 256 src/rose.svg -o "$out/rose-256.png"
# The program's icon in the desktop's icon theme, at the sizes menus and docks ask for.
mkdir -p "$out/icons"
for size in 16 22 24 32 48 64 128 256; do
    rsvg-convert -w "$size" -h "$size" src/rose.svg -o "$out/icons/rose-$size.png"
done

# The badges stand on the white window without any transparency, so drop the alpha channel.
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
for n in 1 2 3 4 5 6 7 8; do
    sed "s/@N@/$n/" src/badge.svg.in >"$tmp/b$n.svg"
    rsvg-convert -w 20 -h 20 "$tmp/b$n.svg" -o "$tmp/b$n.png"
    convert "$tmp/b$n.png" -background white -alpha remove -alpha off -strip \
        -define png:exclude-chunks=date,time "PNG24:$out/b$n.png"
done
