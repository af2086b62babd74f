// TMainQV's design: places, sizes, fonts and the pictures of the edition.
#include "wizard/frmmainqv.h"
#include "wizard/wizard_pictures.h"
#include "wizard/wizard_texts.h"

namespace tarvo {

namespace {

// The poll of the main window's progress and completion.
constexpr int kPollMs = 1000;

ui::Font big5Font(const char* name, int height) {
  ui::Font f;
  f.name = name;
  f.height = height;
  f.charset = ui::kChineseBig5Charset;
  return f;
}

void place(ui::Control& c, int left, int top, int width, int height) { c.setBounds(left, top, width, height); }

}  // namespace

void TMainQV::design() {
  setCaption(qv::kDesignCaption);
  setClientSize(444, 277);
  setBorderStyle(ui::BorderStyle::Single);
  setBorderIcons(0);
  setPosition(ui::FormPosition::ScreenCenter);
  ui::Font formFont;
  formFont.name = "MS Sans Serif";
  formFont.height = -11;
  setFont(formFont);

  place(panLogo, 8, 10, 113, 257);
  panLogo.bevelOuter = false;
  int top = 0;
  for (ui::Image* logo : {&imgLogo1, &imgLogo2, &imgLogo3}) {
    place(*logo, 0, top, 112, 94);
    top += 94;
  }
  imgLogo1.setPicture(qv::kPictureLogo1);
  imgLogo2.setPicture(qv::kPictureLogo2);
  imgLogo3.setPicture(qv::kPictureLogo3);

  const ui::Font textFont = big5Font("MS Sans Serif", -12);
  place(lblVersion, 330, 10, 48, 12);
  lblVersion.setFont(textFont);
  place(lblMessage, 146, 30, 51, 12);
  lblMessage.setFont(textFont);
  lblMessage.setAutoSize(true);
  // Each page gives it its width (frmmainqv_layout.cpp) and it wraps there.
  lblMessage.setWordWrap(true);

  place(imgRedx, 144, 32, 32, 32);
  imgRedx.setPicture(qv::kPictureRedx);
  place(imgCheck, 144, 32, 32, 32);
  imgCheck.setPicture(qv::kPictureCheck);

  place(cboDrives, 146, 49, 290, 20);
  cboDrives.setFont(big5Font("Courier New", -12));
  cboDrives.setItemHeight(12);
  cboDrives.onChange = [this] { cboDrivesChange(); };

  for (ui::Label* l : {&lblOldFW, &lblNewFW}) l->setColor(ui::clHotLight);
  lblOldFW.setLeft(185);
  lblOldFW.setTop(103);
  lblNewFW.setLeft(270);
  lblNewFW.setTop(103);

  place(memShowMsg, 146, 128, 290, 113);
  memShowMsg.readOnly = true;

  place(pbar, 146, 220, 290, 13);
  pbar.setRange(0, 100);

  struct ButtonDesign {
    ui::Button& button;
    int left;
    std::function<void()> click;
  };
  const ButtonDesign buttons[] = {
      {btnBack, 193, [this] { btnBackClick(); }},
      {btnNext, 268, [this] { btnNextClick(); }},
      {btnCancel, 360, [this] { btnCancelClick(); }},
  };
  for (const auto& b : buttons) {
    place(b.button, b.left, 247, 75, 20);
    b.button.setFont(textFont);
    b.button.onClick = b.click;
  }
  btnBack.setText(qv::kBack);
  btnNext.setText(qv::kNext);
  btnCancel.setText(qv::kCancel);

  tmrT1.setInterval(kPollMs);
  tmrT1.onTimer = [this] { tmrT1Timer(); };
  tmrT1.setEnabled(true);

  onClose = [this] { FormClose(); };
  fitPageTexts();
}

}  // namespace tarvo
