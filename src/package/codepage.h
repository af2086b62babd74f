// Conversion of the package's 8-bit texts (code page 950, 932 or 1252) to
// and from UTF-8. The builder converts its UTF-8 input into the package's
// code page; front-ends convert package texts to UTF-8 for display.
#pragma once
#include <optional>
#include <string>
#include <string_view>

namespace tarvo {

// UTF-8 to the code page; nothing when the input is not valid UTF-8 or holds
// a character the code page does not have.
std::optional<std::string> utf8ToCodePage(std::string_view utf8, unsigned codePage);

// Code page text to UTF-8; nothing when the bytes are not a valid text of
// that code page (a cut double-byte character, an unassigned byte).
std::optional<std::string> codePageToUtf8(std::string_view text, unsigned codePage);

}  // namespace tarvo
