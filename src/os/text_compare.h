// Text comparisons used by the fit rules of the package.
//
// compareText is the system's locale-aware, case-sensitive comparison: on
// Windows CompareStringA with the user's default locale and no flags; on other
// systems compareWordSort, which reproduces that ordering for printable ASCII.
// compareOrdinal compares unsigned bytes, a prefix sorting first.
// Each returns a negative value, 0 or a positive value.
#pragma once
#include <string_view>

namespace tarvo {

int compareText(std::string_view a, std::string_view b);

int compareOrdinal(std::string_view a, std::string_view b);

// Windows' "word sort" over printable ASCII, level by level over the whole
// text: first the character weights (punctuation, then the symbols + < = >,
// then digits, then letters in alphabetical order without regard to case),
// then the case of each character (lower case before upper case), and last
// the hyphen and the apostrophe, which carry no weight at the first levels:
// each counts there with the number of weighted characters before it (an
// earlier one sorts later) and then its own weight (apostrophe before
// hyphen). Bytes outside printable ASCII sort after 'Z' in byte order.
int compareWordSort(std::string_view a, std::string_view b);

}  // namespace tarvo
