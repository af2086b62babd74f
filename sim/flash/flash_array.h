// The memory array shared by the parallel and serial chip models: content,
// the one operation in flight (the chip is busy until it ends; its change lands
// when it ends), an operation log for tests and fault hooks.
#pragma once
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <vector>

namespace tarvo::sim {

enum class FlashOpKind : uint8_t { Program, SectorErase, BlockErase, ChipErase, PageWrite, StatusWrite };

enum class FlashOpOutcome : uint8_t {
  Done,        // the change landed
  Pending,     // still busy
  Refused,     // not started: write not enabled, protected area, malformed command
  Failed,      // a fault hook made it end without a change
  PowerLost,   // power went before it ended: the content stayed as it was
};

struct FlashOpRecord {
  FlashOpKind kind = FlashOpKind::Program;
  uint32_t address = 0;
  uint32_t length = 0;
  FlashOpOutcome outcome = FlashOpOutcome::Done;
  int64_t startTick = 0;  // process clock
  int64_t endTick = 0;
};

class FlashArray {
 public:
  explicit FlashArray(uint32_t size);

  uint32_t size() const { return uint32_t(data_.size()); }
  // The content as it stands (a stuck byte reads as stuck).
  uint8_t at(uint32_t address) const;
  std::vector<uint8_t> content() const;
  // Presets content without any chip rules (a test's starting state).
  void fill(uint32_t offset, std::span<const uint8_t> bytes);
  void fillAll(uint8_t value);

  // Lands the operation in flight when its time has come. Returns whether the
  // chip is still busy at `now`.
  bool settle(int64_t now);
  bool busy() const { return pending_.has_value(); }
  int64_t busyUntil() const { return pending_ ? pending_->record.endTick : 0; }

  // Starts an operation that takes `ticks` and applies `change` to the content
  // when it ends (unless a fault hook makes it fail).
  void start(FlashOpKind kind, uint32_t address, uint32_t length, int64_t now, int64_t ticks,
             std::function<void(std::vector<uint8_t>&)> change);
  // Logs a command the chip did not carry out.
  void refuse(FlashOpKind kind, uint32_t address, uint32_t length, int64_t now);

  // Fault hooks.
  void failNextProgram() { failProgram_ = true; }
  void failNextErase() { failErase_ = true; }
  void stickByte(uint32_t address, uint8_t value);
  void clearFaults();
  // Power loss: the operation in flight never lands.
  void powerLoss(int64_t now);

  const std::vector<FlashOpRecord>& log() const { return log_; }
  void clearLog() { log_.clear(); }

 private:
  struct Pending {
    FlashOpRecord record;
    size_t logIndex = 0;
    bool fail = false;
    std::function<void(std::vector<uint8_t>&)> change;
  };
  void applyStuck();

  std::vector<uint8_t> data_;
  std::optional<Pending> pending_;
  std::vector<FlashOpRecord> log_;
  std::vector<std::pair<uint32_t, uint8_t>> stuck_;
  bool failProgram_ = false;
  bool failErase_ = false;
};

// Ticks of the process clock for a time in microseconds.
int64_t flashTicksFromUs(uint32_t us);
int64_t flashNow();

}  // namespace tarvo::sim
