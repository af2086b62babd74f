// Recording stand-ins for the MTK and direct port path objects.
#pragma once
#include <string>
#include <vector>

#include "update/flash_job.h"

namespace tarvo::test {

class FakeMtkPath : public MtkFlashPath {
 public:
  void PrepareFlash(MTKFLASH_PARAMETER parameter) override {
    calls.push_back("PrepareFlash");
    prepared = std::move(parameter);
    resultAtPrepare = result_;
  }
  void RunFlash() override {
    calls.push_back("RunFlash");
    if (prepared.onMessage) prepared.onMessage("Writing");
    if (prepared.onProgress) prepared.onProgress(100);
    result_ = outcome;
  }
  uint8_t result() const override { return result_; }
  void setResult(uint8_t value) override { result_ = value; }

  uint8_t outcome = 0;        // what RunFlash leaves in result()
  std::vector<std::string> calls;
  MTKFLASH_PARAMETER prepared;
  uint8_t resultAtPrepare = 0xEE;

 private:
  uint8_t result_ = 0x63;     // a left-over value from an earlier flash
};

class FakeSerialPath : public SerialFlashPath {
 public:
  void setMessageCallback(MessageCallback callback) override {
    calls.push_back("setMessageCallback");
    onMessage = std::move(callback);
  }
  void setProgressCallback(ProgressCallback callback) override {
    calls.push_back("setProgressCallback");
    onProgress = std::move(callback);
  }
  void SetImage(const uint8_t* image, int32_t size) override {
    calls.push_back("SetImage");
    this->image = image;
    this->size = size;
    if (image) imageAtSet.assign(image, image + size);
  }
  bool FlashSelectedDrive(bool write) override {
    calls.push_back(write ? "FlashSelectedDrive(true)" : "FlashSelectedDrive(false)");
    if (onProgress) onProgress(50);
    if (onMessage) onMessage("Erasing");
    result_ = outcome;
    return outcome == 0;
  }
  uint8_t result() const override { return result_; }

  uint8_t outcome = 0;
  std::vector<std::string> calls;
  MessageCallback onMessage;
  ProgressCallback onProgress;
  const uint8_t* image = nullptr;
  int32_t size = 0;
  std::vector<uint8_t> imageAtSet;

 private:
  uint8_t result_ = 0;
};

}  // namespace tarvo::test
