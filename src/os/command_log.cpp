#include "os/command_log.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>

#include "os/clock.h"

namespace tarvo {

namespace {

std::atomic<CommandLog*> gActive{nullptr};

std::string fixed(double value, int decimals) {
  char text[32];
  std::snprintf(text, sizeof text, "%.*f", decimals, value);
  return text;
}

std::string hexByte(uint8_t b) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  return {kDigits[b >> 4], kDigits[b & 15]};
}

std::string senseText(const CommandLogLine& line) {
  if (!line.sense) return "-";
  const auto& s = *line.sense;
  return hexByte(s[0]) + "/" + hexByte(s[1]) + "/" + hexByte(s[2]);
}

}  // namespace

std::string_view outcomeName(LoggedOutcome outcome) {
  switch (outcome) {
    case LoggedOutcome::Good: return "good";
    case LoggedOutcome::Status: return "status";
    case LoggedOutcome::Sense: return "sense";
    case LoggedOutcome::Timeout: return "timeout";
    case LoggedOutcome::Transport: return "transport";
    case LoggedOutcome::OsError: return "os-error";
    case LoggedOutcome::Failed: return "failed";
  }
  return "failed";
}

std::string hexBytes(std::span<const uint8_t> bytes, std::span<const bool> masked) {
  std::string text;
  text.reserve(bytes.size() * 2);
  for (size_t i = 0; i < bytes.size(); ++i) text += i < masked.size() && masked[i] ? "xx" : hexByte(bytes[i]);
  return text;
}

std::unique_ptr<CommandLog> CommandLog::create(const std::string& file, std::string& error) {
  const std::filesystem::path path(std::u8string(file.begin(), file.end()));
  auto stream = std::make_unique<std::ofstream>(path, std::ios::out | std::ios::trunc);
  if (file.empty() || !*stream) {
    const int code = errno;
    error = "The command log file \"" + file + "\" cannot be created" +
            (file.empty() ? std::string(": no file name was given.")
                          : code ? ": " + std::string(std::strerror(code)) + "." : ".");
    return nullptr;
  }
  auto log = std::make_unique<CommandLog>(*stream);
  log->owned_ = std::move(stream);
  return log;
}

CommandLog::CommandLog(std::ostream& stream) : stream_(&stream) {
  const std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
  char date[32] = "";
  if (const std::tm* utc = std::gmtime(&now)) std::strftime(date, sizeof date, "%Y-%m-%d %H:%M:%S UTC", utc);
  *stream_ << "# tarvo command log, started " << date
           << "\n# seconds thread path drive command direction length outcome status sense duration"
              "\n# seconds thread repeated count last command status duration\n";
  stream_->flush();
}

CommandLog::~CommandLog() {
  if (gActive.load() == this) gActive.store(nullptr);
  std::lock_guard lock(mutex_);
  endRun();
  stream_->flush();
}

double CommandLog::clockSeconds() {
  Clock& clock = processClock();
  return double(clock.now()) / double(clock.frequency());
}

int CommandLog::threadNumber(std::thread::id id) {
  const auto it = std::find(threads_.begin(), threads_.end(), id);
  if (it != threads_.end()) return int(it - threads_.begin()) + 1;
  threads_.push_back(id);
  return int(threads_.size());
}

std::string CommandLog::format(const CommandLogLine& line) {
  std::string text = std::string(line.path) + " " + (line.drive.empty() ? "-" : line.drive) + " " +
                     (line.command.empty() ? "-" : line.command) + " " + std::string(line.direction) + " " +
                     std::to_string(line.length) + " " + std::string(outcomeName(line.outcome)) + " ";
  text += line.status ? hexByte(*line.status) : "-";
  text += " ";
  text += senseText(line);
  text += ' ';
  text += fixed(line.seconds, 6);
  return text;
}

void CommandLog::write(const CommandLogLine& line) {
  const std::string body = format(line);
  const double at = clockSeconds();
  const std::string kind = line.kindLength ? line.command.substr(0, line.kindLength) : line.command;
  // Everything but the parameters, the status and the duration.
  const std::string key = std::string(line.path) + " " + line.drive + " " + kind + " " +
                          std::string(line.direction) + " " + std::to_string(line.length) + " " +
                          std::string(outcomeName(line.outcome)) + " " +
                          senseText(line);
  std::lock_guard lock(mutex_);
  ++lines_;
  const int thread = threadNumber(std::this_thread::get_id());
  if (key == runKey_ && thread == runThread_) {
    ++runCount_;
    runCommand_ = line.command.empty() ? "-" : line.command;
    runStatus_ = line.status ? hexByte(*line.status) : "-";
    runSeconds_ += line.seconds;
    return;
  }
  endRun();
  *stream_ << fixed(at, 6) << " T" << thread << " " << body << "\n";
  stream_->flush();
  runKey_ = key;
  runThread_ = thread;
}

void CommandLog::endRun() {
  if (runCount_ > 0) {
    *stream_ << fixed(clockSeconds(), 6) << " T" << runThread_ << " repeated " << runCount_ << " last "
             << runCommand_ << " " << runStatus_ << " " << fixed(runSeconds_, 6) << "\n";
    stream_->flush();
  }
  runCount_ = 0;
  runSeconds_ = 0;
}

uint64_t CommandLog::lines() const {
  std::lock_guard lock(mutex_);
  return lines_;
}

CommandLog* activeCommandLog() { return gActive.load(); }

ScopedCommandLog::ScopedCommandLog(CommandLog* log) : previous_(gActive.exchange(log)) {}
ScopedCommandLog::~ScopedCommandLog() { gActive.store(previous_); }

}  // namespace tarvo
