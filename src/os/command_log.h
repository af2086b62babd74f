// The command log: one text line per command sent to a drive (a SCSI command
// block, an MTK driver request, a direct-port packet command, engine command
// or flash-window transaction), written and flushed as the run goes, so that
// a crash leaves every line before it. A run of commands of one kind from one
// thread (status polls, per-byte reads, block reads over a whole flash) that
// differ only in their parameters is written as its first line and, when the
// run ends, one line "repeated N last <command> <status> <seconds>": N more
// commands, the last one's parameters and status, their time in all. That
// keeps the log of a 2 MiB flash within a few megabytes. The decorators at the seams fill a
// CommandLogLine; they never pass data-phase bytes, and mask command bytes
// that carry a release secret, so the log holds no image bytes and no keys.
#pragma once
#include <array>
#include <cstdint>
#include <ostream>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace tarvo {

// The outcome categories of a logged command.
enum class LoggedOutcome : uint8_t { Good, Status, Sense, Timeout, Transport, OsError, Failed };
std::string_view outcomeName(LoggedOutcome outcome);

struct CommandLogLine {
  std::string_view path;    // "atapi", "mtk" or "port"
  std::string drive;        // the drive's address on its path
  std::string command;      // the command block or request, in hex (masked)
  // Leading characters of `command` that say what kind of command it is (the
  // opcode, the request code); the rest are its parameters. 0: all of it.
  size_t kindLength = 0;
  std::string_view direction = "none";  // "in", "out" or "none"
  uint32_t length = 0;      // data-phase bytes asked for
  LoggedOutcome outcome = LoggedOutcome::Good;
  std::optional<uint8_t> status;  // the status byte, where the path has one
  std::optional<std::array<uint8_t, 3>> sense;  // key, ASC, ASCQ
  double seconds = 0;       // how long the command took
};

// Bytes as upper-case hex without separators; `masked` bytes print as "xx".
std::string hexBytes(std::span<const uint8_t> bytes, std::span<const bool> masked = {});

class CommandLog {
 public:
  // Creates (truncates) `file`; null with a reason in `error` when it cannot.
  static std::unique_ptr<CommandLog> create(const std::string& file, std::string& error);
  // Writes to `stream`, which must outlive the log (tests).
  explicit CommandLog(std::ostream& stream);
  ~CommandLog();
  CommandLog(const CommandLog&) = delete;
  CommandLog& operator=(const CommandLog&) = delete;

  // Logs one command (a line, or one more of a run) and flushes what it
  // wrote; any thread may call it.
  void write(const CommandLogLine& line);
  // Commands logged (those folded into runs included).
  uint64_t lines() const;

  // The line's text without the time and thread fields (for tests).
  static std::string format(const CommandLogLine& line);
  // The process clock's reading in seconds (what the time and duration
  // fields are measured on).
  static double clockSeconds();

 private:
  int threadNumber(std::thread::id id);
  void endRun();  // with the mutex held

  mutable std::mutex mutex_;
  std::unique_ptr<std::ostream> owned_;
  std::ostream* stream_;
  uint64_t lines_ = 0;
  std::vector<std::thread::id> threads_;
  // The run the last line began: its key, and the commands folded into it.
  std::string runKey_;
  int runThread_ = 0;
  uint64_t runCount_ = 0;
  std::string runCommand_, runStatus_;
  double runSeconds_ = 0;
};

// The log of this process, or null when none was asked for.
CommandLog* activeCommandLog();

class ScopedCommandLog {
 public:
  explicit ScopedCommandLog(CommandLog* log);
  ~ScopedCommandLog();
  ScopedCommandLog(const ScopedCommandLog&) = delete;
  ScopedCommandLog& operator=(const ScopedCommandLog&) = delete;

 private:
  CommandLog* previous_;
};

}  // namespace tarvo
