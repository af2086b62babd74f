// A computer for the MTK flash sequence: the four ATA channels of the
// driver's positions, one drive with a parallel flash chip at a chosen slot,
// the driver model (with its flash side) opened through the fake driver
// services, and an MtkDriver prepared on them, all on the virtual clock.
#pragma once
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "mtk/mtk_driver.h"
#include "os/fake/fake_driver_services.h"
#include "os/fake/fake_system_services.h"
#include "os/virtual_clock.h"
#include "sim/flash/flash_catalogue.h"
#include "sim/flash/parallel_flash.h"
#include "sim/mtk/driver_model.h"
#include "sim/mtk/model_flash.h"
#include "sim/system.h"

namespace tarvo::test {

struct MtkRigOptions {
  int slot = 0;                       // where the drive sits (0..7)
  sim::FlashChip chip;                // its flash chip
  sim::MtkLine line = sim::MtkLine::NT;
  uint16_t word63 = 0;                // identify words of the drive
  uint16_t word88 = 0;
};

// The catalogue entry of `name` (a copy a test may change).
inline sim::FlashChip catalogueChip(const char* name) {
  const sim::FlashChip* c = sim::findFlashChip(std::string_view(name));
  EXPECT_NE(c, nullptr) << name;
  return c ? *c : sim::FlashChip{};
}

// A chip the catalogue does not model, with the behaviour of a modelled one:
// the same chip answering other codes.
inline sim::FlashChip standIn(const char* like, uint8_t maker, uint8_t device) {
  sim::FlashChip c = catalogueChip(like);
  c.maker = maker;
  c.device = device;
  c.name = "stand-in";
  return c;
}

class MtkRig {
 public:
  explicit MtkRig(MtkRigOptions options)
      : options_(std::move(options)),
        model_(sim_, sim::DriverModelConfig{.line = options_.line}),
        chip_(options_.chip) {
    static constexpr uint16_t kBase[4] = {0x1F0, 0x170, 0x1E8, 0x168};
    static constexpr uint16_t kControl[4] = {0x3F6, 0x376, 0x3EE, 0x36E};
    for (int c = 0; c < 4; ++c) channels_.push_back(&sim_.addAtaChannel(kBase[c], kControl[c]));
    sim::AtaChannel& channel = *channels_[size_t(options_.slot / 2)];
    sim_.addAtaDrive(channel, options_.slot % 2, sim::DriveConfig{});
    auto& words = channel.identifyData(options_.slot % 2);
    words[63] = options_.word63;
    words[88] = options_.word88;
    model_.setFlashChip(options_.slot, &chip_);
    model_.setFlashHandler(&flash_);

    if (options_.line == sim::MtkLine::Win9x) system_.version.platformId = kPlatformWindows;
    services_.deviceOpener = [this](const std::string& name, const DeviceOpenParameters& p, uint32_t& error) {
      return model_.open(name, p, error);
    };
    driver_ = std::make_unique<MtkDriver>(services_, system_, mtkDriverImages());
    driver_->PrepareDriver();
    EXPECT_TRUE(driver_->isOpen());
    driver_->SelectDrive(options_.slot);
    requestsBeforeFlash_ = model_.log().size();
  }

  // One flash through PrepareFlash and RunFlash, recording the reports.
  uint8_t run(MTKFLASH_PARAMETER p) {
    p.onMessage = [this](const std::string& text) {
      messages.push_back(text);
      messageMs.push_back(clock_->seconds() * 1000.0);
    };
    p.onProgress = [this](int percent) { progress.push_back(percent); };
    driver_->PrepareFlash(std::move(p));
    driver_->RunFlash();
    return driver_->result();
  }
  uint8_t write(const std::vector<uint8_t>& image, uint32_t length) {
    MTKFLASH_PARAMETER p;
    image_ = image;
    p.image = image_.data();
    p.length = length;
    p.writeOperation = true;
    return run(std::move(p));
  }

  // The requests of the flash (those of the preparation left out).
  std::vector<sim::MtkRequestRecord> flashRequests() const {
    return {model_.log().begin() + long(requestsBeforeFlash_), model_.log().end()};
  }
  int flashCount(sim::MtkRequest r) const {
    int n = 0;
    for (const auto& rec : flashRequests()) n += rec.request == r;
    return n;
  }
  // Index of the first flash request of a kind, or -1.
  int firstIndex(sim::MtkRequest r) const {
    const auto reqs = flashRequests();
    for (size_t i = 0; i < reqs.size(); ++i)
      if (reqs[i].request == r) return int(i);
    return -1;
  }

  MtkDriver& driver() { return *driver_; }
  sim::DriverModel& model() { return model_; }
  sim::ParallelFlash& chip() { return chip_; }
  sim::ModelFlash& flash() { return flash_; }
  FakeDriverServices& services() { return services_; }
  VirtualClock& clock() { return clock_.clock(); }

  std::vector<std::string> messages;
  std::vector<double> messageMs;
  std::vector<int> progress;

 private:
  ScopedVirtualClock clock_;
  MtkRigOptions options_;
  sim::SimSystem sim_;
  std::vector<sim::AtaChannel*> channels_;
  sim::DriverModel model_;
  sim::ParallelFlash chip_;
  sim::ModelFlash flash_;
  FakeSystemServices system_;
  FakeDriverServices services_;
  std::unique_ptr<MtkDriver> driver_;
  std::vector<uint8_t> image_;
  size_t requestsBeforeFlash_ = 0;
};

// A recognisable image: no byte is FFh, so every byte is programmed.
inline std::vector<uint8_t> patternImage(size_t n, uint8_t seed = 1) {
  std::vector<uint8_t> v(n);
  for (size_t i = 0; i < n; ++i) v[i] = uint8_t((i * 7 + seed + (i >> 8)) % 0xFF);
  return v;
}

}  // namespace tarvo::test
