#!/usr/bin/env bash
# The terminal front-end of the demo program, started the way a user would:
#   console_startup.sh SOURCE_DIR TOOLS_DIR DEMO_PROGRAM WORK_DIR
# 1. Through a real terminal (script(1) gives the program a pseudo-terminal):
#    the startup notice is answered Yes and the main window's state is printed.
# 2. Without a terminal (input from /dev/null): the notice is refused, the
#    program ends with exit code 0 and no window is shown.
set -uo pipefail
src="$1"; tools="$2"; program="$3"; work="$4"
rm -rf "$work"; mkdir -p "$work"
fail() { echo "FAIL: $*"; exit 1; }
cp "$src/demo/release.txt" "$work/release.txt"
"$tools/demo/tarvo-demo-image" "$work/demo-image.bin" 1048576 MERU "DVD RW QT-M41B" VUD2 || fail "image"
"$tools/packager/tarvo-pack" build "$work/release.txt" "$program" "$work/filled" >/dev/null || fail "package build"
chmod +x "$work/filled"
caption="[MERU DVD RW QT-M41B Firmware Update (demo)]"
notice="This flash utility only supports MERU DVD RW QT-M41B drive."

# 1. A terminal. The answer is typed ahead; the terminal keeps it until the
# notice asks. The main window stays open (it has no prompt of its own), so
# the run is ended by timeout once it has had time to print its state.
{ printf '1\n'; sleep 7; } | script -qec "timeout 6 '$work/filled'" /dev/null > "$work/tty.txt" 2>&1
tr -d '\r' < "$work/tty.txt" > "$work/tty-clean.txt"
out="$work/tty-clean.txt"
grep -qF "$notice" "$out" || { cat "$out"; fail "no startup notice in the terminal run"; }
grep -qF "Choose: 1) Yes 2) No 0) close" "$out" || { cat "$out"; fail "the notice did not ask the terminal"; }
grep -qF "$caption" "$out" || { cat "$out"; fail "no main window after Yes"; }
# The two simulated drives the release fits are listed, the third is not.
grep -qE "MERU +DVD RW QT-M41B +UFY" "$out" || { cat "$out"; fail "no fitting drive listed"; }
grep -qF "Please select target drive" "$out" || { cat "$out"; fail "main window state not printed"; }
grep -qF "(Update)" "$out" || { cat "$out"; fail "no Update button in the printed window"; }
grep -qF -- "-> No (no terminal)" "$out" && fail "the terminal run was treated as having no terminal"

# 2. No terminal: refused, exit code 0, no window.
"$work/filled" </dev/null > "$work/notty.txt" 2>&1
rc=$?
out="$work/notty.txt"
[ "$rc" -eq 0 ] || { cat "$out"; fail "exit code $rc without a terminal (expected 0)"; }
grep -qF "$notice" "$out" || { cat "$out"; fail "no startup notice without a terminal"; }
grep -qxF -- "-> No (no terminal)" "$out" || { cat "$out"; fail "the notice was not refused"; }
grep -qF "$caption" "$out" && { cat "$out"; fail "a window was shown after the refusal"; }
grep -qF "pbar:" "$out" && { cat "$out"; fail "main window state printed after the refusal"; }
echo "console startup passed"
