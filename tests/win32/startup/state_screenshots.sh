#!/usr/bin/env bash
# Screenshots of the startup states that screenshots.sh does not reach, in
# English, Traditional Chinese and Japanese, under Wine and Xvfb:
#   state_screenshots.sh SOURCE_DIR BUILD_DIR WINE_PREFIX CASE...
# Writes <build>/screenshots/startup-<case>-<lang>.png for each CASE:
#   battery     the low-battery message (battery check on, low battery reported)
#   damaged     the damaged-package message (option 3 is not a digit)
#   access      the refusal of a user without administrator rights
#   device      the device message (the MTK path, whose object this build lacks)
#   prepare     the preparation notice of mode 1
#   notallowed  the main window with a drive the package does not fit selected
#   latest      the main window of mode 3 with a drive that has the new revision
# The battery, access and notallowed cases run startup_states.exe (the demo
# program with the system's power and rights answers changed, and a list entry
# picked); the others run tarvo-demo.exe itself.
set -u
src="$(cd "$1" && pwd)"; build="$(cd "$2" && pwd)"; prefix="$3"; shift 3
cases=("$@")
demo="$build/src/main/tarvo-demo.exe"
states="$build/tests/win32/startup/startup_states.exe"
tools="$build/tools"
out="$build/screenshots"
work="$build/tests/win32/startup/state-screenshots-${cases[0]}"
mkdir -p "$out"; rm -rf "$work"; mkdir -p "$work"
for c in "${cases[@]}"; do rm -f "$out"/startup-"$c"-*.png; done
source "$src/tests/win32/wine_display.sh"
usePrefix "$src" "$prefix"
cd "$work" || exit 1
pack() {  # description program output
  wine "$tools/packager/tarvo-pack.exe" build "$1" "$2" "$3" </dev/null >/dev/null || fail "package build $3"
}
wine "$tools/demo/tarvo-demo-image.exe" demo-image.bin 1048576 MERU "DVD RW QT-M41B" VUD2 </dev/null >/dev/null || fail "image"
# The package of one case and language (release file changes, then the build).
make_case() {  # case lang base
  local c="$1" lang="$2" base="$3"
  case "$c" in
    battery) cp "$base" "$c-$lang.txt"; setopt "$c-$lang.txt" 20 1; pack "$c-$lang.txt" "$states" "$c-$lang.exe" ;;
    damaged)
      # The packager refuses a damaged package: damage a built one.
      pack "$base" "$demo" "fits-$lang.exe"
      perl -0777 -pe 's/PARA_OPT=(..)./PARA_OPT=$1X/' "fits-$lang.exe" > "$c-$lang.exe"
      grep -aq "PARA_OPT=0${lang}X" "$c-$lang.exe" || fail "could not damage the package ($lang)" ;;
    access) pack "$base" "$states" "$c-$lang.exe" ;;
    device)
      # The MTK path on a program that has no MTK driver object (the demo
      # program has the driver model, so it would open the path).
      cp "$base" "$c-$lang.txt"; setopt "$c-$lang.txt" 12 1; pack "$c-$lang.txt" "$states" "$c-$lang.exe" ;;
    prepare) cp "$base" "$c-$lang.txt"; setopt "$c-$lang.txt" 1 1; pack "$c-$lang.txt" "$demo" "$c-$lang.exe" ;;
    notallowed)
      # Every detected drive listed, no notice; the KORVANEX drive (entry 1) is picked.
      cp "$base" "$c-$lang.txt"; setopt "$c-$lang.txt" 13 0; setopt "$c-$lang.txt" 10 0
      pack "$c-$lang.txt" "$states" "$c-$lang.exe" ;;
    latest)
      # Mode 3 with the MERU drive's revision as the new one: that drive,
      # selected as the last that fits, already has the latest firmware.
      sed -e 's/^group\.1\.new_fw=.*/group.1.new_fw=UFY1/' "$base" > "$c-$lang.txt"; setopt "$c-$lang.txt" 1 3
      pack "$c-$lang.txt" "$demo" "$c-$lang.exe" ;;
    *) fail "unknown case $c" ;;
  esac
}
for lang in 0 1 2; do
  base="base-$lang.txt"
  cp "$src/demo/release.txt" "$base"; setopt "$base" 2 "$lang"
  for c in "${cases[@]}"; do make_case "$c" "$lang" "$base"; done
done

# The part that needs the display: one run of Xvfb for every picture.
cat > shoot.sh <<'INNER'
set -u
lang_name=(en zh ja)
source "$LIB"
shot() { shotRoot "$1"; }
start() {
  wineserver -k 2>/dev/null; wineserver -w 2>/dev/null
  wine "$@" </dev/null >>wine.log 2>&1 &
}
rc=0
# case, window name to wait for, program and its switches
run() {
  local c="$1" name="$2"; shift 2
  # One more start when the first shows nothing (a rare lost start under Xvfb).
  for try in 1 2; do
    start "$@"
    if await "$name" >/dev/null; then shot "$OUT/startup-$c-$l.png"; return; fi
    echo "no window for $c ($l), start $try"
  done
  rc=1
}
# The caption each case must show (a pattern for xdotool): a wrong window,
# such as the main window where a message was due, shows nothing for the case.
error_dots=("^Error \\.\\.\\.$" "^錯誤 \\.\\.\\.$" "^エラー$")
access_caption=("^Error \\.\\.\\.$" "^錯誤 \\.\\.\\.$" "^ファームウェア　アップデータ$")
for lang in 0 1 2; do
  l=${lang_name[$lang]}
  for c in $CASES; do
    case "$c" in
      battery) run battery "^Warning$" "battery-$lang.exe" --battery-low ;;
      damaged) run damaged "^Error$" "damaged-$lang.exe" ;;
      access) run access "${access_caption[$lang]}" "access-$lang.exe" --not-admin ;;
      device) run device "${error_dots[$lang]}" "device-$lang.exe" ;;
      prepare) run prepare "^Warning$" "prepare-$lang.exe" ;;
      notallowed) run notallowed "Firmware Update" "notallowed-$lang.exe" --select=1 ;;
      latest) run latest "Firmware Update" "latest-$lang.exe" ;;
    esac
  done
done
wineserver -k 2>/dev/null; wineserver -w 2>/dev/null
exit $rc
INNER
OUT="$out" CASES="${cases[*]}" LIB="$src/tests/win32/wine_display.sh" onDisplay shoot.sh shoot.log
rc=$?
"$src/scripts/wine-warm.sh"
grep -v XGetInputFocus shoot.log
n=0
for c in "${cases[@]}"; do n=$((n + $(ls "$out"/startup-"$c"-*.png 2>/dev/null | wc -l))); done
echo "$n startup state screenshots in $out"
[ "$rc" -eq 0 ] && [ "$n" -eq $((3 * ${#cases[@]})) ]
