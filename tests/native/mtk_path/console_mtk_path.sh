#!/usr/bin/env bash
# The MTK path in the terminal front-end, without a terminal and with the
# consent option:
#   console_mtk_path.sh SOURCE_DIR TOOLS_DIR DEMO_PROGRAM PROGRAM WORK_DIR
# 1. The demo program with the MTK path on (option 12): the drives listed
#    through the driver model, the MERU drive flashed through it (step texts,
#    progress), the success message, the drive listed at VUD2, exit code 0.
# 2. The Linux program with the same package: there is no MTK driver here, so
#    the device message says in one line that the path needs the Windows
#    driver, and the program ends with exit code 0.
set -uo pipefail
src="$1"; tools="$2"; demo="$3"; program="$4"; work="$5"
rm -rf "$work"; mkdir -p "$work"
fail() { echo "FAIL: $*"; exit 1; }
cp "$src/demo/release.txt" "$work/release.txt"
sed -i 's/^options=\(.\{11\}\)./options=\11/' "$work/release.txt"  # option 12: the MTK path
grep -q '^options=...........1' "$work/release.txt" || fail "option 12"
# 64 KiB: the chip is read back byte by byte on the real clock.
"$tools/demo/tarvo-demo-image" "$work/demo-image.bin" 65536 MERU "DVD RW QT-M41B" VUD2 || fail "image"
"$tools/packager/tarvo-pack" build "$work/release.txt" "$demo" "$work/demo" >/dev/null || fail "package demo"
"$tools/packager/tarvo-pack" build "$work/release.txt" "$program" "$work/program" >/dev/null || fail "package program"
chmod +x "$work/demo" "$work/program"

timeout 120 "$work/demo" --yes </dev/null >"$work/demo.log" 2>&1
rc=$?
cat "$work/demo.log"
[ "$rc" -eq 0 ] || fail "demo exit code $rc"
for want in "Stop CDROM ..." "WriteCmd ..." "Updating ..." "ResetDevice ..." "100 %" \
            "Firmware has been updated successfully !"; do
  grep -qF -- "$want" "$work/demo.log" || fail "demo: no \"$want\""
done
grep -qE "MERU +DVD RW QT-M41B +VUD2" "$work/demo.log" || fail "demo: the drive is not listed at VUD2"

timeout 60 "$work/program" --yes </dev/null >"$work/program.log" 2>&1
rc=$?
cat "$work/program.log"
[ "$rc" -eq 0 ] || fail "program exit code $rc"
grep -qF "Device object initialize failed !" "$work/program.log" || fail "program: no device message"
[ "$(grep -cF "The MTK path needs the Windows driver." "$work/program.log")" -eq 1 ] || fail "program: no one-line note"
echo "console MTK path: ok"
