#!/usr/bin/env bash
# The demo program on the direct port path, in the terminal front-end without
# a terminal and with the consent option:
#   console_serial_path.sh SOURCE_DIR TOOLS_DIR DEMO_PROGRAM WORK_DIR
# The demo release is changed to choose the direct port path (option 21) and
# to carry its image as it is (the path writes it unchanged), a small one so
# that the run through the simulated flash window stays short. The program
# shows its please-wait notice while it opens the path, lists the drive by
# port and device, flashes its serial chip, scans again and lists it at VUD2,
# and ends with exit code 0. The time-out is a safety net only.
set -uo pipefail
src="$1"; tools="$2"; program="$3"; work="$4"
rm -rf "$work"; mkdir -p "$work"
fail() { echo "FAIL: $*"; exit 1; }
options=$(sed -n 's/^options=//p' "$src/demo/release.txt")
[ "${#options}" -eq 32 ] || fail "the demo release has no 32 options"
serialOptions="${options:0:20}1${options:21}"
sed -e "s/^options=.*/options=$serialOptions/" -e 's/^group\.1\.key_seed=.*/group.1.store=plain/' \
  "$src/demo/release.txt" > "$work/release.txt"
grep -q '^group\.1\.store=plain' "$work/release.txt" || fail "release: image not stored plain"
"$tools/demo/tarvo-demo-image" "$work/demo-image.bin" 8192 MERU "DVD RW QT-M41B" VUD2 || fail "image"
"$tools/packager/tarvo-pack" build "$work/release.txt" "$program" "$work/filled" >/dev/null || fail "package build"
chmod +x "$work/filled"

timeout 120 "$work/filled" --yes </dev/null > "$work/run.txt" 2>&1
rc=$?
out="$work/run.txt"
[ "$rc" -eq 0 ] || { cat "$out"; fail "exit code $rc (expected 0)"; }
grep -qF "Creating service and scanning port, please wait ..." "$out" || { cat "$out"; fail "no please-wait notice"; }
grep -qF "[01F0/A0] MERU    DVD RW QT-M41B  UFY1" "$out" || { cat "$out"; fail "the drive is not listed by port at UFY1"; }
grep -qF "Leaving flash mode ..." "$out" || { cat "$out"; fail "flash mode never left"; }
grep -qF "Firmware has been updated successfully !" "$out" || { cat "$out"; fail "no success message"; }
sed -n '/Leaving flash mode/,$p' "$out" | grep -qF "[01F0/A0] MERU    DVD RW QT-M41B  VUD2" ||
  { cat "$out"; fail "the drive is not listed at VUD2 after the flash"; }
echo "console serial path passed"
