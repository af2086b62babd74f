#!/usr/bin/env bash
# One update on the MTK path in the window, under Wine and Xvfb, on the real
# clock: the demo program with the MTK path switched on (option 12) installs
# the driver on its simulated services, lists the drives through the driver
# model, and flashes the MERU drive's parallel chip through it; the list then
# shows the drive at its new revision. Driven from outside by ui_driver.exe,
# full exit code through the launcher, screenshots of the progress, the
# success message and the window afterwards:
#   mtk_update_run.sh SOURCE_DIR BUILD_DIR WINE_PREFIX LAUNCHER DRIVER
# Writes <build>/screenshots/mtk-update-{list,progress,success,done}-en.png.
set -u
src="$(cd "$1" && pwd)"; build="$(cd "$2" && pwd)"; prefix="$3"
launcher="$4"; driver="$5"
demo="$build/src/main/tarvo-demo.exe"
tools="$build/tools"
out="$build/screenshots"
work="$build/tests/win32/mtk_driver/mtk-run"
mkdir -p "$out"; rm -rf "$work"; mkdir -p "$work"
rm -f "$out"/mtk-update-*.png
source "$src/tests/win32/wine_display.sh"
usePrefix "$src" "$prefix"
cd "$work" || exit 1
wine "$tools/demo/tarvo-demo-image.exe" demo-image.bin 65536 MERU "DVD RW QT-M41B" VUD2 </dev/null >/dev/null \
  || fail "image"
cp "$src/demo/release.txt" mtk-en.txt
setopt mtk-en.txt 12 1  # the MTK path
wine "$tools/packager/tarvo-pack.exe" build mtk-en.txt "$demo" mtk-en.exe </dev/null >/dev/null || fail "package"

cat > run.sh <<'INNER'
set -u
rc=0
problem() { echo "FAIL: $*"; rc=1; }
drv() { wine "$DRIVER" "$@" </dev/null; }
shot() {
  sleep "${2:-0.5}"
  import -window root "$1.bmp" && convert "$1.bmp" -trim +repage "$OUT/mtk-update-$1.png" && rm -f "$1.bmp"
}
texts() {  # class file line...
  local cls="$1" file="$2"; shift 2
  drv texts "$cls" | tr -d '\r' >"$file"
  for want in "$@"; do grep -qxF -- "$want" "$file" || problem "$cls: no line \"$want\" in $file"; done
}
press() { drv press "$@" >/dev/null || problem "could not press $*"; }

wine "$LAUNCHER" "$(winepath -w "$PWD/mtk-en.exe")" </dev/null >run.out 2>&1 &
pid=$!
press TMessageForm 0
drv wait TTarvoMain 30 || problem "no main window"
shot list-en
texts TTarvoMain list-en.txt "It will be updated from" "UFY1" "VUD2"
press TTarvoMain 0
drv progress TTarvoMain 20 || problem "no progress"
shot progress-en
texts TTarvoMain progress-en.txt
grep -q "^[0-9]* %$" progress-en.txt || problem "no percentage during progress"
drv wait "#32770" 120 || problem "no success message"
shot success-en
texts "#32770" success-en.txt "caption=Information" "Firmware has been updated successfully !"
press "#32770" 0
drv position TTarvoMain 0 || problem "the window was not reset"
shot done-en
texts TTarvoMain done-en.txt
grep -q "MERU.*VUD2" done-en.txt || problem "the list does not show the drive at VUD2"
press TTarvoMain 1
wait "$pid"
tr -d '\r' <run.out >run.log
cat run.log
grep -qx "exit=0" run.log || problem "exit code is not 0"
grep -q "Unhandled\|page fault" run.log && problem "the program crashed"
exit $rc
INNER
OUT="$out" LAUNCHER="$launcher" DRIVER="$driver" onDisplay run.sh run-display.log
rc=$?
cat run-display.log
for f in list progress success done; do
  [ -s "$out/mtk-update-$f-en.png" ] || { echo "FAIL: no screenshot mtk-update-$f-en.png"; rc=1; }
done
exit $rc
