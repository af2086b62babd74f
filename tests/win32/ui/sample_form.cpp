// Shows a sample form (the main window's layout) in English, Chinese or
// Japanese for a while, for screenshots: ui_sample_form <en|zh|ja> [ms].
#include <cstdlib>
#include <cstring>
#include <string>

#include "ui/application.h"
#include "ui/form.h"
#include "ui/win32/win32_toolkit.h"

using namespace tarvo::ui;

int main(int argc, char** argv) {
  std::string lang = argc > 1 ? argv[1] : "en";
  int ms = argc > 2 ? std::atoi(argv[2]) : 4000;
  struct Texts {
    const char *caption, *select, *update, *to, *msg, *cmdUpdate, *cmdClose;
  };
  Texts en{"Tarvo Sample", "Please select target drive", "It will be updated from", "To", "Message",
           "&Update", "&Close"};
  Texts zh{"Tarvo 範例", "請選擇您要更新的光碟機", "光碟機韌體將被更新 , 從", "到", "狀態訊息", "更新", "關閉"};
  Texts ja{"Tarvo サンプル", "対象ドライブを選択して下さい。", "ファームウェアをアップデートします。", "->",
           "メッセージ", "アップデート", "クローズ"};
  const Texts& t = lang == "zh" ? zh : lang == "ja" ? ja : en;
  bool japanese = lang == "ja";

  Win32Toolkit tk;
  Form form("TTarvoMain");
  form.setCaption(t.caption);
  form.setBorderStyle(BorderStyle::Single);
  form.setBorderIcons(biSystemMenu);
  form.setPosition(FormPosition::ScreenCenter);
  form.setClientSize(494, 140);
  auto jp = [&](Control& c) {
    if (japanese) {
      c.setFontName("MS Gothic");
      c.setFontCharset(kShiftJisCharset);
    }
  };
  Font arial{"Arial", -11};
  Font tahomaBold{"Tahoma", -11, true};
  Bevel& bevel = form.add<Bevel>("Bevel1");
  bevel.setBounds(8, 84, 484, 49);
  Label& label1 = form.add<Label>("Label1");
  label1.setFont(arial);
  label1.setBounds(12, 4, 128, 14);
  label1.setText(t.select);
  jp(label1);
  ComboBox& cbo = form.add<ComboBox>("cboDrives");
  cbo.setFont(Font{"Courier New", -13});
  cbo.setBounds(8, 24, 374, 24);
  cbo.setItems({"E: VENDOR  DVD-RW DRV8A1   1.00"});
  cbo.setItemIndex(0);
  Button& update = form.add<Button>("cmdUpdate");
  update.setFont(tahomaBold);
  update.setBounds(386, 24, 106, 25);
  update.setText(t.cmdUpdate);
  update.setModalResult(mrOk);
  jp(update);
  Button& close = form.add<Button>("cmdClose");
  close.setKind(ButtonKind::Close);
  close.setFont(tahomaBold);
  close.setBounds(386, 52, 106, 25);
  close.setText(t.cmdClose);
  jp(close);
  Label& updateMsg = form.add<Label>("lblUpdateMsg");
  updateMsg.setFont(arial);
  updateMsg.setBounds(11, 56, 104, 14);
  updateMsg.setText(t.update);
  jp(updateMsg);
  Label& oldFw = form.add<Label>("lblOldFW");
  oldFw.setFont(tahomaBold);
  oldFw.setColor(clNavy);
  oldFw.setText("1.00");
  Label& to = form.add<Label>("lblTo");
  to.setFont(arial);
  to.setText(t.to);
  jp(to);
  Label& newFw = form.add<Label>("lblNewFW");
  newFw.setFont(tahomaBold);
  newFw.setColor(clNavy);
  newFw.setText("1.02");
  // The revision labels follow the translated text with 10-pixel gaps.
  oldFw.setBounds(updateMsg.left() + updateMsg.width() + 10, 56, 0, 0);
  to.setBounds(oldFw.left() + oldFw.width() + 10, 56, 0, 0);
  newFw.setBounds(to.left() + to.width() + 10, 56, 0, 0);
  for (Label* l : {&oldFw, &to, &newFw}) l->setTop(updateMsg.top() + updateMsg.height() / 2 - l->height() / 2);
  Label& msg = form.add<Label>("lblMsg");
  msg.setFont(tahomaBold);
  msg.setColor(clNavy);
  msg.setBounds(16, 92, 50, 13);
  msg.setText(t.msg);
  jp(msg);
  ProgressBar& bar = form.add<ProgressBar>("pbar");
  bar.setBounds(16, 112, 429, 13);
  bar.setPosition(50);
  Label& percent = form.add<Label>("lblPercent");
  percent.setFont(tahomaBold);
  percent.setColor(clNavy);
  percent.setBounds(448, 112, 34, 13);
  percent.setText("50 %");

  Timer& end = form.addTimer("tmrEnd");
  end.setInterval(ms);
  end.onTimer = [] { application().terminate(); };
  end.start();
  application().setMainForm(&form);
  application().run();
  return 0;
}
