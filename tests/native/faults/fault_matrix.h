// The fault matrix: for one download kind, a clean run gives the command log;
// then every command position (or a spread sample of them) is run again with
// each fault injected there, and every run is judged: success only when the
// drive's flash holds the image, an end within the path's bound, and the
// restore steps done. The counts of every kind go into one summary table.
#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

namespace tarvo::test {

enum class Fault : uint8_t {
  FailsOnce,      // the command fails, once
  FailsOnward,    // the command and every one after it fail
  TimesOut,       // the command gets no answer within its time-out
  WrongByte,      // the command's answer has one byte wrong
  PowerLoss,      // the drive loses power at the command
};
inline constexpr Fault kFaults[] = {Fault::FailsOnce, Fault::FailsOnward, Fault::TimesOut, Fault::WrongByte,
                                    Fault::PowerLoss};
const char* faultName(Fault f);

// A fault that leaves the device failing to the end: the restore steps can
// then only be tried, not seen to land.
inline bool persistent(Fault f) { return f == Fault::FailsOnward || f == Fault::TimesOut; }

// What one run of an update did.
struct RunOutcome {
  bool success = false;         // what the program reported
  bool flashHoldsImage = false; // what the drive holds
  double seconds = 0;           // virtual time from start to end
  bool restored = true;         // the restore steps ran (and, where they can, landed)
  std::string restoreNote;      // which restore step was missed
  uint64_t commands = 0;        // commands counted at the seam (clean run: the log length)
};

struct Injection {
  uint64_t position = 0;  // 1-based command number; 0: a clean run
  Fault fault = Fault::FailsOnce;
};

// The sampled run's positions: the first and last `ends` commands and
// `spread` between them.
struct Sample {
  uint64_t ends = 3;
  uint64_t spread = 6;
};

// One download kind of one path.
struct MatrixKind {
  std::string path;
  std::string kind;
  // Runs the update once, with the injection (position 0: clean).
  std::function<RunOutcome(const Injection&)> run;
  // The bound on a run's virtual time, from the clean run's time.
  std::function<double(double cleanSeconds)> bound;
  Sample sample = {};
};

// Full run (every position of logs up to 3000 commands, every fault) when
// TARVO_FAULT_MATRIX=full; else the sampled run CI has time for.
bool fullMatrix();
// The positions to inject at, for a log of `length` commands.
std::vector<uint64_t> positionsFor(uint64_t length, bool full, Sample sample = {});

// A kind's name as a test name: letters and digits, the rest '_'.
std::string testName(const char* kind);

// Runs a kind through the matrix, records its row of the summary and reports
// every false success, hang and missed restore as a test failure.
void runMatrix(const MatrixKind& kind);

}  // namespace tarvo::test
