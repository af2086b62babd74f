#include "ui/form.h"

#include <algorithm>

#include "ui/application.h"
#include "ui/toolkit.h"

namespace tarvo::ui {

Timer::Timer(Form& form, std::string name) : form_(form), name_(std::move(name)) {}

Timer::~Timer() {
  if (enabled_) {
    enabled_ = false;
    form_.toolkit().timerChanged(*this);
  }
}

void Timer::setInterval(int ms) {
  interval_ = ms < 0 ? 0 : ms;
  form_.toolkit().timerChanged(*this);
}

void Timer::setEnabled(bool on) {
  enabled_ = on;
  form_.toolkit().timerChanged(*this);
}

Form::Form(std::string className, Form* owner)
    : toolkit_(ui::toolkit()), className_(std::move(className)), owner_(owner) {
  toolkit_.formCreated(*this);
}

Form::~Form() {
  if (onDestroy) onDestroy();
  // Timers stop before the window goes.
  for (auto& t : timers_) t->stop();
  if (visible_) {
    visible_ = false;
    toolkit_.hideForm(*this);
  }
  toolkit_.formDestroyed(*this);
  if (application().mainForm() == this) application().setMainForm(nullptr);
}

Timer& Form::addTimer(std::string name) {
  timers_.push_back(std::make_unique<Timer>(*this, std::move(name)));
  return *timers_.back();
}

Control* Form::find(const std::string& name) const {
  for (auto& c : controls_)
    if (c->name() == name) return c.get();
  return nullptr;
}

void Form::controlAdded(Control& c) { toolkit_.controlChanged(c); }

void Form::changed() { toolkit_.formChanged(*this); }

void Form::setCaption(std::string caption) {
  caption_ = std::move(caption);
  changed();
}

void Form::setClientSize(int width, int height) {
  clientWidth_ = width < 0 ? 0 : width;
  clientHeight_ = height < 0 ? 0 : height;
  changed();
}

void Form::setPlace(int left, int top) {
  left_ = left;
  top_ = top;
  changed();
}

void Form::setFont(const Font& font) {
  font_ = font;
  changed();
  // Controls that follow the form's font take the new one (labels resize).
  for (auto& c : controls_)
    if (!c->hasOwnFont()) {
      c->adjust();
      c->changed();
    }
}

void Form::setColor(Color c) {
  color_ = c;
  changed();
}

void Form::setBorderStyle(BorderStyle s) {
  borderStyle_ = s;
  changed();
}

void Form::setBorderIcons(unsigned icons) {
  borderIcons_ = icons;
  changed();
}

void Form::setStayOnTop(bool v) {
  stayOnTop_ = v;
  changed();
}

void Form::setCursor(Cursor c) {
  cursor_ = c;
  changed();
  toolkit_.cursorChanged(*this);
}

void Form::removeSystemMenuItem(int position) {
  if (position < 0 || position >= int(systemMenu_.size())) return;
  systemMenu_.erase(systemMenu_.begin() + position);
  toolkit_.systemMenuItemRemoved(*this, position);
}

bool Form::closableFromTitleBar() const {
  return (borderIcons_ & biSystemMenu) && borderStyle_ != BorderStyle::None &&
         std::find(systemMenu_.begin(), systemMenu_.end(), "Close") != systemMenu_.end();
}

void Form::show() {
  if (visible_) return;
  visible_ = true;
  toolkit_.showForm(*this);
  if (onShow) onShow();
}

void Form::hide() {
  if (!visible_) return;
  visible_ = false;
  toolkit_.hideForm(*this);
}

int Form::showModal() {
  if (modal_) return mrNone;  // already in its own loop
  modalResult_ = mrNone;
  modal_ = true;
  show();
  toolkit_.runModal(*this);
  if (modalResult_ == mrNone) modalResult_ = mrCancel;  // ended by termination
  modal_ = false;
  hide();
  return modalResult_;
}

void Form::setModalResult(int r) {
  modalResult_ = r;
  if (r != mrNone && modal_) toolkit_.modalResultSet(*this);
}

void Form::close() {
  if (onCloseQuery && !onCloseQuery()) return;
  if (onClose) onClose();
  if (modal_) {
    if (modalResult_ == mrNone) setModalResult(mrCancel);
    return;
  }
  hide();
  if (application().mainForm() == this) application().terminate();
}

static Button* roleButton(const Form& form, bool cancelRole) {
  for (auto& c : form.controls()) {
    if (c->kind() != ControlKind::Button) continue;
    auto* b = static_cast<Button*>(c.get());
    if (!b->enabled() || !b->showing()) continue;
    if (cancelRole ? b->isCancel() : b->isDefault()) return b;
  }
  return nullptr;
}

bool Form::pressEscape() {
  Button* b = roleButton(*this, true);
  if (!b) return false;
  b->click();
  return true;
}

bool Form::pressEnter() {
  Button* b = roleButton(*this, false);
  if (!b) return false;
  b->click();
  return true;
}

}  // namespace tarvo::ui
