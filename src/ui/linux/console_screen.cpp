#include "ui/linux/console_screen.h"

#include <algorithm>

namespace tarvo::ui {

namespace {

std::string trimmed(const std::string& s) {
  const size_t a = s.find_first_not_of(" \t");
  if (a == std::string::npos) return {};
  const size_t b = s.find_last_not_of(" \t");
  return s.substr(a, b - a + 1);
}

// Controls whose text the screen shows.
bool onScreen(const Control& c) {
  switch (c.kind()) {
    case ControlKind::Label:
    case ControlKind::Memo:
    case ControlKind::ComboBox:
    case ControlKind::ProgressBar: return c.showing();
    default: return false;
  }
}

// Two controls share a row when their vertical middles are closer than half
// the taller one's height (labels of one line differ by a pixel or two).
bool sameRow(const Control& a, const Control& b) {
  const int ma = 2 * a.formTop() + a.height(), mb = 2 * b.formTop() + b.height();
  return std::abs(ma - mb) < std::max(a.height(), b.height());
}

}  // namespace

std::string listLines(const ComboBox& list, const EntryNote& note) {
  std::string text;
  for (size_t i = 0; i < list.items().size(); ++i) {
    text += int(i) == list.itemIndex() ? "  * d" : "    d";
    text += std::to_string(i + 1);
    text += ") ";
    text += list.items()[i];
    if (const std::string n = note ? note(list, int(i)) : std::string(); !n.empty()) {
      text += "  ";
      text += n;
    }
    text += "\n";
  }
  return text;
}

std::string statusStem(const std::string& status) {
  const size_t end = status.find_last_not_of(". ");
  return end == std::string::npos ? std::string() : status.substr(0, end + 1);
}

std::string progressLine(const ProgressState& p, int barWidth) {
  const int filled = std::clamp(p.percent, 0, 100) * barWidth / 100;
  std::string pct = std::to_string(p.percent);
  pct.insert(0, pct.size() < 3 ? 3 - pct.size() : 0, ' ');
  std::string line = trimmed(p.status);
  if (!line.empty()) line += " ";
  return line + "[" + std::string(size_t(filled), '#') + std::string(size_t(barWidth - filled), '-') + "] " + pct +
         " %";
}

Screen readScreen(const Form& form, const EntryNote& note) {
  std::vector<const Control*> shown;
  for (const auto& c : form.controls())
    if (onScreen(*c)) shown.push_back(c.get());
  std::stable_sort(shown.begin(), shown.end(), [](const Control* a, const Control* b) {
    return a->formTop() != b->formTop() ? a->formTop() < b->formTop() : a->formLeft() < b->formLeft();
  });
  std::vector<std::vector<const Control*>> rows;
  for (const Control* c : shown) {
    if (!rows.empty() && sameRow(*rows.back().front(), *c))
      rows.back().push_back(c);
    else
      rows.push_back({c});
  }
  for (auto& row : rows)
    std::stable_sort(row.begin(), row.end(), [](const Control* a, const Control* b) {
      return a->formLeft() < b->formLeft();
    });

  Screen screen;
  size_t barRow = rows.size();
  for (size_t r = 0; r < rows.size(); ++r)
    for (const Control* c : rows[r])
      if (c->kind() == ControlKind::ProgressBar && barRow == rows.size()) barRow = r;
  if (barRow < rows.size()) {
    screen.progress.present = true;
    for (const Control* c : rows[barRow])
      if (c->kind() == ControlKind::ProgressBar) {
        const auto* bar = static_cast<const ProgressBar*>(c);
        const int range = bar->max() - bar->min();
        screen.progress.percent = range > 0 ? (bar->position() - bar->min()) * 100 / range : 0;
        break;
      }
  }
  // The status line: the row of labels just above the bar.
  const size_t statusRow =
      barRow < rows.size() && barRow > 0 &&
              std::all_of(rows[barRow - 1].begin(), rows[barRow - 1].end(),
                          [](const Control* c) { return c->kind() == ControlKind::Label; })
          ? barRow - 1
          : rows.size();

  bool progressPlaced = false;
  for (size_t r = 0; r < rows.size(); ++r) {
    // A list in the bar's or the status's row keeps its own lines.
    if (r == barRow || r == statusRow)
      for (const Control* c : rows[r])
        if (c->kind() == ControlKind::ComboBox)
          screen.lines.push_back({ScreenLine::Kind::List, c, listLines(static_cast<const ComboBox&>(*c), note)});
    if (r == barRow || r == statusRow) {
      if (r == statusRow) {
        for (const Control* c : rows[r]) {
          if (c->kind() != ControlKind::Label) continue;
          const std::string t = trimmed(c->text());
          if (t.empty()) continue;
          if (!screen.progress.status.empty()) screen.progress.status += " ";
          screen.progress.status += t;
        }
      }
      if (!progressPlaced) {
        screen.lines.push_back({ScreenLine::Kind::Progress, rows[r].front(), {}});
        progressPlaced = true;
      }
      continue;
    }
    std::string text;
    for (const Control* c : rows[r]) {
      if (c->kind() == ControlKind::ComboBox) {
        if (!text.empty()) screen.lines.push_back({ScreenLine::Kind::Text, rows[r].front(), text});
        text.clear();
        screen.lines.push_back({ScreenLine::Kind::List, c, listLines(static_cast<const ComboBox&>(*c), note)});
        continue;
      }
      const std::string t = trimmed(c->text());
      if (t.empty()) continue;
      if (!text.empty()) text += " ";
      text += t;
    }
    if (!text.empty() || rows[r].front()->kind() != ControlKind::ComboBox)
      screen.lines.push_back({ScreenLine::Kind::Text, rows[r].front(), text});
  }
  return screen;
}

}  // namespace tarvo::ui
