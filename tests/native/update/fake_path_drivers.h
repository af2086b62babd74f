// Recording stand-ins for the MTK and direct port path objects as the main
// window uses them: drive records, selection, rescans, and a flash that
// reports progress and status from the worker thread and ends with a chosen
// result.
#pragma once
#include <array>
#include <atomic>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "os/clock.h"
#include "update/flash_job.h"
#include "update/path_drivers.h"

namespace tarvo::test {

// A drive record as the paths fill it from an INQUIRY reply: the fields
// space-padded to their widths.
inline DriveRecord pathRecord(const char* vendor, const char* product, const char* revision) {
  DriveRecord r{};
  std::snprintf(r.vendor, sizeof r.vendor, "%-8s", vendor);
  std::snprintf(r.product, sizeof r.product, "%-16s", product);
  std::snprintf(r.revision, sizeof r.revision, "%-4s", revision);
  std::snprintf(r.idString, sizeof r.idString, "%-8s%-16s", vendor, product);
  r.present = 1;
  return r;
}

class FakeMtkDriver : public MtkPathDriver {
 public:
  FakeMtkDriver() { slots.fill(DriveRecord{}); }
  std::span<DriveRecord> records() override { return slots; }
  bool SelectDrive(int slot) override {
    calls.push_back("SelectDrive(" + std::to_string(slot) + ")");
    selected = slot;
    return slot >= 0 && slot < int(slots.size());
  }
  const DriveRecord* SelectedDrive() const override {
    return selected >= 0 && selected < int(slots.size()) ? &slots[size_t(selected)] : nullptr;
  }
  void RefreshSelectedDrive() override { calls.push_back("RefreshSelectedDrive"); }
  void ScanDrives() override { calls.push_back("ScanDrives"); }
  void PrepareFlash(MTKFLASH_PARAMETER parameter) override {
    calls.push_back("PrepareFlash");
    prepared = std::move(parameter);
  }
  void RunFlash() override {
    calls.push_back("RunFlash(" + std::to_string(selected) + ")");
    if (prepared.onMessage) prepared.onMessage("Erasing flash");
    if (prepared.onProgress) prepared.onProgress(40);
    result_ = outcome;
  }
  uint8_t result() const override { return result_; }
  void setResult(uint8_t value) override { result_ = value; }

  std::array<DriveRecord, 8> slots;
  int selected = -1;
  uint8_t outcome = 0;
  std::vector<std::string> calls;
  MTKFLASH_PARAMETER prepared;

 private:
  std::atomic<uint8_t> result_{0};
};

class FakeSerialDriver : public SerialPathDriver {
 public:
  std::span<DriveRecord> records() override { return drives; }
  bool SelectDrive(int index) override {
    calls.push_back("SelectDrive(" + std::to_string(index) + ")");
    selected = index;
    return index >= 0 && index < int(drives.size());
  }
  const DriveRecord* SelectedDrive() const override {
    return selected >= 0 && selected < int(drives.size()) ? &drives[size_t(selected)] : nullptr;
  }
  void ScanDrives(bool full) override { calls.push_back(full ? "ScanDrives(true)" : "ScanDrives(false)"); }
  void setMessageCallback(MessageCallback callback) override { onMessage = std::move(callback); }
  void setProgressCallback(ProgressCallback callback) override { onProgress = std::move(callback); }
  void SetImage(const uint8_t* image, int32_t size) override {
    imageSize = size;
    if (image) firstBytes.assign(image, image + std::min<int32_t>(size, 16));
  }
  bool FlashSelectedDrive(bool write) override {
    calls.push_back(std::string("FlashSelectedDrive(") + (write ? "true" : "false") + ")");
    if (onProgress) onProgress(75);
    if (onMessage) onMessage("Programming sector 3");
    // A test may keep the flash running to look at the window meanwhile.
    processClock().waitUntil(Clock::kForever, [this] { return !hold.load(); });
    result_ = outcome;
    return outcome == 0;
  }
  uint8_t result() const override { return result_; }

  std::vector<DriveRecord> drives;
  int selected = -1;
  uint8_t outcome = 0;
  std::vector<std::string> calls;
  MessageCallback onMessage;
  ProgressCallback onProgress;
  int32_t imageSize = 0;
  std::vector<uint8_t> firstBytes;
  std::atomic<bool> hold{false};
  void release() {
    hold = false;
    processClock().wake();
  }

 private:
  std::atomic<uint8_t> result_{0};
};

}  // namespace tarvo::test
