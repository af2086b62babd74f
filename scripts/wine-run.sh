#!/usr/bin/env bash
# CTest's cross-compiling emulator for the Windows build: runs one program in
# the test run's Wine prefix (WINEPREFIX, made by wine-prefix.sh). Wine keeps
# only the low 8 bits of an exit code here; tests that need the full code read
# it with a launcher of their own.
set -u
: "${WINEPREFIX:?WINEPREFIX must name the prefix of the test run}"
export WINEDEBUG="${WINEDEBUG:--all}"
exec wine "$@"
