#!/bin/bash
# Renders the window icon from src/ into rendered/, which is committed. The other drawings
# are built into the program as they are and painted at the screen's scale; the badges are
# src/badge.svg.in with their numeral's outline from src/numerals.txt filled in (see
# CMakeLists.txt).
set -euo pipefail
cd "$(dirname "$0")"

command -v rsvg-convert >/dev/null || { echo "render.sh: rsvg-convert is missing" >&2; exit 1; }

out=rendered
mkdir -p "$out"
rsvg-convert -w 32 -h 32 src/rose.svg -o "$out/rose.png"
rsvg-convert -w 256 -h 256 src/rose.svg -o "$out/rose-256.png"
# The program's icon in the desktop's icon theme, at the sizes menus and docks ask for.
mkdir -p "$out/icons"
for size in 16 22 24 32 48 64 128 256; do
    rsvg-convert -w "$size" -h "$size" src/rose.svg -o "$out/icons/rose-$size.png"
done
