#!/usr/bin/env bash
# The package builder's round trip on a real program file: fill the demo
# release into a copy of the program, print it back, and start the filled
# program silently. Run by CTest in the native build (Linux executable) and in
# the Windows build (tarvo.exe, every tool under Wine).
#   package_roundtrip.sh SOURCE_DIR TOOLS_DIR PROGRAM WORK_DIR [RUNNER...]
set -euo pipefail
src="$1"; tools="$2"; program="$3"; work="$4"; shift 4
run=("$@")
ext=""; case "$program" in *.exe) ext=".exe";; esac
rm -rf "$work"; mkdir -p "$work"
cp "$src/demo/release.txt" "$work/release.txt"
"${run[@]}" "$tools/demo/tarvo-demo-image$ext" "$work/demo-image.bin" 1048576 MERU "DVD RW QT-M41B" VUD2
cp "$program" "$work/template$ext"
"${run[@]}" "$tools/packager/tarvo-pack$ext" build "$work/release.txt" "$work/template$ext" "$work/filled$ext"
"${run[@]}" "$tools/packager/tarvo-pack$ext" print "$work/filled$ext" | tr -d '\r' > "$work/printed.txt"
expect() {
  grep -qxF "$1" "$work/printed.txt" || { echo "missing in the printed package: $1"; cat "$work/printed.txt"; exit 1; }
}
expect "model_name=MERU DVD RW QT-M41B"
expect "options=00011000011001001010000000000000"
expect "group.1.new_fw=VUD2"
expect "group.1.size=1048576"
expect "group.1.record.1=UFY!|UFY~|MERU    |DVD RW QT-M41B  "
expect "problems=0"
# The template itself still carries the sample package, untouched (its
# groups are unused: only --all lists them).
"${run[@]}" "$tools/packager/tarvo-pack$ext" print --all "$work/template$ext" | tr -d '\r' | grep -qxF "group.1.size=0"
# Exactly one region: a file with the region twice is refused.
cat "$work/template$ext" "$work/template$ext" > "$work/twice$ext"
if "${run[@]}" "$tools/packager/tarvo-pack$ext" print "$work/twice$ext" >/dev/null 2>&1; then
  echo "a file with two package regions was accepted"; exit 1
fi
# The filled program starts and ends silently with exit code 0 (mode 0).
"${run[@]}" "$work/filled$ext" /S
echo "round trip passed"
