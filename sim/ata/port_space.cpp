#include "sim/ata/port_space.h"

namespace tarvo::sim {

void AtaPortSpace::map(AtaChannel& channel, uint16_t base, uint16_t control) {
  mappings_.push_back({&channel, base, control});
}

AtaChannel* AtaPortSpace::find(uint16_t port, int& reg) {
  ++accesses_;
  for (const Mapping& m : mappings_) {
    if (port >= m.base && port < m.base + 8) {
      reg = port - m.base;
      return m.channel;
    }
    if (port == m.control) {
      reg = AtaChannel::kControl;
      return m.channel;
    }
  }
  ++unmapped_;
  return nullptr;
}

uint8_t AtaPortSpace::inb(uint16_t port) {
  int reg = 0;
  AtaChannel* ch = find(port, reg);
  if (!ch) return 0xFF;
  return reg == AtaChannel::kControl ? ch->readAltStatus() : ch->read(reg);
}

void AtaPortSpace::outb(uint16_t port, uint8_t value) {
  int reg = 0;
  AtaChannel* ch = find(port, reg);
  if (!ch) return;
  if (reg == AtaChannel::kControl) ch->writeControl(value);
  else ch->write(reg, value);
}

uint16_t AtaPortSpace::inw(uint16_t port) {
  int reg = 0;
  AtaChannel* ch = find(port, reg);
  if (!ch) return 0xFFFF;
  if (reg == 0) return ch->readData();
  return reg == AtaChannel::kControl ? ch->readAltStatus() : ch->read(reg);
}

void AtaPortSpace::outw(uint16_t port, uint16_t value) {
  int reg = 0;
  AtaChannel* ch = find(port, reg);
  if (!ch) return;
  if (reg == 0) ch->writeData(value);
  else if (reg == AtaChannel::kControl) ch->writeControl(uint8_t(value));
  else ch->write(reg, uint8_t(value));
}

}  // namespace tarvo::sim
