#!/usr/bin/env bash
# Update runs of the filled demo program under Wine and Xvfb, on the real
# clock, driven from outside as a user would drive them (ui_driver.exe presses
# buttons by their place), with the full exit code of each run read through the
# CreateProcess launcher, the texts of each window read back, and a screenshot
# of the window during progress and of every dialog:
#   update_runs.sh SOURCE_DIR BUILD_DIR WINE_PREFIX LAUNCHER DRIVER GROUP [PROGRAM]
# Groups (each well under a minute):
#   success   mode 0 in English, Traditional Chinese and Japanese: notice, Update,
#             progress, success message; English: the window afterwards, Close;
#             Chinese: restart dialog answered Now (the demo reports the restart
#             request); Japanese: answered Later (no request). Exit code 0.
#   modes     mode 6 unattended with the restart offer (English): the restart
#             dialog closes itself, nothing restarts, exit code 3010; mode 3
#             (Chinese): warning dialog, Update, success message, exit code 0;
#             mode 1 (Japanese): confirmation with both revisions, exit code 0.
#   more      mode 4 unattended (English): the notice, the success message and
#             the restart dialog close themselves, the restart is made (the demo
#             reports it), exit code 0; mode 5 (Chinese): no notice, Update,
#             success message, Close, exit code 0; mode 7 (Japanese):
#             confirmation, the flash, the window reset, Close, exit code 0.
#   failures  an image larger than the drive's flash: the drive refuses the
#             download; mode 0 in English and Japanese (error message, exit
#             code 0), mode 6 unattended in Chinese (the message closes itself,
#             exit code 259).
# With PROGRAM, the test build update_states.exe (quicker simulated drives,
# drive states given by switches):
#   discs     mode 0 with a disc in the tray, English and Japanese: the
#             remove-disc warning, the disc taken out, the flash; mode 1 with
#             a disc, three languages: confirmation, eject question answered
#             OK, the flash with the tray open, the OLBA restart notice (the
#             restart is reported).
#   questions the drive already at VUD2 in three languages: mode 0 asks
#             (TShowMsg, answered No: nothing flashed, the program ends), mode 1
#             tells (TMostUpdate); mode 3 with the restart offer: TfrmRestart
#             after the success message, answered Later.
#   backup    mode 0 with /BACKUP=<folder> (English): the success message, and
#             in the folder the drive's flash (its 256 KiB chip) with its side
#             file, whose size and CRC-32 match the saved file; then a drive
#             whose flash reads fail half way (--read-fault), English and
#             Japanese: the failure message names the failed backup and that
#             nothing was written, it is told once, no file is saved, exit 0.
# Writes <build>/screenshots/update-<case>-<lang>.png.
set -u
src="$(cd "$1" && pwd)"; build="$(cd "$2" && pwd)"; prefix="$3"
launcher="$4"; driver="$5"; group="$6"
demo="${7:-$build/src/main/tarvo-demo.exe}"
tools="$build/tools"
out="$build/screenshots"
work="$build/tests/win32/update/runs-$group"
mkdir -p "$out"; rm -rf "$work"; mkdir -p "$work"
case "$group" in
  success) rm -f "$out"/update-{progress,success,done,reboot}-{en,zh,ja}.png ;;
  modes) rm -f "$out"/update-*-mode[136]-*.png ;;
  more) rm -f "$out"/update-*-mode[457]-*.png ;;
  failures) rm -f "$out"/update-fail*.png ;;
  discs) rm -f "$out"/update-{remove,confirm,eject,rebootolba}-{en,zh,ja}.png ;;
  questions) rm -f "$out"/update-{showmsg,mostupdate}-{en,zh,ja}.png "$out"/update-restart-mode3-en.png ;;
  backup) rm -f "$out"/update-backup-*.png ;;
esac
source "$src/tests/win32/wine_display.sh"
usePrefix "$src" "$prefix"
cd "$work" || exit 1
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
  more)
    # Mode 4 with 7 offer restart, 8 unattended, 15 restart dialog.
    release mode4-en 0 1=4 7=1 8=1 15=1; pack mode4-en.txt mode4-en.exe
    release mode5-zh 1 1=5; pack mode5-zh.txt mode5-zh.exe
    release mode7-ja 2 1=7 10=0; pack mode7-ja.txt mode7-ja.exe ;;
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
  discs)
    # 9 exit when done (the success message is read, then the program ends).
    for l in "en 0" "zh 1" "ja 2"; do
      set -- $l
      [ "$1" = zh ] || { release "disc-$1" "$2" 9=1; pack "disc-$1.txt" "disc-$1.exe"; }
      release "eject-$1" "$2" 1=1 7=1 10=0; pack "eject-$1.txt" "eject-$1.exe"
    done ;;
  questions)
    # The release fits the drive at the revision it brings, VUD2.
    for l in "en 0" "zh 1" "ja 2"; do
      set -- $l
      release "same-$1" "$2" 10=0
      release "most-$1" "$2" 1=1 10=0
      for r in same most; do
        sed -i 's/^group\.1\.record\.1=.*/group.1.record.1=UFY!|VUD~|MERU|DVD RW QT-M41B/' "$r-$1.txt"
        pack "$r-$1.txt" "$r-$1.exe"
      done
    done
    release restart-en 0 1=3 7=1 15=1; pack restart-en.txt restart-en.exe ;;
  backup)
    # 9 exit when done: the success message is read, then the program ends.
    release backup-en 0 9=1; pack backup-en.txt backup-en.exe
    release backupfail-en 0; pack backupfail-en.txt backupfail-en.exe
    release backupfail-ja 2; pack backupfail-ja.txt backupfail-ja.exe ;;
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
# The whole screen, cropped to what is drawn on the black root, after $2
# seconds (default 0.5).
shot() {
  sleep "${2:-0.5}"
  import -window root "$1.bmp" && convert "$1.bmp" -trim +repage "$OUT/update-$1.png" && rm -f "$1.bmp"
}
# Starts a run of one package through the launcher, in the background.
start() {  # name [switches of the test build]
  run="$1"; shift
  echo "=== $run $* ($(at))"
  wine "$LAUNCHER" "$(winepath -w "$PWD/$run.exe")" "$@" </dev/null >"$run.out" 2>&1 &
  pid=$!
}
# Waits for the end of the run and checks its full exit code.
finish() {  # exit code
  wait "$pid"
  tr -d '\r' <"$run.out" >"$run.log"
  echo "ended at $(at)"
  cat "$run.log"
  grep -qx "exit=$1" "$run.log" || problem "exit code is not $1"
  grep -q "Unhandled\|page fault" "$run.log" && problem "the program crashed"
  # Whatever a failed step left on the screen goes with the server.
  if [ "$rc" -ne 0 ]; then wineserver -k 2>/dev/null; wineserver -w 2>/dev/null; fi
}
# Saves the texts of a window and checks that each given line is among them.
texts() {  # class file line...
  local cls="$1" file="$2"; shift 2
  drv texts "$cls" | tr -d '\r' >"$file"
  for want in "$@"; do grep -qxF -- "$want" "$file" || problem "$cls: no line \"$want\" in $file"; done
}
# A dialog that closes itself after 2 s is caught as it shows, however slowly
# the machine starts programs: a driver started beforehand reads its texts the
# moment it is there, and its picture is taken as soon as X maps a window of
# its title. Then each given line must be among the texts.
caught() {  # class title name line...
  local cls="$1" title="$2" name="$3"; shift 3
  echo "  $(at) caught $cls" >&2
  wine "$DRIVER" texts "$cls" 60 </dev/null | tr -d '\r' >"$name.txt" &
  local reader=$!
  LC_ALL=C.UTF-8 timeout 60 xdotool search --sync --onlyvisible --name "$title" >/dev/null 2>&1 || problem "no window \"$title\""
  shot "$name" 0.3
  wait "$reader"
  for want in "$@"; do grep -qxF -- "$want" "$name.txt" || problem "$cls: no line \"$want\" in $name.txt"; done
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

# The lines a dialog must show, by dialog and language.
expected() {  # dialog lang
  local owner="caption=MERU DVD RW QT-M41B Firmware Update (demo)"
  case "$1-$2" in
    confirm-en) lines=("caption=Update Confirm ..." "Current" "After Updating" "Update" "Cancel") ;;
    confirm-zh) lines=("caption=更新確認 ..." "目前" "更新後" "更新" "取消") ;;
    confirm-ja) lines=("caption=ファームウェアの確認" "現在" "Version" "アップデート" "キャンセル") ;;
    eject-en) lines=("caption=Firmware Updater" "Under insert disk" 'Please click "OK" button and eject the disk.'
                     "OK" "Cancel") ;;
    eject-zh) lines=("$owner" "光碟機內有碟片 !" "請按下 OK 按鍵退出光碟片" "確定" "取消") ;;
    eject-ja) lines=("caption=ファームウェア　アップデータ" "ディスクが挿入されています。"
                     "「OK」をクリックしてディスクを取り出してください。" "OK" "キャンセル") ;;
    rebootolba-en) lines=("caption=Reboot Warning" "The firmware has been successfully updated."
                          "Please restart your computer to complete the installation." "Reboot") ;;
    rebootolba-zh) lines=("caption=重新啟動警告" "韌體更新已經完全成功 !"
                          "新的韌體在重新啟動之後才能正常運作. | 請關閉視窗作業系統並重新啟動." "重新啟動") ;;
    rebootolba-ja) lines=("caption=再起動警告" "ファームウェアのアップデートは、正常に終了しました。"
                          "更新された内容は、コンピュータの再起動後有効になります。 | Windowsを終了し、コンピュータを再起動してください。"
                          "再起動") ;;
    showmsg-en) lines=("caption=Warning" "Your drive's Firmware is already the most updated ! | Do you wish to continue ?"
                       "&Yes" "&No") ;;
    showmsg-zh) lines=("caption=Warning" "您的光碟機韌體已經是最新版本 ! | 您確定要繼續嗎 ?" "確定" "取消") ;;
    showmsg-ja) lines=("caption=Warning" "お客様のドライブのファームウェアはすでに最新バージョンになっています。  | 継続しますか？"
                       "はい" "いいえ") ;;
    mostupdate-en) lines=("caption=Firmware Updater" "This DVD drive does not need update." "OK") ;;
    mostupdate-zh) lines=("$owner" "您的光碟機韌體已經是最新版本 !" "確定") ;;
    mostupdate-ja) lines=("caption=ファームウェア　アップデータ" "DVDドライブのファームウェアは書き換え不要です。" "OK") ;;
    *) lines=() ;;
  esac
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
  caught TReboot "^Reboot Warning$" reboot-mode6-en \
    "caption=Reboot Warning" "Your computer needs to be rebooted." "Later" "Now"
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
  expected confirm ja
  texts TUpdateCfm confirm-mode1-ja.txt "UFY1" "VUD2" "-->" "${lines[@]}"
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
more)
  # Everything closes itself: the notice, the success message, the restart
  # dialog, which then restarts.
  start mode4-en
  drv progress TTarvoMain 20 || problem "no progress"
  shot progress-mode4-en
  caught TReboot "^Reboot Warning$" reboot-mode4-en "caption=Reboot Warning" "Later" "Now"
  drv gone TReboot 10 || problem "the restart dialog did not close itself"
  finish 0
  grep -q "restart of the computer requested" "$run.log" || problem "mode 4 made no restart request"

  start mode5-zh
  press TTarvoMain 0
  drv progress TTarvoMain 20 || problem "no progress"
  shot progress-mode5-zh
  drv wait "#32770" 60 || problem "no success message"
  shot success-mode5-zh
  texts "#32770" success-mode5-zh.txt "caption=Information" "韌體已經更新成功 !"
  press "#32770" 0
  press TTarvoMain 1 60
  finish 0

  start mode7-ja
  press TTarvoMain 0
  drv wait TUpdateCfm || problem "no confirmation dialog"
  shot confirm-mode7-ja
  press TUpdateCfm 0
  drv progress TTarvoMain 20 || problem "no progress"
  drv position TTarvoMain 0 60 || problem "the window was not reset"
  shot done-mode7-ja
  texts TTarvoMain done-mode7-ja.txt "0 %"
  grep -q "VUD2" done-mode7-ja.txt || problem "the list does not show VUD2"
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
  caught "#32770" "^Error$" fail6-zh "caption=Error" "無法更新韌體 ! 請與您的經銷商連絡 !"
  drv gone "#32770" 10 || problem "the failure message did not close itself"
  finish 259
  ;;
discs)
  # English and Japanese (Chinese message dialogs are seen elsewhere; the time
  # of the runs is counted).
  remove=("Please remove the disc." "ディスクを取り外してください。")
  success=("Firmware has been updated successfully !" "ファームウェアのアップデートが正常に終了しました。")
  i=0
  for l in en ja; do
    start "disc-$l" --disc --take-disc
    press TMessageForm 0
    press TTarvoMain 0
    # The tray is out with the disc: the warning, and the user takes the disc.
    drv wait TMessageForm 30 || problem "no remove-disc warning"
    shot "remove-$l"
    texts TMessageForm "remove-$l.txt" "${remove[$i]}"
    press TMessageForm 0
    drv wait "#32770" 30 || problem "no success message"
    texts "#32770" "disc-success-$l.txt" "caption=Information" "${success[$i]}"
    press "#32770" 0
    finish 0
    i=$((i + 1))
  done
  for l in en zh ja; do
    start "eject-$l" --disc
    press TTarvoMain 0
    drv wait TUpdateCfm || problem "no confirmation"
    shot "confirm-$l"
    expected confirm "$l"
    texts TUpdateCfm "confirm-$l.txt" "UFY1" "-->" "VUD2" "${lines[@]}"
    press TUpdateCfm 0
    drv wait TEjectDisc 30 || problem "no eject question"
    shot "eject-$l"
    expected eject "$l"
    texts TEjectDisc "eject-$l.txt" "${lines[@]}"
    press TEjectDisc 0
    drv wait TRebootOLBA 30 || problem "no OLBA restart notice"
    shot "rebootolba-$l"
    expected rebootolba "$l"
    texts TRebootOLBA "rebootolba-$l.txt" "${lines[@]}"
    press TRebootOLBA 0
    finish 0
    grep -q "restart of the computer requested" "$run.log" || problem "no restart requested"
  done
  ;;
questions)
  for l in en zh ja; do
    start "same-$l" --revision=VUD2
    press TTarvoMain 0
    drv wait TShowMsg || problem "no question"
    shot "showmsg-$l"
    expected showmsg "$l"
    texts TShowMsg "showmsg-$l.txt" "${lines[@]}"
    press TShowMsg 1
    finish 0
    start "most-$l" --revision=VUD2
    press TTarvoMain 0
    drv wait TMostUpdate || problem "no notice"
    shot "mostupdate-$l"
    expected mostupdate "$l"
    texts TMostUpdate "mostupdate-$l.txt" "${lines[@]}"
    press TMostUpdate 0
    finish 0
  done
  start restart-en
  press TTarvoMain 0
  press TfrmWarning 0
  drv wait "#32770" 30 || problem "no success message"
  press "#32770" 0
  drv wait TfrmRestart || problem "no restart question"
  shot restart-mode3-en
  texts TfrmRestart restart-mode3-en.txt "caption=Restart Warning" \
    "Your computer needs to restart for | changes to take effect.  Restart now?"
  press TfrmRestart 0
  finish 0
  grep -q "restart of the computer requested" "$run.log" && problem "restart requested after Later"
  ;;
backup)
  # The CRC-32 of a file, from its gzip trailer (the same CRC, little-endian).
  crc32() { printf '%08X' "0x$(gzip -c "$1" | tail -c8 | head -c4 | od -An -tx4 | tr -d ' \n')"; }
  start backup-en "/BACKUP=$(winepath -w "$PWD/saved-en")"
  press TMessageForm 0
  press TTarvoMain 0
  drv wait "#32770" 60 || problem "no success message"
  shot backup-success-en
  texts "#32770" backup-success-en.txt "caption=Information" "Firmware has been updated successfully !"
  press "#32770" 0
  finish 0
  bins=(saved-en/*.bin)
  bin="${bins[0]}"; side="${bin%.bin}.txt"
  [ "${#bins[@]}" -eq 1 ] && [ -f "$bin" ] || problem "not one backup file in saved-en: ${bins[*]}"
  [ -f "$side" ] || problem "no side file beside $bin"
  echo "saved: $bin ($(stat -c %s "$bin") bytes)"; tr -d '\r' <"$side"
  case "$bin" in */MERU_DVD_RW_QT-M41B_UFY1_1-0-0-0_*.bin) ;; *) problem "backup file named $bin" ;; esac
  [ "$(stat -c %s "$bin")" = 262144 ] || problem "the backup holds $(stat -c %s "$bin") bytes, not the 256 KiB flash"
  tr -d '\r' <"$side" | grep -qx "Size: $(stat -c %s "$bin") bytes (0x[0-9A-F]*)" || problem "the side file's size"
  tr -d '\r' <"$side" | grep -qx "CRC-32: $(crc32 "$bin")" || problem "the side file's CRC-32 is not the file's $(crc32 "$bin")"

  for r in "en|Unable to flash firmware. Please contact with your vendor !|The firmware backup failed: nothing was written to the drive." \
           "ja|ファームウェアアップデートができません。ベンダーにご連絡ください。|ファームウェアのバックアップに失敗しました。ドライブには何も書き込まれていません。"; do
    IFS='|' read -r l first second <<<"$r"
    start "backupfail-$l" --read-fault "/BACKUP=$(winepath -w "$PWD/failed-$l")"
    press TMessageForm 0
    press TTarvoMain 0
    drv wait "#32770" 60 || problem "no failure message"
    shot "backup-failed-$l"
    texts "#32770" "backup-failed-$l.txt" "caption=Error"
    want="$first | $second | Firmware backup of MERU DVD RW QT-M41B UFY1 (1-0-0-0) failed: the flash read"
    want+=" stopped at 0x1F400 of 0x40000. Nothing was written to this drive."
    grep -qxF -- "$want" "backup-failed-$l.txt" || problem "the failure message is not: $want"
    press "#32770" 0
    # Told once: no second message when the program ends.
    drv gone "#32770" 5 || { problem "a second message at the end"; press "#32770" 0; }
    finish 0
    ls failed-$l/*.bin >/dev/null 2>&1 && problem "a backup file was saved from a failed read"
  done
  ;;
esac
wineserver -k 2>/dev/null; wineserver -w 2>/dev/null
exit $rc
INNER

OUT="$out" GROUP="$group" LAUNCHER="$launcher" DRIVER="$driver" onDisplay runs.sh runs.log
rc=$?
"$src/scripts/wine-warm.sh"
grep -v XGetInputFocus runs.log
echo "$(ls "$out"/update-*.png 2>/dev/null | wc -l) update screenshots in $out"
[ "$rc" -eq 0 ]
