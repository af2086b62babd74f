// What every dialog test stands on: the virtual clock, the headless toolkit
// with its scripted user, and a main window that owns the dialogs.
#pragma once
#include <gtest/gtest.h>

#include <string>

#include "os/virtual_clock.h"
#include "ui/application.h"
#include "ui/form.h"
#include "ui/headless_toolkit.h"
#include "ui/message_dialog.h"

namespace tarvo {

class DialogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ui::application().reset();
    owner.setCaption("MERU Firmware Updater");
    owner.show();
  }
  void TearDown() override { ui::application().reset(); }
  // Milliseconds of virtual time since the test began (the clock starts at 1 s).
  double ms() { return clock->seconds() * 1000.0 - 1000.0; }

  // What the main window's auto-close does: after 2000 ms, a close message to
  // the top-level window carrying `caption`.
  void closeAfter2000ms(const std::string& caption) {
    ui::Timer& t = owner.addTimer("tmrCloseMsg");
    t.setInterval(2000);
    t.onTimer = [this, &t, caption] {
      t.stop();
      closedByTimer = ui::closeWindowWithCaption(caption);
    };
    t.start();
  }

  ScopedVirtualClock clock;
  ui::HeadlessToolkit tk;
  ui::Form owner{"TTarvoMain"};
  bool closedByTimer = false;
};

// The Japanese font change: "MS Gothic", regular, character set 128, `points`.
inline void expectJapaneseFont(const ui::Control& c, int points) {
  SCOPED_TRACE(c.name());
  ui::Font f = c.font();
  EXPECT_EQ(f.name, "MS Gothic");
  EXPECT_EQ(f.charset, ui::kShiftJisCharset);
  EXPECT_FALSE(f.bold);
  EXPECT_FALSE(f.underline);
  EXPECT_EQ(f.size(), points);
}

// A design font left as it was: face, size, boldness, no character set change.
inline void expectDesignFont(const ui::Control& c, const char* face, int points, bool bold) {
  SCOPED_TRACE(c.name());
  ui::Font f = c.font();
  EXPECT_EQ(f.name, face);
  EXPECT_EQ(f.size(), points);
  EXPECT_EQ(f.bold, bold);
  EXPECT_EQ(f.charset, ui::kDefaultCharset);
}

}  // namespace tarvo
