#!/usr/bin/env bash
# A whole update on the direct port path under Wine through the Windows calls:
# tarvo-portlib.exe (the production program carrying the test port library)
# in a throw-away prefix, filled with the demo release set to the direct port
# path (option 21), mode 4 unattended (8), a 16 KiB image (a 4 KiB one does
# not reach where the simulated drive reads its revision). The program installs the test library into the prefix's system directory with its
# driver file and service, loads it, scans the simulated channels inside it,
# flashes the drive behind the window variant VARIANT (72 or 73), rescans and
# lists the drive at the new revision; Close ends it with exit code 0.
#   portlib_update.sh SOURCE_DIR BUILD_DIR PROGRAM DRIVER VARIANT
# Writes <build>/screenshots/portlib-{progress,done}-<variant>.png.
set -u
src="$(cd "$1" && pwd)"; build="$(cd "$2" && pwd)"; program="$3"; driver="$4"; variant="$5"
tools="$build/tools"; out="$build/screenshots"
work="$build/tests/win32/portlib/update-$variant"
prefix="$build/wineprefix-portlib-$variant"
mkdir -p "$out"; rm -rf "$work"; mkdir -p "$work"
rm -f "$out/portlib-progress-$variant.png" "$out/portlib-done-$variant.png"
source "$src/tests/win32/wine_display.sh"
[ -d "$prefix" ] && rm -rf "$prefix"
usePrefix "$src" "$prefix" >/dev/null
sysdir="$prefix/drive_c/windows/system32"
[ -e "$sysdir/ntport.dll" ] && fail "a fresh prefix has a port library"
cd "$work" || exit 1
wine "$tools/demo/tarvo-demo-image.exe" demo-image.bin 16384 MERU "DVD RW QT-M41B" VUD2 </dev/null >/dev/null || fail "image"
cp "$src/demo/release.txt" release.txt
setopt release.txt 1 4
setopt release.txt 8 1
setopt release.txt 21 1
wine "$tools/packager/tarvo-pack.exe" build release.txt "$program" run.exe </dev/null >/dev/null || fail "package build"

cat > run.sh <<'INNER'
set -u
t0=$(date +%s.%N)
at() { echo "$(printf '%5.1f' "$(echo "$(date +%s.%N) - $t0" | bc)") s: $*"; }
drv() { wine "$DRIVER" "$@" </dev/null; }
shot() { import -window root "$1.bmp" && convert "$1.bmp" -trim +repage "$OUT/$1.png" && rm -f "$1.bmp"; }
wine run.exe </dev/null >run.out 2>&1 &
pid=$!
drv wait TTarvoMain 60 || { echo "FAIL: no main window"; exit 1; }
at "main window"
drv progress TTarvoMain 5 60 || { echo "FAIL: no progress"; drv texts TTarvoMain; exit 1; }
at "progress at 5 %"
shot "portlib-progress-$VARIANT"
drv progress TTarvoMain 100 240 && at "progress at 100 %"
# Close (the second button) is enabled again once the drive was listed anew.
drv enabled TTarvoMain 1 240 || { echo "FAIL: the update did not end"; drv texts TTarvoMain; exit 1; }
at "drive listed again"
drv texts TTarvoMain > texts.txt
shot "portlib-done-$VARIANT"
drv press TTarvoMain 1 20 || echo "FAIL: Close"
for _ in $(seq 200); do kill -0 $pid 2>/dev/null || break; sleep 0.1; done
wait $pid
echo "exit=$?"
at "program ended"
INNER
DRIVER="$driver" OUT="$out" VARIANT="$variant" TARVO_TEST_PORTLIB_WINDOW="$variant" onDisplay run.sh run.log
cat run.log
grep -q "^FAIL" run.log && fail "the run"
grep -q "^exit=0$" run.log || fail "exit code"
grep -q "01F0/A0.*MERU.*DVD RW QT-M41B.*VUD2" texts.txt || { cat texts.txt; fail "the drive is not listed at VUD2"; }
# What the installation left in the prefix.
[ -s "$sysdir/ntport.dll" ] || fail "no ntport.dll in the system directory"
[ -s "$sysdir/drivers/zntport.sys" ] || fail "no zntport.sys"
WINEPREFIX="$prefix" wine reg query 'HKLM\SYSTEM\CurrentControlSet\Services\zntport' </dev/null 2>/dev/null \
  | tr -d '\r' | grep -q "NTPort Library Driver" || fail "no zntport service key"
WINEPREFIX="$prefix" wineserver -k 2>/dev/null
echo "portlib update $variant: passed"
