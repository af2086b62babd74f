// TTarvoMain's handlers: layout on show, the selection state, closing, the
// self-closing message boxes, the flash sequences' callbacks and the release
// of the path objects.
#include <string>

#include "app/frmtarvo.h"
#include "app/startup_texts.h"
#include "package/mode_rules.h"
#include "package/settings.h"
#include "ui/application.h"
#include "ui/message_dialog.h"
#include "ui/toolkit.h"
#include "update/constraint_check.h"

namespace tarvo {

PathRecords TTarvoMain::pathRecords() {
  PathRecords r;
  r.path = accessPathOf(settings());
  if (r.path == AccessPath::Atapi && enumDevice_)
    r.records = std::span<DriveRecord>(enumDevice_->drives, enumDevice_->driveCount);
  if (r.path == AccessPath::Mtk && mtkDriver) r.records = mtkDriver->records();
  if (r.path == AccessPath::DirectPort && serialDriver) r.records = serialDriver->records();
  return r;
}

void TTarvoMain::listDrives() {
  tarvo::listDrives(driveList, pathRecords(), FitRules::from(package_.view(), settings(), longRevisionMode),
                    settings().listMatchedOnly != 0);
  driveListText = driveList.driveListText();
  entryIndex = driveList.entryIndex();
  cboDrives.setItems(driveList.lines());
  cboDrives.setItemIndex(driveList.selected());
}

int TTarvoMain::countFittingDrives() { return tarvo::countFittingDrives(pathRecords()); }

bool TTarvoMain::entryFits(int entry) {
  const DriveRecord* r = driveList.recordOfEntry(pathRecords(), entry);
  return r && r->present == 1 && r->matched == 1;
}

namespace {

// The revision labels after the text of lblUpdateMsg, this many pixels apart,
// each centred on its row: they follow the translated text whatever its length.
constexpr int kRevisionGap = 10;

void layOutRevisionLabels(TTarvoMain& w) {
  w.lblOldFW.setLeft(w.lblUpdateMsg.left() + w.lblUpdateMsg.width() + kRevisionGap);
  w.lblTo.setLeft(w.lblOldFW.left() + w.lblOldFW.width() + kRevisionGap);
  w.lblNewFW.setLeft(w.lblTo.left() + w.lblTo.width() + kRevisionGap);
  for (ui::Label* l : {&w.lblOldFW, &w.lblTo, &w.lblNewFW})
    l->setTop(w.lblUpdateMsg.top() + w.lblUpdateMsg.height() / 2 - l->height() / 2);
}

}  // namespace

void TTarvoMain::FormShow() {
  layOutRevisionLabels(*this);
  if (settings().unattended) cmdUpdateClick();
}

void TTarvoMain::FormPaint() {
  // The wizard shows instead of the window, which stays hidden and does the
  // work; hidden, it is not painted again, so this happens once.
  if (!modeRules(settings().mode).wizardFrontEnd) return;
  hide();
  if (wizardHook) wizardHook(*this);
}

void TTarvoMain::cboDrivesChange() {
  const int e = cboDrives.itemIndex();
  if (e < 0 || e >= kDriveListEntries) return;
  const PathRecords records = pathRecords();
  const int32_t index = entryIndex[size_t(e)];
  if (records.path == AccessPath::Atapi && enumDevice_) enumDevice_->SelectDrive(int16_t(index));
  if (records.path == AccessPath::Mtk && mtkDriver) mtkDriver->SelectDrive(index);
  if (records.path == AccessPath::DirectPort && serialDriver) serialDriver->SelectDrive(index);
  const DriveRecord* drive = DriveList::recordOf(records, index);
  if (!drive) return;
  const int32_t lang = settings().language;
  // The translated font of the state text, except for the one text that is
  // English in every language: in the Japanese font it would run under the
  // buttons, so it keeps the window's design font.
  lblUpdateMsg.setFont(translatedMessageFont_);
  if (!drive->matched) {
    cmdUpdate.setEnabled(false);
    lblOldFW.hide();
    lblTo.hide();
    lblNewFW.hide();
    lblUpdateMsg.setText(texts::notAllowed(lang));
    lblUpdateMsg.setColor(ui::clMaroon);
    return;
  }
  if (modeRules(settings().mode).refusesCurrentDrives && (drive->latest == 1 || drive->confirmDowngrade == 1)) {
    cmdUpdate.setEnabled(false);
    lblOldFW.hide();
    lblTo.hide();
    lblNewFW.hide();
    if (languageOf(lang) == Language::Japanese) lblUpdateMsg.setFont(designMessageFont_);
    lblUpdateMsg.setText(texts::kAlreadyLatest);
    lblUpdateMsg.setColor(ui::clMaroon);
    return;
  }
  cmdUpdate.setEnabled(true);
  lblOldFW.show();
  lblTo.show();
  lblNewFW.show();
  lblUpdateMsg.setText(texts::willBeUpdated(lang));
  lblUpdateMsg.setColor(ui::clBlack);
  lblTo.setColor(ui::clBlack);
  const int group = drive->group >= 0 && drive->group < pkg::kGroupCount ? drive->group : 0;
  lblNewFW.setText(std::string(package_.view().newRevision(group)));
  const bool longRev = longRevisionMode && records.path != AccessPath::Mtk;
  lblOldFW.setText(longRev ? std::string(drive->longRevision) : std::string(drive->revision));
  // The labels follow this text and these revisions, not the text that was
  // shown when the window opened (in mode 3 the long latest-firmware text,
  // which would leave them over the Close button).
  layOutRevisionLabels(*this);
}

void TTarvoMain::cmdCloseClick() { ui::application().terminate(); }

void TTarvoMain::tmrCloseMsgTimer() {
  tmrCloseMsg.stop();
  // Only a window of this process is ever closed (the toolkit looks no further).
  ui::closeWindowWithCaption(autoCloseCaption);
}

void TTarvoMain::FormDestroy() {
  // A drive being flashed is never abandoned: the workers end first.
  waitForWorkers();
  batch_.releaseDevices();
  enumDevice_.reset();
  mtkDriver.reset();
  serialDriver.reset();
}

}  // namespace tarvo
