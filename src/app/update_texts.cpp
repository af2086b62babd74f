#include "app/update_texts.h"

#include "app/language_text.h"

namespace tarvo::texts {

const char* checkDiscAndTray(int32_t lang) {
  return pick(lang, "檢查碟片與托盤狀態...", "ディスクとトレーの状態を確認中 ...", "Check Disc & Tray Status...");
}
const char* trayOut(int32_t lang) { return pick(lang, "退片中 ...", "トレイアウト ...", "Tray Out ..."); }
const char* removeDisc(int32_t lang) {
  return pick(lang, "請將光碟片取出 !", "ディスクを取り外してください。", "Please remove the disc.");
}
const char* discLocked(int32_t lang) {
  return pick(lang,
              "偵測到光碟機內含有光碟片 ! 但無法自動退片 , 可能被其他程式鎖住\n\n請手動移除光碟片.",
              "ディスクが見つけましたが、イジェクトができません。ほかのプログラムにロックされる可能性があります。"
              "\n\nマニュアルでディスクを取り外してください。",
              "Disc detected in drive. Unable to eject the disc , maybe locked by other program\n\n"
              "Please remove the disc manually.");
}
const char* trayIn(int32_t lang) { return pick(lang, "關閉托盤中 ...", "トレイイン ...", "Tray In ..."); }
const char* waitingReady(int32_t lang) {
  return pick(lang, "等待光碟機就緒 ...", "ドライブが用意できるまで暫くお待ちください。 ...",
              "Waiting Drive Ready ...");
}
const char* pushTray(int32_t lang) {
  return pick(lang, "請關閉托盤 !", "トレイをプッシュしてください。", "Please push the tray in.");
}

std::string programming(int32_t lang, int dots) {
  std::string head = pick(lang, "寫入快閃記憶體 ", "ファームウェアのアップデートが実行中", "Programming ");
  return head + std::string(size_t(dots > 0 ? dots : 0), '.');
}
std::string programmingFull(int32_t lang) {
  return pick(lang, "寫入快閃記憶體 ..........", "ファームウェアのアップデートが実行中 ..........",
              "Programming ..........");
}
const char* inquiry(int32_t lang) { return pick(lang, "查詢中 ...", "ID Stringを確認中 ...", "Inquiry ..."); }
const char* updateFailed(int32_t lang) {
  return pick(lang, "無法更新韌體 ! 請與您的經銷商連絡 !",
              "ファームウェアアップデートができません。ベンダーにご連絡ください。",
              "Unable to flash firmware. Please contact with your vendor !");
}
const char* done(int32_t lang) { return pick(lang, "完成", "終了しました。", "Done."); }
const char* updateSucceeded(int32_t lang) {
  return pick(lang, "韌體已經更新成功 !", "ファームウェアのアップデートが正常に終了しました。",
              "Firmware has been updated successfully !");
}

}  // namespace tarvo::texts
