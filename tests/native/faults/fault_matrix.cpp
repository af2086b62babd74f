#include "fault_matrix.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <mutex>

namespace tarvo::test {

namespace {

// Every position for logs up to this length in the full run.
constexpr uint64_t kFullLimit = 3000;
// The full run of a longer log takes the first and last ten commands and
// 1500 between; the sampled run, which CI has about three minutes for, what
// the kind's Sample says.
constexpr uint64_t kFullSpread = 1500;
constexpr uint64_t kFullEnds = 10;
// Failures reported per kind in detail; the rest only counted.
constexpr int kDetailed = 8;

struct Row {
  std::string path, kind;
  uint64_t logLength = 0;
  uint64_t runs = 0, falseSuccesses = 0, hangs = 0, missedRestores = 0;
  double cleanSeconds = 0, worstSeconds = 0, bound = 0;
  double wallSeconds = 0;
};

std::vector<Row>& rows() {
  static std::vector<Row> r;
  return r;
}

class SummaryPrinter : public ::testing::Environment {
 public:
  void TearDown() override {
    if (rows().empty()) return;
    Row total{"all", "", 0, 0, 0, 0, 0, 0, 0, 0, 0};
    std::printf("\nFault matrix (%s run)\n", fullMatrix() ? "full" : "sampled");
    std::printf("%-10s %-22s %7s %7s %6s %6s %8s %9s %9s %9s %7s\n", "path", "kind", "log", "runs", "false",
                "hangs", "restores", "clean s", "worst s", "bound s", "wall s");
    for (const Row& r : rows()) {
      std::printf("%-10s %-22s %7llu %7llu %6llu %6llu %8llu %9.1f %9.1f %9.1f %7.1f\n", r.path.c_str(),
                  r.kind.c_str(), (unsigned long long)r.logLength, (unsigned long long)r.runs,
                  (unsigned long long)r.falseSuccesses, (unsigned long long)r.hangs,
                  (unsigned long long)r.missedRestores, r.cleanSeconds, r.worstSeconds, r.bound, r.wallSeconds);
      total.runs += r.runs;
      total.falseSuccesses += r.falseSuccesses;
      total.hangs += r.hangs;
      total.missedRestores += r.missedRestores;
      total.wallSeconds += r.wallSeconds;
    }
    std::printf("%-33s %7s %7llu %6llu %6llu %8llu %29s %7.1f\n", "total", "", (unsigned long long)total.runs,
                (unsigned long long)total.falseSuccesses, (unsigned long long)total.hangs,
                (unsigned long long)total.missedRestores, "", total.wallSeconds);
    std::fflush(stdout);
  }
};

const bool kPrinterAdded = [] {
  ::testing::AddGlobalTestEnvironment(new SummaryPrinter);
  return true;
}();

}  // namespace

const char* faultName(Fault f) {
  switch (f) {
    case Fault::FailsOnce: return "fails once";
    case Fault::FailsOnward: return "fails from then on";
    case Fault::TimesOut: return "times out";
    case Fault::WrongByte: return "one wrong byte";
    case Fault::PowerLoss: return "power loss";
  }
  return "?";
}

std::string testName(const char* kind) {
  std::string n = kind;
  for (char& c : n)
    if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
  return n;
}

bool fullMatrix() {
  const char* v = std::getenv("TARVO_FAULT_MATRIX");
  return v && std::string(v) == "full";
}

std::vector<uint64_t> positionsFor(uint64_t length, bool full, Sample sample) {
  std::vector<uint64_t> p;
  if (length == 0) return p;
  if (full && length <= kFullLimit) {
    for (uint64_t i = 1; i <= length; ++i) p.push_back(i);
    return p;
  }
  const uint64_t spread = full ? kFullSpread : sample.spread;
  const uint64_t ends = full ? kFullEnds : sample.ends;
  for (uint64_t i = 1; i <= std::min(ends, length); ++i) p.push_back(i);
  for (uint64_t k = 1; k <= spread; ++k) p.push_back(1 + (length - 1) * k / (spread + 1));
  for (uint64_t i = length > ends ? length - ends + 1 : 1; i <= length; ++i) p.push_back(i);
  std::sort(p.begin(), p.end());
  p.erase(std::unique(p.begin(), p.end()), p.end());
  return p;
}

void runMatrix(const MatrixKind& kind) {
  SCOPED_TRACE(kind.path + " " + kind.kind);
  const auto wallStart = std::chrono::steady_clock::now();
  Row row;
  row.path = kind.path;
  row.kind = kind.kind;

  const RunOutcome clean = kind.run({});
  ASSERT_TRUE(clean.success) << "the clean run must succeed";
  ASSERT_TRUE(clean.flashHoldsImage);
  ASSERT_TRUE(clean.restored) << clean.restoreNote;
  ASSERT_GT(clean.commands, 0u);
  row.logLength = clean.commands;
  row.cleanSeconds = clean.seconds;
  row.bound = kind.bound(clean.seconds);
  row.worstSeconds = clean.seconds;

  // Progress for the long run by hand: the clean run's figures at once.
  std::fprintf(stderr, "%s %s: clean run of %llu commands, %.1f s on the clock, %.2f s wall\n", kind.path.c_str(),
               kind.kind.c_str(), (unsigned long long)clean.commands, clean.seconds,
               std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count());
  int detailed = 0;
  for (uint64_t position : positionsFor(clean.commands, fullMatrix(), kind.sample)) {
    for (Fault fault : kFaults) {
      const RunOutcome r = kind.run({position, fault});
      ++row.runs;
      row.worstSeconds = std::max(row.worstSeconds, r.seconds);
      const bool falseSuccess = r.success && !r.flashHoldsImage;
      const bool hang = r.seconds > row.bound;
      const bool missed = !r.restored;
      row.falseSuccesses += falseSuccess;
      row.hangs += hang;
      row.missedRestores += missed;
      if ((falseSuccess || hang || missed) && detailed < kDetailed) {
        ++detailed;
        ADD_FAILURE() << "command " << position << " of " << clean.commands << ", " << faultName(fault) << ":"
                      << (falseSuccess ? " success reported, the flash does not hold the image;" : "")
                      << (hang ? " ran " + std::to_string(r.seconds) + " s, bound " + std::to_string(row.bound) +
                                     " s;"
                               : "")
                      << (missed ? " restore missed: " + r.restoreNote : "");
      }
    }
  }
  row.wallSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();
  EXPECT_EQ(row.falseSuccesses, 0u);
  EXPECT_EQ(row.hangs, 0u);
  EXPECT_EQ(row.missedRestores, 0u);
  static std::mutex m;
  std::lock_guard<std::mutex> lock(m);
  rows().push_back(row);
}

}  // namespace tarvo::test
