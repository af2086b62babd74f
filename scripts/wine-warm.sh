#!/usr/bin/env bash
# Starts the prefix's wineserver and Wine's background processes, if they are
# not running yet, with all of their standard streams detached: whoever
# starts them lends them its stdin, stdout and stderr for their whole life,
# and a test runner reading those pipes would wait for them for ever.
# Uses WINEPREFIX from the environment.
set -u
: "${WINEPREFIX:?WINEPREFIX must name the prefix}"
export WINEDEBUG="${WINEDEBUG:--all}"
# -p: stay up between programs; a second one exits at once when one runs.
setsid wineserver -p </dev/null >/dev/null 2>&1 &
setsid wine cmd /c exit </dev/null >/dev/null 2>&1
exit 0
