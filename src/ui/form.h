// A form: a top-level window with controls and timers. Forms are built in code
// (add<Label>("Label1") and so on), shown non-modally (show) or modally
// (showModal, which runs its own message loop and returns the modal result).
#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ui/control.h"
#include "ui/types.h"

namespace tarvo::ui {

class Form;
class Toolkit;

// A timer of a form: while enabled it fires onTimer every `interval` ms of the
// process clock, on the window thread. Changing interval or enabled restarts it.
class Timer {
 public:
  Timer(Form& form, std::string name);
  ~Timer();
  Timer(const Timer&) = delete;
  Timer& operator=(const Timer&) = delete;

  const std::string& name() const { return name_; }
  Form& form() const { return form_; }
  int interval() const { return interval_; }
  void setInterval(int ms);
  bool enabled() const { return enabled_; }
  void setEnabled(bool on);
  void start() { setEnabled(true); }
  void stop() { setEnabled(false); }
  // Fires only while enabled with an interval above 0.
  bool active() const { return enabled_ && interval_ > 0; }
  std::function<void()> onTimer;

  void* peer = nullptr;  // back-end data

 private:
  Form& form_;
  std::string name_;
  int interval_ = 1000;
  bool enabled_ = false;
};

class Form {
 public:
  // `className` names the form's kind ("TShowMsg"); on Windows it is also the
  // window class, so each kind of form is a window class of this program.
  explicit Form(std::string className, Form* owner = nullptr);
  virtual ~Form();
  Form(const Form&) = delete;
  Form& operator=(const Form&) = delete;

  const std::string& className() const { return className_; }
  Form* owner() const { return owner_; }
  Toolkit& toolkit() const { return toolkit_; }

  // Controls, owned by the form. `parent` is a panel or group box, or null.
  template <class T>
  T& add(std::string name, Control* parent = nullptr) {
    auto c = std::make_unique<T>(*this, std::move(name), parent);
    T& ref = *c;
    controls_.push_back(std::move(c));
    controlAdded(ref);
    return ref;
  }
  Timer& addTimer(std::string name);
  const std::vector<std::unique_ptr<Control>>& controls() const { return controls_; }
  const std::vector<std::unique_ptr<Timer>>& timers() const { return timers_; }
  Control* find(const std::string& name) const;
  template <class T>
  T* findAs(const std::string& name) const { return dynamic_cast<T*>(find(name)); }

  // Window properties.
  const std::string& caption() const { return caption_; }
  void setCaption(std::string caption);
  int clientWidth() const { return clientWidth_; }
  int clientHeight() const { return clientHeight_; }
  void setClientSize(int width, int height);
  void setClientWidth(int w) { setClientSize(w, clientHeight_); }
  void setClientHeight(int h) { setClientSize(clientWidth_, h); }
  int left() const { return left_; }
  int top() const { return top_; }
  void setPlace(int left, int top);
  const Font& font() const { return font_; }
  // The form's font; controls without a font of their own follow it.
  void setFont(const Font& font);
  Color color() const { return color_; }
  void setColor(Color c);
  BorderStyle borderStyle() const { return borderStyle_; }
  void setBorderStyle(BorderStyle s);
  unsigned borderIcons() const { return borderIcons_; }
  void setBorderIcons(unsigned icons);
  FormPosition position() const { return position_; }
  void setPosition(FormPosition p) { position_ = p; }
  bool stayOnTop() const { return stayOnTop_; }
  void setStayOnTop(bool v);
  Icon icon() const { return icon_; }
  void setIcon(Icon i) { icon_ = i; }
  // The pointer over the form's client area (and over its controls that have
  // none of their own).
  Cursor cursor() const { return cursor_; }
  void setCursor(Cursor c);

  // The window's system menu, as the standard one reads: "Restore", "Move",
  // "Size", "Minimize", "Maximize", "-" (separator), "Close". Removing the
  // separator and "Close" (position 5, twice) leaves the title bar without a
  // way to close the window.
  const std::vector<std::string>& systemMenu() const { return systemMenu_; }
  // Removes the item at `position` (out of range: nothing).
  void removeSystemMenuItem(int position);
  bool closableFromTitleBar() const;

  // Showing.
  bool visible() const { return visible_; }
  bool isModal() const { return modal_; }
  void show();
  void hide();
  // Runs a modal loop until modalResult is set (by a button, close or code)
  // and returns it; the form is hidden again afterwards.
  int showModal();
  int modalResult() const { return modalResult_; }
  // Setting a result other than mrNone ends a running modal loop.
  void setModalResult(int r);
  // What the close box, Alt+F4 and a close message do: onClose runs; a modal
  // form ends with mrCancel (unless a result is already set); a non-modal one
  // is hidden. The main form's close ends the application.
  void close();
  // Esc presses the cancel button, Enter the default button (enabled and
  // shown ones only). Returns whether a button took the key.
  bool pressEscape();
  bool pressEnter();

  std::function<void()> onShow;
  // Asked before the window closes (close box, Alt+F4, close message); false
  // keeps it open.
  std::function<bool()> onCloseQuery;
  std::function<void()> onClose;
  std::function<void()> onDestroy;

  void* peer = nullptr;  // back-end data

 private:
  void controlAdded(Control& c);
  void changed();
  friend class Control;
  friend class Timer;

  Toolkit& toolkit_;
  std::string className_;
  Form* owner_;
  std::vector<std::unique_ptr<Control>> controls_;
  std::vector<std::unique_ptr<Timer>> timers_;
  std::string caption_;
  int clientWidth_ = 300, clientHeight_ = 200;
  int left_ = 0, top_ = 0;
  Font font_;
  Color color_ = kDefaultColor;
  BorderStyle borderStyle_ = BorderStyle::Sizeable;
  unsigned borderIcons_ = biSystemMenu | biMinimize | biMaximize;
  FormPosition position_ = FormPosition::Designed;
  bool stayOnTop_ = false;
  std::vector<std::string> systemMenu_{"Restore", "Move", "Size", "Minimize", "Maximize", "-", "Close"};
  Icon icon_ = Icon::None;
  Cursor cursor_ = Cursor::Normal;
  bool visible_ = false;
  bool modal_ = false;
  int modalResult_ = mrNone;
};

}  // namespace tarvo::ui
