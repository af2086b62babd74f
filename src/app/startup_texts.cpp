#include "app/startup_texts.h"

#include "app/language_text.h"

namespace tarvo::texts {

const char* selectDrive(int32_t lang) {
  return pick(lang, {.chinese = "請選擇您要更新的光碟機",
                     .japanese = "対象ドライブを選択して下さい。",
                     .english = "Please select target drive"});
}
const char* updatedFromStart(int32_t lang) {
  return pick(lang, {.chinese = "光碟機韌體將被更新 , 從",
                     .japanese = "ファームウェアをアップデートします。",
                     .english = "it will be updated from"});
}
const char* to(int32_t lang) { return pick(lang, {.chinese = "到", .japanese = "->", .english = "To"}); }
const char* message(int32_t lang) {
  return pick(lang, {.chinese = "狀態訊息", .japanese = "メッセージ", .english = "Message"});
}
const char* update(int32_t lang, bool start) {
  return pick(lang, {.chinese = "更新", .japanese = "アップデート", .english = start ? "Start" : "Update"});
}
const char* close(int32_t lang) { return pick(lang, {.chinese = "關閉", .japanese = "クローズ", .english = "Close"}); }

const char* notAllowed(int32_t lang) {
  return pick(lang, {.chinese = "您所選擇這台光碟機並不允許被更新韌體 !",
                     .japanese = "このドライブをアップデートすることができません。",
                     .english = "This drive is not allowed to be updated."});
}
const char* willBeUpdated(int32_t lang) {
  return pick(lang, {.chinese = "光碟機韌體將被更新 , 從",
                     .japanese = "ファームウェアをアップデートします。",
                     .english = "It will be updated from"});
}

const char* battery(int32_t lang) {
  const char* english = "The electric consumption of the battery is insufficient, please use AC power !";
  return pick(lang, {.chinese = "電池電量不足，請使用 AC 電源 !", .japanese = english, .english = english});
}
const char* noFirmware(int32_t lang) {
  return pick(lang, {.chinese = "執行檔並無韌體檔案存在 !",
                     .japanese = "EXE FILEにファムウェアが見つかりません。",
                     .english = "No F/W in executable !"});
}
const char* deviceText(int32_t lang) {
  return pick(lang, {.chinese = "初始化裝置物件失敗 !",
                     .japanese = "装置物件初期化が失敗しました。",
                     .english = "Device object initialize failed !"});
}
const char* deviceCaption(int32_t lang) {
  return pick(lang, {.chinese = "錯誤 ...", .japanese = "エラー", .english = "Error ..."});
}
const char* accessText(int32_t lang) {
  const char* english = "Access denied ! You must have administrator privilege to flash drives.";
  return pick(
      lang, {.chinese = "存取遭拒 ! 您必須具有管理者權限才能更新光碟機韌體", .japanese = english, .english = english});
}
const char* accessCaption(int32_t lang) {
  return pick(lang, {.chinese = "錯誤 ...", .japanese = "ファームウェア　アップデータ", .english = "Error ..."});
}

std::string noMatch(int32_t lang, const std::string& m, const std::string& l) {
  if (languageOf(lang) == Language::Chinese)
    return "找不到符合條件的光碟機 !\n這個更新程式只適用於 " + m + " 這個型號的光碟機.\n\n" + "Detected drives :\n" + l;
  if (languageOf(lang) == Language::Japanese)
    return "正しいドライブが見つかりません。このアップデートプログラムは " + m + " " +
           "ドライブにしか使用できません。" + "\n\n" + "下記のドライブが見付かりました。" + "\n" + l;
  return "No matched drive detected !\nThis utility is only for " + m + " drive.\n\n" + "Detected drives :\n" + l;
}

std::string notice(int32_t lang, const std::string& m, bool third) {
  if (languageOf(lang) == Language::Chinese)
    return "這個韌體更新程式只能適用於 " + m + " 這個型號的光碟機.\n\n" + "注意 : \n\n" +
           "1> 在執行這個韌體更新程式之前請先移除光碟片並關閉所有的應用程式 !\n" +
           "2> 在韌體更新過程當中請勿關閉電源 ! \n" +
           (third ? "3> 在韌體更新過程當中請勿拔除電源插頭以及電池 ! \n" : "") + "\n您確定要繼續嗎 ?";
  if (languageOf(lang) == Language::Japanese)
    return std::string("本アップデートプログラムは") + " " + m + " " + "ドライブにしか適用しません。" + "\n\n" +
           "注意" + " :\n\n" + "1> " +
           "このアップデートプログラムをご使用する前に、ディスクを取り出し、アプリケーションを終了して下さい。" + "\n" +
           "2> " + "アップデート中に、シャットダウンしないでください。" + "\n" +
           (third ? std::string("3> ") + "アップデート中に、アダプターとバッテリーを取り外さないで下さい。" + "\n"
                  : std::string()) +
           "\n" + "継続しますか？";
  return "This flash utility only supports " + m + " drive.\n\n" + "NOTICE : \n\n" +
         "1> Please REMOVE disc and close all applications before running this utility !\n" +
         "2> Don't turn off the system while flash is in progress. \n" +
         (third ? "3> Don't remove the adapter and battery during F/W reflash processing. \n" : "") +
         "\nDo you wish to continue ?";
}

std::string preparation(int32_t lang) {
  if (languageOf(lang) == Language::Chinese)
    return std::string("請確定在更新韌體之前您已經完成下列步驟：\n\n") + "注意事項 \n" +
           "1. 請關閉目前視窗作業系統裡面所有正在執行的應用程式。\n" + "   (關閉任何可能正在執行的防毒程式)\n" +
           "2. 請關閉螢幕保護程式。\n" + "3. 請移除所有連接在電腦的外接裝置。\n" + "4. 請移除所有網路線。\n" +
           "5. 請移除 PC Card 裝置。\n" + "6. 在更新韌體過程當中請關閉待命以及休眠模式。\n" +
           "7. 在更新韌體過程當中請勿關閉電源。\n" + "8. 請以 \"系統管理者\" 權限登入作業系統。\n" +
           "　　並且必須用半形字元或英文數字等字元註冊使用者名稱，如果\n" +
           "您的使用者名稱是全形字元，請用半形字元或英文數字等字元重新\n" + "新增一個帳戶。";
  if (languageOf(lang) == Language::Japanese)
    return std::string("下記の注意事項をご確認のうえ、アップデートを行ってください。") + "\n\n" + "「注意事項」" +
           "\n" + "１．　Windows上で起動しているアプリケーションはすべて終了してください。" + "\n" +
           "　　　（ウィルスチェックプログラムも終了させてください。）" + "\n" +
           "２．　スクリーンセーバーを無効にしてください。" + "\n" +
           "３．　アップデートの際には、周辺機器をすべてとりはずし、ACアダプタのみ接続してく" + "\n" +
           "　　　ださい。" + "\n" + "４．　アップデートの際には、ネットワークケーブルをはずしてください。" + "\n" +
           "５．　PCカードをご使用の場合には、PCカードを取りはずしてください。" + "\n" +
           "６．　アップデート中に、スタンバイや休止状態に入れないでください。" + "\n" +
           "７．　アップデート中に、シャットダウンしないでください。" + "\n" +
           "８．　アップデートは、必ず「コンピュータの管理者」に所属する" + "\n" +
           "　　　ユーザー名でログオンした後に行ってください。" + "\n\n" +
           "また、ユーザー名は半角英数字で登録されている必要があります。ユーザー名に全角文字を" + "\n" +
           "ご使用の場合には、半角英数字のユーザー名で新規のアカウントを作成してください。";
  return std::string("Before updating the firmware, please make sure to:\n\n") +
         "1-Log on as a user with administrative rights\n" +
         "2-Close all running applications and disable your anti-virus software,\n" + "3-Disable your screen saver,\n" +
         "4-Remove all attached peripherals,\n" + "5-Unplug all network cables,\n" + "6-Remove all PCCARDS,\n" +
         "7-Disable stand-by and hibernation mode,\n" + "8-Remove all discs from drives.\n" + "\n" + "NOTE:\n" +
         "Do not shut down your computer while the update is running.\n" + "\n" +
         "And the user name need be registered with half size and alphanumeric\n" +
         "characters. If the user name uses double-byte characters, please make a\n" +
         "new account with half size and alphanumeric characters.";
}

}  // namespace tarvo::texts
