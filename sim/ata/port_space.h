// The I/O port space of a simulated PC: ATA channels mapped at their base
// ports (+0..+7) and control ports (alternate status / device control), e.g.
// 1F0h/3F6h and 170h/376h. Unmapped ports read FFh and ignore writes.
#pragma once
#include <cstdint>
#include <vector>

#include "sim/ata/ata_channel.h"
#include "sim/ata/port_io.h"

namespace tarvo::sim {

class AtaPortSpace : public PortIo {
 public:
  void map(AtaChannel& channel, uint16_t base, uint16_t control);

  uint8_t inb(uint16_t port) override;
  void outb(uint16_t port, uint8_t value) override;
  uint16_t inw(uint16_t port) override;
  void outw(uint16_t port, uint16_t value) override;

  uint64_t accesses() const { return accesses_; }
  uint64_t unmappedAccesses() const { return unmapped_; }

 private:
  struct Mapping {
    AtaChannel* channel;
    uint16_t base;
    uint16_t control;
  };
  // The channel and register (0..7, AtaChannel::kControl) of a port, or null.
  AtaChannel* find(uint16_t port, int& reg);

  std::vector<Mapping> mappings_;
  uint64_t accesses_ = 0;
  uint64_t unmapped_ = 0;
};

}  // namespace tarvo::sim
