#!/usr/bin/env bash
# Runs a command on a private Xvfb display (1024x768, 24 bits):
#   private-display.sh COMMAND [ARG...]
# TARVO_XVFB_SERVER names the display number (the Windows test lanes each have
# their own, so that two lanes starting a server at the same moment cannot
# both pick the same free number); without it the first free one is taken.
# Wine gives X the window titles in the locale's character set: without a
# UTF-8 locale (an environment without LANG) a Chinese or Japanese caption
# reaches X as question marks and no window can be found by it.
export LANG="${LANG:-C.UTF-8}"
if [ -n "${TARVO_XVFB_SERVER:-}" ]; then
  # A lock left by a server that died would refuse the number for ever.
  lock="/tmp/.X${TARVO_XVFB_SERVER}-lock"
  # A server still running on the lane's number was left by a run of the same
  # lane that was killed (a test time-out): the lane runs one test at a time,
  # and another build tested at once uses other numbers (TARVO_DISPLAY_BASE).
  pid=""
  [ -e "$lock" ] && pid="$(tr -d ' ' < "$lock")"
  if [ -n "$pid" ] && kill -0 "$pid" 2>/dev/null && [ "$(cat /proc/"$pid"/comm 2>/dev/null)" = Xvfb ]; then
    echo "private-display: stopping the server left on :$TARVO_XVFB_SERVER by an earlier run" >&2
    kill "$pid"
    for _ in $(seq 50); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
  fi
  if [ -e "$lock" ] && ! kill -0 "$pid" 2>/dev/null; then
    rm -f "$lock" "/tmp/.X11-unix/X${TARVO_XVFB_SERVER}"
  fi
  exec xvfb-run -n "$TARVO_XVFB_SERVER" -s "-screen 0 1024x768x24" "$@"
fi
exec xvfb-run -a -s "-screen 0 1024x768x24" "$@"
