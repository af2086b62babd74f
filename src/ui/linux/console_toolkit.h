// The terminal front-end: the headless toolkit whose user is the person at the
// terminal. Shown forms are printed as text; each modal form, message dialog
// and message box prints its question with its buttons as numbered choices and
// reads the answer from the terminal. Without a terminal on the input it never
// assumes consent: it gives the refusing answer (Cancel, else No, else closes
// the form) unless the consent option was given, which presses the default
// button (Yes or OK). A form with a single button is a notice: that button is
// the answer. While a prompt waits, timers keep running: a self-closing box
// (its closing timer on the process clock) ends the prompt as closing the
// window would.
//
// The application's main form (non-modal; or while it is hidden, the shown
// non-modal form it owns, such as the wizard) is run from the terminal too: while
// the message loop is idle and no modal form is up, its enabled, visible
// buttons are offered as numbered choices (a disabled one keeps its number and
// is left out); when its drop-down list has more than one entry, "d N" picks
// entry N as a user's selection would. A form whose buttons are all disabled
// is busy (an update running): nothing is offered and nothing closes it until
// a button is enabled again.
// A shown form is printed as its screen (console_screen.h): reading order,
// the labels of a row on one line, the list with its entry numbers. Later
// changes of the main form are printed when the loop waits next, only the
// lines that changed. The progress (status, bar, percent) is one line: on a
// terminal output rewritten in place and ended when other output follows or
// the progress is reset; otherwise a line when the status changes (not its
// growing dots) and at every tenth.
//
// Without a terminal the main form is closed as soon as it is idle; with the
// consent option its default button is pressed once first, and the form is
// closed when that button is enabled again.
//
// SIGINT (Ctrl-C), SIGTERM and SIGHUP act as the close box: an open question
// is closed (its refusing answer) and so is the main form once it is idle.
// While a flash runs (a worker thread lives) the program never ends: the user
// is told once that stopping would leave the drive unusable, and the main
// form closes when the batch is over. Further signals change nothing. The
// handler only writes to a pipe; a watcher thread wakes the window thread.
//
// On the virtual clock, a wait for the terminal with no timer due blocks in
// the terminal itself: tests type their answers ahead.
#pragma once
#include <signal.h>

#include <atomic>
#include <functional>
#include <map>
#include <thread>
#include <string>
#include <vector>

#include "ui/headless_toolkit.h"
#include "ui/linux/console_screen.h"

namespace tarvo::ui {

struct ConsoleOptions {
  bool consent = false;  // --yes or --consent
  int inFd = 0;          // where answers come from
  int outFd = 1;         // where forms and questions go
  int drive = 0;         // --drive N: entry N of the drive list (0: none given)
  // SIGINT, SIGTERM and SIGHUP close the program as the window's close box
  // does, never while a flash runs (see ConsoleToolkit).
  bool handleSignals = true;
};

// Takes the console's own options ("--yes", "--consent") off the command line
// and returns the remaining arguments in their order.
std::vector<std::string> takeConsoleOptions(const std::vector<std::string>& args,
                                            ConsoleOptions& options);

class ConsoleToolkit : public HeadlessToolkit {
 public:
  explicit ConsoleToolkit(ConsoleOptions options = {});
  ~ConsoleToolkit() override;

  bool interactive() const { return interactive_; }
  // Tells whether the drive of a list entry may be updated: each entry of the
  // main form's list shows its verdict, and without a terminal the consent
  // option presses Update only for a drive that may be (the one preselected
  // when exactly one may, else the one --drive names).
  void setEntryFits(std::function<bool(const ComboBox&, int)> fits) { entryFits_ = std::move(fits); }
  // Prints a form's state (the front-end calls it when the window changes).
  void printState(const Form& form);

  void post(std::function<void()> fn) override;
  void wakeLoop() override;
  void waitForMessage(int64_t deadline) override;
  void runModal(Form& form) override;
  void controlChanged(Control& control) override;

 protected:
  void modalStarted(Form& form, size_t index) override;
  void modalIdle(Form& form) override;
  void modalEnded(Form& form, size_t index) override;
  void formShown(Form& form) override;

 private:
  enum class Input { Nothing, Line, Ended };

  EntryNote entryNote() const;
  // Applies --drive once to the main form's list; false (and says why) when
  // the drive it names may not be updated or is not in the list.
  bool applyDriveOption(Form& main);
  // Without a terminal: whether the consent option may press Update for the
  // selected entry; says why not.
  bool consentFitsSelection(Form& main);
  void installSignals();
  void removeSignals();
  // A worker (a flash) is running.
  static bool writing();
  // Takes a signal the watcher handed over: a close is requested, and while a
  // flash runs the user is told once that it is not cut short.
  void takeSignal();
  // A close was requested and may happen now: a question's at once, the main
  // form's only when nothing is being written.
  bool closeNow(bool mainForm);

  void write(const std::string& text);
  void writeRaw(const std::string& text);
  // The form as the terminal shows it (console_screen.h), its buttons last.
  std::string screenText(Form& form);
  // Prints the main form's lines that changed since they were last printed.
  void flushChanges();
  static bool showsProgress(const ProgressState& p);
  void showProgress(const ProgressState& p);
  void endProgressLine();
  void prompt(Form& form);
  // The action a typed line names on a form, or an empty one when it names no
  // choice. `withList`: "d N" picks entry N of the form's drop-down list.
  std::function<void()> actionFor(Form& form, const std::string& line, bool withList);
  // The enabled, visible buttons in order; with keepPlaces a disabled visible
  // button holds its place as null.
  std::vector<Button*> choices(Form& form, bool keepPlaces = false) const;
  void ring();
  // Waits for typed input, a posted closure, a due timer or `deadline`; reads
  // what the terminal has (appended to pending_).
  Input waitInput(int64_t deadline);
  // Takes the next complete typed line off pending_.
  bool nextLine(std::string& line);

  // The form the user works with: the application's main form, or while it
  // is hidden, the newest shown non-modal form it owns (the wizard).
  Form* frontForm() const;
  // The main form, while the message loop waits idle on it; null otherwise.
  Form* idleMainForm() const;
  void runMainForm(Form& main, int64_t deadline);
  void runMainFormUnattended(Form& main, int64_t deadline);
  // Has buttons, none of them enabled: the form is in the middle of something.
  static bool busy(Form& form);
  // The enabled, visible default button: the one marked default, else the
  // one whose modal result is OK; null when there is none.
  static Button* defaultButton(Form& form);
  static ComboBox* pickList(Form& form);
  std::string mainPromptText(Form& main);
  void closeMain(Form& main, const char* why, int64_t deadline);
  // Runs a user's action on the main form.
  void act(const std::function<void()>& action);

  ConsoleOptions options_;
  bool interactive_ = false;
  int wakePipe_[2] = {-1, -1};
  std::string pending_;   // typed, not yet answered
  bool inputEnded_ = false;
  bool atPrompt_ = false;  // the last output was a prompt without its line end
  Form* prompting_ = nullptr;
  int modalDepth_ = 0;
  bool acting_ = false;
  bool outputIsTerminal_ = false;
  // The main form's lines as last printed, by their row's first control.
  std::map<const Control*, std::string> shownLines_;
  bool changed_ = false;
  // The progress line: on a terminal rewritten in place (open: no line end
  // yet); without one, the status and tenth last printed.
  bool progressOpen_ = false;
  std::string progressShown_;
  std::string lastStem_;
  int lastDecile_ = 0;
  const Form* printedForm_ = nullptr;
  std::string lastPrompt_;
  // Without a terminal, with consent: the main form whose default button was pressed.
  const Form* pressedFor_ = nullptr;
  // Signals: the pipe the handler writes, the thread that reads it.
  int signalPipe_[2] = {-1, -1};
  std::thread watcher_;
  struct sigaction previous_[3] = {};
  std::atomic<int> pendingSignal_{0};
  bool closeRequested_ = false;
  std::function<bool(const ComboBox&, int)> entryFits_;
  const Form* driveAppliedFor_ = nullptr;
  bool warned_ = false;
  // The main form whose close was refused (its close question said no).
  const Form* closeRefused_ = nullptr;
};

}  // namespace tarvo::ui
