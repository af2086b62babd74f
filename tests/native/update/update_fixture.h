// An update rig: the startup rig with a release the simulated drives accept
// (a scrambled image whose INQUIRY reply carries the new revision), and the
// means to run a batch to its end on the virtual clock.
#pragma once
#include <cstring>
#include <string>
#include <vector>

#include "../startup/startup_fixture.h"
#include "package/scramble.h"
#include "sim/drive/firmware_image.h"
#include "ui/worker_thread.h"

namespace tarvo::test {

inline constexpr uint32_t kImageSize = 0x10000;
inline constexpr const char* kNewRevision = "1.10";

// The plain image: filler with the standard INQUIRY reply of a drive running
// it.
inline std::vector<uint8_t> plainImage(const std::string& revision = kNewRevision) {
  return sim::firmwareImage(kImageSize, "KORVANEX", "DVD RW DRIVE", revision);
}

class UpdateRig : public Rig {
 public:
  UpdateRig() {
    PackageWriter w = writer();
    w.setImageSize(0, kImageSize);
    w.setNewRevision(0, kNewRevision);
    auto table = w.keyTable(0);
    for (size_t i = 0; i < table.size(); ++i) table[i] = uint8_t(i * 37 + 11);
    std::vector<uint8_t> image = plainImage();
    descrambleImage(image, w.view().keyTable(0), uint8_t(w.view().keySum(0) & 0xFF));
    std::memcpy(w.imageArea().data(), image.data(), image.size());
  }

  // Runs the window thread until no batch and no worker is left.
  void settle() {
    if (main) main->waitForWorkers();
  }

  // Runs the window thread for `ms` of process-clock time.
  void pumpFor(double ms) {
    Clock& clock = processClock();
    const int64_t deadline = clock.deadlineAfterMs(ms);
    ui::Toolkit& t = ui::toolkit();
    while (clock.now() < deadline) {
      t.processPending();
      t.waitForMessage(deadline);
    }
    t.processPending();
  }

  // Selects list entry `e` as the user would, then presses Update.
  void updateEntry(int e) {
    main->cboDrives.setItemIndex(e);
    main->cboDrivesChange();
    main->cmdUpdate.click();
    settle();
  }

  // The dialogs seen, as "class" or "box:caption" for system message boxes.
  std::vector<std::string> seen() const {
    std::vector<std::string> v;
    for (const auto& f : dialogs()) v.push_back(f.event == "messagebox" ? "box:" + f.caption : f.className);
    return v;
  }
  const ui::FormView* lastBox() const {
    const ui::FormView* last = nullptr;
    for (const auto& f : tk.transcript())
      if (f.event == "messagebox") last = &f;
    return last;
  }

  size_t count(size_t drive, uint8_t opcode) const { return simDrives[drive]->countOpcode(opcode); }
  size_t writes(size_t drive) const { return count(drive, 0x3B); }
};

}  // namespace tarvo::test
