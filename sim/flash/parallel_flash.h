// A parallel (byte-wide) flash chip at bus level: read(address) and
// write(address, value) as the controller's bus cycles see them. The command
// set is chosen from the chip's catalogue entry:
//  - Sst39 and AmdStyle (SST39SF040 and AM29LV008B datasheets): JEDEC command
//    cycles at unlock1/unlock2; AAh 55h 90h enters identification (maker at
//    offset 0, device at offset 1), AAh 55h F0h or a single F0h leaves it; AAh
//    55h A0h then one byte programs it (bits can only go from 1 to 0);
//    AAh 55h 80h AAh 55h then 30h at a sector address erases the sector, 50h at
//    a block address the 64 KiB block (SST39), 10h at unlock1 the whole chip.
//  - PageWriteSdp (W29C040 datasheet): AAh 55h A0h opens a page load; every
//    byte written within the byte-load window joins the page of the first one;
//    when the window closes the page write replaces the whole page (bytes not
//    loaded become FFh). Identification also by AAh 55h 80h AAh 55h 60h.
// While an operation runs, reads return the status of data polling: DQ7 is the
// complement of the programmed bit (0 during an erase) and DQ6 toggles on every
// read; writes are ignored. Times are the catalogue's typical values on the
// process clock.
// The chips read the process clock under their own lock: do not call them from
// inside a clock wait's `ready` predicate (it runs with the clock's lock held).
#pragma once
#include <cstdint>
#include <mutex>
#include <vector>

#include "sim/flash/flash_model.h"

namespace tarvo::sim {

class ParallelFlash : public FlashModel {
 public:
  explicit ParallelFlash(const FlashChip& chip);

  uint8_t read(uint32_t address);
  void write(uint32_t address, uint8_t value);
  // The same bus cycles at a given tick of the process clock, never earlier
  // than the previous cycle's: a driver model runs a whole request's cycles
  // at once and then waits a single time until the last one's tick.
  uint8_t readAt(uint32_t address, int64_t now);
  void writeAt(uint32_t address, uint8_t value, int64_t now);

  bool busy();
  // The tick at which the chip, left alone from `now`, is idle again (a page
  // load still open is written first); `now` when it is idle already.
  int64_t readyAt(int64_t now);
  bool inIdMode() const { return idMode_; }


 private:
  enum class Step : uint8_t { Idle, Unlocked1, Unlocked2, ProgramByte, Erase3, Erase4, Erase5, PageLoad };

  void settleLocked(int64_t now) override;
  void losePowerLocked() override;
  void startPageWriteIfDue(int64_t now);
  bool isUnlock1(uint32_t a) const { return (a & chip_.unlockMask) == chip_.unlock1; }
  bool isUnlock2(uint32_t a) const { return (a & chip_.unlockMask) == chip_.unlock2; }
  void command(uint32_t address, uint8_t value, int64_t now);

  Step step_ = Step::Idle;
  bool idMode_ = false;
  bool toggle_ = false;
  uint8_t pollByte_ = 0;  // the byte being programmed (data polling), 0 during an erase

  // Page load in progress.
  bool loading_ = false;
  uint32_t pageBase_ = 0;
  int64_t lastLoad_ = 0;
  std::vector<int> pageData_;  // -1: not loaded
};

}  // namespace tarvo::sim
