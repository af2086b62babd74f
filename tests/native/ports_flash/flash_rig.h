// A drive with a serial flash chip behind its flash-mode window, on a
// simulated ATA channel reached through the port functions, on the virtual
// clock; a TSerialDriver that has the drive selected. Every SPI command that
// reaches the chip is recorded.
#pragma once
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "os/virtual_clock.h"
#include "ports/port_functions.h"
#include "ports/serial_driver.h"
#include "sim/ata/sim_port_access.h"
#include "sim/flash/serial_flash.h"
#include "sim/system.h"

namespace tarvo::test {

// Passes the bus through to the chip and keeps each command's bytes (what
// was shifted out while the chip was selected).
class SpiRecorder : public sim::SpiDevice {
 public:
  explicit SpiRecorder(sim::SpiDevice& chip) : chip_(chip) {}
  void select() override {
    chip_.select();
    current_.clear();
  }
  uint8_t transfer(uint8_t out) override {
    current_.push_back(out);
    return chip_.transfer(out);
  }
  void deselect() override {
    chip_.deselect();
    if (!current_.empty()) commands.push_back(current_);
    current_.clear();
  }
  std::vector<std::vector<uint8_t>> commands;

 private:
  sim::SpiDevice& chip_;
  std::vector<uint8_t> current_;
};

struct RigOptions {
  uint8_t variant = 0x73;
  uint16_t base = 0x170;
  uint16_t control = 0x376;
  int position = 1;  // slave: device select B0h
  sim::AtaChannelConfig channel{};
};

class FlashRig {
 public:
  explicit FlashRig(const sim::FlashChip& chipEntry, RigOptions options = {})
      : chip(chipEntry), spi(chip), options_(options) {
    channel = &sys.addAtaChannel(options.base, options.control, options.channel);
    sim::DriveConfig config;
    config.flashSize = chipEntry.size;
    drive = &sys.addAtaDrive(*channel, options.position, config, sim::FlashWindowConfig{options.variant, &spi, true});
    DriveRecord& r = driver.drives[0];
    r = DriveRecord{};
    r.ioBase = options.base;
    r.lun = int16_t(options.position);
    r.present = 1;
    driver.count = 1;
    driver.selected = 0;
    driver.setMessageCallback([this](const std::string& text) { texts.push_back(text); });
    driver.setProgressCallback([this](int percent) { progress.push_back(percent); });
  }

  // Flashes `image` (kept alive here) and returns the result code.
  int flash(std::vector<uint8_t> image) {
    image_ = std::move(image);
    driver.SetImage(image_.empty() ? nullptr : image_.data(), int32_t(image_.size()));
    driver.FlashSelectedDrive(true);
    return driver.result();
  }

  bool inFlashMode() const { return channel->inFlashMode(options_.position); }

  // (opcode, address) of every erase command that reached the chip; chip
  // erases with address 0.
  std::vector<std::pair<uint8_t, uint32_t>> erases() const {
    std::vector<std::pair<uint8_t, uint32_t>> out;
    for (const auto& c : spi.commands) {
      const uint8_t op = c[0];
      const bool sector = op == 0x20 || op == 0xD8 || op == 0xD7 || op == 0x52;
      const bool whole = op == 0x60 || op == 0xC7 || op == 0x62;
      if (sector && c.size() == 4) out.emplace_back(op, uint32_t(c[1] << 16 | c[2] << 8 | c[3]));
      if (whole) out.emplace_back(op, 0);
    }
    return out;
  }

  // The commands with this opcode.
  std::vector<std::vector<uint8_t>> commandsWith(uint8_t opcode) const {
    std::vector<std::vector<uint8_t>> out;
    for (const auto& c : spi.commands)
      if (c[0] == opcode) out.push_back(c);
    return out;
  }

  ScopedVirtualClock clock;
  sim::SimSystem sys;
  sim::SerialFlash chip;
  SpiRecorder spi;
  sim::SimPortAccess access{sys.ports()};
  ScopedPortAccess installed{access};
  sim::AtaChannel* channel = nullptr;
  sim::OpticalDrive* drive = nullptr;
  TSerialDriver driver;
  std::vector<std::string> texts;
  std::vector<int> progress;

 private:
  RigOptions options_;
  std::vector<uint8_t> image_;
};

inline std::vector<uint8_t> testImage(size_t size, uint8_t seed = 0x3B) {
  std::vector<uint8_t> v(size);
  uint32_t x = seed;
  for (auto& b : v) {
    x = x * 1103515245u + 12345u;
    b = uint8_t(x >> 16);
  }
  return v;
}

inline const sim::FlashChip& catalogueChip(const char* name) {
  const sim::FlashChip* c = sim::findFlashChip(std::string_view(name));
  if (!c) throw std::runtime_error(std::string("no chip ") + name);
  return *c;
}

}  // namespace tarvo::test
