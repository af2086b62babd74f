// UpdateBatch: one update batch from its chosen drives to its completion. It
// owns the slots (each drive's own device object on the ATAPI path, its image
// copy, whether it failed before a worker), starts one flash worker per slot,
// counts the workers still running, collects their results once the last has
// ended and decides whether the batch succeeded. The window chooses the
// drives, asks the questions and prepares each drive; the batch reports back
// with typed messages, always on the window thread.
#pragma once
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <variant>

#include "atapi/atapi_device.h"
#include "package/package.h"
#include "package/settings.h"
#include "update/access_path.h"
#include "update/image_preparation.h"
#include "update/path_drivers.h"

namespace tarvo {

// A percentage from the MTK or direct port flash sequence (0..100).
struct BatchProgress {
  int32_t percent = 0;
};
// A status text from the MTK or direct port flash sequence.
struct BatchStatus {
  std::string text;
};
// A slot is over: its worker ended, or the slot failed before a worker was
// started (then with the download failure code; nothing was sent).
struct SlotFinished {
  int slot = 0;
  int32_t resultCode = 0;
};
// The last worker of the batch has ended and every result is read.
struct BatchDone {
  bool success = false;
  // A drive refused by a build without the drive maker's release data.
  bool refusedWithoutReleaseData = false;
  // A drive's firmware backup was not saved; that drive received no write.
  bool backupFailed = false;
};
using BatchMessage = std::variant<BatchProgress, BatchStatus, SlotFinished, BatchDone>;
using BatchSink = std::function<void(const BatchMessage&)>;

// The access path of a batch and its objects (owned by the window).
struct BatchPaths {
  AccessPath path = AccessPath::Atapi;
  AtapiDevice* enumDevice = nullptr;  // the ATAPI path's enumeration object
  MtkPathDriver* mtkDriver = nullptr;
  SerialPathDriver* serialDriver = nullptr;
};

// What every worker of a batch is told, besides its drive and image.
struct FlashOptions {
  bool wholeFlash = false;
  bool postFlashHandshake = false;
  bool plainImage = false;
  bool verifyAfterFlash = false;
  int32_t trayCycles = 0;
};

// Makes a slot's own ATAPI device object, selected on the drive at index
// `index` of the enumeration; null when no SCSI host can be made.
using SlotDeviceFactory = std::function<std::unique_ptr<AtapiDevice>(int index)>;

class UpdateBatch {
 public:
  UpdateBatch(SlotDeviceFactory makeDevice, BatchSink sink);
  UpdateBatch(const UpdateBatch&) = delete;
  UpdateBatch& operator=(const UpdateBatch&) = delete;

  // Starts choosing a new batch: no slot, no worker, nothing failed, the
  // previous batch's device objects gone. Refused (false) while a batch is
  // being chosen, prepared or run.
  bool begin(const BatchPaths& paths, const FlashOptions& options);

  // Adds the ATAPI drive at enumeration index `index` as the next slot, with
  // a device object of its own. `listed` is the record the drive list
  // checked: when the slot's device finds another drive there (the system's
  // drives changed), the slot fails, since its drive was never checked
  // against the package.
  void addAtapiDrive(int index, const DriveRecord& listed);
  // Adds the selected drive of the MTK or direct port path (one per batch).
  void addSelectedDrive();

  enum class SlotState {
    Ready,     // image copied: prepare the drive, then start its worker
    Failed,    // failed before its worker; the batch goes on
    NoDevice,  // an ATAPI slot without a device object: the command ends
  };
  // Copies the image of the slot's drive group into the slot.
  SlotState prepareSlot(int s, const PackageWriter& package);
  // Fails a slot before its worker (its drive was refused without a command).
  void failSlot(int s);
  // Starts the slot's worker. Counted before the start: its end cannot be
  // handled before this returns (it is handed to this thread).
  void startWorker(int s);

  // Ends the start loop. False when no worker was started and no slot
  // failed: the batch is over and nothing is to be shown.
  bool endStarting();
  // Completes the batch when no worker is left (every worker ended while
  // later slots were prepared, or each slot failed before its start).
  void completeIfNoWorkerLeft();
  // The window has taken the outcome in: a new batch may begin.
  void close() { busy_ = false; }

  // Hand the flash sequences' progress and status to the window thread (any
  // thread may call them); on the window thread they are delivered at once
  // and pending messages run.
  void reportProgress(int32_t percent);
  void reportStatus(const std::string& text);

  // Runs the window's messages until no worker of a batch is left.
  void waitForWorkers();
  // Drops the slots' device objects (only when no worker runs).
  void releaseDevices();

  bool busy() const { return busy_; }
  int32_t count() const { return count_; }
  int32_t running() const { return running_; }
  AtapiDevice* slotDevice(int s) const { return slots_[size_t(s)].device.get(); }
  bool slotFailed(int s) const { return slots_[size_t(s)].failed; }
  int slotGroup(int s) const { return slots_[size_t(s)].group; }
  // The outcome of the last completed batch; empty before the first.
  const std::optional<BatchDone>& lastResult() const { return last_; }

 private:
  struct Slot {
    std::unique_ptr<AtapiDevice> device;  // ATAPI path only
    bool failed = false;                  // failed before a worker (no command sent)
    int group = -1;
  };
  void deliver(BatchMessage message);
  void workerEnded(int s);
  int32_t resultOf(int s) const;
  void complete();

  SlotDeviceFactory makeDevice_;
  BatchSink sink_;
  BatchPaths paths_;
  FlashOptions options_;
  std::array<Slot, kImageSlots> slots_;
  ImageSlots images_;
  int32_t count_ = 0;
  int32_t running_ = 0;
  int32_t started_ = 0;  // workers started in this batch
  bool busy_ = false;      // a batch is being chosen, prepared or run
  bool starting_ = false;  // the completion is held back meanwhile
  std::optional<BatchDone> last_;
};

}  // namespace tarvo
