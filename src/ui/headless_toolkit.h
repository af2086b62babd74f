// The toolkit without a screen. Time is the process clock's (the virtual clock
// in tests): timers fire on it, and the window thread's message wait is a wait
// on it. Text metrics are headlessMeasure (text_layout.h). A scripted user
// answers modal forms, message dialogs and message boxes, and every form shown
// is written to a transcript: what the user saw, with the answer.
#pragma once
#include <atomic>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "os/message_pump.h"
#include "ui/form.h"
#include "ui/toolkit.h"

namespace tarvo::ui {

struct ControlView {
  std::string name;
  std::string kind;  // controlKindName
  std::string text;  // caption; a drop-down list's selected entry; a bar "pos/max"
  bool visible = true;
  bool enabled = true;
  Cursor cursor = Cursor::Normal;
  int left = 0, top = 0, width = 0, height = 0;
};

struct FormView {
  std::string event;  // "show" (non-modal), "modal", "messagebox"
  std::string className;
  std::string caption;
  Cursor cursor = Cursor::Normal;  // over the client area
  std::vector<ControlView> controls;
  double shownAtMs = 0;   // process clock
  double closedAtMs = 0;  // modal forms and boxes
  int result = mrNone;    // modal forms and boxes
  bool unscripted = false;
  const ControlView* control(const std::string& name) const;
  // Texts of the shown controls, in order (labels, buttons, ...).
  std::vector<std::string> texts() const;
};

// The state of a form as the user sees it.
FormView viewOf(const Form& form);
// A readable rendering: caption, then one line per shown control.
std::string describe(const FormView& view);

// One answer of the scripted user to the next modal form or box.
struct UserAction {
  enum Kind { Press, Close, Escape, Enter, Wait, Custom } kind = Close;
  std::string target;               // Press: a button's name or caption (without '&')
  std::function<void(Form&)> custom;  // Custom: any action on the shown form
  static UserAction press(std::string target) { return {Press, std::move(target), {}}; }
  static UserAction close() { return {Close, {}, {}}; }
  static UserAction escape() { return {Escape, {}, {}}; }
  static UserAction enter() { return {Enter, {}, {}}; }
  // Does nothing: the form stays until a timer or code closes it.
  static UserAction wait() { return {Wait, {}, {}}; }
  static UserAction act(std::function<void(Form&)> fn) { return {Custom, {}, std::move(fn)}; }
};

class HeadlessToolkit : public Toolkit {
 public:
  // Becomes the process's toolkit; the calling thread is the window thread.
  HeadlessToolkit();
  ~HeadlessToolkit() override;

  // Queues answers for the next modal forms and boxes, in order. A modal form
  // with no queued answer is closed (the refusing answer) and marked unscripted.
  void answer(UserAction a);
  size_t pendingAnswers() const { return script_.size(); }
  const std::vector<FormView>& transcript() const { return transcript_; }
  void clearTranscript() { transcript_.clear(); }
  // Forms currently shown, oldest first.
  std::vector<Form*> shownForms() const;

  // Toolkit
  void formCreated(Form&) override;
  void formDestroyed(Form&) override;
  void formChanged(Form&) override {}
  void controlChanged(Control&) override {}
  void timerChanged(Timer&) override;
  void showForm(Form&) override;
  void hideForm(Form&) override;
  void runModal(Form&) override;
  Size measureText(const Font& font, std::string_view text) override;
  int messageBox(const std::string& text, const std::string& caption, unsigned flags,
                 Form* owner) override;
  bool closeWindowWithCaption(const std::string& caption) override;
  void post(std::function<void()> fn) override;
  void processPending() override;
  void waitForMessage(int64_t deadline) override;
  void wakeLoop() override;
  bool onWindowThread() const override { return std::this_thread::get_id() == windowThread_; }

 protected:
  // A modal form has just been shown (and written to the transcript at
  // `index`): the user acts. The default takes the next scripted answer.
  virtual void modalStarted(Form& form, size_t index);
  // The modal loop has nothing to do: wait. The default waits for a message.
  virtual void modalIdle(Form& form);
  // The modal loop of a form has ended (its result is in the transcript).
  virtual void modalEnded(Form&, size_t) {}
  // A non-modal form was shown (after it is in the transcript).
  virtual void formShown(Form&) {}
  void applyAction(Form& form, const UserAction& a);
  int64_t nextTimerDue() const;
  // Closures posted and not yet run.
  bool hasPosted() const { return queued_.load() != 0; }
  double nowMs() const;
  std::vector<FormView> transcript_;

 private:
  class Pump : public MessagePump {
   public:
    explicit Pump(HeadlessToolkit& tk) : tk_(tk) {}
    void processPending() override { tk_.processPending(); }
    void waitForMessage(int64_t deadline) override { tk_.waitForMessage(deadline); }

   private:
    HeadlessToolkit& tk_;
  };

  std::thread::id windowThread_;
  Pump pump_{*this};
  MessagePump* previousPump_ = nullptr;
  std::mutex queueMutex_;
  std::deque<std::function<void()>> queue_;
  std::atomic<size_t> queued_{0};
  std::atomic<unsigned> wakeSeq_{0};
  struct TimerState {
    int64_t due;
    uint64_t order;
  };
  std::map<Timer*, TimerState> timers_;
  uint64_t timerOrder_ = 0;
  std::vector<Form*> forms_;
  std::vector<Form*> shown_;
  std::deque<UserAction> script_;
};

}  // namespace tarvo::ui
