// Picks the text of the package's language: 1 Traditional Chinese,
// 2 Japanese, anything else English.
#pragma once
#include <cstdint>

namespace tarvo::texts {

inline const char* pick(int32_t lang, const char* chinese, const char* japanese, const char* english) {
  if (lang == 1) return chinese;
  if (lang == 2) return japanese;
  return english;
}

}  // namespace tarvo::texts
