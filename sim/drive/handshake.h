// The drive's side of the post-flash handshake. The drive hands out a
// challenge (DF 89: six big-endian 16-bit words at bytes 0..11) and a page
// (DF 00 0A 00: 128 bytes). Page bytes 32 and 33, each XOR-ed with a mask,
// give four 2-bit operation selectors (high then low nibble of byte 32, then of
// byte 33). Folding the words with them, w[i+1] = w[i] op w[i+1] for i = 0..3
// (add, subtract, multiply, divide; 16-bit; a zero word or result counts as 1),
// gives the answer, whose high and low bytes are XOR-ed with the third and
// fourth mask. The host writes the answer at bytes 34 and 35 of a page write
// (DF 00 0A 01).
#pragma once
#include <array>
#include <cstdint>

namespace tarvo::sim {

// The two answer bytes (high at [0], low at [1]) the drive expects.
std::array<uint8_t, 2> expectedHandshakeAnswer(const uint8_t challenge[12], uint8_t page32,
                                               uint8_t page33, const std::array<uint8_t, 4>& masks);

}  // namespace tarvo::sim
