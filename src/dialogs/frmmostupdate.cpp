#include "dialogs/frmmostupdate.h"

namespace tarvo {

namespace {

constexpr ControlTexts kTexts[] = {
    {.control = "Label1",
     .text = {.chinese = "您的光碟機韌體已經是最新版本 !",
              .japanese = "DVDドライブのファームウェアは書き換え不要です。",
              .english = nullptr},
     .japanesePoints = 9},
    {.control = "cmdOK", .text = {.chinese = "確定", .japanese = nullptr, .english = nullptr}, .japanesePoints = 10},
};

constexpr NoticeDesign kDesign{
    .className = "TMostUpdate",
    .client = {407, 105},
    .imageTop = 8,
    .label1 = {56, 20, 337, 33, true, "This DVD drive does not need update."},
    .label2 = std::nullopt,
    .ok = {148, 68, "OK"},
    .cancel = std::nullopt,
    .texts = kTexts,
};

}  // namespace

TMostUpdate::TMostUpdate(ui::Form* owner) : NoticeDialog(owner, kDesign) {}

}  // namespace tarvo
