// TMainQV's pages: what each shows, and what entering it does.
#include <string>

#include "app/frmtarvo.h"
#include "os/registry.h"
#include "wizard/frmmainqv.h"
#include "wizard/wizard_texts.h"

namespace tarvo {

namespace {

// One button as a page shows it.
struct ButtonState {
  const char* text;
  bool visible;
  bool enabled;
};

// The controls a page shows (the switched ones; the rest are hidden) and its
// buttons. panLogo and lblMessage always show.
struct PageRow {
  const char* text;
  int textLeft, textTop;
  bool version, drives, revisions, bar;
  ButtonState back, next, cancel;
  // What follows the text on the page: the text ends above it.
  TMainQV::Below below;
};

constexpr TMainQV::Below kButtonsBelow = TMainQV::Below::Buttons;
constexpr TMainQV::Below kBarBelow = TMainQV::Below::Bar;
constexpr TMainQV::Below kMemoBelow = TMainQV::Below::Memo;

constexpr ButtonState kHidden{nullptr, false, false};

// Pages 1..6 (page 0 is the state before the first page).
const PageRow kPages[] = {
    // 1 welcome
    {qv::kWelcome, 146, 55, true, false, false, false, {qv::kBack, true, false}, {qv::kNext, true, true},
     {qv::kCancel, true, true}, kButtonsBelow},
    // 2 drive selection (Next follows the main window's Update button)
    {qv::kSelection, 146, 30, false, true, true, false, {qv::kBack, true, true}, {qv::kNext, true, true},
     {qv::kCancel, true, true}, kButtonsBelow},
    // 3 updating
    {qv::kWaiting, 146, 55, false, false, false, true, kHidden, kHidden, kHidden, kBarBelow},
    // 4 complete
    {qv::kComplete, 146, 55, false, false, false, true, kHidden, kHidden, {qv::kShutDown, true, true}, kBarBelow},
    // 5 verifying
    {qv::kVerifying, 195, 30, false, false, false, false, {qv::kBack, true, false}, {qv::kNext, true, false},
     {qv::kCancel, true, false}, kButtonsBelow},
    // 6 result (the picture and the memo by the outcome)
    {qv::kFailed, 195, 30, false, false, false, false, {qv::kBack, true, true}, {qv::kFinished, true, true},
     {qv::kCancel, true, false}, kMemoBelow},
};

}  // namespace

void TMainQV::fitPageTexts() {
  for (const PageRow& row : kPages) fitText(row.text, row.textLeft, row.textTop, row.below);
}

namespace {

void apply(ui::Button& b, const ButtonState& s) {
  if (s.text) b.setText(s.text);
  b.setVisible(s.visible);
  b.setEnabled(s.enabled);
}

}  // namespace

void TMainQV::showPage(int page) {
  page_ = page;
  const PageRow& row = kPages[page - 1];
  lblMessage.setText(row.text);
  placeText(row.textLeft, row.textTop, row.below);
  lblMessage.show();
  panLogo.show();
  lblVersion.setVisible(row.version);
  cboDrives.setVisible(row.drives);
  lblOldFW.setVisible(row.revisions);
  lblNewFW.setVisible(row.revisions);
  pbar.setVisible(row.bar);
  imgRedx.hide();
  imgCheck.hide();
  memShowMsg.hide();
  apply(btnBack, row.back);
  apply(btnNext, row.next);
  apply(btnCancel, row.cancel);
}

void TMainQV::enterPage1() {
  showPage(1);
  lblVersion.setText(qv::kVersionLabel);
}

void TMainQV::enterPage2() {
  showPage(2);
  cboDrives.setItems(main_.cboDrives.items());
  cboDrives.setItemIndex(main_.cboDrives.itemIndex());
  refreshFromMain();
}

void TMainQV::refreshFromMain() {
  lblOldFW.setText(main_.lblOldFW.text());
  lblNewFW.setText(main_.lblNewFW.text());
  placeDriveControls();
  btnNext.setEnabled(main_.cmdUpdate.enabled());
}

void TMainQV::enterPage3() {
  showPage(3);
  main_.cmdUpdateClick();
  // Busy until the update has ended (page 4, or the program ends).
  setCursor(ui::Cursor::HourGlass);
  pbar.setCursor(ui::Cursor::HourGlass);
  pbar.setRange(main_.pbar.min(), main_.pbar.max());
  pbar.setStep(main_.pbar.step());
  if (!tmrT1.enabled()) tmrT1.start();
}

void TMainQV::enterPage4() {
  showPage(4);
  setCursor(ui::Cursor::Normal);
  pbar.setCursor(ui::Cursor::Normal);
  registerVerificationRun();
}

std::string TMainQV::verificationCommand() const {
  // The path quoted: unquoted, a path with spaces ("C:\Program Files\...")
  // lets Windows start another program at the first space.
  return "\"" + env_.programPath + "\" " + qv::kCheckSwitch + " " + std::to_string(main_.cboDrives.itemIndex()) +
         " " + lblNewFW.text();
}

void TMainQV::registerVerificationRun() {
  const std::string command = verificationCommand();
  RegistryOpen outcome = RegistryOpen::Failed;
  std::unique_ptr<RegistryKey> key = registry().createLocalMachineKey(kRunOnceKey, outcome);
  if (key) {
    key->setString(qv::kRunOnceValue, command);
    return;
  }
  // A key that cannot be opened is passed over in silence; a system without
  // the entry at all is told once how to verify by hand.
  if (outcome == RegistryOpen::Unsupported && !handNoteGiven_ && env_.note) {
    handNoteGiven_ = true;
    env_.note(std::string(qv::kStartByHand) + command + "\n");
  }
}

void TMainQV::enterPage5() {
  showPage(5);
  ui::ComboBox& list = main_.cboDrives;
  Verification outcome = Verification::InvalidEntry;
  if (expectedEntry_ >= 0 && size_t(expectedEntry_) < list.items().size()) {
    list.setItemIndex(expectedEntry_);
    main_.cboDrivesChange();
    outcome = main_.lblOldFW.text() == expectedRevision_ ? Verification::Match : Verification::Mismatch;
  }
  enterPage6(outcome);
}

void TMainQV::enterPage6(Verification outcome) {
  showPage(6);
  memShowMsg.addLine(qv::kMemoPlaceholder1);
  memShowMsg.addLine(qv::kMemoPlaceholder2);
  if (outcome == Verification::Match) {
    imgCheck.show();
    imgRedx.hide();
    lblMessage.setText(qv::kSuccessful);
    memShowMsg.hide();
    return;
  }
  imgRedx.show();
  imgCheck.hide();
  memShowMsg.setText("");
  memShowMsg.addLine("The firmware version reported by the drive " + main_.lblOldFW.text() + " does");
  memShowMsg.addLine("not match the expected version(" + expectedRevision_ + ").");
  memShowMsg.setVisible(outcome == Verification::Mismatch);
}

}  // namespace tarvo
