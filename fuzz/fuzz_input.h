// The fuzzer's bytes read in order by a target's fakes; once used up every
// read gives the fallback the target chose (a quiet device, not a new fault).
#pragma once
#include <cstddef>
#include <cstdint>

namespace tarvo::fuzz {

struct Input {
  const uint8_t* p;
  size_t n;
  bool empty() const { return n == 0; }
  uint8_t next(uint8_t fallback = 0) {
    if (n == 0) return fallback;
    --n;
    return *p++;
  }
  uint16_t next16() { return uint16_t(next() | next() << 8); }
  uint32_t next32() { return uint32_t(next16()) | uint32_t(next16()) << 16; }
};

// Ends the run as a crash: a property the target checks did not hold.
[[noreturn]] inline void fail() { __builtin_trap(); }

}  // namespace tarvo::fuzz
