#include "os/text_compare.h"

#include <algorithm>
#include <cstdint>
#include <vector>

namespace tarvo {

namespace {

// Characters with a weight at the first level, in ascending order of that
// weight; a letter's upper case shares the weight of its lower case.
constexpr std::string_view kWeightOrder =
    " !\"#$%&()*,./:;?@[\\]^_`{|}~+<=>0123456789abcdefghijklmnopqrstuvwxyz";

struct Weights {
  std::vector<int> primary;   // one per weighted character
  std::vector<int> caseLevel; // one per weighted character: 0 lower / no case, 1 upper
  // Hyphen and apostrophe: (weighted characters before it, own weight).
  std::vector<std::pair<int, int>> special;
};

int primaryWeight(uint8_t c) {
  if (c >= 'A' && c <= 'Z') c = uint8_t(c - 'A' + 'a');
  const size_t at = kWeightOrder.find(char(c));
  if (at != std::string_view::npos) return int(at);
  return int(kWeightOrder.size()) + c;  // outside printable ASCII: after every letter
}

Weights weigh(std::string_view text) {
  Weights w;
  for (char ch : text) {
    const auto c = uint8_t(ch);
    if (c == '\'' || c == '-') {
      w.special.emplace_back(int(w.primary.size()), c == '\'' ? 0 : 1);
      continue;
    }
    w.primary.push_back(primaryWeight(c));
    w.caseLevel.push_back(c >= 'A' && c <= 'Z' ? 1 : 0);
  }
  // Trailing "no case" entries carry no information.
  while (!w.caseLevel.empty() && w.caseLevel.back() == 0) w.caseLevel.pop_back();
  return w;
}

template <typename T>
int compareSequences(const std::vector<T>& a, const std::vector<T>& b) {
  const size_t n = std::min(a.size(), b.size());
  for (size_t i = 0; i < n; ++i) {
    if (a[i] < b[i]) return -1;
    if (b[i] < a[i]) return 1;
  }
  if (a.size() != b.size()) return a.size() < b.size() ? -1 : 1;
  return 0;
}

}  // namespace

int compareWordSort(std::string_view a, std::string_view b) {
  const Weights wa = weigh(a);
  const Weights wb = weigh(b);
  if (int r = compareSequences(wa.primary, wb.primary)) return r;
  if (int r = compareSequences(wa.caseLevel, wb.caseLevel)) return r;
  // A hyphen after fewer weighted characters sorts later: compare the
  // negated counts.
  auto key = [](const Weights& w) {
    std::vector<std::pair<int, int>> k;
    for (const auto& [before, weight] : w.special) k.emplace_back(-before, weight);
    return k;
  };
  return compareSequences(key(wa), key(wb));
}

int compareOrdinal(std::string_view a, std::string_view b) {
  const size_t n = std::min(a.size(), b.size());
  for (size_t i = 0; i < n; ++i) {
    const auto x = uint8_t(a[i]);
    const auto y = uint8_t(b[i]);
    if (x != y) return x < y ? -1 : 1;
  }
  if (a.size() != b.size()) return a.size() < b.size() ? -1 : 1;
  return 0;
}

}  // namespace tarvo
