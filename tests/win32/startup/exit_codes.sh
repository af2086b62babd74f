#!/usr/bin/env bash
# Full exit codes of real runs of the demo program under Wine, read through
# exit_code.exe (the shell sees only the low 8 bits: 259 would read 3).
#   exit_codes.sh SOURCE_DIR BUILD_DIR WORK_DIR
# Needs WINEPREFIX (its display lane's prefix, made here if missing).
set -uo pipefail
src="$1"; build="$(cd "$2" && pwd)"; work="$3"
: "${WINEPREFIX:?WINEPREFIX must name the prefix of the test run}"
[ -d "$WINEPREFIX" ] || "$src/scripts/wine-prefix.sh" "$WINEPREFIX" >/dev/null
export WINEDEBUG=-all
tools="$build/tools"
demo="$build/src/main/tarvo-demo.exe"
launcher="$build/tests/win32/startup/startup_exit_code.exe"
[ -n "${STARTUP_EXIT_CODES_INNER:-}" ] || { rm -rf "$work"; mkdir -p "$work"; }
cd "$work" || exit 1
fail() { echo "FAIL: $*"; exit 1; }
w() { wine "$@" </dev/null; }
# The server and Wine's helpers, on this run's display if it has one, with
# their streams detached (they outlive the programs that start them).
"$src/scripts/wine-warm.sh"

w "$tools/demo/tarvo-demo-image.exe" demo-image.bin 1048576 MERU "DVD RW QT-M41B" VUD2 >/dev/null || fail "image"
# Mode 6, on drives the demo simulates: one release that fits none of them.
sed -e 's/^options=0/options=6/' -e 's/^group\.1\.record\..*//' "$src/demo/release.txt" > mode6-nomatch.txt
echo "group.1.record.1=UFY!|UFY~|OTHER|NO SUCH DRIVE" >> mode6-nomatch.txt
w "$tools/packager/tarvo-pack.exe" build mode6-nomatch.txt "$demo" mode6-nomatch.exe >/dev/null || fail "package build (mode 6)"
# The same package with an option character that is not a digit.
perl -0777 -pe 's/PARA_OPT=6(.)/PARA_OPT=6X/' mode6-nomatch.exe > mode6-damaged.exe
grep -aq "PARA_OPT=6X" mode6-damaged.exe || fail "could not damage the package"

# The runs without /S show self-closing message boxes: they need a display of
# their own, and a wineserver started on it (a warm server keeps the display
# of whoever started it). Run the checks under a private Xvfb, then leave a
# warm server without a display behind, as the prefix setup does.
if [ -z "${STARTUP_EXIT_CODES_INNER:-}" ]; then
  wineserver -k 2>/dev/null; wineserver -w 2>/dev/null
  STARTUP_EXIT_CODES_INNER=1 "$src/scripts/private-display.sh" "$0" "$src" "$build" "$work" </dev/null
  rc=$?
  wineserver -k 2>/dev/null; wineserver -w 2>/dev/null
  "$src/scripts/wine-warm.sh"
  exit $rc
fi

# Runs one program through the launcher and checks the full exit code.
check() {
  local want="$1" name="$2"; shift 2
  local got
  got="$(w "$launcher" "$@" 2>&1 | tr -d '\r')"
  echo "$name: $got"
  [ "$got" = "exit=$want" ] || fail "$name: expected exit=$want"
}
check 0 "template (no firmware) /S" "$(winepath -w "$demo")" /S
check 259 "mode 6, no matching drive, /S" "$(winepath -w "$work/mode6-nomatch.exe")" /S
check 259 "mode 6, damaged package, /S" "$(winepath -w "$work/mode6-damaged.exe")" /S
# Without /S the messages close themselves (mode 6) and the codes stay the same.
check 259 "mode 6, no matching drive" "$(winepath -w "$work/mode6-nomatch.exe")"
check 259 "mode 6, damaged package" "$(winepath -w "$work/mode6-damaged.exe")"
echo "exit codes passed"
