# Sourced by the scripts that run the Windows programs under Wine and Xvfb
# (startup screenshots, update runs): the test prefix, the release options,
# and the run of a display part on a private X server.

fail() { echo "FAIL: $*" >&2; exit 1; }
displaySource="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"

# usePrefix SOURCE_DIR PREFIX: every wine call of the script uses the test's
# prefix, made on first use.
usePrefix() {
  [ -d "$2" ] || "$1/scripts/wine-prefix.sh" "$2"
  export WINEPREFIX="$2" WINEDEBUG=-all
  "$1/scripts/wine-warm.sh"
}

# setopt FILE N DIGIT: option N of a release file set to one digit.
setopt() {
  sed -i "s/^options=\(.\{$(($2 - 1))\}\)./options=\1$3/" "$1"
}

# onDisplay SCRIPT LOG: runs SCRIPT with bash on a private Xvfb display and
# returns its status. The server is started on that display (a warm server
# keeps the display of whoever started it), and a warm one without a display
# is left behind, as the prefix setup does.
onDisplay() {
  wineserver -k 2>/dev/null; wineserver -w 2>/dev/null
  "$displaySource/scripts/private-display.sh" bash "$1" </dev/null >"$2" 2>&1
  local rc=$?
  wineserver -k 2>/dev/null; wineserver -w 2>/dev/null
  return $rc
}

# For the display part. The whole screen, cropped to what is drawn on the
# black root, after PAUSE seconds (default 0.5): shotRoot FILE [PAUSE].
shotRoot() {
  sleep "${2:-0.5}"
  import -window root "$1.bmp" && convert "$1.bmp" -trim +repage "$1" && rm -f "$1.bmp"
}

# For the display part. Waits (up to 60 s: a loaded machine starts a program
# slowly, and a met wait ends at once) for a visible window whose name matches
# NAME; prints its id: await NAME. The name is a regular expression, matched
# in a UTF-8 locale whatever the caller's: without one, a Chinese or Japanese
# caption never matches.
await() {
  local id
  for _ in $(seq 600); do
    id="$(LC_ALL=C.UTF-8 xdotool search --onlyvisible --name "$1" 2>/dev/null | tail -1)"
    [ -n "$id" ] && { echo "$id"; return 0; }
    sleep 0.1
  done
  return 1
}
