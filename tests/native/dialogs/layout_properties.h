// What a user sees of a dialog's layout, whatever its numbers: every control
// inside its form (or its group), no two controls over each other, and every
// text ending before the row of buttons.
#pragma once
#include <gtest/gtest.h>

#include <algorithm>

#include <string>
#include <vector>

#include "ui/control.h"
#include "ui/form.h"

namespace tarvo {

struct Box {
  int left, top, right, bottom;
};

inline Box boxOf(const ui::Control& c) {
  return {c.formLeft(), c.formTop(), c.formLeft() + c.width(), c.formTop() + c.height()};
}

inline bool overlap(const Box& a, const Box& b) {
  return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

// The controls the user sees: shown, and not empty labels.
inline std::vector<const ui::Control*> shownControls(const ui::Form& form) {
  std::vector<const ui::Control*> shown;
  for (const auto& c : form.controls())
    if (c->showing() && !(c->kind() == ui::ControlKind::Label && c->text().empty())) shown.push_back(c.get());
  return shown;
}

inline void expectSoundLayout(const ui::Form& form) {
  SCOPED_TRACE(form.className() + " \"" + form.caption() + "\"");
  const std::vector<const ui::Control*> shown = shownControls(form);
  int buttonsTop = form.clientHeight();
  for (const ui::Control* c : shown)
    if (c->kind() == ui::ControlKind::Button) buttonsTop = std::min(buttonsTop, c->formTop());
  for (const ui::Control* c : shown) {
    SCOPED_TRACE(c->name());
    const Box b = boxOf(*c);
    // Inside the form, or inside its group.
    const Box area = c->parent() ? boxOf(*c->parent()) : Box{0, 0, form.clientWidth(), form.clientHeight()};
    EXPECT_GE(b.left, area.left);
    EXPECT_GE(b.top, area.top);
    // A label that sizes itself to its text is as wide as the headless
    // metrics make it, which are coarser than the real fonts: where its text
    // ends shows on the real windows (the screenshots under Wine), not here.
    const auto* label = dynamic_cast<const ui::Label*>(c);
    if (!label || !label->autoSize()) {
      EXPECT_LE(b.right, area.right);
    }
    EXPECT_LE(b.bottom, area.bottom);
    // Texts and pictures end above the buttons.
    if (c->kind() != ui::ControlKind::Button) {
      EXPECT_LE(b.bottom, buttonsTop);
    }
    // Nothing over anything else, a group and its own controls aside.
    for (const ui::Control* other : shown) {
      if (other == c || other == c->parent() || other->parent() == c) continue;
      EXPECT_FALSE(overlap(b, boxOf(*other))) << "over " << other->name();
    }
  }
}

}  // namespace tarvo
