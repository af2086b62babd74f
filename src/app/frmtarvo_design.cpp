// TTarvoMain's design (places, sizes, fonts, colours, design texts) and its
// translation into the package's language.
#include "app/frmtarvo.h"

#include "app/startup_texts.h"
#include "package/mode_rules.h"
#include "package/settings.h"

namespace tarvo {

namespace {

ui::Font fontOf(const char* name, int height, bool bold = false) {
  ui::Font f;
  f.name = name;
  f.height = height;
  f.bold = bold;
  return f;
}

// The progress timer of an ATAPI batch: one step of the bar per event.
constexpr int kProgressTickMs = 100;
// How long a self-closing message box stays open.
constexpr int kAutoCloseMs = 2000;
// The bar's design range: a percentage.
constexpr int kDesignBarMax = 100;

void place(ui::Control& c, int left, int top, int width, int height) { c.setBounds(left, top, width, height); }

void japanese(ui::Control& c) {
  c.setFontName("MS Gothic");
  c.setFontCharset(ui::kShiftJisCharset);
}

}  // namespace

void TTarvoMain::design() {
  setCaption("Tarvo Beta1");
  setClientSize(494, 140);
  setBorderStyle(ui::BorderStyle::Single);
  setBorderIcons(ui::biSystemMenu);
  setPosition(ui::FormPosition::ScreenCenter);
  setFont(fontOf("MS Sans Serif", -11));

  place(Bevel1, 8, 84, 484, 49);

  place(Label1, 12, 4, 128, 14);
  Label1.setFont(fontOf("Arial", -11));
  Label1.setColor(ui::clBlack);
  Label1.setText("Please select target drive :");

  place(cboDrives, 8, 24, 374, 24);
  cboDrives.setFont(fontOf("Courier New", -13));
  cboDrives.setItemHeight(16);
  cboDrives.onChange = [this] { cboDrivesChange(); };

  place(cmdUpdate, 386, 24, 106, 25);
  cmdUpdate.setFont(fontOf("Tahoma", -11, true));
  cmdUpdate.setText("&Update");
  cmdUpdate.setModalResult(ui::mrOk);
  cmdUpdate.setBitmap(true);
  cmdUpdate.onClick = [this] { cmdUpdateClick(); };

  place(cmdClose, 386, 52, 106, 25);
  cmdClose.setKind(ui::ButtonKind::Close);
  cmdClose.setBitmap(true);
  cmdClose.setFont(fontOf("Tahoma", -11, true));
  cmdClose.onClick = [this] { cmdCloseClick(); };

  struct LabelDesign {
    ui::Label& label;
    int left, top, width, height;
    const char* text;
    ui::Color color;
    bool revisionFont;  // Tahoma bold, else Arial
  };
  const LabelDesign labels[] = {
      {lblUpdateMsg, 11, 56, 104, 14, "t will be updated from", ui::clBlack, false},
      {lblOldFW, 187, 56, 28, 13, "XXXX", ui::clNavy, true},
      {lblTo, 230, 56, 9, 14, "to", ui::clBlack, false},
      {lblNewFW, 252, 56, 28, 13, "XXXX", ui::clNavy, true},
      {lblMsg, 16, 92, 50, 13, "Message", ui::clNavy, true},
      {lblPercent, 448, 112, 34, 13, "100%", ui::clNavy, true},
  };
  for (const auto& d : labels) {
    place(d.label, d.left, d.top, d.width, d.height);
    d.label.setFont(d.revisionFont ? fontOf("Tahoma", -11, true) : fontOf("Arial", -11));
    d.label.setColor(d.color);
    d.label.setText(d.text);
  }

  place(pbar, 16, 112, 429, 13);
  pbar.setRange(0, kDesignBarMax);
  pbar.smooth = true;

  tmr.setInterval(kProgressTickMs);
  tmr.setEnabled(false);
  tmr.onTimer = [this] { tmrTimer(); };
  tmrCloseMsg.setInterval(kAutoCloseMs);
  tmrCloseMsg.setEnabled(false);
  tmrCloseMsg.onTimer = [this] { tmrCloseMsgTimer(); };

  designMessageFont_ = translatedMessageFont_ = lblUpdateMsg.font();
  // No way out of the window while a batch is being chosen, prepared or run.
  onCloseQuery = [this] { return !batch_.busy(); };
  onShow = [this] {
    FormShow();
    FormPaint();
  };
}

void TTarvoMain::translate(const GlobalSettings& options) {
  const int32_t lang = options.language;
  Label1.setText(texts::selectDrive(lang));
  lblUpdateMsg.setText(texts::updatedFromStart(lang));
  lblTo.setText(texts::to(lang));
  lblMsg.setText(texts::message(lang));
  cmdUpdate.setText(texts::update(lang, modeRules(options.mode).updateButtonSaysStart));
  cmdClose.setText(texts::close(lang));
  if (languageOf(lang) == Language::Japanese) useJapaneseFonts();
  translatedMessageFont_ = lblUpdateMsg.font();
}

void TTarvoMain::useJapaneseFonts() {
  for (ui::Control* c : {static_cast<ui::Control*>(&Label1), static_cast<ui::Control*>(&lblUpdateMsg),
                         static_cast<ui::Control*>(&lblTo), static_cast<ui::Control*>(&lblMsg),
                         static_cast<ui::Control*>(&cmdUpdate), static_cast<ui::Control*>(&cmdClose)})
    japanese(*c);
  lblMsg.setFontStyle(false);
  cmdUpdate.setFontStyle(false);
  cmdClose.setFontStyle(false);
  cmdUpdate.setFontSize(8);
  cmdClose.setFontSize(8);
}

}  // namespace tarvo
