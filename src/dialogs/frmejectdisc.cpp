#include "dialogs/frmejectdisc.h"

namespace tarvo {

namespace {

constexpr ControlTexts kTexts[] = {
    {.control = "Label1",
     .text = {.chinese = "光碟機內有碟片 !", .japanese = "ディスクが挿入されています。", .english = nullptr},
     .japanesePoints = 9},
    {.control = "Label2",
     .text = {.chinese = "請按下 OK 按鍵退出光碟片",
              .japanese = "「OK」をクリックしてディスクを取り出してください。",
              .english = nullptr},
     .japanesePoints = 9},
    {.control = "cmdOK", .text = {.chinese = "確定", .japanese = nullptr, .english = nullptr}, .japanesePoints = 10},
    {.control = "cmdCancel",
     .text = {.chinese = "取消", .japanese = "キャンセル", .english = nullptr},
     .japanesePoints = 9},
};

constexpr NoticeDesign kDesign{
    .className = "TEjectDisc",
    .client = {383, 119},
    .imageTop = 4,
    .label1 = {56, 16, 317, 13, false, "Under insert disk"},
    .label2 = NoticeLabel{56, 36, 317, 26, true, "Please click \"OK\" button and eject the disk."},
    .ok = {60, 80, "OK"},
    .cancel = NoticeButton{204, 80, "Cancel"},
    .texts = kTexts,
};

}  // namespace

TEjectDisc::TEjectDisc(ui::Form* owner)
    : NoticeDialog(owner, kDesign), Label2(secondLabel()), cmdCancel(cancelButton()) {}

}  // namespace tarvo
