#include <cstdint>
#include <string>

#include "dialog_fixture.h"
#include "dialogs/frmejectdisc.h"
#include "dialogs/frminvaliduser.h"
#include "dialogs/frmmostupdate.h"
#include "dialogs/frmnoproperdrive.h"
#include "dialogs/frmshortmsg.h"
#include "dialogs/frmwarningqv.h"

namespace tarvo {
namespace {

using ui::UserAction;

const char* const kJapaneseCaption = "ファームウェア　アップデータ";  // with a full-width space

// What Translate leaves in a control: its text and whether the Japanese font
// change came with it (points 0: no change, the design's bold "Tahoma" stays).
struct Expect {
  std::string text;
  int gothicPoints = 0;
};

void expectControl(const ui::Control& c, const Expect& e) {
  SCOPED_TRACE(c.name());
  EXPECT_EQ(c.text(), e.text);
  if (e.gothicPoints) {
    expectJapaneseFont(c, e.gothicPoints);
  } else {
    EXPECT_NE(c.font().name, "MS Gothic");
    EXPECT_NE(c.font().charset, ui::kShiftJisCharset);
  }
}

TEST_F(DialogTest, MostUpdateTranslate) {
  struct Case {
    int32_t language;
    std::string caption;
    Expect label1, ok;
  };
  const Case cases[] = {
      {1, "MERU Firmware Updater", {"您的光碟機韌體已經是最新版本 !"}, {"確定"}},
      {2, kJapaneseCaption, {"DVDドライブのファームウェアは書き換え不要です。", 9}, {"OK", 10}},
      {0, "Firmware Updater", {"This DVD drive does not need update."}, {"OK"}},
      {5, "Firmware Updater", {"This DVD drive does not need update."}, {"OK"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.language);
    TMostUpdate d(&owner);
    d.Translate(c.language);
    EXPECT_EQ(d.caption(), c.caption);
    expectControl(d.Label1, c.label1);
    expectControl(d.cmdOK, c.ok);
  }
}

TEST_F(DialogTest, NoProperDriveTranslate) {
  struct Case {
    int32_t language;
    std::string caption;
    Expect label1, ok;
  };
  const Case cases[] = {
      {1, "MERU Firmware Updater", {"您所使用的光碟機並不適用於這個韌體更新程式 !"}, {"確定"}},
      {2, kJapaneseCaption, {"このプログラムに対応したDVDドライプが見つかりません。", 9}, {"OK", 10}},
      {0, "Firmware Updater", {"No supported drive detected."}, {"OK"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.language);
    TNoProperDrive d(&owner);
    d.Translate(c.language);
    EXPECT_EQ(d.caption(), c.caption);
    expectControl(d.Label1, c.label1);
    expectControl(d.cmdOK, c.ok);
  }
}

TEST_F(DialogTest, InvalidUserTranslate) {
  struct Case {
    int32_t language;
    std::string caption;
    Expect label1, label2;
    bool label2Shown;
    Expect ok;
  };
  const Case cases[] = {
      // Chinese: a single line, the second label hidden.
      {1, "MERU Firmware Updater", {"存取遭拒 ! 您必須具有管理者權限才能更新光碟機韌體 !"},
       {"Please login again by administrator user."}, false, {"確定"}},
      {2, kJapaneseCaption, {"制限ユーザーでログインしています。", 9},
       {"このプログラムは管理者ユーザーでログインして\n実行してください。", 9}, true, {"OK", 10}},
      {0, "Firmware Updater", {"Logined by non-permission user ."},
       {"Please login again by administrator user."}, true, {"OK"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.language);
    TInvalidUser d(&owner);
    d.Translate(c.language);
    EXPECT_EQ(d.caption(), c.caption);
    expectControl(d.Label1, c.label1);
    expectControl(d.Label2, c.label2);
    EXPECT_EQ(d.Label2.visible(), c.label2Shown);
    expectControl(d.cmdOK, c.ok);
    // What the user sees.
    tk.clearTranscript();
    tk.answer(UserAction::press("cmdOK"));
    d.showModal();
    ASSERT_EQ(tk.transcript().size(), 1u);
    const std::vector<std::string> texts = tk.transcript()[0].texts();
    EXPECT_EQ(texts.size(), c.label2Shown ? 3u : 2u);
    EXPECT_FALSE(d.visible());
  }
}

TEST_F(DialogTest, EjectDiscTranslate) {
  struct Case {
    int32_t language;
    std::string caption;
    Expect label1, label2, ok, cancel;
  };
  const Case cases[] = {
      {1, "MERU Firmware Updater", {"光碟機內有碟片 !"}, {"請按下 OK 按鍵退出光碟片"}, {"確定"}, {"取消"}},
      {2, kJapaneseCaption, {"ディスクが挿入されています。", 9},
       {"「OK」をクリックしてディスクを取り出してください。", 9}, {"OK", 10}, {"キャンセル", 9}},
      {0, "Firmware Updater", {"Under insert disk"}, {"Please click \"OK\" button and eject the disk."},
       {"OK"}, {"Cancel"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.language);
    TEjectDisc d(&owner);
    d.Translate(c.language);
    EXPECT_EQ(d.caption(), c.caption);
    expectControl(d.Label1, c.label1);
    expectControl(d.Label2, c.label2);
    expectControl(d.cmdOK, c.ok);
    expectControl(d.cmdCancel, c.cancel);
  }
}

TEST_F(DialogTest, ChineseCaptionWithoutOwnerKeepsTheDesign) {
  TMostUpdate most(nullptr);
  most.Translate(1);
  EXPECT_EQ(most.caption(), "Firmware Updater");
  TEjectDisc eject(nullptr);
  eject.Translate(1);
  EXPECT_EQ(eject.caption(), "Firmware Updater");
}

TEST_F(DialogTest, NoticeDesigns) {
  struct Case {
    ui::Form* form;
    int width, height;
    ui::Label* label1;
    int l1Left, l1Top, l1Width, l1Height;
    bool wrap;
    ui::Button* ok;
    int okLeft, okTop;
  };
  TMostUpdate most(&owner);
  TNoProperDrive none(&owner);
  TInvalidUser user(&owner);
  TEjectDisc eject(&owner);
  const Case cases[] = {
      {&most, 407, 105, &most.Label1, 56, 20, 337, 33, true, &most.cmdOK, 148, 68},
      {&none, 436, 104, &none.Label1, 56, 20, 365, 29, true, &none.cmdOK, 160, 64},
      {&user, 408, 128, &user.Label1, 56, 20, 337, 13, false, &user.cmdOK, 156, 84},
      {&eject, 383, 119, &eject.Label1, 56, 16, 317, 13, false, &eject.cmdOK, 60, 80},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.form->className());
    EXPECT_EQ(c.form->caption(), "Firmware Updater");
    EXPECT_EQ(c.form->borderStyle(), ui::BorderStyle::Dialog);
    EXPECT_EQ(c.form->position(), ui::FormPosition::ScreenCenter);
    EXPECT_EQ(c.form->clientWidth(), c.width);
    EXPECT_EQ(c.form->clientHeight(), c.height);
    EXPECT_EQ(c.label1->left(), c.l1Left);
    EXPECT_EQ(c.label1->top(), c.l1Top);
    EXPECT_EQ(c.label1->width(), c.l1Width);
    EXPECT_EQ(c.label1->height(), c.l1Height);  // fixed size whatever the text
    EXPECT_EQ(c.label1->wordWrap(), c.wrap);
    expectDesignFont(*c.label1, "Tahoma", 8, true);
    EXPECT_EQ(c.ok->left(), c.okLeft);
    EXPECT_EQ(c.ok->top(), c.okTop);
    EXPECT_EQ(c.ok->width(), 101);
    EXPECT_EQ(c.ok->height(), 25);
    EXPECT_TRUE(c.ok->isDefault());
    EXPECT_EQ(c.ok->text(), "OK");
    // The buttons follow the form font, one with Chinese and Japanese glyphs.
    expectDesignFont(*c.ok, "Tahoma", 8, false);
  }
  EXPECT_EQ(user.Label2.left(), 56);
  EXPECT_EQ(user.Label2.top(), 44);
  EXPECT_EQ(eject.Label2.top(), 36);
  EXPECT_EQ(eject.cmdCancel.left(), 204);
  EXPECT_EQ(eject.Image1.top(), 4);
}

TEST_F(DialogTest, NoticeOkCloses) {
  TNoProperDrive d(&owner);
  d.Translate(2);
  tk.answer(UserAction::press("cmdOK"));
  d.showModal();
  ASSERT_EQ(tk.transcript().size(), 2u);
  EXPECT_EQ(tk.transcript()[1].className, "TNoProperDrive");
  EXPECT_FALSE(tk.transcript()[1].unscripted);
  EXPECT_FALSE(d.visible());
}

TEST_F(DialogTest, WarningDesignAndResults) {
  TfrmWarning d(&owner);
  EXPECT_EQ(d.caption(), "Warning Information");
  EXPECT_EQ(d.borderStyle(), ui::BorderStyle::Sizeable);
  EXPECT_EQ(d.position(), ui::FormPosition::ScreenCenter);
  EXPECT_EQ(d.clientWidth(), 432);
  EXPECT_EQ(d.clientHeight(), 145);
  EXPECT_EQ(d.font().name, "Tahoma");
  EXPECT_EQ(d.Label1.text(), "1. Please remove any media from drive.");
  EXPECT_EQ(d.Label2.text(), "2. Close other open programs.");
  EXPECT_EQ(d.Label3.text(), "3. WARNING : Do not shutdown/power down system\r     when firmware is being updated !");
  for (const ui::Label* l : {&d.Label1, &d.Label2, &d.Label3}) {
    expectDesignFont(*l, "Verdana", 9, true);
    EXPECT_EQ(l->left(), 64);
    EXPECT_TRUE(l->wordWrap());
  }
  EXPECT_EQ(d.Label2.top(), 28);
  EXPECT_EQ(d.Label3.top(), 44);
  EXPECT_EQ(d.cmdOK.text(), "Update");
  EXPECT_EQ(d.cmdOK.buttonKind(), ui::ButtonKind::OK);
  EXPECT_EQ(d.cmdCancel.text(), "Cancel");
  EXPECT_EQ(d.cmdCancel.buttonKind(), ui::ButtonKind::Cancel);
  EXPECT_TRUE(d.cmdOK.font().bold);
  EXPECT_EQ(d.cmdOK.left(), 95);
  EXPECT_EQ(d.cmdCancel.left(), 231);

  tk.answer(UserAction::press("Update"));
  EXPECT_EQ(d.showModal(), ui::mrOk);
  tk.answer(UserAction::escape());
  EXPECT_EQ(d.showModal(), ui::mrCancel);
}

TEST_F(DialogTest, ShortMsgShowsWithoutWaiting) {
  TShortMsg d(&owner);
  EXPECT_EQ(d.caption(), "Please wait...");
  EXPECT_EQ(d.borderIcons(), 0u);
  EXPECT_TRUE(d.stayOnTop());
  EXPECT_EQ(d.clientWidth(), 355);
  EXPECT_EQ(d.clientHeight(), 79);
  EXPECT_EQ(d.Label1.alignment(), ui::Alignment::Center);
  EXPECT_EQ(d.Label1.width(), 297);
  EXPECT_EQ(d.Label1.height(), 17);
  d.showAndPaint();
  EXPECT_TRUE(d.visible());
  EXPECT_FALSE(d.isModal());
  ASSERT_EQ(tk.transcript().size(), 2u);
  EXPECT_EQ(tk.transcript()[1].event, "show");
  EXPECT_EQ(tk.transcript()[1].texts(),
            (std::vector<std::string>{"Creating service and scanning port, please wait ..."}));
  EXPECT_EQ(ms(), 0);  // no time passed
}

}  // namespace
}  // namespace tarvo
