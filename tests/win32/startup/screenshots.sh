#!/usr/bin/env bash
# Screenshots of the demo program's startup under Wine and Xvfb, in English,
# Traditional Chinese and Japanese:
#   screenshots.sh SOURCE_DIR BUILD_DIR [WINE_PREFIX]
# Writes <build>/screenshots/startup-<case>-<lang>.png (12 pictures):
#   notice    the startup notice (mode 0, notice 1)
#   main      the main window after the notice is answered Yes
#   nomatch   the message for a release that fits none of the simulated drives
#   nofw      the message for a package without firmware
set -u
src="$(cd "$1" && pwd)"; build="$(cd "$2" && pwd)"
prefix="${3:-$build/wineprefix}"
demo="$build/src/main/tarvo-demo.exe"
tools="$build/tools"
out="$build/screenshots"
work="$build/tests/win32/startup/screenshots"
mkdir -p "$out"; rm -rf "$work"; mkdir -p "$work"
rm -f "$out"/startup-{notice,main,nomatch,nofw}-*.png
source "$src/tests/win32/wine_display.sh"
usePrefix "$src" "$prefix"
cd "$work" || exit 1
wine "$tools/demo/tarvo-demo-image.exe" demo-image.bin 1048576 MERU "DVD RW QT-M41B" VUD2 </dev/null >/dev/null || fail "image"
for lang in 0 1 2; do
  cp "$src/demo/release.txt" "fits-$lang.txt"; setopt "fits-$lang.txt" 2 "$lang"
  # A drive nobody has, every detected drive listed, no notice in front.
  grep -v '^group\.1\.record\.' "fits-$lang.txt" > "nomatch-$lang.txt"
  echo "group.1.record.1=UFY!|UFY~|OTHER|NO SUCH DRIVE" >> "nomatch-$lang.txt"
  setopt "nomatch-$lang.txt" 10 0; setopt "nomatch-$lang.txt" 13 0
  # No firmware: no groups, image count 0.
  grep -v '^group\.' "fits-$lang.txt" > "nofw-$lang.txt"
  setopt "nofw-$lang.txt" 10 0; setopt "nofw-$lang.txt" 11 0
  for c in fits nomatch nofw; do
    wine "$tools/packager/tarvo-pack.exe" build "$c-$lang.txt" "$demo" "$c-$lang.exe" </dev/null >/dev/null \
      || fail "package build $c-$lang"
  done
done

# The part that needs the display: one run of Xvfb for every picture.
cat > shoot.sh <<'INNER'
set -u
lang_name=(en zh ja)
source "$LIB"
shot() { shotRoot "$1"; }
start() {
  wineserver -k 2>/dev/null; wineserver -w 2>/dev/null
  wine "$1" </dev/null >>wine.log 2>&1 &
}
rc=0
for lang in 0 1 2; do
  l=${lang_name[$lang]}
  start "fits-$lang.exe"
  if id="$(await .)"; then
    shot "$OUT/startup-notice-$l.png"
    xdotool key --window "$id" Return 2>/dev/null
    if await "Firmware Update" >/dev/null; then shot "$OUT/startup-main-$l.png"
    else echo "no main window after Yes ($l)"; rc=1; fi
  else echo "no startup notice ($l)"; rc=1; fi
  for c in nomatch nofw; do
    start "$c-$lang.exe"
    if await . >/dev/null; then shot "$OUT/startup-$c-$l.png"
    else echo "no $c message ($l)"; rc=1; fi
  done
done
wineserver -k 2>/dev/null; wineserver -w 2>/dev/null
exit $rc
INNER
OUT="$out" LIB="$src/tests/win32/wine_display.sh" onDisplay shoot.sh shoot.log
rc=$?
"$src/scripts/wine-warm.sh"
grep -v XGetInputFocus shoot.log
n=$(ls "$out"/startup-{notice,main,nomatch,nofw}-*.png 2>/dev/null | wc -l)
echo "$n startup screenshots in $out"
[ "$rc" -eq 0 ] && [ "$n" -eq 12 ]
