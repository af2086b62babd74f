#include "ui/conversion.h"

namespace tarvo::ui {

int32_t strToInt(const std::string& text) {
  size_t i = text.find_first_not_of(' ');
  bool negative = false;
  if (i != std::string::npos && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  const size_t first = i;
  int64_t value = 0;
  for (; i != std::string::npos && i < text.size(); ++i) {
    const char c = text[i];
    if (c < '0' || c > '9') break;
    value = value * 10 + (c - '0');
    if (value > int64_t(INT32_MAX) + 1) break;  // too large whatever follows
  }
  const bool digitsOnly = i != std::string::npos && i == text.size() && i > first;
  const int64_t signedValue = negative ? -value : value;
  if (!digitsOnly || signedValue < INT32_MIN || signedValue > INT32_MAX)
    throw ConvertError("'" + text + "' is not a valid integer value");
  return int32_t(signedValue);
}

}  // namespace tarvo::ui
