#!/usr/bin/env bash
# Makes a fresh Wine prefix for one test run (or, with --stop, ends its wineserver).
# What a prefix needs here: Wine's own fonts linked in (Debian's Wine does not find
# them), CJK font replacements, no window manager decorations under Xvfb, no crash
# dialog; and a warm wineserver, started with its streams detached, since
# Wine's helper processes inherit the streams of whoever starts them.
set -eu
if [ "${1:-}" = "--stop" ]; then
  shift
  for p in "$@"; do [ -d "$p" ] && { WINEPREFIX="$p" wineserver -k 2>/dev/null || true; }; done
  exit 0
fi
prefix="$1"
export WINEPREFIX="$prefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
if [ -d "$prefix" ]; then wineserver -k 2>/dev/null || true; rm -rf "$prefix"; fi
mkdir -p "$prefix"
wineboot -i >/dev/null 2>&1 </dev/null
fonts="$prefix/drive_c/windows/Fonts"
mkdir -p "$fonts"
for f in /usr/share/wine/fonts/*; do [ -e "$f" ] && ln -sf "$f" "$fonts/"; done
reg() { wine reg add "$@" /f >/dev/null 2>&1 </dev/null; }
R='HKCU\Software\Wine\Fonts\Replacements'
reg "$R" /v "MS Gothic" /d "IPAGothic"
reg "$R" /v "MS PGothic" /d "IPAPGothic"
reg "$R" /v "MS UI Gothic" /d "IPAGothic"
reg "$R" /v "PMingLiU" /d "WenQuanYi Micro Hei"
reg "$R" /v "MingLiU" /d "WenQuanYi Micro Hei"
reg "$R" /v "SimSun" /d "WenQuanYi Micro Hei"
reg "$R" /v "Courier New" /d "Liberation Mono"
reg "$R" /v "Arial" /d "Liberation Sans"
reg 'HKLM\Software\Microsoft\Windows NT\CurrentVersion\FontLink\SystemLink' /v "Tahoma Bold" /t REG_MULTI_SZ /d "wqy-microhei.ttc,WenQuanYi Micro Hei\0ipag.ttf,IPAGothic"
reg 'HKLM\Software\Microsoft\Windows NT\CurrentVersion\FontLink\SystemLink' /v "Tahoma" /t REG_MULTI_SZ /d "wqy-microhei.ttc,WenQuanYi Micro Hei\0ipag.ttf,IPAGothic"
# Arial is replaced by Liberation Sans, which has no CJK glyphs: link it too.
for f in "Arial" "Liberation Sans"; do
  reg 'HKLM\Software\Microsoft\Windows NT\CurrentVersion\FontLink\SystemLink' /v "$f" /t REG_MULTI_SZ /d "wqy-microhei.ttc,WenQuanYi Micro Hei\0ipag.ttf,IPAGothic"
done
reg 'HKCU\Software\Wine\X11 Driver' /v Decorated /d N
reg 'HKCU\Software\Wine\X11 Driver' /v Managed /d N
reg 'HKCU\Software\Wine\WineDbg' /v ShowCrashDialog /t REG_DWORD /d 0
wineserver -w
# Warm the server and Wine's helper processes with their streams detached, so
# that the tests' own wine starts find them running and spawn none.
"$(dirname "$0")/wine-warm.sh"
echo "wine prefix ready: $prefix"
