// A form as the terminal shows it: its controls in reading order (rows from
// the top, each row from the left), the labels of a row joined into one line,
// a drop-down list as its numbered entries with the selection marked, and the
// progress bar with the status line above it and the label beside it as one
// progress line. Buttons are not part of it: they are offered as choices.
#pragma once
#include <functional>
#include <string>
#include <vector>

#include "ui/form.h"

namespace tarvo::ui {

// A note shown after a list entry (its verdict), by entry index; empty: none.
using EntryNote = std::function<std::string(const ComboBox&, int)>;

struct ScreenLine {
  enum class Kind { Text, List, Progress } kind = Kind::Text;
  const Control* key = nullptr;  // the row's first control: the same row in later readings
  std::string text;              // Text: the joined labels; List: its entry lines, each ending in '\n'
};

struct ProgressState {
  bool present = false;  // the form has a visible progress bar
  std::string status;    // the status line above the bar
  int percent = 0;       // the bar's position in its range
};

struct Screen {
  std::vector<ScreenLine> lines;  // Progress lines carry no text: see progress
  ProgressState progress;
};

Screen readScreen(const Form& form, const EntryNote& note = {});

// The list's entries, one line each: "  * d1) text" for the selected one,
// "    d2) text" for the others.
std::string listLines(const ComboBox& list, const EntryNote& note = {});

// "Programming .... [#########-----------]  45 %", `barWidth` cells wide.
std::string progressLine(const ProgressState& progress, int barWidth = 20);

// The status text without the trailing dots and spaces a busy status grows.
std::string statusStem(const std::string& status);

}  // namespace tarvo::ui
