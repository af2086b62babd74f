// The caller's answer byte of a question dialog: the caller presets it and
// hands its address over; the consenting button writes 1, the refusing one 0.
// A dialog closed any other way, or given no byte, writes nothing.
#pragma once
#include <cstdint>

namespace tarvo {

// The two values a question's buttons write (the callers test the byte for 1).
inline constexpr uint8_t kAnswerConsent = 1;
inline constexpr uint8_t kAnswerRefuse = 0;

class AnswerByte {
 public:
  void set(uint8_t* byte) { byte_ = byte; }
  void write(uint8_t value) const {
    if (byte_) *byte_ = value;
  }

 private:
  uint8_t* byte_ = nullptr;
};

}  // namespace tarvo
