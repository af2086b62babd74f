// TMainQV's creation, buttons, timer and closing.
#include <string>

#include "app/frmtarvo.h"
#include "ui/application.h"
#include "ui/conversion.h"
#include "ui/message_dialog.h"
#include "ui/toolkit.h"
#include "wizard/frmmainqv.h"
#include "wizard/wizard_texts.h"

namespace tarvo {

namespace {

std::string trimSpaces(const std::string& s) {
  const size_t a = s.find_first_not_of(' ');
  if (a == std::string::npos) return {};
  return s.substr(a, s.find_last_not_of(' ') - a + 1);
}

bool confirmed(const std::string& question, ui::Form* owner) {
  return ui::messageDialog(question, ui::DialogType::Confirmation, ui::dbYes | ui::dbNo, owner) == ui::mrYes;
}

}  // namespace

TMainQV::TMainQV(TTarvoMain& main, WizardEnvironment env)
    : ui::Form("TMainQV", &main),
      panLogo(add<ui::Panel>("panLogo")),
      imgLogo1(add<ui::Image>("imgLogo1", &panLogo)),
      imgLogo2(add<ui::Image>("imgLogo2", &panLogo)),
      imgLogo3(add<ui::Image>("imgLogo3", &panLogo)),
      lblVersion(add<ui::Label>("lblVersion")),
      lblMessage(add<ui::Label>("lblMessage")),
      imgRedx(add<ui::Image>("imgRedx")),
      imgCheck(add<ui::Image>("imgCheck")),
      cboDrives(add<ui::ComboBox>("cboDrives")),
      lblOldFW(add<ui::Label>("lblOldFW")),
      lblNewFW(add<ui::Label>("lblNewFW")),
      memShowMsg(add<ui::Memo>("memShowMsg")),
      pbar(add<ui::ProgressBar>("pbar")),
      btnBack(add<ui::Button>("btnBack")),
      btnNext(add<ui::Button>("btnNext")),
      btnCancel(add<ui::Button>("btnCancel")),
      tmrT1(addTimer("tmrT1")),
      main_(main),
      env_(std::move(env)) {
  design();
  FormCreate();
}

TMainQV::~TMainQV() { FormDestroy(); }

void TMainQV::FormCreate() {
  setCaption(main_.caption());
  const std::vector<std::string>& args = env_.args;
  // The switch exactly as the wizard writes it: "/qvcheck" is not it.
  if (args.size() == 3 && args[0] == qv::kCheckSwitch) {
    expectedEntry_ = ui::strToInt(args[1]);
    expectedRevision_ = trimSpaces(args[2]);
    enterPage5();
    return;
  }
  page_ = 0;
  enterPage1();
}

void TMainQV::FormClose() {
  if (release) release();
}

void TMainQV::FormDestroy() {
  tmrT1.stop();
  ui::application().terminate();
}

void TMainQV::cboDrivesChange() {
  main_.cboDrives.setItemIndex(cboDrives.itemIndex());
  main_.cboDrivesChange();
  refreshFromMain();
}

void TMainQV::btnNextClick() {
  switch (page_) {
    case 1: enterPage2(); break;
    case 2:
      if (confirmed(qv::kConfirmUpdate1 + lblNewFW.text() + "." + qv::kConfirmUpdate2, this)) enterPage3();
      break;
    case 6: endProgram(); break;
    default: break;
  }
}

void TMainQV::btnBackClick() {
  switch (page_) {
    case 2: enterPage1(); break;
    case 3:
    case 6: enterPage2(); break;
    default: break;
  }
}

void TMainQV::btnCancelClick() {
  switch (page_) {
    case 1:
    case 2:
    case 3:
      if (confirmed(qv::kConfirmCancel, this)) endProgram();
      break;
    case 4:
      if (!main_.systemInfo().restartComputer())
        ui::messageDialog(qv::kRebootFailed, ui::DialogType::Warning, ui::dbOK, this);
      break;
    default: break;
  }
}

void TMainQV::tmrT1Timer() {
  pbar.setPosition(main_.pbar.position());
  if (main_.updateDone == 1) enterPage4();
}

void TMainQV::endProgram() { main_.cmdCloseClick(); }

}  // namespace tarvo
