// A serial (SPI) flash chip behind sim/spi.h. The command set comes from the
// chip's catalogue entry (families and their datasheets in flash_catalogue.h):
//  - identification: 90h (REMS: 3 address bytes, then maker and device
//    alternating, address bit 0 picking the first), ABh (RES: 3 dummy bytes,
//    then the chip's reply), 15h (AT25F), 9Fh (JEDEC: maker, type, capacity),
//    each only where the chip has it; unknown opcodes shift out FFh;
//  - 06h WREN, 04h WRDI, 05h RDSR (BUSY bit 0, WEL bit 1, block-protect bits),
//    01h WRSR (after WREN, or after 50h EWSR on SST parts), 03h READ, 0Bh FAST
//    READ (one dummy byte); reads run on across the whole array;
//  - 02h page program (the address wraps inside its 256-byte page, more than
//    256 bytes keep the last 256; on SST parts 02h programs one byte), the
//    erase opcodes of the entry (20h, D7h, 52h, D8h sector or block; 60h, C7h,
//    62h chip), SST AAI: AFh (one byte per command) or ADh (two bytes per
//    command, first command with the address); while AAI is active only the AAI
//    opcode, RDSR and WRDI are taken, and WRDI ends it.
// Program, erase and status writes run at chip-select release and need WEL; a
// protected area refuses them (nothing changes); WEL clears when they end.
// While busy (the catalogue's typical time on the process clock) RDSR shows
// BUSY and every other command is ignored. Bits only go from 1 to 0 on program.
// The chips read the process clock under their own lock: do not call them from
// inside a clock wait's `ready` predicate (it runs with the clock's lock held).
#pragma once
#include <cstdint>
#include <mutex>
#include <span>
#include <vector>

#include "sim/flash/flash_model.h"
#include "sim/spi.h"

namespace tarvo::sim {

class SerialFlash : public SpiDevice, public FlashModel {
 public:
  explicit SerialFlash(const FlashChip& chip);

  void select() override;
  uint8_t transfer(uint8_t out) override;
  void deselect() override;

  // The status register as RDSR would read it now.
  uint8_t status();
  bool busy();
  bool aaiActive();
  // Commands the chip did not act on: unknown, malformed, sent while busy, or
  // not allowed during AAI.
  int ignoredCommands();


 private:
  static constexpr uint8_t kBusy = 0x01;
  static constexpr uint8_t kWel = 0x02;

  void settleLocked(int64_t now) override;
  void losePowerLocked() override;
  void powerUpLocked() override;
  uint8_t statusLocked(int64_t now);
  uint8_t outputFor(size_t index, int64_t now);
  void execute(int64_t now);
  uint32_t address() const;
  uint32_t protectedFrom() const;  // first protected address (size: none)
  bool rangeProtected(uint32_t start, uint32_t length) const;
  void program(int64_t now);
  void erase(uint32_t size, int64_t now);
  void writeStatus(bool ewsr, int64_t now);
  void aaiStart(int64_t now);
  void aaiContinue(int64_t now);
  void aaiProgram(uint32_t address, std::span<const uint8_t> bytes, int64_t now);
  void ignore() { ++ignored_; }

  uint8_t status_;  // stored bits: WEL and the writable bits (BUSY and AAI are computed)
  bool selected_ = false;
  bool busyAtSelect_ = false;
  bool ewsrArmed_ = false;
  bool clearWelWhenDone_ = false;
  bool aaiActive_ = false;
  uint32_t aaiAddress_ = 0;
  int ignored_ = 0;
  std::vector<uint8_t> in_;
};

// One SPI transaction: select, shift out `out`, then `receive` more bytes
// (00h shifted out), deselect. Returns the bytes received after `out`.
std::vector<uint8_t> spiTransaction(SpiDevice& device, std::span<const uint8_t> out, size_t receive = 0);

}  // namespace tarvo::sim
