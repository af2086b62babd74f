// The toolkit's text-to-number conversion and the error it raises on a text
// that is not a number (the one exception that reaches the user: the entry
// point's exception display shows its message).
#pragma once
#include <cstdint>
#include <stdexcept>
#include <string>

namespace tarvo::ui {

class ConvertError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// A signed 32-bit decimal number: leading spaces, an optional sign, then
// digits only. Anything else, or a value outside 32 bits, raises
// ConvertError with "'<text>' is not a valid integer value".
int32_t strToInt(const std::string& text);

}  // namespace tarvo::ui
