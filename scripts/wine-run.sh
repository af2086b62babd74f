#!/usr/bin/env bash
# CTest's cross-compiling emulator for the Windows build: runs one program in
# the test run's Wine prefix (WINEPREFIX, made by wine-prefix.sh). Wine keeps
# only the low 8 bits of an exit code here; tests that need the full code read
# it with a launcher of their own.
set -u
: "${WINEPREFIX:?WINEPREFIX must name the prefix of the test run}"
export WINEDEBUG="${WINEDEBUG:--all}"
# Wine's background processes (wineserver, services.exe, winedevice.exe,
# plugplay.exe, rpcss.exe) inherit the standard streams of the wine process
# that starts them, and CTest waits until every holder of a test's pipes has
# closed them. A script test may have ended the prefix's server (the display
# runs restart it on their own X display), so make sure they run, started with
# every stream detached, before the test's own process starts. When they
# already run this costs one short process start.
"$(dirname "$0")/wine-warm.sh"
exec wine "$@"
