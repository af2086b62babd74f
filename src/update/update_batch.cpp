#include "update/update_batch.h"

#include <cstring>
#include <utility>

#include "atapi/flash_result.h"
#include "mtk/mtk_flash_results.h"
#include "ports/serial_flash.h"
#include "ui/application.h"
#include "ui/toolkit.h"
#include "ui/worker_thread.h"
#include "update/flash_job.h"
#include "update/parser.h"

namespace tarvo {

namespace {

bool sameText(const char* a, const char* b, size_t size) { return strncmp(a, b, size) == 0; }

// The drive a slot's own device object found at index i is the one the
// startup list checked at index i: same address and identity.
bool sameDrive(const DriveRecord* slot, const DriveRecord& listed) {
  return slot && slot->present && slot->hostAdapter == listed.hostAdapter && slot->pathId == listed.pathId &&
         slot->target == listed.target && slot->lun == listed.lun &&
         sameText(slot->vendor, listed.vendor, sizeof listed.vendor) &&
         sameText(slot->product, listed.product, sizeof listed.product) &&
         sameText(slot->revision, listed.revision, sizeof listed.revision);
}

}  // namespace

UpdateBatch::UpdateBatch(SlotDeviceFactory makeDevice, BatchSink sink)
    : makeDevice_(std::move(makeDevice)), sink_(std::move(sink)) {}

bool UpdateBatch::begin(const BatchPaths& paths, const FlashOptions& options) {
  if (busy_) return false;
  busy_ = true;
  starting_ = true;
  paths_ = paths;
  options_ = options;
  count_ = 0;
  running_ = 0;
  started_ = 0;
  for (Slot& slot : slots_) slot = Slot{};
  return true;
}

void UpdateBatch::addAtapiDrive(int index, const DriveRecord& listed) {
  if (count_ >= kImageSlots) return;
  const int s = count_++;
  Slot& slot = slots_[size_t(s)];
  slot.device = makeDevice_ ? makeDevice_(index) : nullptr;
  if (slot.device && !sameDrive(slot.device->SelectedDrive(), listed)) failSlot(s);
}

void UpdateBatch::addSelectedDrive() {
  if (count_ < 1) count_ = 1;
}

UpdateBatch::SlotState UpdateBatch::prepareSlot(int s, const PackageWriter& package) {
  Slot& slot = slots_[size_t(s)];
  const DriveRecord* drive = nullptr;
  switch (paths_.path) {
    case AccessPath::Mtk: drive = paths_.mtkDriver ? paths_.mtkDriver->SelectedDrive() : nullptr; break;
    case AccessPath::DirectPort: drive = paths_.serialDriver ? paths_.serialDriver->SelectedDrive() : nullptr; break;
    case AccessPath::Atapi:
      if (!slot.device) return SlotState::NoDevice;
      if (slot.failed) return SlotState::Failed;
      drive = paths_.enumDevice ? paths_.enumDevice->Drive(slot.device->SelectedIndex()) : nullptr;
      break;
  }
  slot.group = drive ? drive->group : -1;
  if (images_.prepare(s, slot.group, package) != PrepareResult::Ok) {
    failSlot(s);
    return SlotState::Failed;
  }
  return SlotState::Ready;
}

void UpdateBatch::failSlot(int s) {
  Slot& slot = slots_[size_t(s)];
  if (slot.device) slot.device->resultCode = kResultDownloadFailed;
  slot.failed = true;
  deliver(SlotFinished{s, kResultDownloadFailed});
}

void UpdateBatch::startWorker(int s) {
  PreparedImage& image = images_.at(s);
  STRUCT_THREAD_PARAMETER job;
  job.atapiDevice = slots_[size_t(s)].device.get();
  job.image = image.bytes.data();
  job.keyTable = image.keyTable.data();
  job.keySum = image.keySum;
  job.imageSize = int32_t(image.bytes.size());
  job.wholeFlash = options_.wholeFlash;
  job.postFlashHandshake = options_.postFlashHandshake;
  job.plainImage = options_.plainImage;
  job.verifyAfterFlash = options_.verifyAfterFlash;
  job.trayCycles = options_.trayCycles;
  if (paths_.path == AccessPath::Mtk) {
    job.mtkDriver = paths_.mtkDriver;
    job.useMtkPath = true;
    job.mtkParam.image = image.bytes.data();
    job.mtkParam.length = uint32_t(image.bytes.size());
    job.mtkParam.writeOperation = true;
  } else if (paths_.path == AccessPath::DirectPort) {
    job.serialDriver = paths_.serialDriver;
    job.useSerialPath = true;
  }
  if (paths_.path != AccessPath::Atapi) {
    job.mtkParam.onProgress = [this](int percent) { reportProgress(percent); };
    job.mtkParam.onMessage = [this](const std::string& text) { reportStatus(text); };
  }
  // Counted before the start: the worker's end is handed to this thread, so
  // it cannot be handled before this returns. The worker frees itself when it
  // ends (free on terminate).
  ++running_;
  ++started_;
  new Parser(job, [this, s](ui::WorkerThread&) { workerEnded(s); });
}

bool UpdateBatch::endStarting() {
  starting_ = false;
  bool anyFailed = false;
  for (int s = 0; s < count_; ++s) anyFailed = anyFailed || slots_[size_t(s)].failed;
  // Workers that have all ended already (while a later slot was prepared)
  // still make a batch that needs its completion.
  if (started_ == 0 && !anyFailed) {
    busy_ = false;
    return false;
  }
  return true;
}

void UpdateBatch::completeIfNoWorkerLeft() {
  if (running_ == 0 && !starting_) complete();
}

int32_t UpdateBatch::resultOf(int s) const {
  switch (paths_.path) {
    case AccessPath::Mtk: return paths_.mtkDriver ? paths_.mtkDriver->result() : kResultDownloadFailed;
    case AccessPath::DirectPort: return paths_.serialDriver ? paths_.serialDriver->result() : kResultDownloadFailed;
    case AccessPath::Atapi: break;
  }
  const AtapiDevice* device = slots_[size_t(s)].device.get();
  return device ? device->resultCode : kResultDownloadFailed;
}

void UpdateBatch::workerEnded(int s) {
  --running_;
  deliver(SlotFinished{s, resultOf(s)});
  // Other workers still run, or later slots are still being started.
  if (running_ > 0 || starting_) return;
  complete();
}

void UpdateBatch::complete() {
  BatchDone done;
  done.success = true;
  // Results. The ATAPI slot devices go now: every worker of the batch ended.
  switch (paths_.path) {
    case AccessPath::Mtk:
      if (!paths_.mtkDriver || paths_.mtkDriver->result() != 0) done.success = false;
      if (paths_.mtkDriver && paths_.mtkDriver->result() == kMtkResultBackupFailed) done.backupFailed = true;
      break;
    case AccessPath::DirectPort:
      if (!paths_.serialDriver || paths_.serialDriver->result() != 0) done.success = false;
      if (paths_.serialDriver && paths_.serialDriver->result() == kSerialBackupFailed) done.backupFailed = true;
      break;
    case AccessPath::Atapi:
      for (int s = 0; s < count_; ++s) {
        if (AtapiDevice* device = slots_[size_t(s)].device.get()) {
          if (device->resultCode != 0) done.success = false;
          if (!device->FlashRefusal().empty()) done.refusedWithoutReleaseData = true;
          if (device->resultCode == kResultBackupFailed) done.backupFailed = true;
        }
        slots_[size_t(s)].device.reset();
      }
      break;
  }
  for (int s = 0; s < count_; ++s)
    if (slots_[size_t(s)].failed) done.success = false;
  last_ = done;
  deliver(done);
}

void UpdateBatch::deliver(BatchMessage message) {
  if (sink_) sink_(message);
}

void UpdateBatch::reportProgress(int32_t percent) {
  if (ui::toolkit().onWindowThread()) {
    deliver(BatchProgress{percent});
    ui::application().processMessages();
  } else {
    ui::postToWindowThread([this, percent] { deliver(BatchProgress{percent}); });
  }
}

void UpdateBatch::reportStatus(const std::string& text) {
  if (ui::toolkit().onWindowThread()) {
    deliver(BatchStatus{text});
    ui::application().processMessages();
  } else {
    ui::postToWindowThread([this, copy = text] { deliver(BatchStatus{copy}); });
  }
}

void UpdateBatch::waitForWorkers() {
  if (!ui::hasToolkit()) return;
  ui::Toolkit& tk = ui::toolkit();
  while (running_ > 0 || starting_ || ui::WorkerThread::liveCount() > 0) {
    tk.processPending();
    if (running_ <= 0 && !starting_ && ui::WorkerThread::liveCount() == 0) break;
    tk.waitForMessage(Clock::kForever);
  }
}

void UpdateBatch::releaseDevices() {
  for (Slot& slot : slots_) slot.device.reset();
}

}  // namespace tarvo
