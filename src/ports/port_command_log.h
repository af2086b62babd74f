// The direct port path's lines in the command log: one per packet command,
// per engine command written to a drive's command register (device reset,
// flash-mode entry and exit) and per flash-window transaction, never one per
// register access. Each call does nothing unless a log is active.
#pragma once
#include <cstdint>
#include <span>

#include "ports/ata_engine.h"

namespace tarvo {

// The process clock in seconds when a log is active, else 0 (no clock read).
double portLogClock();

void logPacketCommand(uint16_t port, uint8_t device, PacketDirection direction, uint32_t length,
                      const PacketResult& result);
// `command` is the byte written to the command register.
void logEngineCommand(uint16_t port, uint8_t device, uint8_t command, bool ok, double startSeconds);
// `head`: window bytes 0..3 (the SPI opcode and address), sent before the
// data; `send` and `receive` the transaction's byte counts.
void logWindowTransaction(uint16_t port, uint8_t device, std::span<const uint8_t, 4> head, uint16_t send,
                          uint16_t receive, bool ok, double startSeconds);

}  // namespace tarvo
