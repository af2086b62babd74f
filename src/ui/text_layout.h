// Text helpers of the toolkit: UTF-8 decoding, line splitting, word wrapping,
// and the deterministic text metrics of the headless back end.
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "ui/types.h"

namespace tarvo::ui {

// Decodes UTF-8; a malformed byte becomes U+FFFD and decoding goes on at the
// next byte, so any byte string decodes without reading past its end.
std::u32string decodeUtf8(std::string_view text);
std::string encodeUtf8(std::u32string_view text);

// Splits at "\r\n", "\r" or "\n" (a text without breaks is one line; an empty
// text is one empty line).
std::vector<std::string> splitLines(std::string_view text);

// Breaks each line into lines no wider than `width` (by `measure`), at spaces
// where possible, else between characters. A word wider than `width` stands
// alone on its lines.
std::vector<std::string> wrapText(std::string_view text, int width,
                                  const std::function<int(std::string_view)>& measure);

// Whether a code point is shown double width (CJK ideographs, kana, Hangul,
// full-width forms and the ideographic space).
bool isWideCodePoint(char32_t c);

// Headless metrics, the same on every machine: a font of character height h
// pixels (Font::pixelHeight) gives each narrow character (h + 1) / 2 pixels,
// one more when bold, and each wide character h pixels; a line is h + h / 4
// pixels high (Tahoma -11: 13, Arial -11 also 13). A text's size is its widest
// line by its number of lines.
Size headlessMeasure(const Font& font, std::string_view text);

}  // namespace tarvo::ui
