// The calling interface of the port-access library (ntport.dll): five exports
// found by their undecorated names and called with the stdcall convention on
// 32-bit Windows. The test library that stands in for it under Wine is built
// against the same declarations.
#pragma once
#include <cstdint>

#if defined(_WIN32) && defined(__i386__)
#define TARVO_PORTLIB_CALL __attribute__((stdcall))
#else
#define TARVO_PORTLIB_CALL
#endif

namespace tarvo::portlib {

// Reads one byte from the I/O port.
using InportFn = uint8_t(TARVO_PORTLIB_CALL*)(uint32_t port);
// Writes the low byte of `value` to the I/O port.
using OutportFn = void(TARVO_PORTLIB_CALL*)(uint32_t port, uint32_t value);
// Reads one 16-bit word from the I/O port.
using InportWFn = uint16_t(TARVO_PORTLIB_CALL*)(uint32_t port);
// Writes the low 16 bits of `value` to the I/O port as one word.
using OutportWFn = void(TARVO_PORTLIB_CALL*)(uint32_t port, uint32_t value);
// 0 when the library and its driver work; the buffer (at least
// kStateTextSize characters) receives a description.
using GetLastStateFn = uint32_t(TARVO_PORTLIB_CALL*)(char* text);

inline constexpr const char* kInport = "Inport";
inline constexpr const char* kOutport = "Outport";
inline constexpr const char* kInportW = "InportW";
inline constexpr const char* kOutportW = "OutportW";
inline constexpr const char* kGetLastState = "GetLastState";
inline constexpr int kStateTextSize = 256;

}  // namespace tarvo::portlib
