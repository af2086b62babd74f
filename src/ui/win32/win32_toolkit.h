// The toolkit on real Windows: each kind of form is a window class of its own
// (RegisterClassW), controls are the system's common controls, texts go
// through the W (UTF-16) calls, so Chinese and Japanese texts show whatever
// the system code page is. Timers are SetTimer timers of the form's window;
// the window thread's waits are MsgWaitForMultipleObjectsEx (never a spin).
#pragma once
#include <windows.h>

#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <string>

#include "os/message_pump.h"
#include "ui/toolkit.h"

namespace tarvo::ui {

std::wstring widen(const std::string& utf8);
std::string narrow(const std::wstring& utf16);

class Win32Toolkit : public Toolkit {
 public:
  // Becomes the process's toolkit; the calling thread is the window thread.
  Win32Toolkit();
  ~Win32Toolkit() override;

  // The window of a form or control (null before it exists).
  static HWND handleOf(const Form& form);
  static HWND handleOf(const Control& control);

  void formCreated(Form&) override;
  void formDestroyed(Form&) override;
  void formChanged(Form&) override;
  void controlChanged(Control&) override;
  void timerChanged(Timer&) override;
  void showForm(Form&) override;
  void hideForm(Form&) override;
  void runModal(Form&) override;
  void systemMenuItemRemoved(Form&, int position) override;
  void cursorChanged(Form&) override;
  Size measureText(const Font& font, std::string_view text) override;
  int messageBox(const std::string& text, const std::string& caption, unsigned flags,
                 Form* owner) override;
  bool closeWindowWithCaption(const std::string& caption) override;
  void post(std::function<void()> fn) override;
  void processPending() override;
  void waitForMessage(int64_t deadline) override;
  void wakeLoop() override;
  bool onWindowThread() const override { return GetCurrentThreadId() == threadId_; }

  HFONT fontHandle(const Font& font);

 private:
  class Pump : public MessagePump {
   public:
    explicit Pump(Win32Toolkit& tk) : tk_(tk) {}
    void processPending() override { tk_.processPending(); }
    void waitForMessage(int64_t deadline) override { tk_.waitForMessage(deadline); }

   private:
    Win32Toolkit& tk_;
  };

  static LRESULT CALLBACK formProc(HWND, UINT, WPARAM, LPARAM);
  static LRESULT CALLBACK postProc(HWND, UINT, WPARAM, LPARAM);
  void registerFormClass(const std::wstring& name);
  void applyFormStyle(Form& f);
  void createControl(Control& c);
  void applyHint(Control& c);
  void runPosted();
  bool handleKey(const MSG& msg);

  DWORD threadId_;
  Pump pump_{*this};
  MessagePump* previousPump_ = nullptr;
  HWND postWindow_ = nullptr;
  std::mutex queueMutex_;
  std::deque<std::function<void()>> queue_;
  std::map<std::wstring, bool> classes_;
  std::map<std::string, HFONT> fonts_;
  std::map<UINT_PTR, Timer*> timers_;
  UINT_PTR nextTimerId_ = 100;
  HBRUSH faceBrush_ = nullptr;
};

}  // namespace tarvo::ui
