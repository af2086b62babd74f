// The flash side of the MTK driver model: the flash requests carried out on
// the parallel chip of the selected drive with the chip's own JEDEC command
// cycles (SST39SF040, AM29LV008B and W29C040 datasheets), the way a driver
// reaches a drive's flash bus:
//  - identification: AAh 55h 90h (the retry: AAh 55h 80h AAh 55h 60h, the
//    entry of the page-write chips), maker at 0, device at 1, then AAh 55h F0h;
//  - chip erase: AAh 55h 80h AAh 55h 10h, then data polling;
//  - byte writes: AAh 55h A0h and the byte for each byte that is not FFh (what
//    the erased chip holds), each followed by data polling;
//  - page write: AAh 55h A0h and the page's bytes; on a chip whose page is
//    larger than the 128 bytes of a request the rest of the page is read first
//    and loaded with them, so it keeps its content; then data polling;
//  - byte and 256-byte block reads, plain array reads.
// The command cycles go to 5555h/2AAAh; chips that decode fewer address bits
// (555h/2AAh) see the same cycles. Data polling ends when the chip is idle;
// DQ7 then must equal bit 7 of the data, or the request answers status 0 (a
// failed program or erase, a byte stuck at a value with another bit 7). A
// stuck byte with the right bit 7 passes here and shows in the program's
// read-back.
// Time: every bus cycle costs busCycleUs; a request's cycles run at once on
// the model's own timeline and the request then waits until its last cycle's
// tick, so its cost is its cycles plus the chip's busy time (plus requestUs,
// for a run whose driver model charges nothing per request itself). On the
// virtual clock every request waits for its end exactly. On the real clock a
// wait of a few microseconds would take far longer than asked, so the timeline
// runs ahead and a request waits only once it is paceMs ahead of the clock:
// the time spent stays what the requests cost, in few waits.
#pragma once
#include <cstdint>
#include <span>

#include "sim/mtk/driver_model.h"

namespace tarvo::sim {

struct ModelFlashConfig {
  double busCycleUs = 0.25;   // one read or write cycle on the drive's flash bus
  double chipWaitMs = 60000;  // the longest the driver waits for the chip in one request
  double requestUs = 0;       // each flash request's own cost on this side
  double paceMs = 5.0;        // real clock: how far the timeline may run ahead before a wait
};

class ModelFlash : public MtkFlashHandler {
 public:
  explicit ModelFlash(ModelFlashConfig config = {}) : config_(config) {}

  bool handle(DriverModel& model, MtkRequest request, int slot, std::span<uint8_t> input,
              std::span<uint8_t> output, std::span<uint8_t> target) override;

  // Fault: the next `times` byte reads of `address` answer the byte with
  // bit 0 flipped (a read that goes wrong on the way, not in the chip).
  void corruptByteReads(uint32_t address, int times) {
    corruptAddress_ = address;
    corruptTimes_ = times;
  }

  // Observation: bytes programmed and pages written through requests, and the
  // chip's busy time the requests waited for, in seconds.
  uint64_t bytesProgrammed() const { return bytesProgrammed_; }
  uint64_t busCycles() const { return busCycles_; }
  uint64_t requests() const { return requests_; }
  uint64_t pagesWritten() const { return pagesWritten_; }
  double chipBusySeconds() const { return chipBusySeconds_; }

 private:
  ModelFlashConfig config_;
  uint64_t bytesProgrammed_ = 0;
  uint64_t pagesWritten_ = 0;
  double chipBusySeconds_ = 0;
  uint64_t busCycles_ = 0;
  uint64_t requests_ = 0;
  int64_t due_ = 0;  // the end of the last request on the model's timeline
  uint32_t corruptAddress_ = 0;
  int corruptTimes_ = 0;
};

}  // namespace tarvo::sim
