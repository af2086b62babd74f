#include "ports/port_command_log.h"

#include <array>
#include <cstdio>
#include <string>

#include "os/command_log.h"

namespace tarvo {

namespace {

std::string driveText(uint16_t port, uint8_t device) {
  char text[16];
  std::snprintf(text, sizeof text, "%03Xh/%d", unsigned(port), device == ata::kDevice1 ? 1 : 0);
  return text;
}

}  // namespace

double portLogClock() { return activeCommandLog() ? CommandLog::clockSeconds() : 0.0; }

void logPacketCommand(uint16_t port, uint8_t device, PacketDirection direction, uint32_t length,
                      const PacketResult& result) {
  CommandLog* log = activeCommandLog();
  if (!log) return;
  CommandLogLine line;
  line.path = "port";
  line.drive = driveText(port, device);
  line.command = hexBytes(result.command);
  line.kindLength = 4;  // the opcode and the byte after it
  line.direction = direction == PacketDirection::DataIn ? "in" : direction == PacketDirection::DataOut ? "out" : "none";
  line.length = direction == PacketDirection::NoData ? 0 : length;
  switch (result.outcome) {
    case PacketOutcome::Completed: line.outcome = LoggedOutcome::Good; break;
    case PacketOutcome::SenseRead:
      line.outcome = LoggedOutcome::Sense;
      line.sense = std::array<uint8_t, 3>{result.senseKey, result.asc, result.ascq};
      break;
    case PacketOutcome::Failed: line.outcome = result.timedOut ? LoggedOutcome::Timeout : LoggedOutcome::Failed; break;
  }
  line.seconds = result.elapsed;
  log->write(line);
}

void logEngineCommand(uint16_t port, uint8_t device, uint8_t command, bool ok, double startSeconds) {
  CommandLog* log = activeCommandLog();
  if (!log) return;
  CommandLogLine line;
  line.path = "port";
  line.drive = driveText(port, device);
  line.command = "ata:" + hexBytes(std::span<const uint8_t>(&command, 1));
  line.outcome = ok ? LoggedOutcome::Good : LoggedOutcome::Failed;
  line.seconds = CommandLog::clockSeconds() - startSeconds;
  log->write(line);
}

void logWindowTransaction(uint16_t port, uint8_t device, std::span<const uint8_t, 4> head, uint16_t send,
                          uint16_t receive, bool ok, double startSeconds) {
  CommandLog* log = activeCommandLog();
  if (!log) return;
  CommandLogLine line;
  line.path = "port";
  line.drive = driveText(port, device);
  // The opcode always; the address only when the transaction sends one.
  line.command = "spi:" + hexBytes(head.first(send >= 4 ? 4 : send > 0 ? 1 : 0));
  line.kindLength = 6;  // the SPI opcode
  line.direction = receive ? "in" : "out";
  line.length = receive ? receive : send;
  line.outcome = ok ? LoggedOutcome::Good : LoggedOutcome::Timeout;
  line.seconds = CommandLog::clockSeconds() - startSeconds;
  log->write(line);
}

}  // namespace tarvo
