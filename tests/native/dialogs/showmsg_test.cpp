#include <cstdint>

#include "dialog_fixture.h"
#include "dialogs/frmshowmsg.h"

namespace tarvo {
namespace {

using ui::UserAction;

const char* const kDesignText = "Your drive's Firmware is already the most updated ! ";
const char* const kEnglishText = "Your drive's Firmware is already the most updated !\nDo you wish to continue ?";
const char* const kChineseText = "您的光碟機韌體已經是最新版本 !\n您確定要繼續嗎 ?";
const char* const kJapaneseText =
    "お客様のドライブのファームウェアはすでに最新バージョンになっています。 \n継続しますか？";

// The form follows its text, whatever the language or mode: the text ends the
// same 6 pixels before the form's right edge (the form is the 32-pixel picture,
// the text and 34 pixels wide, and the text starts at 60), and the two buttons
// stand 10 pixels apart around the middle (half the width rounded down).
void expectSizedAndCentred(const TShowMsg& d) {
  EXPECT_EQ(d.clientWidth() - (d.lblShowMsg.left() + d.lblShowMsg.width()), 6);
  const int middle = d.clientWidth() / 2;
  EXPECT_EQ(middle - (d.cmdYes.left() + d.cmdYes.width()), 5);
  EXPECT_EQ(d.cmdNo.left() - middle, 5);
  EXPECT_EQ(d.cmdYes.top(), d.cmdNo.top());
}

TEST_F(DialogTest, ShowMsgTranslateByLanguageAndMode) {
  struct Case {
    int32_t language, mode;
    const char *caption, *text, *yes, *no;
    const char* font;  // lblShowMsg face
    int charset, points;
  };
  const Case cases[] = {
      {0, 0, "Warning", kEnglishText, "&Yes", "&No", "Tahoma", ui::kDefaultCharset, 8},
      {1, 0, "Warning", kChineseText, "確定", "取消", "Tahoma", ui::kDefaultCharset, 8},
      {2, 0, "Warning", kJapaneseText, "はい", "いいえ", "MS Gothic", ui::kShiftJisCharset, 8},
      {9, 4, "Warning", kEnglishText, "&Yes", "&No", "Tahoma", ui::kDefaultCharset, 8},
      {1, 6, "Warning", kChineseText, "確定", "取消", "Tahoma", ui::kDefaultCharset, 8},
      {2, 1, "Warning", kJapaneseText, "はい", "いいえ", "MS Gothic", ui::kShiftJisCharset, 8},
      {0, 7, "Warning", kEnglishText, "&Yes", "&No", "Tahoma", ui::kDefaultCharset, 8},
      // Mode 2 in English: the label takes the Big5 character set at 9 pt first.
      {0, 2, "Warning", kEnglishText, "&Yes", "&No", "Tahoma", ui::kChineseBig5Charset, 9},
      {1, 2, "Warning", kChineseText, "確定", "取消", "Tahoma", ui::kDefaultCharset, 8},
      {2, 2, "Warning", kJapaneseText, "はい", "いいえ", "MS Gothic", ui::kShiftJisCharset, 8},
      // Modes 3 and 5, and modes outside the table, keep the design.
      {0, 3, "ShowMsg", kDesignText, "&Yes", "&No", "Tahoma", ui::kDefaultCharset, 8},
      {2, 5, "ShowMsg", kDesignText, "&Yes", "&No", "Tahoma", ui::kDefaultCharset, 8},
      {1, 8, "ShowMsg", kDesignText, "&Yes", "&No", "Tahoma", ui::kDefaultCharset, 8},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "language " << c.language << " mode " << c.mode);
    TShowMsg d(&owner);
    d.Translate(c.language, c.mode);
    EXPECT_EQ(d.caption(), c.caption);
    EXPECT_EQ(d.lblShowMsg.text(), c.text);
    EXPECT_EQ(d.cmdYes.text(), c.yes);
    EXPECT_EQ(d.cmdNo.text(), c.no);
    EXPECT_EQ(d.lblShowMsg.font().name, c.font);
    EXPECT_EQ(d.lblShowMsg.font().charset, c.charset);
    EXPECT_EQ(d.lblShowMsg.font().size(), c.points);
    if (c.language == 2 && c.font == std::string("MS Gothic")) {
      expectJapaneseFont(d.cmdYes, d.cmdYes.font().size());
      expectJapaneseFont(d.cmdNo, d.cmdNo.font().size());
      EXPECT_EQ(d.cmdYes.font().size(), TShowMsg(&owner).cmdYes.font().size());  // size unchanged
    } else {
      EXPECT_NE(d.cmdYes.font().name, "MS Gothic");
    }
    expectSizedAndCentred(d);
  }
}

TEST_F(DialogTest, ShowMsgDesign) {
  TShowMsg d(&owner);
  EXPECT_EQ(d.className(), "TShowMsg");
  EXPECT_EQ(d.owner(), &owner);
  EXPECT_EQ(d.caption(), "ShowMsg");
  EXPECT_EQ(d.borderStyle(), ui::BorderStyle::Dialog);
  EXPECT_EQ(d.borderIcons(), unsigned(ui::biSystemMenu));
  EXPECT_EQ(d.position(), ui::FormPosition::OwnerCenter);
  EXPECT_EQ(d.clientWidth(), 362);
  EXPECT_EQ(d.clientHeight(), 104);
  EXPECT_EQ(d.Image1.left(), 8);
  EXPECT_EQ(d.Image1.top(), 16);
  EXPECT_EQ(d.Image1.width(), 32);
  EXPECT_EQ(d.lblShowMsg.left(), 60);
  EXPECT_EQ(d.lblShowMsg.top(), 27);
  EXPECT_TRUE(d.lblShowMsg.autoSize());
  expectDesignFont(d.lblShowMsg, "Tahoma", 8, false);
  EXPECT_EQ((ui::Size{d.cmdYes.left(), d.cmdYes.top()}), (ui::Size{110, 68}));
  EXPECT_EQ((ui::Size{d.cmdNo.left(), d.cmdNo.top()}), (ui::Size{193, 68}));
  EXPECT_EQ((ui::Size{d.cmdYes.width(), d.cmdYes.height()}), (ui::Size{77, 25}));
  EXPECT_EQ(d.cmdYes.hint(), "Yes");
  EXPECT_EQ(d.cmdNo.hint(), "No");
  EXPECT_TRUE(d.cmdYes.isDefault());
  EXPECT_TRUE(d.cmdNo.isCancel());
  EXPECT_TRUE(d.cmdYes.bitmap());
  EXPECT_EQ(d.cmdYes.modalResult(), ui::mrYes);
  EXPECT_EQ(d.cmdNo.modalResult(), ui::mrNo);
}

TEST_F(DialogTest, ShowMsgClosedByAutoCloseLeavesTheFlag) {
  TShowMsg d(&owner);
  uint8_t answer = 0;  // the unattended loop's preset: no consent
  d.SetAnswer(&answer);
  d.Translate(2, 4);
  closeAfter2000ms("Warning");
  tk.answer(UserAction::wait());
  EXPECT_EQ(d.showModal(), ui::mrCancel);
  EXPECT_TRUE(closedByTimer);
  EXPECT_EQ(answer, 0);
  EXPECT_EQ(ms(), 2000);
}

TEST_F(DialogTest, ShowMsgGrowsForTheLongJapaneseText) {
  TShowMsg english(&owner);
  english.Translate(0, 0);
  TShowMsg japanese(&owner);
  japanese.Translate(2, 0);
  EXPECT_GT(japanese.clientWidth(), 362);
  EXPECT_GT(japanese.clientWidth(), english.clientWidth());
  expectSizedAndCentred(japanese);
  // The buttons sit symmetrically around the middle of the form.
  const int leftGap = japanese.cmdYes.left();
  const int rightGap = japanese.clientWidth() - (japanese.cmdNo.left() + japanese.cmdNo.width());
  EXPECT_LE(std::abs(leftGap - rightGap), 1);
}

TEST_F(DialogTest, ShowMsgInMode5KeepsTheDesignAndIsSized) {
  TShowMsg d(&owner);
  d.Translate(0, 5);
  tk.answer(UserAction::press("No"));
  d.showModal();
  ASSERT_EQ(tk.transcript().size(), 2u);  // the owner's show, then the dialog
  const ui::FormView& v = tk.transcript()[1];
  EXPECT_EQ(v.caption, "ShowMsg");
  EXPECT_EQ(v.texts(), (std::vector<std::string>{kDesignText, "&Yes", "&No"}));
  expectSizedAndCentred(d);
}

}  // namespace
}  // namespace tarvo
