// Code page conversion with MultiByteToWideChar and WideCharToMultiByte,
// strict in both directions (no replacement characters).
#include "package/codepage.h"

#include <windows.h>

#include <string>

namespace tarvo {

namespace {

std::optional<std::wstring> toWide(std::string_view in, unsigned codePage) {
  if (in.empty()) return std::wstring();
  const int n = MultiByteToWideChar(codePage, MB_ERR_INVALID_CHARS, in.data(), int(in.size()), nullptr, 0);
  if (n <= 0) return std::nullopt;
  std::wstring out(size_t(n), L'\0');
  MultiByteToWideChar(codePage, MB_ERR_INVALID_CHARS, in.data(), int(in.size()), out.data(), n);
  return out;
}

std::optional<std::string> fromWide(const std::wstring& in, unsigned codePage) {
  if (in.empty()) return std::string();
  // UTF-8 takes neither flag; the others report characters they had to replace.
  const bool utf8 = codePage == CP_UTF8;
  BOOL usedDefault = FALSE;
  const int n = WideCharToMultiByte(codePage, utf8 ? WC_ERR_INVALID_CHARS : WC_NO_BEST_FIT_CHARS, in.data(),
                                    int(in.size()), nullptr, 0, nullptr, utf8 ? nullptr : &usedDefault);
  if (n <= 0 || usedDefault) return std::nullopt;
  std::string out(size_t(n), '\0');
  WideCharToMultiByte(codePage, utf8 ? WC_ERR_INVALID_CHARS : WC_NO_BEST_FIT_CHARS, in.data(), int(in.size()),
                      out.data(), n, nullptr, utf8 ? nullptr : &usedDefault);
  return out;
}

}  // namespace

std::optional<std::string> utf8ToCodePage(std::string_view utf8, unsigned codePage) {
  const auto wide = toWide(utf8, CP_UTF8);
  if (!wide) return std::nullopt;
  return fromWide(*wide, codePage);
}

std::optional<std::string> codePageToUtf8(std::string_view text, unsigned codePage) {
  const auto wide = toWide(text, codePage);
  if (!wide) return std::nullopt;
  return fromWide(*wide, CP_UTF8);
}

}  // namespace tarvo
