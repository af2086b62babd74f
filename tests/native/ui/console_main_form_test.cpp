// The terminal front-end runs the application's main form: choices from the
// terminal, a busy form that offers nothing, end of input, and the rules
// without a terminal (close at once, or press the default button once with
// consent and close when it is enabled again).
#if defined(__linux__)
#include <gtest/gtest.h>

#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "console_fixture.h"
#include "os/virtual_clock.h"
#include "ui/application.h"
#include "ui/linux/console_toolkit.h"
#include "ui/message_dialog.h"
#include "ui/worker_thread.h"

namespace tarvo::ui {
namespace {

size_t count(const std::string& text, const std::string& part) {
  size_t n = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
  return n;
}

// A main window in small: a default button that starts some work, a second
// button that ends the program, a drop-down list, a status and a percent label.
struct MainForm {
  Form form{"TMain"};
  ComboBox& list = form.add<ComboBox>("cboDrives");
  Label& status = form.add<Label>("lblMsg");
  Label& percent = form.add<Label>("lblPercent");
  Button& go = form.add<Button>("cmdGo");
  Button& quit = form.add<Button>("cmdQuit");
  Timer& work = form.addTimer("tmrWork");
  int goClicks = 0, quitClicks = 0;
  std::vector<int> picked;
  std::vector<double> closedAt;

  MainForm() {
    form.setCaption("Main");
    // Placed as the program's main window places them: the list on top, the
    // status below, the percent at the bottom right.
    list.setBounds(8, 24, 374, 24);
    status.setBounds(16, 92, 50, 13);
    percent.setBounds(448, 112, 34, 13);
    list.setItems({"D: one", "E: two", "F: three"});
    list.setItemIndex(0);
    list.onChange = [this] {
      picked.push_back(list.itemIndex());
      status.setText("picked " + list.items()[size_t(list.itemIndex())]);
    };
    status.setText("Ready");
    percent.setText("0%");
    go.setText("&Go");
    go.setDefault(true);
    go.onClick = [this] { ++goClicks; };
    quit.setText("&Quit");
    quit.onClick = [this] {
      ++quitClicks;
      application().terminate();
    };
    form.onClose = [this] { closedAt.push_back(processClock().now()); };
    application().setMainForm(&form);
  }
  // Go starts a run: both buttons off, the percent label counts up every
  // 100 ms (each value twice) and after `ms` both buttons are on again.
  void goRunsFor(int ms) {
    go.onClick = [this, ms] {
      ++goClicks;
      go.setEnabled(false);
      quit.setEnabled(false);
      status.setText("Working");
      runFor(ms);
    };
  }
  void runFor(int ms) {
    auto ticks = std::make_shared<int>(0);
    work.setInterval(100);
    work.onTimer = [this, ticks, ms] {
      ++*ticks;
      percent.setText(std::to_string(*ticks / 2 * 20) + "%");
      if (*ticks * 100 >= ms) {
        work.stop();
        status.setText("Done");
        go.setEnabled(true);
        quit.setEnabled(true);
      }
    };
    work.start();
  }
};

class ConsoleMainFormTest : public ::testing::Test {
 protected:
  void SetUp() override {
    application().reset();
    clock->setDeadlockHandler([this](const std::string& m) {
      deadlock = m;
      application().terminate();
    });
  }
  void TearDown() override { application().reset(); }
  double ms() { return clock->seconds() * 1000.0 - 1000.0; }  // since the start of the test
  ScopedVirtualClock clock;
  Pipe out;
  std::string deadlock;
};

TEST_F(ConsoleMainFormTest, TerminalChoosesButtonsAndListEntries) {
  Pty pty;
  ConsoleToolkit tk({false, pty.slave, out.fd[1]});
  MainForm m;
  // Entry 3 of the list, a wrong entry, a wrong choice, Go, then close.
  pty.type("d3\nd4\n7\n1\n0\n");
  application().run();
  EXPECT_EQ(deadlock, "");
  EXPECT_EQ(m.picked, std::vector<int>{2});  // as a user's selection: the change handler ran once
  EXPECT_EQ(m.list.itemIndex(), 2);
  EXPECT_EQ(m.goClicks, 1);
  EXPECT_EQ(m.quitClicks, 0);
  EXPECT_EQ(m.closedAt.size(), 1u);
  std::string text = drain(out.fd[0]);
  // The screen in reading order, the list with its entry numbers; the buttons
  // are the prompt's choices.
  EXPECT_NE(text.find("[Main]\n  * d1) D: one\n    d2) E: two\n    d3) F: three\n  Ready\n  0%\n"
                      "Choose: 1) Go 2) Quit 0) close d N) entry N of the list\n> "),
            std::string::npos)
      << text;
  // The list with its new selection, then what its change handler wrote;
  // nothing else is printed again.
  EXPECT_NE(text.find("    d1) D: one\n    d2) E: two\n  * d3) F: three\n  picked F: three\nChoose:"), std::string::npos)
      << text;
  EXPECT_EQ(count(text, "0%"), 1u) << text;
  EXPECT_EQ(count(text, "? not a choice"), 2u) << text;
}

TEST_F(ConsoleMainFormTest, DisabledButtonKeepsItsNumberAndIsNotOffered) {
  Pty pty;
  ConsoleToolkit tk({false, pty.slave, out.fd[1]});
  MainForm m;
  m.go.setEnabled(false);
  // "1" and "g" named Go: they name nothing now (never Quit); "2" is Quit.
  pty.type("1\ng\n2\n");
  application().run();
  EXPECT_EQ(deadlock, "");
  EXPECT_EQ(m.goClicks, 0);
  EXPECT_EQ(m.quitClicks, 1);
  std::string text = drain(out.fd[0]);
  EXPECT_NE(text.find("Choose: 2) Quit 0) close d N) entry N of the list\n> "), std::string::npos) << text;
  EXPECT_EQ(count(text, "? not a choice"), 2u) << text;
}

TEST_F(ConsoleMainFormTest, TimersAndPostedWorkRunWhileThePromptWaits) {
  Pty pty;
  ConsoleToolkit tk({false, pty.slave, out.fd[1]});
  MainForm m;
  // Nobody types until a timer has fired 300 ms after the show and work it
  // posted has run: then the user chooses Quit.
  m.form.onShow = [&] {
    m.work.setInterval(300);
    m.work.onTimer = [&] {
      m.work.stop();
      m.status.setText("Tick");
      postToWindowThread([&] {
        m.status.setText("Posted");
        pty.type("2\n");
      });
    };
    m.work.start();
  };
  application().run();
  EXPECT_EQ(deadlock, "");
  EXPECT_EQ(m.quitClicks, 1);
  EXPECT_DOUBLE_EQ(ms(), 300.0);
  std::string text = drain(out.fd[0]);
  EXPECT_NE(text.find("> \n  Tick\n  Posted\n"), std::string::npos) << text;
  // The prompt the two lines pushed up is shown again.
  EXPECT_EQ(count(text, "Choose: 1) Go 2) Quit 0) close"), 2u) << text;
}

TEST_F(ConsoleMainFormTest, BusyFormOffersNothingAndPrintsEachChangeOnce) {
  Pty pty;
  ConsoleToolkit tk({false, pty.slave, out.fd[1]});
  MainForm m;
  m.goRunsFor(1000);
  // Typed ahead: Go, then Quit. Quit waits until the run has enabled it again.
  pty.type("1\n2\n");
  application().run();
  EXPECT_EQ(deadlock, "");
  EXPECT_EQ(m.goClicks, 1);
  EXPECT_EQ(m.quitClicks, 1);
  EXPECT_DOUBLE_EQ(ms(), 1000.0);
  std::string text = drain(out.fd[0]);
  // Each new text once; a repeated value prints nothing. What changed between
  // two waits is printed in reading order (the status row above the percent).
  const std::string lines = "  Working\n  20%\n  40%\n  60%\n  80%\n  Done\n  100%\n";
  EXPECT_NE(text.find(lines), std::string::npos) << text;
  EXPECT_EQ(count(text, "20%"), 1u) << text;
  // Asked before the run and after it, never while both buttons were off.
  EXPECT_EQ(count(text, "Choose:"), 2u) << text;
  EXPECT_LT(text.find("  100%\n"), text.rfind("Choose:")) << text;
}

TEST_F(ConsoleMainFormTest, EndOfInputClosesTheFormWhenItIsNotBusy) {
  struct Case {
    const char* name;
    std::string typed;
    double closedAtMs;
  };
  const Case cases[] = {
      {"idle", "", 0.0},
      {"during a run: closed once the run is over", "1\n", 500.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    application().reset();
    Pty pty;
    ConsoleToolkit tk({false, pty.slave, out.fd[1]});
    MainForm m;
    m.goRunsFor(500);
    const double start = ms();
    pty.type(c.typed);
    pty.typeEnd();
    application().run();
    EXPECT_EQ(deadlock, "");
    EXPECT_EQ(m.closedAt.size(), 1u);
    EXPECT_DOUBLE_EQ(ms() - start, c.closedAtMs);
    EXPECT_EQ(m.quitClicks, 0);
    EXPECT_EQ(count(drain(out.fd[0]), "-> close (end of input)\n"), 1u);
  }
}

TEST_F(ConsoleMainFormTest, WithoutTerminal) {
  struct Case {
    const char* name;
    bool consent;
    std::function<void(MainForm&)> setup;
    int goClicks;
    double closedAtMs;
    std::string shows;  // in the output
  };
  const Case cases[] = {
      {"no consent: closed at once", false, nullptr, 0, 0.0, "-> close (no terminal)\n"},
      {"no consent, busy when shown: closed once the run is over", false,
       [](MainForm& m) {
         m.form.onShow = [&m] {
           m.go.setEnabled(false);
           m.quit.setEnabled(false);
           m.runFor(400);
         };
       },
       0, 400.0, "  Buttons: 1) Go 2) Quit\n  20%\n  Done\n  40%\n-> close (no terminal)\n"},
      {"consent: Go pressed once; its question answered Yes; closed when Go is on again", true,
       [](MainForm& m) {
         m.go.onClick = [&m] {
           ++m.goClicks;
           if (messageDialog("Go on ?", DialogType::Confirmation, dbYes | dbNo) != mrYes) return;
           // Go goes off; posted work turns it on again after 700 ms.
           m.go.setEnabled(false);
           postToWindowThread([&m] {
             m.work.setInterval(700);
             m.work.onTimer = [&m] {
               m.work.stop();
               m.status.setText("Done");
               m.go.setEnabled(true);
             };
             m.work.start();
           });
         };
       },
       1, 700.0, "-> Go\n\n[Confirm]\n  Go on ?\n  (Yes)\n  (No)\n-> Yes\n  Done\n-> close (no terminal)\n"},
      {"consent, no button marked default: the one whose result is OK is pressed", true,
       [](MainForm& m) {
         m.go.setDefault(false);
         m.go.setModalResult(mrOk);
       },
       1, 0.0, "-> Go\n-> close (no terminal)\n"},
      {"consent, Go off: nothing to press, closed", true, [](MainForm& m) { m.go.setEnabled(false); }, 0, 0.0,
       "-> close (no terminal)\n"},
      {"consent, Go stays off and nothing is pending: closed", true,
       [](MainForm& m) {
         m.go.onClick = [&m] {
           ++m.goClicks;
           m.go.setEnabled(false);
         };
       },
       1, 0.0, "-> Go\n-> close (no terminal)\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    application().reset();
    Pipe in;
    ConsoleToolkit tk({c.consent, in.fd[0], out.fd[1]});
    ASSERT_FALSE(tk.interactive());
    MainForm m;
    if (c.setup) c.setup(m);
    const double start = ms();
    application().run();
    EXPECT_EQ(deadlock, "");
    EXPECT_EQ(m.goClicks, c.goClicks);
    EXPECT_EQ(m.closedAt.size(), 1u);
    EXPECT_DOUBLE_EQ(ms() - start, c.closedAtMs);
    std::string text = drain(out.fd[0]);
    EXPECT_NE(text.find(c.shows), std::string::npos) << text;
    EXPECT_EQ(count(text, "-> close"), 1u) << text;
  }
}

TEST_F(ConsoleMainFormTest, ConsentWithoutTerminalNamesTheDrive) {
  struct Case {
    const char* name;
    std::vector<bool> fits;  // per list entry
    int selected;            // preselected entry
    int drive;               // --drive (0: none)
    int goClicks;
    int selectedAtGo;
    std::string shows;
  };
  const Case cases[] = {
      {"one drive may be updated, preselected: taken", {true, false, false}, 0, 0, 1, 0, "-> Go\n"},
      {"two may be updated: --drive needed", {true, true, false}, 0, 0, 0, -1,
       "-> more than one listed drive may be updated: name one with --drive <entry>\n-> close (no terminal)\n"},
      {"none may be updated", {false, false, false}, 0, 0, 0, -1, "-> no listed drive may be updated\n"},
      {"--drive 2 of two that may be: selected, then Go", {true, true, false}, 0, 2, 1, 1, "-> Go\n"},
      {"--drive 3 may not be updated", {true, true, false}, 0, 3, 0, -1,
       "-> --drive 3: the drive of entry 3 may not be updated\n"},
      {"--drive 9: no such entry", {true, false, false}, 0, 9, 0, -1, "-> --drive 9: the list has no entry 9\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    application().reset();
    Pipe in;
    ConsoleOptions o{true, in.fd[0], out.fd[1], c.drive};
    ConsoleToolkit tk(o);
    tk.setEntryFits([&c](const ComboBox&, int e) { return c.fits[size_t(e)]; });
    MainForm m;
    m.list.setItemIndex(c.selected);
    int selectedAtGo = -1;
    m.go.onClick = [&] {
      ++m.goClicks;
      selectedAtGo = m.list.itemIndex();
    };
    application().run();
    EXPECT_EQ(deadlock, "");
    EXPECT_EQ(m.goClicks, c.goClicks);
    EXPECT_EQ(selectedAtGo, c.selectedAtGo);
    const std::string text = drain(out.fd[0]);
    EXPECT_NE(text.find(c.shows), std::string::npos) << text;
    // The list in full, each entry with its verdict.
    EXPECT_NE(text.find(std::string("d3) F: three  ") + (c.fits[2] ? "(may be updated)" : "(may not be updated)")),
              std::string::npos)
        << text;
  }
}

// Sends the process a signal as a user or the system would, and gives the
// console's watcher the moment it needs to hand it over (real time: the
// virtual clock stands still while this thread runs).
void sendSignal(int sig) {
  ASSERT_EQ(::kill(::getpid(), sig), 0);
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
}

// A flash on a worker thread for `ms` of process time.
class Flash : public WorkerThread {
 public:
  explicit Flash(int ms) : WorkerThread(true), ms_(ms) {}

 protected:
  void execute() override { processClock().sleepMs(ms_); }

 private:
  int ms_;
};

TEST_F(ConsoleMainFormTest, SignalsActAsTheCloseBoxButNeverEndAFlash) {
  struct Case {
    const char* name;
    int sig;
    bool duringFlash;
    double closedAtMs;
  };
  const Case cases[] = {
      {"Ctrl-C at the prompt: closed at once", SIGINT, false, 100.0},
      {"SIGHUP at the prompt", SIGHUP, false, 100.0},
      {"Ctrl-C twice during a flash: closed when it is over", SIGINT, true, 600.0},
      {"SIGTERM twice during a flash", SIGTERM, true, 600.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    application().reset();
    Pty pty;
    ConsoleToolkit tk({false, pty.slave, out.fd[1]});
    MainForm m;
    Flash* flash = nullptr;
    bool flashDone = false;
    // Go: both buttons off while a 600 ms flash runs; on again after it.
    m.go.onClick = [&] {
      ++m.goClicks;
      m.go.setEnabled(false);
      m.quit.setEnabled(false);
      flash = new Flash(600);
      flash->freeOnTerminate = true;
      flash->onTerminate = [&](WorkerThread&) {
        flashDone = true;
        m.go.setEnabled(true);
        m.quit.setEnabled(true);
      };
      flash->start();
    };
    if (c.duringFlash) pty.type("1\n");
    Timer& signals = m.form.addTimer("tmrSignals");
    int sent = 0;
    signals.setInterval(100);
    signals.onTimer = [&] {
      sendSignal(c.sig);
      if (++sent == (c.duringFlash ? 2 : 1)) signals.stop();
    };
    signals.start();
    const double start = double(processClock().now());
    application().run();
    EXPECT_EQ(deadlock, "");
    ASSERT_EQ(m.closedAt.size(), 1u);
    EXPECT_DOUBLE_EQ((m.closedAt[0] - start) * 1000.0 / double(processClock().frequency()), c.closedAtMs);
    EXPECT_EQ(flashDone, c.duringFlash);
    EXPECT_EQ(m.quitClicks, 0);
    const std::string text = drain(out.fd[0]);
    EXPECT_EQ(count(text, "-> close (interrupted)\n"), 1u) << text;
    EXPECT_EQ(count(text, "stopping now would leave the drive unusable"), c.duringFlash ? 1u : 0u) << text;
  }
  EXPECT_EQ(WorkerThread::liveCount(), 0);
}

TEST_F(ConsoleMainFormTest, RefusedCloseIsAskedAgainOnlyAfterTheFormWasBusy) {
  Pipe in;
  ConsoleToolkit tk({false, in.fd[0], out.fd[1]});
  MainForm m;
  int asked = 0;
  // The first close is refused and starts a run of 300 ms; the second is allowed.
  m.form.onCloseQuery = [&] {
    if (++asked > 1) return true;
    m.go.setEnabled(false);
    m.quit.setEnabled(false);
    m.runFor(300);
    return false;
  };
  application().run();
  EXPECT_EQ(deadlock, "");
  EXPECT_EQ(asked, 2);
  EXPECT_DOUBLE_EQ(ms(), 300.0);
  std::string text = drain(out.fd[0]);
  EXPECT_EQ(count(text, "-> the window stays open\n"), 1u) << text;
  EXPECT_EQ(count(text, "-> close (no terminal)\n"), 2u) << text;
}

}  // namespace
}  // namespace tarvo::ui
#endif
