#!/usr/bin/env bash
# Screenshots of every dialog in English, Chinese and Japanese under Xvfb:
#   screenshots.sh <win32 build dir> [wine prefix]
# Writes <build>/screenshots/dialogs-<form>-<lang>.png (33 pictures).
set -u
build="$(cd "$1" && pwd)"
prefix="${2:-$build/wineprefix}"
exe="$build/tests/win32/dialogs/dialog_screenshots.exe"
out="$build/screenshots"
mkdir -p "$out"
rm -f "$out"/dialogs-*.bmp "$out"/dialogs-*.png
[ -d "$prefix" ] || "$(dirname "$0")/../../../scripts/wine-prefix.sh" "$prefix"
export WINEPREFIX="$prefix" WINEDEBUG=-all
# A running wineserver keeps the display of the run that started its desktop
# process; that Xvfb is gone, and windows could not be made. Start afresh, and
# leave a warm server without a display behind, as the prefix setup does.
wineserver -k 2>/dev/null; wineserver -w 2>/dev/null
# Output to a file, not a pipe: Wine's helper processes inherit it.
log="$out/dialogs-screenshots.log"
win_out="$(winepath -w "$out" 2>/dev/null)"
wineserver -k 2>/dev/null; wineserver -w 2>/dev/null
"$(dirname "$0")/../../../scripts/private-display.sh" wine "$exe" "$win_out" </dev/null >"$log" 2>&1
rc=$?
wineserver -k 2>/dev/null; wineserver -w 2>/dev/null
"$(dirname "$0")/../../../scripts/wine-warm.sh"
if [ "$rc" -ne 0 ]; then
  echo "dialog_screenshots.exe failed with $rc:" >&2
  cat "$log" >&2
  exit 1
fi
n=0
for bmp in "$out"/dialogs-*.bmp; do
  [ -e "$bmp" ] || continue
  convert "$bmp" "${bmp%.bmp}.png" && rm -f "$bmp" && n=$((n + 1))
done
echo "$n dialog screenshots in $out"
[ "$n" -eq 33 ]
