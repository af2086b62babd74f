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

CommandLog::CommandLog(std::ostream& stream) : stream_(&stream), start_(clockSeconds()) {
  const std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
  char date[32] = "";
  if (const std::tm* utc = std::gmtime(&now)) std::strftime(date, sizeof date, "%Y-%m-%d %H:%M:%S UTC", utc);
  *stream_ << "# tarvo command log, started " << date
           << "\n# seconds thread path drive command direction length outcome status sense duration\n";
  stream_->flush();
}

CommandLog::~CommandLog() {
  if (gActive.load() == this) gActive.store(nullptr);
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
  text += line.sense ? hexByte((*line.sense)[0]) + "/" + hexByte((*line.sense)[1]) + "/" + hexByte((*line.sense)[2])
                     : "-";
  text += " " + fixed(line.seconds, 6);
  return text;
}

void CommandLog::write(const CommandLogLine& line) {
  const std::string body = format(line);
  const double at = clockSeconds();
  std::lock_guard lock(mutex_);
  *stream_ << fixed(at - start_, 6) << " T" << threadNumber(std::this_thread::get_id()) << " " << body << "\n";
  stream_->flush();
  ++lines_;
}

uint64_t CommandLog::lines() const {
  std::lock_guard lock(mutex_);
  return lines_;
}

CommandLog* activeCommandLog() { return gActive.load(); }

ScopedCommandLog::ScopedCommandLog(CommandLog* log) : previous_(gActive.exchange(log)) {}
ScopedCommandLog::~ScopedCommandLog() { gActive.store(previous_); }

}  // namespace tarvo
