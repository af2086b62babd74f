// A minimal host for the drive tests: sends CDBs and keeps the reply.
#pragma once
#include <gtest/gtest.h>

#include <initializer_list>
#include <vector>

#include "os/virtual_clock.h"
#include "sim/drive/optical_drive.h"

namespace tarvo::sim::testing {

struct Sense {
  uint8_t key, asc, ascq;
  bool operator==(const Sense&) const = default;
};

inline Sense senseOf(const ScsiReply& r) { return {r.senseKey(), r.asc(), r.ascq()}; }

inline void PrintTo(const Sense& s, std::ostream* os) {
  *os << std::hex << int(s.key) << "/" << int(s.asc) << "/" << int(s.ascq);
}

class DriveHost {
 public:
  explicit DriveHost(OpticalDrive& drive) : data(0x20000, 0), drive_(drive) {}

  ScsiReply send(std::initializer_list<uint8_t> bytes, DataDirection dir = DataDirection::None,
                 uint32_t length = 0) {
    uint8_t cdb[12] = {};
    size_t i = 0;
    for (uint8_t b : bytes) cdb[i++] = b;
    return drive_.execute(cdb, dir, data.data(), length);
  }
  ScsiReply sendCdb(const uint8_t cdb[12], DataDirection dir = DataDirection::None, uint32_t length = 0) {
    return drive_.execute(cdb, dir, data.data(), length);
  }
  Sense tur() { return senseOf(send({0x00})); }
  // WRITE BUFFER mode 05h buffer 01h from `data`.
  ScsiReply writeBuffer(uint32_t offset, uint32_t length, uint8_t control, uint8_t bank = 0) {
    uint8_t cdb[12] = {0x3B, 0x05, 0x01};
    cdb[3] = uint8_t(offset >> 16), cdb[4] = uint8_t(offset >> 8), cdb[5] = uint8_t(offset);
    cdb[6] = uint8_t(length >> 16), cdb[7] = uint8_t(length >> 8), cdb[8] = uint8_t(length);
    cdb[9] = control;
    cdb[10] = bank;
    return drive_.execute(cdb, length ? DataDirection::Out : DataDirection::None, data.data(), length);
  }
  ScsiReply readBuffer(uint32_t offset, uint32_t length) {
    uint8_t cdb[12] = {0x3C, 0x01, 0x01};
    cdb[3] = uint8_t(offset >> 16), cdb[4] = uint8_t(offset >> 8), cdb[5] = uint8_t(offset);
    cdb[6] = uint8_t(length >> 16), cdb[7] = uint8_t(length >> 8), cdb[8] = uint8_t(length);
    return drive_.execute(cdb, DataDirection::In, data.data(), length);
  }

  std::vector<uint8_t> data;

 private:
  OpticalDrive& drive_;
};

constexpr Sense kGood{0, 0, 0};

}  // namespace tarvo::sim::testing
