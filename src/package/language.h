// The languages of the program's texts. The package's language option holds
// 1 for Traditional Chinese, 2 for Japanese and any other digit for English;
// that number is read here only, everything else works with `Language`.
#pragma once
#include <cstdint>

namespace tarvo {

enum class Language { Chinese, Japanese, English };

// The number of the language option (GlobalSettings.language) to its language.
constexpr Language languageOf(int32_t number) {
  constexpr int32_t kChineseOption = 1;
  constexpr int32_t kJapaneseOption = 2;
  if (number == kChineseOption) return Language::Chinese;
  if (number == kJapaneseOption) return Language::Japanese;
  return Language::English;
}

// One text in each language, written with named fields:
// pick(lang, {.chinese = "...", .japanese = "...", .english = "..."}).
template <typename Text>
struct InLanguages {
  Text chinese;
  Text japanese;
  Text english;
};

template <typename Text>
constexpr const Text& pick(Language language, const InLanguages<Text>& texts) {
  switch (language) {
    case Language::Chinese: return texts.chinese;
    case Language::Japanese: return texts.japanese;
    case Language::English: break;
  }
  return texts.english;
}

}  // namespace tarvo
