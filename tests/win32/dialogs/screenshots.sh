#!/usr/bin/env bash
# Screenshots of every dialog in English, Chinese and Japanese under Xvfb:
#   screenshots.sh <win32 build dir> [wine prefix]
# Writes <build>/screenshots/dialogs-<form>-<lang>.png.
set -eu
build="$(cd "$1" && pwd)"
prefix="${2:-$build/wineprefix}"
exe="$build/tests/win32/dialogs/dialog_screenshots.exe"
out="$build/screenshots"
mkdir -p "$out"
[ -d "$prefix" ] || "$(dirname "$0")/../../../scripts/wine-prefix.sh" "$prefix"
export WINEPREFIX="$prefix" WINEDEBUG=-all
xvfb-run -a -s "-screen 0 1024x768x24" wine "$exe" "$(winepath -w "$out" 2>/dev/null)" </dev/null >/dev/null 2>&1
n=0
for bmp in "$out"/dialogs-*.bmp; do
  convert "$bmp" "${bmp%.bmp}.png" && rm -f "$bmp"
  n=$((n + 1))
done
echo "$n dialog screenshots in $out"
[ "$n" -eq 33 ]
