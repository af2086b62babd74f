#include "ui/headless_toolkit.h"

#include <algorithm>
#include <sstream>

#include "os/clock.h"
#include "ui/application.h"
#include "ui/message_dialog.h"
#include "ui/text_layout.h"

namespace tarvo::ui {

// ---- views ----

const ControlView* FormView::control(const std::string& name) const {
  for (const ControlView& c : controls)
    if (c.name == name) return &c;
  return nullptr;
}

std::vector<std::string> FormView::texts() const {
  std::vector<std::string> out;
  for (const ControlView& c : controls)
    if (c.visible && !c.text.empty()) out.push_back(c.text);
  return out;
}

FormView viewOf(const Form& form) {
  FormView v;
  v.className = form.className();
  v.caption = form.caption();
  v.cursor = form.cursor();
  for (const auto& c : form.controls()) {
    ControlView cv;
    cv.name = c->name();
    cv.kind = controlKindName(c->kind());
    cv.visible = c->showing();
    cv.enabled = c->enabled();
    cv.cursor = c->cursor();
    cv.left = c->formLeft();
    cv.top = c->formTop();
    cv.width = c->width();
    cv.height = c->height();
    switch (c->kind()) {
      case ControlKind::ComboBox: {
        auto* cb = static_cast<const ComboBox*>(c.get());
        if (cb->itemIndex() >= 0) cv.text = cb->items()[size_t(cb->itemIndex())];
        break;
      }
      case ControlKind::ProgressBar: {
        auto* pb = static_cast<const ProgressBar*>(c.get());
        cv.text = std::to_string(pb->position()) + "/" + std::to_string(pb->max());
        break;
      }
      case ControlKind::Image:
        cv.text = static_cast<const Image*>(c.get())->picture();
        break;
      default:
        cv.text = c->text();
    }
    v.controls.push_back(std::move(cv));
  }
  return v;
}

std::string describe(const FormView& view) {
  std::ostringstream out;
  out << "[" << view.caption << "]\n";
  for (const ControlView& c : view.controls) {
    if (!c.visible) continue;
    if (c.kind == "button") {
      out << "  (" << stripAccelerator(c.text) << ")" << (c.enabled ? "" : " disabled") << "\n";
    } else if (c.kind == "progressbar") {
      out << "  " << c.name << ": " << c.text << "\n";
    } else if (!c.text.empty()) {
      out << "  " << c.text << "\n";
    }
  }
  return out.str();
}

// ---- toolkit ----

HeadlessToolkit::HeadlessToolkit() : windowThread_(std::this_thread::get_id()) {
  previousPump_ = threadMessagePump();
  setThreadMessagePump(&pump_);
  setToolkit(this);
}

HeadlessToolkit::~HeadlessToolkit() {
  if (threadMessagePump() == &pump_) setThreadMessagePump(previousPump_);
}

double HeadlessToolkit::nowMs() const {
  Clock& c = processClock();
  return double(c.now()) * 1000.0 / double(c.frequency());
}

void HeadlessToolkit::answer(UserAction a) { script_.push_back(std::move(a)); }

std::vector<Form*> HeadlessToolkit::shownForms() const { return shown_; }

void HeadlessToolkit::formCreated(Form& f) { forms_.push_back(&f); }

void HeadlessToolkit::formDestroyed(Form& f) {
  std::erase(forms_, &f);
  std::erase(shown_, &f);
  for (auto it = timers_.begin(); it != timers_.end();)
    it = (&it->first->form() == &f) ? timers_.erase(it) : std::next(it);
}

void HeadlessToolkit::timerChanged(Timer& t) {
  if (t.active()) {
    Clock& c = processClock();
    timers_[&t] = {c.now() + c.ticksFromMs(t.interval()), timerOrder_++};
  } else {
    timers_.erase(&t);
  }
}

void HeadlessToolkit::showForm(Form& f) {
  std::erase(shown_, &f);
  shown_.push_back(&f);
  if (!f.isModal()) {
    FormView v = viewOf(f);
    v.event = "show";
    v.shownAtMs = nowMs();
    transcript_.push_back(std::move(v));
    formShown(f);
  }
}

void HeadlessToolkit::hideForm(Form& f) { std::erase(shown_, &f); }

void HeadlessToolkit::runModal(Form& f) {
  FormView v = viewOf(f);
  v.event = f.className() == "#32770" ? "messagebox" : "modal";
  v.shownAtMs = nowMs();
  transcript_.push_back(std::move(v));
  size_t index = transcript_.size() - 1;
  modalStarted(f, index);
  while (f.modalResult() == mrNone && !application().terminated()) {
    processPending();
    if (f.modalResult() != mrNone || application().terminated()) break;
    modalIdle(f);
  }
  transcript_[index].closedAtMs = nowMs();
  transcript_[index].result = f.modalResult() == mrNone ? mrCancel : f.modalResult();
  modalEnded(f, index);
}

void HeadlessToolkit::modalStarted(Form& f, size_t index) {
  if (script_.empty()) {
    transcript_[index].unscripted = true;
    f.close();
    return;
  }
  UserAction a = std::move(script_.front());
  script_.pop_front();
  applyAction(f, a);
}

void HeadlessToolkit::applyAction(Form& f, const UserAction& a) {
  switch (a.kind) {
    case UserAction::Press:
      for (const auto& c : f.controls()) {
        if (c->kind() != ControlKind::Button) continue;
        if (c->name() == a.target || stripAccelerator(c->text()) == a.target) {
          static_cast<Button*>(c.get())->click();
          return;
        }
      }
      // No such button: the user gives up and closes the form.
      f.close();
      return;
    case UserAction::Close: f.close(); return;
    case UserAction::Escape: f.pressEscape(); return;
    case UserAction::Enter: f.pressEnter(); return;
    case UserAction::Wait: return;
    case UserAction::Custom:
      if (a.custom) a.custom(f);
      return;
  }
}

void HeadlessToolkit::modalIdle(Form&) { waitForMessage(Clock::kForever); }

Size HeadlessToolkit::measureText(const Font& font, std::string_view text) {
  return headlessMeasure(font, text);
}

int HeadlessToolkit::messageBox(const std::string& text, const std::string& caption, unsigned flags,
                                Form* owner) {
  unsigned buttons = dbOK;
  switch (flags & 0xF) {
    case mbOkCancel: buttons = dbOK | dbCancel; break;
    case mbYesNoCancel: buttons = dbYes | dbNo | dbCancel; break;
    case mbYesNo: buttons = dbYes | dbNo; break;
    default: break;
  }
  Icon icon = Icon::None;
  switch (flags & 0xF0) {
    case mbIconStop: icon = Icon::Error; break;
    case mbIconQuestion: icon = Icon::Question; break;
    case mbIconWarning: icon = Icon::Warning; break;
    case mbIconInformation: icon = Icon::Information; break;
    default: break;
  }
  auto box = buildMessageForm("#32770", caption, icon, text, buttons, owner);
  if (flags & mbTopmost) box->setStayOnTop(true);
  return box->showModal();
}

bool HeadlessToolkit::closeWindowWithCaption(const std::string& caption) {
  // The most recently shown first, as the top of the window order.
  for (auto it = shown_.rbegin(); it != shown_.rend(); ++it) {
    if ((*it)->caption() == caption) {
      (*it)->close();
      return true;
    }
  }
  return false;
}

void HeadlessToolkit::post(std::function<void()> fn) {
  {
    std::lock_guard<std::mutex> lock(queueMutex_);
    queue_.push_back(std::move(fn));
    queued_.fetch_add(1);
  }
  processClock().wake();
}

int64_t HeadlessToolkit::nextTimerDue() const {
  int64_t due = Clock::kForever;
  for (const auto& [t, s] : timers_) due = std::min(due, s.due);
  return due;
}

void HeadlessToolkit::processPending() {
  // Posted closures first (those present now; what they post waits a round),
  // then the timers that are due, in the order of their due times.
  size_t n;
  {
    std::lock_guard<std::mutex> lock(queueMutex_);
    n = queue_.size();
  }
  for (size_t i = 0; i < n; ++i) {
    std::function<void()> fn;
    {
      std::lock_guard<std::mutex> lock(queueMutex_);
      if (queue_.empty()) break;
      fn = std::move(queue_.front());
      queue_.pop_front();
      queued_.fetch_sub(1);
    }
    fn();
  }
  Clock& clock = processClock();
  int64_t now = clock.now();
  std::vector<std::pair<TimerState, Timer*>> due;
  for (const auto& [t, s] : timers_)
    if (s.due <= now) due.push_back({s, t});
  std::sort(due.begin(), due.end(), [](const auto& a, const auto& b) {
    return a.first.due != b.first.due ? a.first.due < b.first.due : a.first.order < b.first.order;
  });
  for (auto& [state, t] : due) {
    auto it = timers_.find(t);
    if (it == timers_.end() || it->second.order != state.order) continue;  // stopped or restarted
    int64_t period = clock.ticksFromMs(t->interval());
    int64_t next = it->second.due + period;
    if (next <= now) next = now + period;
    it->second.due = next;
    if (t->onTimer) t->onTimer();
  }
}

void HeadlessToolkit::waitForMessage(int64_t deadline) {
  unsigned seq = wakeSeq_.load();
  int64_t until = std::min(deadline, nextTimerDue());
  if (queued_.load() != 0) return;
  processClock().waitUntil(until, [&] { return queued_.load() != 0 || wakeSeq_.load() != seq; });
}

void HeadlessToolkit::wakeLoop() {
  wakeSeq_.fetch_add(1);
  processClock().wake();
}

}  // namespace tarvo::ui
