// Picks the text of the package's language from its three translations.
#pragma once
#include <cstdint>

#include "package/language.h"

namespace tarvo::texts {

using Texts = InLanguages<const char*>;

inline const char* pick(int32_t lang, const Texts& texts) { return tarvo::pick(languageOf(lang), texts); }

}  // namespace tarvo::texts
