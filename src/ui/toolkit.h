// The back end of the toolkit: what shows forms and runs the window thread's
// message loop. One toolkit serves the process; its window thread is the thread
// that created it, and it installs that thread's message pump, so the waits of
// HiTimer on the window thread keep timers and posted closures running.
// Implementations: HeadlessToolkit (tests, no screen), ConsoleToolkit (Linux
// terminal), Win32Toolkit (real windows).
#pragma once
#include <functional>
#include <string>
#include <string_view>

#include "os/system_services.h"
#include "ui/types.h"

namespace tarvo::ui {

class Control;
class Form;
class Timer;

// Flags of the message box: the system's values, as the os seam defines them.
enum MessageBoxFlags : unsigned {
  mbOk = mb::kOk,
  mbOkCancel = mb::kOkCancel,
  mbYesNoCancel = mb::kYesNoCancel,
  mbYesNo = mb::kYesNo,
  mbIconStop = mb::kIconError,
  mbIconQuestion = mb::kIconQuestion,
  mbIconWarning = mb::kIconWarning,
  mbIconInformation = mb::kIconInformation,
  mbTopmost = mb::kTopmost,
};

class Toolkit {
 public:
  virtual ~Toolkit();

  // Form and control life (called by Form and Control).
  virtual void formCreated(Form&) {}
  virtual void formDestroyed(Form&) = 0;
  virtual void formChanged(Form&) = 0;
  virtual void controlChanged(Control&) = 0;
  virtual void timerChanged(Timer&) = 0;
  virtual void showForm(Form&) = 0;
  virtual void hideForm(Form&) = 0;
  // Runs the modal loop of a shown form until its modal result is set or the
  // application is terminated (the result is then mrCancel).
  virtual void runModal(Form&) = 0;
  // An item of a form's system menu was removed (by position).
  virtual void systemMenuItemRemoved(Form&, int /*position*/) {}
  // The pointer of a form or of one of its controls was set.
  virtual void cursorChanged(Form&) {}
  // A form's modal result was set: a waiting modal loop looks again.
  virtual void modalResultSet(Form&) { wakeLoop(); }

  // The size of a text in a font: widest line by number of lines.
  virtual Size measureText(const Font& font, std::string_view text) = 0;

  // The system's message box; returns mrOk, mrCancel, mrYes or mrNo.
  virtual int messageBox(const std::string& text, const std::string& caption, unsigned flags,
                         Form* owner) = 0;

  // Finds a shown top-level window of this process whose caption equals
  // `caption` and sends it a close message, handled before this returns.
  // Windows of other programs are never touched. False when there is none.
  virtual bool closeWindowWithCaption(const std::string& caption) = 0;

  // Queues a closure for the window thread (any thread may call this).
  virtual void post(std::function<void()> fn) = 0;
  // Runs the window thread's pending messages, posted closures and due timers.
  virtual void processPending() = 0;
  // Blocks the window thread until a message, closure or timer is due, or the
  // process clock reaches `deadline`.
  virtual void waitForMessage(int64_t deadline) = 0;
  // Makes a waiting window thread look again (termination, a modal result).
  virtual void wakeLoop() = 0;
  virtual bool onWindowThread() const = 0;

  // Whether someone can answer a dialog: false for the terminal front-end
  // without a terminal. Code that waits for the user to act on the hardware
  // (remove a disc, push a tray) ends instead of waiting for nobody.
  bool userPresent() const { return userPresent_; }
  void setUserPresent(bool present) { userPresent_ = present; }

 private:
  bool userPresent_ = true;
};

// The process's toolkit. Set by the program (or test) before forms exist.
Toolkit& toolkit();
bool hasToolkit();
void setToolkit(Toolkit* toolkit);

// Hands a closure to the window thread; the way for a worker to give values to
// the window (it never touches a control itself).
void postToWindowThread(std::function<void()> fn);

}  // namespace tarvo::ui
