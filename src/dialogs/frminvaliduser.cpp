#include "dialogs/frminvaliduser.h"

namespace tarvo {

namespace {

constexpr ControlTexts kTexts[] = {
    {.control = "Label1",
     .text = {.chinese = "存取遭拒 ! 您必須具有管理者權限才能更新光碟機韌體 !",
              .japanese = "制限ユーザーでログインしています。",
              .english = nullptr},
     .japanesePoints = 9},
    // The Chinese first line says it all: the second is hidden.
    {.control = "Label2",
     .text = {.chinese = nullptr,
              .japanese = "このプログラムは管理者ユーザーでログインして\n実行してください。",
              .english = nullptr},
     .japanesePoints = 9,
     .hiddenIn = Language::Chinese},
    {.control = "cmdOK", .text = {.chinese = "確定", .japanese = nullptr, .english = nullptr}, .japanesePoints = 10},
};

constexpr NoticeDesign kDesign{
    .className = "TInvalidUser",
    .client = {408, 128},
    .imageTop = 8,
    .label1 = {56, 20, 337, 13, false, "Logined by non-permission user ."},
    .label2 = NoticeLabel{56, 44, 333, 26, true, "Please login again by administrator user."},
    .ok = {156, 84, "OK"},
    .cancel = std::nullopt,
    .texts = kTexts,
};

}  // namespace

TInvalidUser::TInvalidUser(ui::Form* owner) : NoticeDialog(owner, kDesign), Label2(secondLabel()) {}

}  // namespace tarvo
