#include "dialogs/frmnoproperdrive.h"

namespace tarvo {

namespace {

constexpr ControlTexts kTexts[] = {
    {.control = "Label1",
     .text = {.chinese = "您所使用的光碟機並不適用於這個韌體更新程式 !",
              .japanese = "このプログラムに対応したDVDドライプが見つかりません。",
              .english = nullptr},
     .japanesePoints = 9},
    {.control = "cmdOK", .text = {.chinese = "確定", .japanese = nullptr, .english = nullptr}, .japanesePoints = 10},
};

constexpr NoticeDesign kDesign{
    .className = "TNoProperDrive",
    .client = {436, 104},
    .imageTop = 8,
    .label1 = {56, 20, 365, 29, true, "No supported drive detected."},
    .label2 = std::nullopt,
    .ok = {160, 64, "OK"},
    .cancel = std::nullopt,
    .texts = kTexts,
};

}  // namespace

TNoProperDrive::TNoProperDrive(ui::Form* owner) : NoticeDialog(owner, kDesign) {}

}  // namespace tarvo
