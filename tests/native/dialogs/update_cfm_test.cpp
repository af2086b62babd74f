#include <cstdint>
#include <string>

#include "dialog_fixture.h"
#include "dialogs/frmupdatecfm.h"

namespace tarvo {
namespace {

using ui::UserAction;

TEST_F(DialogTest, UpdateCfmTranslate) {
  struct Case {
    int32_t language;
    const char *caption, *label1, *label2, *label3, *label4, *label5, *ok, *cancel;
    bool gothic;
  };
  const Case cases[] = {
      {1, "更新確認 ...", "您按了更新的按鈕以後 , 您所選擇的光碟機托盤會退出 , 然後這個程式將更新韌體", "韌體資訊",
       "目前", "更新後", "版本", "更新", "取消", false},
      {2, "ファームウェアの確認",
       "ファームウェアのアップデートを行います。\n[アップデート]ボタンをクリックすると、対象ドライブがイジェクトされアップデートが開始されます。",
       "ファームウェアの確認", "現在", "アップデート", "Version", "アップデート", "キャンセル", true},
      {0, "Update Confirm ...",
       "Do not open the drive while the update is running.\nClick the Update button to start the Update.",
       "FW Information", "Current", "After Updating", "Version", "Update", "Cancel", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.language);
    TUpdateCfm d(&owner);
    d.lblOldFW.setText("UFY1");
    d.lblNewFW.setText("VUD2");
    d.Translate(c.language);
    EXPECT_EQ(d.caption(), c.caption);
    EXPECT_EQ(d.Label1.text(), c.label1);
    EXPECT_EQ(d.Label2.text(), c.label2);
    EXPECT_EQ(d.Label3.text(), c.label3);
    EXPECT_EQ(d.Label4.text(), c.label4);
    EXPECT_EQ(d.Label5.text(), c.label5);
    EXPECT_EQ(d.cmdOK.text(), c.ok);
    EXPECT_EQ(d.cmdCancel.text(), c.cancel);
    // The revisions and the arrow are the caller's and stay as they are.
    EXPECT_EQ(d.lblOldFW.text(), "UFY1");
    EXPECT_EQ(d.lblNewFW.text(), "VUD2");
    EXPECT_EQ(d.Label8.text(), "-->");
    EXPECT_TRUE(d.lblOldFW.font().bold);
    EXPECT_NE(d.lblOldFW.font().name, "MS Gothic");
    if (c.gothic) {
      for (const ui::Label* l : {&d.Label1, &d.Label2, &d.Label3, &d.Label4, &d.Label5})
        expectJapaneseFont(*l, 9);
      expectJapaneseFont(d.cmdOK, 8);
      expectJapaneseFont(d.cmdCancel, 8);
    } else {
      expectDesignFont(d.Label1, "Tahoma", 8, true);
      expectDesignFont(d.cmdOK, "Tahoma", 8, true);
      EXPECT_TRUE(d.Label2.font().underline);
    }
  }
}

TEST_F(DialogTest, UpdateCfmDesign) {
  TUpdateCfm d(&owner);
  EXPECT_EQ(d.caption(), "Update Confirm ...");
  EXPECT_EQ(d.borderStyle(), ui::BorderStyle::Single);
  EXPECT_EQ(d.borderIcons(), 0u);  // no close box
  EXPECT_EQ(d.clientWidth(), 462);
  EXPECT_EQ(d.clientHeight(), 212);
  EXPECT_EQ(d.Label2.text(), "FW information");  // design: small i
  EXPECT_TRUE(d.Label2.font().underline);
  EXPECT_EQ(d.Label2.parent(), &d.GroupBox1);
  EXPECT_EQ(d.Label2.formLeft(), 48 + 13);
  EXPECT_EQ(d.lblNewFW.left(), 245);
  EXPECT_EQ(d.lblNewFW.color(), ui::clNavy);
  EXPECT_EQ(d.Label3.alignment(), ui::Alignment::Center);
  EXPECT_EQ(d.Label5.alignment(), ui::Alignment::Right);
  EXPECT_EQ(d.Label1.width(), 396);
  EXPECT_EQ(d.Label1.height(), 41);
  EXPECT_EQ(d.Image1.width(), 33);
  EXPECT_EQ(d.cmdOK.buttonKind(), ui::ButtonKind::OK);
  EXPECT_EQ(d.cmdOK.text(), "Update");
  EXPECT_TRUE(d.cmdCancel.isCancel());
  EXPECT_EQ(d.cmdCancel.left(), 271);
  EXPECT_EQ(d.cmdOK.top(), 177);
}

}  // namespace
}  // namespace tarvo
