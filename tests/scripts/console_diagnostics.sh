#!/usr/bin/env bash
# The diagnostic switches in the terminal front-end of the demo program:
#   console_diagnostics.sh SOURCE_DIR TOOLS_DIR DEMO_PROGRAM WORK_DIR
# --check with --log on the ATAPI and the direct port path: the report, exit
# code 0, and a log with no command that writes, erases, commits or enters
# flash mode; an update with --log on the direct port path (short: a small
# image), whose log shows flash mode and the program commands; and the
# refusals of --log (a file that cannot be created, a missing name) before
# any drive is listed. Whole ATAPI and MTK update logs are checked by the
# native tests (tests/native/cmdlog).
set -uo pipefail
src="$1"; tools="$2"; program="$3"; work="$4"
rm -rf "$work"; mkdir -p "$work"
fail() { echo "FAIL: $*"; exit 1; }

# The two releases: the demo release (ATAPI), and the same on the direct port
# path with a small plain image (as console_serial_path.sh builds it).
"$tools/demo/tarvo-demo-image" "$work/demo-image.bin" 1048576 MERU "DVD RW QT-M41B" VUD2 || fail "image"
cp "$src/demo/release.txt" "$work/release.txt"
"$tools/packager/tarvo-pack" build "$work/release.txt" "$program" "$work/atapi" >/dev/null || fail "package"
mkdir -p "$work/port"
options=$(sed -n 's/^options=//p' "$src/demo/release.txt")
sed -e "s/^options=.*/options=${options:0:20}1${options:21}/" -e 's/^group\.1\.key_seed=.*/group.1.store=plain/' \
  "$src/demo/release.txt" > "$work/port/release.txt"
"$tools/demo/tarvo-demo-image" "$work/port/demo-image.bin" 8192 MERU "DVD RW QT-M41B" VUD2 || fail "image"
"$tools/packager/tarvo-pack" build "$work/port/release.txt" "$program" "$work/port/filled" >/dev/null || fail "package"
chmod +x "$work/atapi" "$work/port/filled"

run() {  # run NAME EXPECTED-RC PROGRAM ARGS...
  local name="$1" want="$2"; shift 2
  timeout 120 "$@" </dev/null > "$work/$name.txt" 2>&1
  local rc=$?
  [ "$rc" -eq "$want" ] || { cat "$work/$name.txt"; fail "$name: exit code $rc (expected $want)"; }
}
# The command fields (5th) of a log's command lines, and the "last" command
# of its folded runs.
commands() { awk '$1 !~ /^#/ { print ($3 == "repeated") ? $6 : $5 }' "$1"; }

# ATAPI: the check.
run atapi-check 0 "$work/atapi" --yes --check --log "$work/atapi-check.log"
grep -qF "Check run: nothing has been written to any drive." "$work/atapi-check.txt" || fail "no check report"
grep -qF "download: profile" "$work/atapi-check.txt" || fail "no download in the report"
commands "$work/atapi-check.log" | grep -vE '^(00|03|12|4A|51|3C|F30E|DF110[01]|DF83)' &&
  fail "the ATAPI check sent a command that is not read-only"

# Direct port path: check, then update.
run port-check 0 "$work/port/filled" --yes --check --log "$work/port-check.log"
grep -qF "path: direct port access" "$work/port-check.txt" || { cat "$work/port-check.txt"; fail "no port report"; }
commands "$work/port-check.log" | grep -E '^(spi:|ata:80|DF000D)' &&
  fail "the port check entered flash mode or unlocked the flash"
run port-update 0 "$work/port/filled" --yes --log "$work/port-update.log"
commands "$work/port-update.log" | grep -q '^ata:80' || fail "the update log has no flash-mode entry"
commands "$work/port-update.log" | grep -qE '^spi:(02|AF)' || fail "the update log has no program command"

# Refusals before any drive is reached.
run bad-file 2 "$work/atapi" --yes --log "$work/no-such-folder/x.log"
grep -qF 'The command log file "'"$work/no-such-folder/x.log"'" cannot be created' "$work/bad-file.txt" ||
  fail "no message for a file that cannot be created"
grep -qF "select target drive" "$work/bad-file.txt" && fail "the drives were listed before the refusal"
run no-name 2 "$work/atapi" --log
"$work/atapi" --help | grep -qE -- '--log FILE' || fail "--help lacks --log"
"$work/atapi" --help | grep -qE -- '--check' || fail "--help lacks --check"
echo "console diagnostics passed"
