#include "sim/ata/ata_channel.h"

#include <algorithm>
#include <string>

#include "os/clock.h"

namespace tarvo::sim {

namespace {
constexpr uint8_t kBsy = 0x80, kDrdy = 0x40, kDsc = 0x10, kDrq = 0x08, kErr = 0x01;
constexpr uint8_t kAbrt = 0x04;
// The whole content of a serial chip, by a READ (03h) from address 0.
std::vector<uint8_t> readChip(SpiDevice& chip, uint32_t size) {
  std::vector<uint8_t> image(size);
  chip.select();
  for (uint8_t b : {uint8_t(0x03), uint8_t(0), uint8_t(0), uint8_t(0)}) chip.transfer(b);
  for (uint8_t& b : image) b = chip.transfer(0xFF);
  chip.deselect();
  return image;
}

// An ATA string field: two characters per word, the first in the high byte,
// padded with spaces.
void putAtaString(std::array<uint16_t, 256>& words, int first, int count, const std::string& text) {
  for (int i = 0; i < count; ++i) {
    auto at = [&](size_t k) { return uint8_t(k < text.size() ? text[k] : ' '); };
    words[size_t(first + i)] = uint16_t(at(size_t(2 * i)) << 8 | at(size_t(2 * i + 1)));
  }
}

// Identify words of a packet CD/DVD device: word 0 85C0h (packet device,
// type 05h, removable, 12-byte packets), capabilities with DMA and LBA,
// words 64..70 and 88 valid, PIO 3/4, multiword DMA 0..2 with mode 2
// selected, Ultra DMA 0..2 supported and none selected.
std::array<uint16_t, 256> packetIdentify(const DriveConfig& config) {
  std::array<uint16_t, 256> w{};
  w[0] = 0x85C0;
  putAtaString(w, 23, 4, config.revision);
  putAtaString(w, 27, 20, config.vendor + " " + config.product);
  w[49] = 0x0F00;
  w[53] = 0x0006;
  w[63] = 0x0407;
  w[64] = 0x0003;
  w[88] = 0x0007;
  return w;
}

// Identify words of a hard disk: word 0 0040h (fixed), LBA, Ultra DMA 0..5
// with mode 5 selected.
std::array<uint16_t, 256> diskIdentify() {
  std::array<uint16_t, 256> w{};
  w[0] = 0x0040;
  putAtaString(w, 23, 4, "1.0");
  putAtaString(w, 27, 20, "SIM ATA DISK");
  w[49] = 0x0F00;
  w[53] = 0x0006;
  w[63] = 0x0007;
  w[64] = 0x0003;
  w[88] = 0x203F;
  return w;
}

}  // namespace

AtaChannel::AtaChannel(AtaChannelConfig config) : config_(config) {}

void AtaChannel::attachAtapi(int position, OpticalDrive& drive, FlashWindowConfig window) {
  Device& d = devices_.at(position);
  d = Device{};
  d.kind = Kind::Atapi;
  d.drive = &drive;
  d.window = window;
  d.xram.assign(0x10000, 0x00);
  d.identify = packetIdentify(drive.config());
  signature(d);
}

void AtaChannel::attachDisk(int position) {
  Device& d = devices_.at(position);
  d = Device{};
  d.kind = Kind::Disk;
  d.identify = diskIdentify();
  signature(d);
}

void AtaChannel::detach(int position) { devices_.at(position) = Device{}; }

bool AtaChannel::inFlashMode(int position) const { return devices_.at(position).phase == Phase::Flash; }

std::vector<uint8_t>& AtaChannel::windowMemory(int position) { return devices_.at(position).xram; }

void AtaChannel::addFault(const RegisterFault& fault) { faults_.push_back({fault, 0, 0}); }

double AtaChannel::nowUs() {
  Clock& clock = processClock();
  return double(clock.now()) * 1e6 / double(clock.frequency());
}

void AtaChannel::access(int reg, bool isRead) {
  ++accesses_;
  (isRead ? reads_ : writes_).at(reg)++;
  if (++unpaidAccesses_ < config_.accessesPerSleep) return;
  processClock().sleepMs(config_.accessUs * unpaidAccesses_ / 1000.0);
  unpaidAccesses_ = 0;
}

bool AtaChannel::faultRead(int reg, uint8_t& value) {
  for (ActiveFault& f : faults_) {
    if (!f.fault.onRead || f.fault.reg != reg) continue;
    if (f.fault.times && f.fired >= f.fault.times) continue;
    if (f.seen++ < f.fault.skip) continue;
    ++f.fired;
    value = f.fault.value;
    return true;
  }
  return false;
}

bool AtaChannel::faultWrite(int reg) {
  for (ActiveFault& f : faults_) {
    if (f.fault.onRead || f.fault.reg != reg) continue;
    if (f.fault.times && f.fired >= f.fault.times) continue;
    if (f.seen++ < f.fault.skip) continue;
    ++f.fired;
    return true;
  }
  return false;
}

void AtaChannel::busy(Device& d, double us, std::function<void(Device&)> then) {
  d.phase = Phase::Busy;
  d.tf[7] = kBsy;
  d.busyUntilUs = nowUs() + us;
  d.then = std::move(then);
}

void AtaChannel::update(Device& d) {
  if (d.kind == Kind::Atapi) {
    if (d.drive->powerLost()) {
      d.phase = Phase::Hung;
      d.hungByPower = true;
      d.tf[7] = kBsy;
      d.chipSelected = false;
      return;
    }
    if (d.phase == Phase::Hung && d.hungByPower) {  // power is back: power-on reset
      d.hungByPower = false;
      signature(d);
    }
  }
  while (d.phase == Phase::Busy && nowUs() >= d.busyUntilUs) {
    d.phase = Phase::Idle;
    auto then = std::move(d.then);
    d.then = nullptr;
    if (then) then(d);
  }
}

void AtaChannel::signature(Device& d) {
  d.phase = Phase::Idle;
  d.then = nullptr;
  d.tf[1] = 0x01;  // diagnostic: no error
  d.tf[2] = 0x01;
  d.tf[3] = 0x01;
  if (d.kind == Kind::Atapi) {
    d.tf[4] = 0x14;
    d.tf[5] = 0xEB;
    d.tf[7] = 0x00;
  } else {
    d.tf[4] = 0x00;
    d.tf[5] = 0x00;
    d.tf[7] = kDrdy | kDsc;
  }
  if (d.chipSelected && d.window.chip) d.window.chip->deselect();
  d.chipSelected = false;
}

uint8_t AtaChannel::read(int reg) {
  if (reg == 0) return uint8_t(readData());  // an 8-bit read still moves a word
  access(reg, true);
  uint8_t value = config_.emptyValue;
  Device& d = current();
  if (d.kind != Kind::None) {
    update(d);
    value = d.tf[reg];
  }
  faultRead(reg, value);
  return value;
}

uint8_t AtaChannel::readAltStatus() {
  access(kControl, true);
  uint8_t value = config_.emptyValue;
  Device& d = current();
  if (d.kind != Kind::None) {
    update(d);
    value = d.tf[7];
  }
  faultRead(kControl, value);
  return value;
}

void AtaChannel::write(int reg, uint8_t value) {
  if (reg == 0) return writeData(uint16_t(value));
  access(reg, false);
  if (faultWrite(reg)) return;
  if (reg == 6) {
    selected_ = (value & 0x10) ? 1 : 0;
    for (Device& d : devices_) d.tf[6] = value;
    return;
  }
  for (Device& d : devices_) {
    if (d.kind == Kind::None) continue;
    update(d);
    if (reg == 7) continue;
    if (d.phase == Phase::Busy || d.phase == Phase::Reset || d.phase == Phase::Hung) continue;
    if (reg == 1) d.features = value;
    else d.tf[reg] = value;
  }
  if (reg != 7) return;
  Device& d = current();
  if (d.kind == Kind::None) return;
  command(d, value);
}

void AtaChannel::writeControl(uint8_t value) {
  access(kControl, false);
  if (faultWrite(kControl)) return;
  const bool was = control_ & 0x04, now = value & 0x04;
  control_ = value;
  for (Device& d : devices_) {
    if (d.kind == Kind::None) continue;
    update(d);
    if (d.phase == Phase::Hung && d.hungByPower) continue;
    if (now && !was) {
      if (d.chipSelected && d.window.chip) d.window.chip->deselect();
      d.chipSelected = false;
      d.phase = Phase::Reset;
      d.then = nullptr;
      d.tf[7] = kBsy;
    } else if (!now && was && d.phase == Phase::Reset) {
      if (d.kind == Kind::Atapi) d.drive->busReset();
      busy(d, config_.resetMs * 1000.0, [this](Device& dev) { signature(dev); });
    }
  }
}

void AtaChannel::command(Device& d, uint8_t cmd) {
  if (d.phase == Phase::Hung && d.hungByPower) return;
  if (d.kind == Kind::Atapi && cmd == 0x08) {  // DEVICE RESET: accepted even while busy
    if (d.chipSelected && d.window.chip) d.window.chip->deselect();
    d.chipSelected = false;
    d.drive->busReset();
    busy(d, config_.resetMs * 1000.0, [this](Device& dev) { signature(dev); });
    return;
  }
  if (d.phase == Phase::Flash) return flashCommand(d, cmd);
  if (d.phase != Phase::Idle) return;  // ignored while busy or in a data phase
  if (cmd == 0xEF) return setFeatures(d);
  if (d.kind == Kind::Disk) return cmd == 0xEC ? identifyIn(d) : abortCommand(d);
  if (cmd == 0xA1) return identifyIn(d);
  if (cmd == 0xEC) {  // a packet device aborts it and shows its signature
    abortCommand(d);
    d.tf[4] = 0x14;
    d.tf[5] = 0xEB;
    return;
  }
  if (cmd == 0xA0) {
    if (d.features & 0x01) return abortCommand(d);  // DMA is not offered
    return startPacket(d);
  }
  if (cmd == 0x80 && d.window.variant && d.tf[3] == 0x2A &&
      (!d.window.requireUnlock || d.drive->flashWindowUnlocked())) {
    busy(d, config_.commandUs, [](Device& dev) {
      dev.phase = Phase::Flash;
      dev.tf[7] = dev.window.variant;
    });
    return;
  }
  abortCommand(d);
}

void AtaChannel::abortCommand(Device& d) {
  d.tf[1] = kAbrt;
  d.tf[7] = kDrdy | kErr;
  d.phase = Phase::Idle;
}

void AtaChannel::identifyIn(Device& d) {
  busy(d, config_.commandUs, [](Device& dev) {
    dev.io.resize(512);
    for (size_t i = 0; i < 256; ++i) {
      dev.io[2 * i] = uint8_t(dev.identify[i]);
      dev.io[2 * i + 1] = uint8_t(dev.identify[i] >> 8);
    }
    dev.ioLength = 512;
    dev.ioPos = 0;
    dev.chunk = 512;
    dev.chunkPos = 0;
    dev.tf[7] = kDrdy | kDsc | kDrq;
    dev.phase = Phase::DataIn;
  });
}

void AtaChannel::setFeatures(Device& d) {
  if (d.features != 0x03) return abortCommand(d);
  const uint8_t mode = d.tf[2];
  const int n = mode & 7;
  uint16_t& w63 = d.identify[63];
  uint16_t& w88 = d.identify[88];
  if ((mode & 0xF8) == 0x20) {
    if (!(w63 & (1u << n))) return abortCommand(d);
    w63 = uint16_t((w63 & 0x00FF) | (0x100u << n));
    w88 &= 0x00FF;
  } else if ((mode & 0xF8) == 0x40) {
    if (!(w88 & (1u << n))) return abortCommand(d);
    w88 = uint16_t((w88 & 0x00FF) | (0x100u << n));
    w63 &= 0x00FF;
  } else if ((mode & 0xF8) == 0x08 || mode <= 0x01) {
    w63 &= 0x00FF;
    w88 &= 0x00FF;
  } else {
    return abortCommand(d);
  }
  busy(d, config_.commandUs, [this](Device& dev) { complete(dev); });
}

void AtaChannel::startPacket(Device& d) {
  uint32_t limit = uint32_t(d.tf[4]) | uint32_t(d.tf[5]) << 8;
  if (limit == 0) limit = 0xFFFE;
  d.limit = limit & ~1u;
  d.cdbBytes = 0;
  busy(d, config_.commandUs, [](Device& dev) {
    dev.phase = Phase::Packet;
    dev.tf[2] = 0x01;  // C/D = 1, I/O = 0: the command packet
    dev.tf[7] = kDrdy | kDrq;
  });
}

uint16_t AtaChannel::readData() {
  access(0, true);
  Device& d = current();
  uint16_t value = uint16_t(config_.emptyValue) * 0x0101;
  if (d.kind == Kind::None) return value;
  update(d);
  if (d.phase != Phase::DataIn) return 0;
  const uint32_t p = d.ioPos + d.chunkPos;
  value = uint16_t((p < d.ioLength ? d.io[p] : 0) | (p + 1 < d.ioLength ? d.io[p + 1] : 0) << 8);
  d.chunkPos += 2;
  if (d.chunkPos >= d.chunk) {
    d.ioPos += d.chunk;
    if (d.ioPos < d.ioLength) busy(d, config_.commandUs, [this](Device& dev) { nextInChunk(dev); });
    else complete(d);
  }
  uint8_t low = uint8_t(value);
  if (faultRead(0, low)) value = uint16_t((value & 0xFF00) | low);
  return value;
}

void AtaChannel::writeData(uint16_t value) {
  access(0, false);
  if (faultWrite(0)) return;
  Device& d = current();
  if (d.kind == Kind::None) return;
  update(d);
  if (d.phase == Phase::Packet) {
    d.cdb[d.cdbBytes++] = uint8_t(value);
    d.cdb[d.cdbBytes++] = uint8_t(value >> 8);
    if (d.cdbBytes >= 12) busy(d, config_.commandUs, [this](Device& dev) { runCdb(dev); });
    return;
  }
  if (d.phase != Phase::DataOut) return;
  const uint32_t p = d.ioPos + d.chunkPos;
  if (p < d.ioLength) d.io[p] = uint8_t(value);
  if (p + 1 < d.ioLength) d.io[p + 1] = uint8_t(value >> 8);
  d.chunkPos += 2;
  if (d.chunkPos >= d.chunk) {
    d.ioPos += d.chunk;
    if (d.ioPos < d.ioLength) {
      busy(d, config_.commandUs, [this](Device& dev) { nextOutChunk(dev); });
    } else {
      busy(d, config_.commandUs, [this](Device& dev) { execute(dev, DataDirection::Out, dev.ioLength); });
    }
  }
}

void AtaChannel::runCdb(Device& d) {
  const CdbTransfer t = cdbTransfer(d.cdb.data());
  if (t.direction == DataDirection::Out) {
    d.io.assign(t.length, 0);
    d.ioLength = t.length;
    d.ioPos = 0;
    return nextOutChunk(d);
  }
  execute(d, t.direction, t.length);
}

void AtaChannel::execute(Device& d, DataDirection direction, uint32_t length) {
  if (direction == DataDirection::In) d.io.assign(length, 0);
  const ScsiReply reply =
      d.drive->execute(d.cdb.data(), direction, length ? d.io.data() : nullptr, length);
  if (reply.transportFailed) {  // the drive does not answer: BSY until a reset
    d.phase = Phase::Hung;
    d.tf[7] = kBsy;
    return;
  }
  if (reply.status != ScsiReply::kGood) {
    d.tf[1] = uint8_t(reply.senseKey() << 4);
    d.tf[2] = 0x03;
    d.tf[7] = kDrdy | kErr;
    d.phase = Phase::Idle;
    return;
  }
  if (direction == DataDirection::In && reply.transferred) {
    d.ioLength = reply.transferred;
    d.ioPos = 0;
    return nextInChunk(d);
  }
  complete(d);
}

void AtaChannel::nextInChunk(Device& d) {
  d.chunk = std::min(d.limit, d.ioLength - d.ioPos);
  d.chunkPos = 0;
  d.tf[4] = uint8_t(d.chunk);
  d.tf[5] = uint8_t(d.chunk >> 8);
  d.tf[2] = 0x02;  // I/O = 1: data to the host
  d.tf[7] = kDrdy | kDrq;
  d.phase = Phase::DataIn;
}

void AtaChannel::nextOutChunk(Device& d) {
  d.chunk = std::min(d.limit, d.ioLength - d.ioPos);
  d.chunkPos = 0;
  d.tf[4] = uint8_t(d.chunk);
  d.tf[5] = uint8_t(d.chunk >> 8);
  d.tf[2] = 0x00;  // data from the host
  d.tf[7] = kDrdy | kDrq;
  d.phase = Phase::DataOut;
}

void AtaChannel::complete(Device& d) {
  d.tf[1] = 0;
  d.tf[2] = 0x03;  // C/D = 1, I/O = 1: status
  d.tf[7] = kDrdy | kDsc;
  d.phase = Phase::Idle;
}

void AtaChannel::flashCommand(Device& d, uint8_t cmd) {
  const uint8_t variant = d.window.variant;
  const uint16_t address = uint16_t(d.tf[5] << 8 | d.tf[4]);
  auto ready = [](Device& dev) {
    dev.phase = Phase::Flash;
    dev.tf[7] = dev.window.variant;
  };
  if (cmd == 0x81) {  // leave flash mode
    if (d.chipSelected && d.window.chip) d.window.chip->deselect();
    d.chipSelected = false;
    if (d.chipWritten && d.window.chip) {
      d.chipWritten = false;
      d.drive->restartWithFlash(readChip(*d.window.chip, d.drive->config().flashSize));
    }
    return complete(d);
  }
  if (variant == 0x71) return;  // a window that does nothing
  double cost = config_.windowOpUs;
  switch (cmd) {
    case 0x00: d.tf[3] = d.xram[address]; break;
    case 0x01: d.xram[address] = d.tf[3]; break;
    case 0x04: {
      uint32_t n, m;
      if (variant == 0x72) {
        n = uint32_t(d.features) | uint32_t(d.tf[2]) << 8;
        m = uint32_t(d.tf[4]) | uint32_t(d.tf[5]) << 8;
      } else {
        n = uint32_t(d.features) << 8 | d.tf[2];
        m = uint32_t(d.tf[4]) << 8 | d.tf[5];
      }
      const uint16_t base = variant == 0x72 ? 0x8800 : 0x0000;
      if (d.window.chip && !d.chipSelected) {
        d.window.chip->select();
        d.chipSelected = true;
      }
      if (n > 0) {
        const uint8_t op = d.xram[base];
        d.chipWritten = d.chipWritten || op == 0x02 || op == 0xAD || op == 0xAF || op == 0x20 ||
                        op == 0xD8 || op == 0xD7 || op == 0x52 || op == 0x60 || op == 0xC7 || op == 0x62;
      }
      for (uint32_t i = 0; i < n; ++i) {
        const uint8_t out = d.xram[uint16_t(base + i)];
        if (d.window.chip) d.window.chip->transfer(out);
      }
      for (uint32_t j = 0; j < m; ++j)
        d.xram[uint16_t(base + n + j)] = d.window.chip ? d.window.chip->transfer(0xFF) : 0xFF;
      cost += double(n + m) * config_.spiByteUs;
      break;
    }
    case 0x05:
      if (d.chipSelected && d.window.chip) d.window.chip->deselect();
      d.chipSelected = false;
      break;
    default: return;  // not a window command: ignored
  }
  busy(d, cost, ready);
}

}  // namespace tarvo::sim
