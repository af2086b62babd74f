#!/usr/bin/env bash
# The wizard of mode 2 under Wine and Xvfb, in a prefix of its own (the run
# writes HKLM RunOnce and "restarts" the prefix):
#   wizard_runs.sh SOURCE_DIR BUILD_DIR LAUNCHER DRIVER PROGRAM
# PROGRAM (wizard_states.exe) filled with the demo release in mode 2 (no
# startup notice) is put under a folder with spaces ("Program Files\QV
# Update"). First run: the wizard instead of the main window; welcome, drive
# selection, the confirmation, updating, complete; the run-once value holds the
# quoted program path, " /QVCHECK 0 VUD2"; Shut Down asks for the restart (only
# reported). Then the restart: the prefix's wineserver is stopped and started
# again, which runs the run-once entry: the program starts by itself on its
# verification page, and the result is screenshot and told by its symbol, once with the drive
# at VUD2 (the flash carried over the restart) and once with the drive still at
# UFY1 (the same entry written again first).
# Writes <build>/screenshots/wizard-<page>.png.
set -u
src="$(cd "$1" && pwd)"; build="$(cd "$2" && pwd)"
launcher="$3"; driver="$4"; program="$5"
tools="$build/tools"
out="$build/screenshots"
work="$build/tests/win32/wizard/runs"
prefix="$build/tests/win32/wizard/prefix"
mkdir -p "$out"; rm -f "$out"/wizard-*.png; rm -rf "$work"; mkdir -p "$work"
source "$src/tests/win32/wine_display.sh"
export WINEPREFIX="$prefix" WINEDEBUG=-all
"$src/scripts/wine-prefix.sh" "$prefix" >/dev/null 2>&1 || fail "prefix"
cd "$work" || exit 1
dir="$work/Program Files/QV Update"
mkdir -p "$dir"
wine "$tools/demo/tarvo-demo-image.exe" demo-image.bin 65536 MERU "DVD RW QT-M41B" VUD2 </dev/null >/dev/null \
  || fail "image"
cp "$src/demo/release.txt" wizard.txt
# Mode 2 without the startup notice: the verification run after the restart
# then needs no answer before its result (the notice before the wizard is
# seen in the native tests).
setopt wizard.txt 1 2
setopt wizard.txt 10 0
# The release also fits the drive at the revision it brings (VUD2), or the
# verification run would end at startup with no fitting drive.
sed -i 's/^group\.1\.record\.1=.*/group.1.record.1=UFY!|VUD~|MERU|DVD RW QT-M41B/' wizard.txt
wine "$tools/packager/tarvo-pack.exe" build wizard.txt "$program" "$dir/wizard.exe" </dev/null >/dev/null \
  || fail "package build"
exe="$(winepath -w "$dir/wizard.exe")"

cat > runs.sh <<'INNER'
set -u
source "$SRC/tests/win32/wine_display.sh"
rc=0
t0=$(date +%s.%N)
at() { printf '%5.1f s' "$(echo "$(date +%s.%N) - $t0" | bc)"; }
problem() { echo "FAIL: $*"; rc=1; }
drv() { echo "  $(at) $*" >&2; wine "$DRIVER" "$@" </dev/null; }
shot() {
  sleep "${2:-0.5}"
  import -window root "$1.bmp" && convert "$1.bmp" -trim +repage "$OUT/wizard-$1.png" && rm -f "$1.bmp"
}
texts() {  # file line...
  local file="$1"; shift
  drv texts TMainQV | tr -d '\r' >"$file"
  # (a label of several lines reads as one, its lines joined by " | ")
  for want in "$@"; do grep -qF -- "$want" "$file" || problem "no text \"$want\" in $file"; done
}
# Waits until the wizard shows a text.
page() {  # text seconds
  local end=$(( $(date +%s) + $2 ))
  while [ "$(date +%s)" -le "$end" ]; do
    drv texts TMainQV 2>/dev/null | tr -d '\r' | grep -qF -- "$1" && return 0
    sleep 0.25
  done
  return 1
}
press() { drv press "$@" >/dev/null || problem "could not press $*"; }
runonce() { wine reg query 'HKLM\Software\Microsoft\Windows\CurrentVersion\RunOnce' /v QVFWUpdate 2>/dev/null </dev/null | tr -d '\r'; }
# The restart: the prefix's server stopped, then started again by a program
# (its start runs the run-once entries).
restart() {
  wineserver -k 2>/dev/null; wineserver -w 2>/dev/null
  echo "=== restart ($(at))"
  wine cmd /c exit </dev/null >/dev/null 2>&1 &
}

echo "=== update ($(at))"
# Started directly (no launcher: the run outlives its time limit, until the
# restart ends it).
wine "$DIR/wizard.exe" </dev/null >update.out 2>&1 &
drv wait TMainQV || problem "no wizard"
drv wait TTarvoMain 1 >/dev/null 2>&1 && problem "the main window shows"
shot page1
texts page1.txt "Welcome to the Quarrow-Vell firmware update program." "v2.1.2d Aug 18 2004" "<&Back" "&Next>" "Cancel"
press TMainQV 1
shot page2
texts page2.txt "Select the supported Quarrow-Vell drive to be updated." "UFY1" "VUD2"
press TMainQV 1
drv wait TMessageForm || problem "no confirmation"
shot confirm
press TMessageForm 0
page "Waiting for the update operation to complete." 10 || problem "no updating page"
drv progress TMainQV 5 30 || problem "no progress"
shot page3
page "Firmware update complete." 60 || problem "no complete page"
shot page4
texts page4.txt "&Shut Down"
drv texts TMainQV | tr -d '\r' | grep -qxF "<&Back" && problem "Back shows on the complete page"
runonce >runonce.txt
grep -qF "\"$EXE\" /QVCHECK 0 VUD2" runonce.txt || problem "run-once value: $(cat runonce.txt)"
press TMainQV 0
sleep 1
tr -d '\r' <update.out | grep -q "restart of the computer requested" || problem "no restart requested"
value="$(sed -n 's/.*REG_SZ *//p' runonce.txt)"

# While the run-once entry runs, the prefix's start waits for it: no other
# Wine program starts before its wait for the start times out (about 30 s).
# So the verification run is watched from the X side: its window found by its
# caption, its result told by the symbol it shows (the success symbol's green
# or the failure symbol's red, pixels of the screenshot).
symbol() {  # png colour: how many pixels of about that colour
  convert "$1" -alpha off -fuzz 8% -fill black +opaque "$2" -fill white -opaque "$2" \
    -format '%[fx:round(mean*w*h)]' info:
}
verify() {  # name revision-of-the-drive expected(green|red)
  echo "$2" >"$DIR/drive-revision.txt"
  restart
  local id
  id="$(await "$CAPTION")" || { problem "$1: the verification run did not start"; wineserver -k 2>/dev/null; wineserver -w 2>/dev/null; return; }
  sleep 1
  import -window "$id" "$1.bmp" && convert "$1.bmp" "$OUT/wizard-$1.png" && rm -f "$1.bmp"
  local green red
  green="$(symbol "$OUT/wizard-$1.png" '#2e7d32')"; red="$(symbol "$OUT/wizard-$1.png" '#c62828')"
  echo "  $1: green $green, red $red"
  case "$3" in
    green) [ "$green" -gt 300 ] && [ "$red" -lt 50 ] || problem "$1: no success symbol" ;;
    red) [ "$red" -gt 300 ] && [ "$green" -lt 50 ] || problem "$1: no failure symbol" ;;
  esac
  wineserver -k 2>/dev/null; wineserver -w 2>/dev/null
  runonce | grep -q QVFWUpdate && problem "$1: the run-once entry is still there"
}

# After the restart the drive reports the new revision.
verify result-new VUD2 green
# The same entry again, with the drive still at the old revision.
wine reg add 'HKLM\Software\Microsoft\Windows\CurrentVersion\RunOnce' /v QVFWUpdate /d "$value" /f \
  </dev/null >/dev/null 2>&1
verify result-old UFY1 red
echo "=== done ($(at))"
wineserver -k 2>/dev/null; wineserver -w 2>/dev/null
exit $rc
INNER

CAPTION="QT-M41B Firmware Update"
SRC="$src" OUT="$out" LAUNCHER="$launcher" DRIVER="$driver" EXE="$exe" DIR="$dir" CAPTION="$CAPTION" onDisplay runs.sh runs.log
rc=$?
grep -v XGetInputFocus runs.log
echo "$(ls "$out"/wizard-*.png 2>/dev/null | wc -l) wizard screenshots in $out"
rm -rf "$prefix"
[ "$rc" -eq 0 ]
