#!/usr/bin/env bash
# Draws the wizard edition's pictures with ImageMagick (the project's own):
# the logo strip of panLogo (112 x 282, cut into three 112 x 94 parts: a
# disc over a blue gradient, with light rays), the failure symbol (a red disc
# with a white cross) and the success symbol (a green disc with a white tick),
# both 32 x 32. Writes Windows 3 bitmaps into src/wizard/win32/pictures/, which
# src/wizard/win32/wizard_pictures.rc carries as resources. Run by hand when
# a picture changes; the bitmaps are committed.
set -eu
out="$(cd "$(dirname "$0")/.." && pwd)/src/wizard/win32/pictures"
mkdir -p "$out"
tmp="$(mktemp -d)"; trap 'rm -rf "$tmp"' EXIT
convert -size 112x282 gradient:'#0b3d91-#e8f0ff' \
  -fill none -stroke '#ffffff80' -strokewidth 2 \
  -draw "line 0,40 112,120" -draw "line 0,70 112,150" -draw "line 0,100 112,180" \
  -stroke '#c0c8d8' -strokewidth 1 -fill '#dfe6f2' -draw "circle 56,141 56,99" \
  -fill '#a9b8d6' -draw "circle 56,141 56,121" \
  -fill '#0b3d91' -draw "circle 56,141 56,133" \
  -stroke '#ffffff' -strokewidth 3 -fill none -draw "arc 22,107 90,175 200,250" \
  -stroke '#0b3d91' -strokewidth 6 -fill none -draw "line 20,230 92,230" \
  -stroke '#3a6fd0' -strokewidth 6 -draw "line 20,244 70,244" \
  "$tmp/strip.png"
for i in 1 2 3; do
  convert "$tmp/strip.png" -crop 112x94+0+$(( (i - 1) * 94 )) +repage -type TrueColor "BMP3:$out/qvlogo$i.bmp"
done
convert -size 32x32 xc:'#ece9d8' -fill '#c62828' -stroke '#8e0000' -draw "circle 15.5,15.5 15.5,1" \
  -stroke white -strokewidth 4 -draw "line 9,9 22,22" -draw "line 22,9 9,22" \
  -type TrueColor "BMP3:$out/qvredx.bmp"
convert -size 32x32 xc:'#ece9d8' -fill '#2e7d32' -stroke '#1b5e20' -draw "circle 15.5,15.5 15.5,1" \
  -stroke white -strokewidth 4 -fill none -draw "polyline 8,16 14,22 24,10" \
  -type TrueColor "BMP3:$out/qvcheck.bmp"
ls -l "$out"
