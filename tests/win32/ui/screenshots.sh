#!/usr/bin/env bash
# Screenshots of the sample form in English, Chinese and Japanese under Xvfb:
#   screenshots.sh <win32 build dir> [wine prefix]
# Writes <build>/screenshots/ui-sample-<lang>.png.
set -eu
if [ "${1:-}" = "--inner" ]; then
  exe="$2" out="$3"
  for lang in en zh ja; do
    wine "$exe" "$lang" 5000 >/dev/null 2>&1 </dev/null &
    pid=$!
    sleep 3
    import -window root -crop 560x260+232+254 +repage "$out/ui-sample-$lang.png"
    wait "$pid" || true
  done
  exit 0
fi
build="$(cd "$1" && pwd)"
prefix="${2:-$build/wineprefix}"
exe="$build/tests/win32/ui/ui_sample_form.exe"
out="$build/screenshots"
mkdir -p "$out"
[ -d "$prefix" ] || "$(dirname "$0")/../../../scripts/wine-prefix.sh" "$prefix"
export WINEPREFIX="$prefix" WINEDEBUG=-all
"$(dirname "$0")/../../../scripts/private-display.sh" "$(cd "$(dirname "$0")" && pwd)/screenshots.sh" --inner "$exe" "$out"
ls -l "$out"
