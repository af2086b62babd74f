#include "ui/text_layout.h"

#include <algorithm>

namespace tarvo::ui {

namespace {
// A point is 1/72 inch; the forms are designed for the screen's 96 pixels per
// inch (Windows' "normal size" setting), as the toolkit converts them.
constexpr int kPointsPerInch = 72;
constexpr int kPixelsPerInch = 96;
}  // namespace

int Font::size() const {
  // Rounded to the nearest point.
  int px = pixelHeight();
  return (px * kPointsPerInch + kPixelsPerInch / 2) / kPixelsPerInch;
}

// A negative height asks for the character height without the internal leading.
void Font::setSize(int points) { height = -((points * kPixelsPerInch + kPointsPerInch / 2) / kPointsPerInch); }

std::u32string decodeUtf8(std::string_view s) {
  std::u32string out;
  size_t i = 0;
  while (i < s.size()) {
    unsigned char b = static_cast<unsigned char>(s[i]);
    int extra = 0;
    char32_t cp = 0;
    char32_t min = 0;
    if (b < 0x80) {
      out += char32_t(b);
      ++i;
      continue;
    } else if ((b & 0xE0) == 0xC0) {
      extra = 1; cp = b & 0x1F; min = 0x80;
    } else if ((b & 0xF0) == 0xE0) {
      extra = 2; cp = b & 0x0F; min = 0x800;
    } else if ((b & 0xF8) == 0xF0) {
      extra = 3; cp = b & 0x07; min = 0x10000;
    } else {
      out += char32_t(0xFFFD);
      ++i;
      continue;
    }
    if (i + size_t(extra) >= s.size()) {
      out += char32_t(0xFFFD);
      ++i;
      continue;
    }
    bool ok = true;
    for (int k = 1; k <= extra; ++k) {
      unsigned char c = static_cast<unsigned char>(s[i + k]);
      if ((c & 0xC0) != 0x80) { ok = false; break; }
      cp = (cp << 6) | (c & 0x3F);
    }
    if (!ok || cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
      out += char32_t(0xFFFD);
      ++i;
      continue;
    }
    out += cp;
    i += size_t(extra) + 1;
  }
  return out;
}

std::string encodeUtf8(std::u32string_view text) {
  std::string out;
  for (char32_t c : text) {
    if (c < 0x80) {
      out += char(c);
    } else if (c < 0x800) {
      out += char(0xC0 | (c >> 6));
      out += char(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
      out += char(0xE0 | (c >> 12));
      out += char(0x80 | ((c >> 6) & 0x3F));
      out += char(0x80 | (c & 0x3F));
    } else {
      out += char(0xF0 | (c >> 18));
      out += char(0x80 | ((c >> 12) & 0x3F));
      out += char(0x80 | ((c >> 6) & 0x3F));
      out += char(0x80 | (c & 0x3F));
    }
  }
  return out;
}

std::vector<std::string> splitLines(std::string_view text) {
  std::vector<std::string> lines(1);
  for (size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (c == '\r' || c == '\n') {
      if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
      lines.emplace_back();
    } else {
      lines.back() += c;
    }
  }
  return lines;
}

std::vector<std::string> wrapText(std::string_view text, int width,
                                  const std::function<int(std::string_view)>& measure) {
  std::vector<std::string> out;
  for (const std::string& line : splitLines(text)) {
    std::u32string cps = decodeUtf8(line);
    size_t start = 0;
    if (cps.empty()) {
      out.emplace_back();
      continue;
    }
    while (start < cps.size()) {
      // Longest prefix from start that fits.
      size_t end = start;
      size_t lastSpace = std::u32string::npos;
      while (end < cps.size()) {
        std::string piece = encodeUtf8(cps.substr(start, end - start + 1));
        if (measure(piece) > width && end > start) break;
        if (cps[end] == U' ') lastSpace = end;
        ++end;
      }
      if (end < cps.size() && lastSpace != std::u32string::npos && lastSpace > start) {
        out.push_back(encodeUtf8(cps.substr(start, lastSpace - start)));
        start = lastSpace + 1;
      } else {
        out.push_back(encodeUtf8(cps.substr(start, end - start)));
        start = end;
      }
    }
  }
  return out;
}

bool isWideCodePoint(char32_t c) {
  return (c >= 0x1100 && c <= 0x115F) || (c >= 0x2E80 && c <= 0x303E) ||
         (c >= 0x3000 && c <= 0x33FF) || (c >= 0x3400 && c <= 0x4DBF) ||
         (c >= 0x4E00 && c <= 0x9FFF) || (c >= 0xA000 && c <= 0xA4CF) ||
         (c >= 0xAC00 && c <= 0xD7A3) || (c >= 0xF900 && c <= 0xFAFF) ||
         (c >= 0xFE30 && c <= 0xFE4F) || (c >= 0xFF00 && c <= 0xFF60) ||
         (c >= 0xFFE0 && c <= 0xFFE6) || (c >= 0x20000 && c <= 0x3FFFD);
}

Size headlessMeasure(const Font& font, std::string_view text) {
  int h = std::max(1, font.pixelHeight());
  int narrow = (h + 1) / 2 + (font.bold ? 1 : 0);
  int wide = h;
  int lineHeight = h + h / 4;
  Size s;
  std::vector<std::string> lines = splitLines(text);
  for (const std::string& line : lines) {
    int w = 0;
    for (char32_t c : decodeUtf8(line)) w += isWideCodePoint(c) ? wide : narrow;
    s.width = std::max(s.width, w);
  }
  s.height = int(lines.size()) * lineHeight;
  return s;
}

}  // namespace tarvo::ui
