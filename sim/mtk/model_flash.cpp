#include "sim/mtk/model_flash.h"

#include <algorithm>
#include <vector>

#include "common/bytes.h"
#include "os/clock.h"
#include "sim/flash/parallel_flash.h"

namespace tarvo::sim {

namespace {

// JEDEC command cycles (SST39SF040 datasheet table 4).
constexpr uint32_t kUnlock1 = 0x5555;
constexpr uint32_t kUnlock2 = 0x2AAA;
constexpr uint8_t kCycle1 = 0xAA;
constexpr uint8_t kCycle2 = 0x55;
constexpr uint8_t kIdEntry = 0x90;
constexpr uint8_t kIdExit = 0xF0;
constexpr uint8_t kProgram = 0xA0;
constexpr uint8_t kEraseSetup = 0x80;
constexpr uint8_t kChipErase = 0x10;
constexpr uint8_t kIdEntrySixByte = 0x60;  // W29C040 datasheet: the six-byte identification entry
constexpr uint8_t kDq7 = 0x80;

constexpr uint32_t kChunk = 128;
constexpr uint32_t kBlock = 256;

// Request layouts: numbers are little-endian 32-bit words.
constexpr size_t kAddressAt = 0;
constexpr size_t kRetryAt = 8;        // identification: 1 on the second try
constexpr size_t kDataAt = 8;         // page and byte writes: 128 data bytes
constexpr size_t kByteDataAt = 4;     // byte read reply: the data byte
constexpr size_t kMakerAt = 0;        // identification reply
constexpr size_t kDeviceAt = 4;
constexpr size_t kStatusAt12 = 12;    // byte read and identification replies

// The chip's bus as the driver drives it within one request: every cycle at
// its own tick, one bus cycle after the previous.
class Bus {
 public:
  Bus(ParallelFlash& chip, int64_t start, int64_t cycle, int64_t chipWait)
      : chip_(chip), t_(start), cycle_(cycle), chipWait_(chipWait) {}

  void write(uint32_t address, uint8_t value) {
    chip_.writeAt(address, value, t_);
    t_ += cycle_;
    ++cycles_;
  }
  uint8_t read(uint32_t address) {
    const uint8_t v = chip_.readAt(address, t_);
    t_ += cycle_;
    ++cycles_;
    return v;
  }
  void command(uint8_t value) {
    write(kUnlock1, kCycle1);
    write(kUnlock2, kCycle2);
    write(kUnlock1, value);
  }
  // Data polling at `address`: waits until the chip is idle (within the
  // driver's limit), then DQ7 must show bit 7 of `expected`.
  bool poll(uint32_t address, uint8_t expected) {
    const int64_t ready = chip_.readyAt(t_);
    if (ready - t_ > chipWait_) {
      t_ += chipWait_;
      return false;
    }
    busy_ += ready - t_;
    t_ = ready;
    return ((read(address) ^ expected) & kDq7) == 0;
  }
  int64_t now() const { return t_; }
  int64_t busyTicks() const { return busy_; }
  uint64_t cycles() const { return cycles_; }

 private:
  ParallelFlash& chip_;
  int64_t t_;
  int64_t cycle_;
  int64_t chipWait_;
  int64_t busy_ = 0;
  uint64_t cycles_ = 0;
};

uint8_t identify(Bus& bus, bool retry, uint8_t& maker, uint8_t& device) {
  if (retry) {
    bus.command(kEraseSetup);
    bus.command(kIdEntrySixByte);
  } else {
    bus.command(kIdEntry);
  }
  maker = bus.read(0);
  device = bus.read(1);
  bus.command(kIdExit);
  return 1;
}

bool writeBytes(Bus& bus, uint32_t address, const uint8_t* data, uint64_t& programmed) {
  for (uint32_t i = 0; i < kChunk; ++i) {
    if (data[i] == 0xFF) continue;  // an erased byte already holds it
    bus.command(kProgram);
    bus.write(address + i, data[i]);
    ++programmed;
    if (!bus.poll(address + i, data[i])) return false;
  }
  return true;
}

bool writePage(Bus& bus, const FlashChip& chip, uint32_t address, const uint8_t* data) {
  if (address % kChunk != 0) return false;
  const uint32_t page = std::max(chip.pageSize, kChunk);
  const uint32_t base = address / page * page;
  // The page write replaces the whole page: load what the rest of it holds.
  std::vector<uint8_t> bytes(page);
  for (uint32_t i = 0; i < page; ++i) {
    const uint32_t a = base + i;
    bytes[i] = (a >= address && a < address + kChunk) ? data[a - address] : bus.read(a);
  }
  bus.command(kProgram);
  for (uint32_t i = 0; i < page; ++i) bus.write(base + i, bytes[i]);
  return bus.poll(base + page - 1, bytes[page - 1]);
}

}  // namespace

bool ModelFlash::handle(DriverModel& model, MtkRequest request, int slot, std::span<uint8_t> input,
                        std::span<uint8_t> output, std::span<uint8_t> target) {
  ParallelFlash* chip = model.flashChip(slot);
  if (!chip) return true;  // no flash bus answers: status 0
  Clock& clock = processClock();
  // The request starts when the previous one has ended on the model's
  // timeline. On the real clock a wait ends somewhat late, and the timeline
  // keeps its own pace through that (up to paceMs behind the clock); after a
  // longer gap it starts again from the clock.
  const int64_t now = clock.now();
  const int64_t slack = clock.isVirtual() ? 0 : clock.ticksFromMs(config_.paceMs);
  Bus bus(*chip, std::max(due_, now - slack), clock.ticksFromMs(config_.busCycleUs / 1000.0),
          clock.ticksFromMs(config_.chipWaitMs));
  uint8_t status = 0;
  bool ok = true;

  switch (request) {
    case MtkRequest::EnterFlash:
      bus.command(kIdExit);  // any command state left behind is dropped
      status = 1;
      break;
    case MtkRequest::IdentifyFlash: {
      uint8_t maker = 0, device = 0;
      std::fill(output.begin(), output.end(), uint8_t(0));
      status = identify(bus, getLE32(input.data() + kRetryAt) != 0, maker, device);
      output[kMakerAt] = maker;
      output[kDeviceAt] = device;
      break;
    }
    case MtkRequest::ReadFlashByte: {
      std::copy(input.begin(), input.end(), output.begin());
      const uint32_t address = getLE32(input.data() + kAddressAt);
      output[kByteDataAt] = bus.read(address);
      if (corruptTimes_ > 0 && address == corruptAddress_) {
        --corruptTimes_;
        output[kByteDataAt] ^= 0x01;
      }
      status = 1;
      break;
    }
    case MtkRequest::ReadFlashBlock: {
      if (target.size() < kBlock) {
        ok = false;
        break;
      }
      const uint32_t offset = getLE32(input.data() + kAddressAt);
      for (uint32_t i = 0; i < kBlock; ++i) target[i] = bus.read(offset + i);
      status = 1;
      break;
    }
    case MtkRequest::EraseFlash:
      bus.command(kEraseSetup);
      bus.write(kUnlock1, kCycle1);
      bus.write(kUnlock2, kCycle2);
      bus.write(kUnlock1, kChipErase);
      status = bus.poll(0, 0xFF) ? 1 : 0;
      break;
    case MtkRequest::WriteBytes:
      status = writeBytes(bus, getLE32(input.data() + kAddressAt), input.data() + kDataAt, bytesProgrammed_) ? 1 : 0;
      break;
    case MtkRequest::WritePage:
      status = writePage(bus, chip->chip(), getLE32(input.data() + kAddressAt), input.data() + kDataAt) ? 1 : 0;
      if (status) ++pagesWritten_;
      break;
    default:
      ok = false;
      break;
  }

  const bool statusAt12 = request == MtkRequest::ReadFlashByte || request == MtkRequest::IdentifyFlash;
  if (ok) output[statusAt12 ? kStatusAt12 : 0] = status;
  chipBusySeconds_ += double(bus.busyTicks()) / double(clock.frequency());
  busCycles_ += bus.cycles();
  ++requests_;
  // The request lasts as long as its cycles and the chip's busy time.
  due_ = bus.now() + clock.ticksFromMs(config_.requestUs / 1000.0);
  if (clock.isVirtual() || due_ - clock.now() > slack) clock.waitUntil(due_, {});
  return ok;
}

}  // namespace tarvo::sim
