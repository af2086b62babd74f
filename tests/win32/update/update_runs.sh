#!/usr/bin/env bash
# Update runs of the filled demo program under Wine and Xvfb, on the real
# clock, driven from outside as a user would drive them (ui_driver.exe presses
# buttons by their place), with the full exit code of each run read through the
# CreateProcess launcher, the texts of each window read back, and a screenshot
# of the window during progress and of every dialog:
#   update_runs.sh SOURCE_DIR BUILD_DIR WINE_PREFIX LAUNCHER DRIVER GROUP
# Groups (each well under a minute):
#   success   mode 0 in English, Traditional Chinese and Japanese: notice, Update,
#             progress, success message; English: the window afterwards, Close;
#             Chinese: restart dialog answered Now (the demo reports the restart
#             request); Japanese: answered Later (no request). Exit code 0.
#   modes     mode 6 unattended with the restart offer (English): the restart
#             dialog closes itself, nothing restarts, exit code 3010; mode 3
#             (Chinese): warning dialog, Update, success message, exit code 0;
#             mode 1 (Japanese): confirmation with both revisions, exit code 0.
#   failures  an image larger than the drive's flash: the drive refuses the
#             download; mode 0 in English and Japanese (error message, exit
#             code 0), mode 6 unattended in Chinese (the message closes itself,
#             exit code 259).
# Writes <build>/screenshots/update-<case>-<lang>.png.
set -u
src="$(cd "$1" && pwd)"; build="$(cd "$2" && pwd)"; prefix="$3"
launcher="$4"; driver="$5"; group="$6"
demo="$build/src/main/tarvo-demo.exe"
tools="$build/tools"
out="$build/screenshots"
work="$build/tests/win32/update/runs-$group"
mkdir -p "$out"; rm -rf "$work"; mkdir -p "$work"
case "$group" in
  success) rm -f "$out"/update-{progress,success,done,reboot}-{en,zh,ja}.png ;;
  modes) rm -f "$out"/update-*-mode[136]-*.png ;;
  failures) rm -f "$out"/update-fail*.png ;;
esac
[ -d "$prefix" ] || "$src/scripts/wine-prefix.sh" "$prefix"
export WINEPREFIX="$prefix" WINEDEBUG=-all
fail() { echo "FAIL: $*" >&2; exit 1; }
cd "$work" || exit 1

# Option n of a release file set to one digit.
setopt() {  # file n digit
  sed -i "s/^options=\(.\{$(($2 - 1))\}\)./options=\1$3/" "$1"
}
pack() {  # release output
  wine "$tools/packager/tarvo-pack.exe" build "$1" "$demo" "$2" </dev/null >/dev/null || fail "package build $2"
}
# A release in language $2 with the options "n=d ..." that follow.
release() {  # name lang [n=d...]
  local name="$1" lang="$2"; shift 2
  cp "$src/demo/release.txt" "$name.txt"
  setopt "$name.txt" 2 "$lang"
  for o in "$@"; do setopt "$name.txt" "${o%%=*}" "${o#*=}"; done
}
# A 64 KiB image: the runs stay short (the drive reads back every 128 bytes).
wine "$tools/demo/tarvo-demo-image.exe" demo-image.bin 65536 MERU "DVD RW QT-M41B" VUD2 </dev/null >/dev/null \
  || fail "image"
case "$group" in
  success)
    # 7 offer restart, 15 through the restart dialog (Chinese and Japanese).
    release success-en 0; pack success-en.txt success-en.exe
    release success-zh 1 7=1 15=1; pack success-zh.txt success-zh.exe
    release success-ja 2 7=1 15=1; pack success-ja.txt success-ja.exe ;;
  modes)
    # Mode 6 with 7 offer restart and 8 unattended; 10 no notice.
    release mode6-en 0 1=6 7=1 8=1 10=0; pack mode6-en.txt mode6-en.exe
    release mode3-zh 1 1=3; pack mode3-zh.txt mode3-zh.exe
    release mode1-ja 2 1=1 10=0; pack mode1-ja.txt mode1-ja.exe ;;
  failures)
    # Twice the drive's 1 MiB flash: the drive refuses the download.
    wine "$tools/demo/tarvo-demo-image.exe" big-image.bin 2097152 MERU "DVD RW QT-M41B" VUD2 </dev/null >/dev/null \
      || fail "big image"
    for c in "fail-en 0" "fail-ja 2" "fail6-zh 1 1=6 8=1 10=0"; do
      set -- $c
      release "$@"
      sed -i 's/^group\.1\.image=.*/group.1.image=big-image.bin/' "$1.txt"
      pack "$1.txt" "$1.exe"
    done ;;
  *) fail "unknown group $group" ;;
esac

# The part that needs the display: one run of Xvfb for every run of the group.
cat > runs.sh <<'INNER'
set -u
rc=0
t0=$(date +%s.%N)
at() { printf '%5.1f s' "$(echo "$(date +%s.%N) - $t0" | bc)"; }
problem() { echo "FAIL ($run): $*"; rc=1; }
drv() { echo "  $(at) $*" >&2; wine "$DRIVER" "$@" </dev/null; }
# The whole screen, cropped to what is drawn on the black root. A dialog that
# closes itself after 2 s is taken at once ($2 = 0), after its texts are read.
shot() {
  sleep "${2:-0.5}"
  import -window root "$1.bmp" && convert "$1.bmp" -trim +repage "$OUT/update-$1.png" && rm -f "$1.bmp"
}
# Starts a run of one package through the launcher, in the background.
start() {  # name
  run="$1"
  echo "=== $run ($(at))"
  wine "$LAUNCHER" "$(winepath -w "$PWD/$run.exe")" </dev/null >"$run.out" 2>&1 &
  pid=$!
}
# Waits for the end of the run and checks its full exit code.
finish() {  # exit code
  wait "$pid"
  tr -d '\r' <"$run.out" >"$run.log"
  echo "ended at $(at)"
  cat "$run.log"
  grep -qx "exit=$1" "$run.log" || problem "exit code is not $1"
  # Whatever a failed step left on the screen goes with the server.
  if [ "$rc" -ne 0 ]; then wineserver -k 2>/dev/null; wineserver -w 2>/dev/null; fi
}
# Saves the texts of a window and checks that each given line is among them.
texts() {  # class file line...
  local cls="$1" file="$2"; shift 2
  drv texts "$cls" | tr -d '\r' >"$file"
  for want in "$@"; do grep -qxF -- "$want" "$file" || problem "$cls: no line \"$want\" in $file"; done
}
# Presses a button, or marks the run as failed.
press() { drv press "$@" >/dev/null || problem "could not press $*"; }

# Mode 0: notice answered Yes, Update, progress, success message.
updated() {  # lang programming-text-before-the-dots success-text
  press TMessageForm 0
  press TTarvoMain 0
  drv progress TTarvoMain 20 || problem "no progress"
  shot "progress-$1"
  texts TTarvoMain "progress-$1.txt"
  grep -q "^$2\.\.*$" "progress-$1.txt" || problem "no programming text during progress"
  grep -q "^[0-9]* %$" "progress-$1.txt" || problem "no percentage during progress"
  drv wait "#32770" 60 || problem "no success message"
  shot "success-$1"
  texts "#32770" "success-$1.txt" "caption=Information" "$3"
}

case "$GROUP" in
success)
  start success-en
  updated en "Programming " "Firmware has been updated successfully !"
  press "#32770" 0
  # Reset after the message: the bar back at 0.
  drv position TTarvoMain 0 || problem "the window was not reset"
  shot done-en
  # The list shows the drive at its new revision; the window is reset.
  texts TTarvoMain done-en.txt "0 %" "progress=0/360" "This drive is not allowed to be updated."
  grep -q "VUD2" done-en.txt || problem "the list does not show VUD2"
  press TTarvoMain 1
  finish 0
  grep -q "restart of the computer requested" "$run.log" && problem "restart requested"

  start success-zh
  updated zh "寫入快閃記憶體 " "韌體已經更新成功 !"
  press "#32770" 0
  drv wait TReboot || problem "no restart dialog"
  shot reboot-zh
  texts TReboot reboot-zh.txt "caption=重新啟動警告" "您的電腦必須重新啟動 !" "稍後" "立即"
  press TReboot 1
  finish 0
  grep -q "restart of the computer requested" "$run.log" || problem "no restart requested after Now"

  start success-ja
  updated ja "ファームウェアのアップデートが実行中" "ファームウェアのアップデートが正常に終了しました。"
  press "#32770" 0
  drv wait TReboot || problem "no restart dialog"
  shot reboot-ja
  texts TReboot reboot-ja.txt "caption=再起動警告" "システムを再起動する必要があります。 !" "あとで" "いま"
  press TReboot 0
  finish 0
  grep -q "restart of the computer requested" "$run.log" && problem "restart requested after Later"
  ;;
modes)
  # Unattended from the window's show; the restart dialog closes itself.
  start mode6-en
  drv progress TTarvoMain 20 || problem "no progress"
  shot progress-mode6-en
  drv wait TReboot 60 || problem "no restart dialog"
  texts TReboot reboot-mode6-en.txt "caption=Reboot Warning" "Your computer needs to be rebooted." "Later" "Now"
  shot reboot-mode6-en 0
  drv gone TReboot 10 || problem "the restart dialog did not close itself"
  finish 3010
  grep -q "restart of the computer requested" "$run.log" && problem "mode 6 requested a restart"

  start mode3-zh
  press TTarvoMain 0
  drv wait TfrmWarning || problem "no warning dialog"
  shot warning-mode3-zh
  texts TfrmWarning warning-mode3-zh.txt "caption=Warning Information"
  press TfrmWarning 0
  drv progress TTarvoMain 20 || problem "no progress"
  shot progress-mode3-zh
  drv wait "#32770" 60 || problem "no success message"
  shot success-mode3-zh
  texts "#32770" success-mode3-zh.txt "caption=Information" "韌體已經更新成功 !"
  press "#32770" 0
  press TTarvoMain 1 60
  finish 0

  start mode1-ja
  press TTarvoMain 0
  drv wait TUpdateCfm || problem "no confirmation dialog"
  shot confirm-mode1-ja
  texts TUpdateCfm confirm-mode1-ja.txt "caption=ファームウェアの確認" "UFY1" "VUD2" "-->" "アップデート" "キャンセル"
  press TUpdateCfm 0
  drv progress TTarvoMain 20 || problem "no progress"
  shot progress-mode1-ja
  # Mode 1 shows no success message: the window is reset and stays.
  drv position TTarvoMain 0 60 || problem "the window was not reset"
  shot done-mode1-ja
  texts TTarvoMain done-mode1-ja.txt "0 %" "このドライブをアップデートすることができません。"
  grep -q "VUD2" done-mode1-ja.txt || problem "the list does not show VUD2"
  press TTarvoMain 1
  finish 0
  ;;
failures)
  for r in "fail-en|Unable to flash firmware. Please contact with your vendor !" \
           "fail-ja|ファームウェアアップデートができません。ベンダーにご連絡ください。"; do
    start "${r%%|*}"
    press TMessageForm 0
    press TTarvoMain 0
    drv wait "#32770" 60 || problem "no failure message"
    shot "$run"
    texts "#32770" "$run.txt" "caption=Error" "${r#*|}"
    press "#32770" 0
    finish 0
  done
  start fail6-zh
  drv wait "#32770" 60 || problem "no failure message"
  texts "#32770" fail6-zh.txt "caption=Error" "無法更新韌體 ! 請與您的經銷商連絡 !"
  shot fail6-zh 0
  drv gone "#32770" 10 || problem "the failure message did not close itself"
  finish 259
  ;;
esac
wineserver -k 2>/dev/null; wineserver -w 2>/dev/null
exit $rc
INNER

# Start the server on the private display (a warm server keeps the display of
# whoever started it), and leave a warm one without a display behind.
wineserver -k 2>/dev/null; wineserver -w 2>/dev/null
OUT="$out" GROUP="$group" LAUNCHER="$launcher" DRIVER="$driver" \
  xvfb-run -a -s "-screen 0 1024x768x24" bash runs.sh </dev/null >runs.log 2>&1
rc=$?
wineserver -k 2>/dev/null; wineserver -w 2>/dev/null
wineserver -p >/dev/null 2>&1 </dev/null
grep -v XGetInputFocus runs.log
echo "$(ls "$out"/update-*.png 2>/dev/null | wc -l) update screenshots in $out"
[ "$rc" -eq 0 ]
