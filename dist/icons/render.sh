#!/bin/sh
# Renders the icon's PNG sizes from the SVG (needs rsvg-convert, Debian's
# librsvg2-bin). The PNGs are committed, so the build does not need it.
set -eu
cd "$(dirname "$0")"
for s in 16 22 24 32 48 64 128 256; do
  mkdir -p hicolor/${s}x${s}
  rsvg-convert -w $s -h $s org.tarnwick.Quillharrow.svg \
    -o hicolor/${s}x${s}/org.tarnwick.Quillharrow.png
done
