#include "app/update_texts.h"

#include "app/language_text.h"

namespace tarvo::texts {

const char* checkDiscAndTray(int32_t lang) {
  return pick(lang, {.chinese = "檢查碟片與托盤狀態...",
                     .japanese = "ディスクとトレーの状態を確認中 ...",
                     .english = "Check Disc & Tray Status..."});
}
const char* trayOut(int32_t lang) {
  return pick(lang, {.chinese = "退片中 ...", .japanese = "トレイアウト ...", .english = "Tray Out ..."});
}
const char* removeDisc(int32_t lang) {
  return pick(lang, {.chinese = "請將光碟片取出 !",
                     .japanese = "ディスクを取り外してください。",
                     .english = "Please remove the disc."});
}
const char* discLocked(int32_t lang) {
  return pick(
      lang,
      {.chinese = "偵測到光碟機內含有光碟片 ! 但無法自動退片 , 可能被其他程式鎖住\n\n請手動移除光碟片.",
       .japanese = "ディスクが見つけましたが、イジェクトができません。ほかのプログラムにロックされる可能性があります。"
                   "\n\nマニュアルでディスクを取り外してください。",
       .english = "Disc detected in drive. Unable to eject the disc , maybe locked by other program\n\n"
                  "Please remove the disc manually."});
}
const char* trayIn(int32_t lang) {
  return pick(lang, {.chinese = "關閉托盤中 ...", .japanese = "トレイイン ...", .english = "Tray In ..."});
}
const char* waitingReady(int32_t lang) {
  return pick(lang, {.chinese = "等待光碟機就緒 ...",
                     .japanese = "ドライブが用意できるまで暫くお待ちください。 ...",
                     .english = "Waiting Drive Ready ..."});
}
const char* pushTray(int32_t lang) {
  return pick(
      lang,
      {.chinese = "請關閉托盤 !", .japanese = "トレイをプッシュしてください。", .english = "Please push the tray in."});
}

std::string programming(int32_t lang, int dots) {
  std::string head = pick(
      lang,
      {.chinese = "寫入快閃記憶體 ", .japanese = "ファームウェアのアップデートが実行中", .english = "Programming "});
  return head + std::string(size_t(dots > 0 ? dots : 0), '.');
}
std::string programmingFull(int32_t lang) {
  return pick(lang, {.chinese = "寫入快閃記憶體 ..........",
                     .japanese = "ファームウェアのアップデートが実行中 ..........",
                     .english = "Programming .........."});
}
const char* inquiry(int32_t lang) {
  return pick(lang, {.chinese = "查詢中 ...", .japanese = "ID Stringを確認中 ...", .english = "Inquiry ..."});
}
const char* updateFailed(int32_t lang) {
  return pick(lang, {.chinese = "無法更新韌體 ! 請與您的經銷商連絡 !",
                     .japanese = "ファームウェアアップデートができません。ベンダーにご連絡ください。",
                     .english = "Unable to flash firmware. Please contact with your vendor !"});
}
const char* done(int32_t lang) {
  return pick(lang, {.chinese = "完成", .japanese = "終了しました。", .english = "Done."});
}
const char* updateSucceeded(int32_t lang) {
  return pick(lang, {.chinese = "韌體已經更新成功 !",
                     .japanese = "ファームウェアのアップデートが正常に終了しました。",
                     .english = "Firmware has been updated successfully !"});
}

const char* backupFailed(int32_t lang) {
  return pick(lang, {.chinese = "韌體備份失敗，光碟機未寫入任何資料。",
                     .japanese = "ファームウェアのバックアップに失敗しました。ドライブには何も書き込まれていません。",
                     .english = "The firmware backup failed: nothing was written to the drive."});
}

}  // namespace tarvo::texts
