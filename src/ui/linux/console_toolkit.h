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
#pragma once
#include <string>
#include <vector>

#include "ui/headless_toolkit.h"

namespace tarvo::ui {

struct ConsoleOptions {
  bool consent = false;  // --yes or --consent
  int inFd = 0;          // where answers come from
  int outFd = 1;         // where forms and questions go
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
  // Prints a form's state (the front-end calls it when the window changes).
  void printState(const Form& form);

  void post(std::function<void()> fn) override;
  void wakeLoop() override;

 protected:
  void modalStarted(Form& form, size_t index) override;
  void modalIdle(Form& form) override;
  void modalEnded(Form& form, size_t index) override;
  void formShown(Form& form) override { printState(form); }

 private:
  void write(const std::string& text);
  void prompt(Form& form);
  // Acts on one line typed by the user; false when it named no choice.
  bool answerLine(Form& form, const std::string& line);
  std::vector<Button*> choices(Form& form) const;
  void ring();

  ConsoleOptions options_;
  bool interactive_ = false;
  int wakePipe_[2] = {-1, -1};
  std::string pending_;   // typed, not yet a full line
  Form* prompting_ = nullptr;
};

}  // namespace tarvo::ui
