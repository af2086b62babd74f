#!/usr/bin/env bash
# The terminal front-end of the demo program, started the way a user would:
#   console_startup.sh SOURCE_DIR TOOLS_DIR DEMO_PROGRAM WORK_DIR
# 1. Through a real terminal (script(1) gives the program a pseudo-terminal):
#    the startup notice is answered Yes, the main window's state and prompt are
#    printed, Close is chosen and the program ends by itself with exit code 0.
#    Each answer is typed only once the program has asked for it.
# 2. Without a terminal (input from /dev/null): the notice is refused, the
#    program ends with exit code 0 and no window is shown.
# 3. An update through the terminal: notice Yes, Update, the progress and the
#    success message, the drive listed at VUD2, Close, exit code 0.
# 4. An update without a terminal with the consent option (the main job's run):
#    exit code 0 and the drive listed at VUD2, the progress in plain lines.
# 5. Ctrl-C at a prompt ends the program as closing would.
# 6./7. Ctrl-C (twice, on the terminal) and SIGTERM (without one) during the
#    flash: the flash finishes, the drive reports VUD2, exit code 0.
# Time-outs are safety nets only (60 s): nothing here depends on how fast the
# machine is.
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
noticePrompt="Choose: 1) Yes 2) No 0) close"
mainPrompt="Choose: 1) Update 2) Close 0) close"
limit=60

# 0. --help and --version before anything else, in the unfilled and the filled
# program; an unknown option is refused, never read as an image file.
for prog in "$program" "$work/filled"; do
  "$prog" --help </dev/null > "$work/help.txt" 2>&1; rc=$?
  [ "$rc" -eq 0 ] || { cat "$work/help.txt"; fail "--help of $prog: exit code $rc"; }
  for want in "Usage: " "--yes" "--drive N" "3010" "259" "Without a terminal"; do
    grep -qF -- "$want" "$work/help.txt" || { cat "$work/help.txt"; fail "--help of $prog lacks: $want"; }
  done
  grep -qF "No F/W" "$work/help.txt" && fail "--help of $prog started the program"
  "$prog" --version </dev/null > "$work/version.txt" 2>&1; rc=$?
  [ "$rc" -eq 0 ] || { cat "$work/version.txt"; fail "--version of $prog: exit code $rc"; }
  head -1 "$work/version.txt" | grep -qE "^tarvo [0-9]" || { cat "$work/version.txt"; fail "--version of $prog: no version"; }
  "$prog" --frobnicate </dev/null > "$work/bad.txt" 2>&1; rc=$?
  [ "$rc" -eq 2 ] || { cat "$work/bad.txt"; fail "unknown option to $prog: exit code $rc (expected 2)"; }
  [ "$(wc -l < "$work/bad.txt")" -eq 2 ] && grep -qF "unknown option '--frobnicate'" "$work/bad.txt" &&
    grep -qF -- "--help" "$work/bad.txt" || { cat "$work/bad.txt"; fail "unknown option to $prog: no error and hint"; }
done
grep -qF "carries no firmware" <("$program" --version) || fail "--version of the unfilled program names a release"
"$work/filled" --version > "$work/version.txt"
grep -qF "MERU DVD RW QT-M41B, 2026/12/13" "$work/version.txt" && grep -qF "group 0: new revision VUD2" "$work/version.txt" ||
  { cat "$work/version.txt"; fail "--version of the filled program does not name its release"; }

# A terminal. The answers go through a FIFO into script(1), which types them
# into the program's terminal. startTerminal OUTPUT starts the program.
# script(1) runs the command through $SHELL, or /bin/sh when that is unset (as
# under CI); "exec" makes the program itself the terminal's foreground process,
# so a Ctrl-C reaches only the program and a shell cannot die of it instead.
startTerminal() {
  out="$1"
  rm -f "$work/keys"
  mkfifo "$work/keys" || fail "fifo"
  timeout "$limit" script -qec "exec '$work/filled'" /dev/null < "$work/keys" > "$out" 2>&1 &
  runner=$!
  exec 3> "$work/keys"
  trap cleanup EXIT
}
cleanup() { exec 3>&- 2>/dev/null; kill "$runner" 2>/dev/null; }
# Waits for the terminal run to end: its exit code in rc, its output without
# carriage returns in the file given (then also named by $out): endTerminal FILE.
endTerminal() {
  wait "$runner"
  rc=$?
  exec 3>&-
  trap - EXIT
  tr -d '\r' < "$out" > "$1"
  out="$1"
}

# Waits until the terminal shows TEXT (after any line matched before), or the
# program has ended, or the safety time-out has passed.
seen() { tr -d '\r' < "$out" | grep -cF -- "$1"; }
waitFor() {
  local text="$1" count="$2" deadline=$((SECONDS + limit))
  while [ "$(seen "$text")" -lt "$count" ]; do
    if ! kill -0 "$runner" 2>/dev/null; then
      [ "$(seen "$text")" -ge "$count" ] && return 0
      tr -d '\r' < "$out"; fail "program ended before showing: $text"
    fi
    [ "$SECONDS" -lt "$deadline" ] || { tr -d '\r' < "$out"; fail "no \"$text\" after ${limit}s"; }
    sleep 0.1
  done
}

# 1.
startTerminal "$work/tty.txt"
waitFor "$noticePrompt" 1
printf '1\n' >&3
waitFor "$mainPrompt" 1
printf '2\n' >&3
endTerminal "$work/tty-clean.txt"
[ "$rc" -eq 0 ] || { cat "$out"; fail "exit code $rc after Close in the terminal (expected 0)"; }
grep -qF "$notice" "$out" || { cat "$out"; fail "no startup notice in the terminal run"; }
grep -qF "$caption" "$out" || { cat "$out"; fail "no main window after Yes"; }
# The demo build's drives are offered as list entries, the MERU drive the
# release fits among them.
grep -qE "d[0-9]+\) .*MERU +DVD RW QT-M41B +UFY" "$out" || { cat "$out"; fail "the fitting drive is not offered"; }
grep -qF "d N) entry N of the list" "$out" || { cat "$out"; fail "no way to pick a drive from the list"; }
grep -qF "Please select target drive" "$out" || { cat "$out"; fail "main window state not printed"; }
# The window in reading order: the revision sentence on one line.
grep -qxF "  It will be updated from UFY1 To VUD2" "$out" || { cat "$out"; fail "no revision sentence on one line"; }
[ "$(grep -nF "Please select target drive" "$out" | head -1 | cut -d: -f1)" -lt \
  "$(grep -nF "It will be updated from" "$out" | head -1 | cut -d: -f1)" ] || { cat "$out"; fail "not in reading order"; }
grep -qF -- "-> No (no terminal)" "$out" && { cat "$out"; fail "the terminal run was treated as having no terminal"; }
grep -qF -- "-> close (" "$out" && { cat "$out"; fail "the main window was closed without the user's choice"; }

# 2. No terminal: refused, exit code 0, no window.
timeout "$limit" "$work/filled" </dev/null > "$work/notty.txt" 2>&1
rc=$?
out="$work/notty.txt"
[ "$rc" -eq 0 ] || { cat "$out"; fail "exit code $rc without a terminal (expected 0)"; }
grep -qF "$notice" "$out" || { cat "$out"; fail "no startup notice without a terminal"; }
grep -qxF -- "-> No (no terminal)" "$out" || { cat "$out"; fail "the notice was not refused"; }
grep -qF "$caption" "$out" && { cat "$out"; fail "a window was shown after the refusal"; }
grep -qF "Please select target drive" "$out" && { cat "$out"; fail "main window state printed after the refusal"; }
# 3. The update through the terminal. The flash takes some seconds of real
# time (the simulated drive restarts after the commit).
limit=120
startTerminal "$work/update.txt"
waitFor "$noticePrompt" 1
printf '1\n' >&3
waitFor "$mainPrompt" 1
printf '1\n' >&3
waitFor "Firmware has been updated successfully !" 1
waitFor "Choose: 1) OK 0) close" 1
printf '1\n' >&3
waitFor "2) Close 0) close" 2
printf '2\n' >&3
endTerminal "$work/update-clean.txt"
[ "$rc" -eq 0 ] || { cat "$out"; fail "exit code $rc after the update in the terminal (expected 0)"; }
grep -qF "Programming" "$out" || { cat "$out"; fail "no progress shown during the update"; }
# On the terminal the progress is one line rewritten in place: carriage
# returns within it, a line end after it.
grep -qE $'\r  Programming[ .]*\\[#*-*\\] +[0-9]+ %' "$work/update.txt" || { cat -A "$work/update.txt" | head -40; fail "no progress line rewritten in place"; }
[ "$(grep -cE "^  Programming" "$out")" -le 3 ] || { cat "$out"; fail "the progress took a line per step on the terminal"; }
grep -qF "Done." "$out" || { cat "$out"; fail "no Done. after the update"; }
grep -qE "MERU +DVD RW QT-M41B +VUD2" "$out" || { cat "$out"; fail "the drive is not listed at VUD2 afterwards"; }

# 5. Ctrl-C at a prompt (nothing written): closed as the close box would, exit code 0.
limit=60
startTerminal "$work/ctrlc-prompt.txt"
waitFor "$noticePrompt" 1
printf '\003' >&3
endTerminal "$work/ctrlc-prompt-clean.txt"
[ "$rc" -eq 0 ] || { cat "$out"; fail "exit code $rc after Ctrl-C at the notice (expected 0)"; }
grep -qF -- "-> close (interrupted)" "$out" || { cat "$out"; fail "Ctrl-C at the notice did not close it"; }
grep -qF "Please select target drive" "$out" && { cat "$out"; fail "the program went on after Ctrl-C"; }

# 6. Ctrl-C twice during the flash: the flash finishes, the drive reports the
# new revision, the user is told once, and the program ends as closing would.
limit=120
startTerminal "$work/ctrlc-flash.txt"
waitFor "$noticePrompt" 1
printf '1\n' >&3
waitFor "$mainPrompt" 1
printf '1\n' >&3
waitFor "Programming" 1
printf '\003' >&3
waitFor "stopping now would leave the drive unusable" 1
printf '\003' >&3
endTerminal "$work/ctrlc-flash-clean.txt"
[ "$rc" -eq 0 ] || { cat "$out"; fail "exit code $rc after Ctrl-C during the flash (expected 0)"; }
[ "$(grep -c "stopping now would leave the drive unusable" "$out")" -eq 1 ] || { cat "$out"; fail "the flash warning is not printed exactly once"; }
grep -qE "MERU +DVD RW QT-M41B +VUD2" "$out" || { cat "$out"; fail "Ctrl-C: the drive is not listed at VUD2 after the flash"; }
grep -qF -- "-> close (interrupted)" "$out" || { cat "$out"; fail "Ctrl-C: the program did not end as closing"; }

# 7. SIGTERM during the flash without a terminal: the same.
"$work/filled" --yes </dev/null > "$work/sigterm.txt" 2>&1 &
pid=$!
deadline=$((SECONDS + limit))
until grep -qF "Programming" "$work/sigterm.txt"; do
  kill -0 "$pid" 2>/dev/null || { cat "$work/sigterm.txt"; fail "SIGTERM run ended before the flash"; }
  [ "$SECONDS" -lt "$deadline" ] || { kill "$pid"; fail "SIGTERM run: no flash after ${limit}s"; }
  sleep 0.1
done
kill -TERM "$pid"
wait "$pid"
rc=$?
out="$work/sigterm.txt"
[ "$rc" -eq 0 ] || { cat "$out"; fail "exit code $rc after SIGTERM during the flash (expected 0)"; }
grep -qF "stopping now would leave the drive unusable" "$out" || { cat "$out"; fail "SIGTERM: no warning"; }
grep -qE "MERU +DVD RW QT-M41B +VUD2" "$out" || { cat "$out"; fail "SIGTERM: the drive is not listed at VUD2 after the flash"; }

# 8. An image file on the command line: the fit rules are off (said before any
# question), both drives may be updated, so --yes alone updates none.
timeout "$limit" "$work/filled" --yes "$work/demo-image.bin" </dev/null > "$work/image.txt" 2>&1
rc=$?
out="$work/image.txt"
[ "$rc" -eq 0 ] || { cat "$out"; fail "exit code $rc with an image file and --yes (expected 0)"; }
head -1 "$out" | grep -qF "fit rules are off" || { cat "$out"; fail "the fit rules off are not said first"; }
[ "$(grep -cF "(may be updated)" "$out")" -eq 2 ] || { cat "$out"; fail "the list's verdicts with an image file"; }
grep -qF -- "name one with --drive <entry>" "$out" || { cat "$out"; fail "--yes took a drive of two"; }
grep -qF "Programming" "$out" && { cat "$out"; fail "a drive was flashed without --drive"; }

# 4. No terminal, with consent: the main job's run.
timeout "$limit" "$work/filled" --yes </dev/null > "$work/consent.txt" 2>&1
rc=$?
out="$work/consent.txt"
[ "$rc" -eq 0 ] || { cat "$out"; fail "exit code $rc with --yes and no terminal (expected 0)"; }
grep -qE "MERU +DVD RW QT-M41B +VUD2" "$out" || { cat "$out"; fail "--yes: the drive is not listed at VUD2 afterwards"; }
# Without a terminal: plain lines, one per status and per tenth, no carriage return.
grep -q $'\r' "$out" && { cat -A "$out"; fail "carriage returns without a terminal"; }
progress=$(grep -cE "^  .* [0-9]+ %$" "$out")
[ "$progress" -ge 3 ] && [ "$progress" -le 16 ] || { cat "$out"; fail "$progress progress lines without a terminal"; }
echo "console startup passed"
