#include "ui/linux/console_toolkit.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <climits>

#include "os/clock.h"
#include "ui/application.h"
#include "ui/linux/console_screen.h"
#include "ui/worker_thread.h"

namespace tarvo::ui {

std::vector<std::string> takeConsoleOptions(const std::vector<std::string>& args,
                                            ConsoleOptions& options) {
  std::vector<std::string> rest;
  for (const std::string& a : args) {
    if (a == "--yes" || a == "--consent")
      options.consent = true;
    else
      rest.push_back(a);
  }
  return rest;
}

namespace {

// Texts joined by appending: `"literal" + std::string(...)` inserts at the
// front of a temporary, on which GCC 12 at -O3 warns falsely (-Wrestrict).
template <class... Parts>
std::string joined(const Parts&... parts) {
  std::string text;
  (text += ... += parts);
  return text;
}

// Every line after the first (the caption) indented alike: a message's own
// line breaks keep its lines together under its caption.
std::string indented(const std::string& text) {
  std::string out;
  size_t start = 0;
  bool first = true;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    const std::string_view line(text.data() + start, end - start);
    if (!first && !line.empty() && !line.starts_with("  ")) out += "  ";
    out += line;
    if (end < text.size()) out += "\n";
    first = false;
    start = end + 1;
  }
  return out;
}

// "N) Caption", a button offered as choice N.
std::string numbered(size_t n, const Button& b) { return joined(" ", std::to_string(n), ") ", stripAccelerator(b.text())); }

// The write end of the running console's signal pipe; -1 when none runs.
volatile sig_atomic_t signalFd = -1;
constexpr int kStopWatcher = 0;  // the byte that ends the watcher thread
constexpr int kSignals[] = {SIGINT, SIGTERM, SIGHUP};

extern "C" void onSignal(int sig) {
  // Only what is safe in a handler: the signal's number into the pipe.
  const int saved = errno;
  if (signalFd >= 0) {
    const char c = char(sig);
    [[maybe_unused]] ssize_t n = ::write(signalFd, &c, 1);
  }
  errno = saved;
}

}  // namespace

void ConsoleToolkit::installSignals() {
  if (!options_.handleSignals || signalFd >= 0 || ::pipe(signalPipe_) != 0) return;
  signalFd = signalPipe_[1];
  // The watcher hands a signal to the window thread: it may wake the loop,
  // which a signal handler may not.
  watcher_ = std::thread([this] {
    char c;
    for (;;) {
      const ssize_t n = ::read(signalPipe_[0], &c, 1);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0 || c == kStopWatcher) return;
      pendingSignal_ = c;
      wakeLoop();
    }
  });
  struct sigaction sa = {};
  sa.sa_handler = onSignal;
  sigemptyset(&sa.sa_mask);
  sa.sa_flags = SA_RESTART;  // a drive command or a wait in progress is not cut short
  for (size_t i = 0; i < std::size(kSignals); ++i) ::sigaction(kSignals[i], &sa, &previous_[i]);
}

void ConsoleToolkit::removeSignals() {
  if (!watcher_.joinable()) return;
  for (size_t i = 0; i < std::size(kSignals); ++i) ::sigaction(kSignals[i], &previous_[i], nullptr);
  signalFd = -1;
  const char stop = kStopWatcher;
  [[maybe_unused]] ssize_t n = ::write(signalPipe_[1], &stop, 1);
  watcher_.join();
  ::close(signalPipe_[0]);
  ::close(signalPipe_[1]);
}

EntryNote ConsoleToolkit::entryNote() const {
  if (!entryFits_) return {};
  return [this](const ComboBox& list, int entry) {
    return std::string(entryFits_(list, entry) ? "(may be updated)" : "(may not be updated)");
  };
}

// The main form's drive list: its first shown drop-down list.
static ComboBox* driveListOf(Form& form) {
  for (const auto& c : form.controls())
    if (c->kind() == ControlKind::ComboBox && c->showing()) return static_cast<ComboBox*>(c.get());
  return nullptr;
}

bool ConsoleToolkit::applyDriveOption(Form& main) {
  if (driveAppliedFor_ == &main) return true;
  driveAppliedFor_ = &main;
  if (options_.drive <= 0) return true;
  ComboBox* list = driveListOf(main);
  const int entry = options_.drive - 1;
  const std::string n = std::to_string(options_.drive);
  if (!list || entry >= int(list->items().size())) {
    write(joined("-> --drive ", n, ": the list has no entry ", n, "\n"));
    return false;
  }
  if (entryFits_ && !entryFits_(*list, entry)) {
    write(joined("-> --drive ", n, ": the drive of entry ", n, " may not be updated\n"));
    return false;
  }
  if (list->itemIndex() != entry) act([list, entry] { list->userSelect(entry); });
  return true;
}

bool ConsoleToolkit::consentFitsSelection(Form& main) {
  ComboBox* list = driveListOf(main);
  if (!list || !entryFits_ || options_.drive > 0) return true;
  int fitting = 0;
  for (int i = 0; i < int(list->items().size()); ++i) fitting += entryFits_(*list, i) ? 1 : 0;
  if (fitting == 1 && entryFits_(*list, list->itemIndex())) return true;
  write(fitting == 0 ? "-> no listed drive may be updated\n"
                     : "-> more than one listed drive may be updated: name one with --drive <entry>\n");
  return false;
}

bool ConsoleToolkit::writing() { return WorkerThread::liveCount() > 0; }

void ConsoleToolkit::takeSignal() {
  if (pendingSignal_.exchange(0) == 0) return;
  closeRequested_ = true;
  // A flash in progress is never cut short: the drive would not start again.
  if (writing() && !warned_) {
    warned_ = true;
    write("Interrupted: stopping now would leave the drive unusable. The program ends after the flash.\n");
  }
}

bool ConsoleToolkit::closeNow(bool mainForm) {
  takeSignal();
  // A question closed is only a refusing answer; the main form closed ends
  // the program, which must wait for every flash.
  return closeRequested_ && !(mainForm && writing());
}

ConsoleToolkit::ConsoleToolkit(ConsoleOptions options) : options_(options) {
  interactive_ = ::isatty(options_.inFd) == 1;
  outputIsTerminal_ = ::isatty(options_.outFd) == 1;
  // Without a terminal nobody is there to act on a drive (remove a disc, push
  // a tray in), whatever the consent option says.
  setUserPresent(interactive_);
  if (::pipe(wakePipe_) == 0) {
    for (int fd : wakePipe_) ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK);
  }
  installSignals();
}

ConsoleToolkit::~ConsoleToolkit() {
  removeSignals();
  endProgressLine();
  for (int fd : wakePipe_)
    if (fd >= 0) ::close(fd);
}

void ConsoleToolkit::ring() {
  if (wakePipe_[1] >= 0) {
    char c = 1;
    [[maybe_unused]] ssize_t n = ::write(wakePipe_[1], &c, 1);
  }
}

void ConsoleToolkit::post(std::function<void()> fn) {
  HeadlessToolkit::post(std::move(fn));
  ring();
}

void ConsoleToolkit::wakeLoop() {
  HeadlessToolkit::wakeLoop();
  ring();
}

void ConsoleToolkit::write(const std::string& raw) {
  // Output that follows a prompt the user has not answered, or the progress
  // line, starts on a line of its own.
  std::string text = (atPrompt_ || progressOpen_) && !raw.empty() && raw[0] != '\n' ? joined("\n", raw) : raw;
  atPrompt_ = false;
  progressOpen_ = false;
  writeRaw(text);
}

void ConsoleToolkit::writeRaw(const std::string& text) {
  size_t done = 0;
  while (done < text.size()) {
    ssize_t n = ::write(options_.outFd, text.data() + done, text.size() - done);
    if (n <= 0) return;
    done += size_t(n);
  }
}

std::string ConsoleToolkit::screenText(Form& form) {
  const Screen screen = readScreen(form, entryNote());
  std::string text = "[" + form.caption() + "]\n";
  for (const ScreenLine& line : screen.lines) {
    switch (line.kind) {
      case ScreenLine::Kind::Text:
        if (!line.text.empty()) text += "  " + line.text + "\n";
        break;
      case ScreenLine::Kind::List: text += line.text; break;
      case ScreenLine::Kind::Progress:
        if (showsProgress(screen.progress)) text += "  " + progressLine(screen.progress) + "\n";
        break;
    }
  }
  // On the terminal the main form's buttons are the prompt's choices.
  if (&form == frontForm() && interactive_) return text;
  std::string buttons;
  std::vector<Button*> bs = choices(form, true);
  for (size_t i = 0; i < bs.size(); ++i)
    if (bs[i]) buttons += numbered(i + 1, *bs[i]);
  if (!buttons.empty()) text += "  Buttons:" + buttons + "\n";
  return text;
}

void ConsoleToolkit::printState(const Form& form) { write(screenText(const_cast<Form&>(form))); }

bool ConsoleToolkit::showsProgress(const ProgressState& p) {
  return p.present && (!statusStem(p.status).empty() || p.percent > 0);
}

void ConsoleToolkit::formShown(Form& form) {
  printState(form);
  if (&form != frontForm()) return;
  // What was just printed is the main form's state: later changes are told
  // against it.
  printedForm_ = &form;
  shownLines_.clear();
  closeRefused_ = nullptr;
  const Screen screen = readScreen(form, entryNote());
  for (const ScreenLine& line : screen.lines)
    if (line.kind != ScreenLine::Kind::Progress) shownLines_[line.key] = line.text;
  lastStem_ = statusStem(screen.progress.status);
  lastDecile_ = screen.progress.percent / 10;
  lastPrompt_.clear();
  pressedFor_ = nullptr;
}

void ConsoleToolkit::controlChanged(Control& control) {
  HeadlessToolkit::controlChanged(control);
  // Told when the loop waits next: a row whose labels change one after the
  // other is printed once, whole.
  if (&control.form() != printedForm_) return;
  changed_ = true;
  // Without a terminal the output is a log of the run: each step's status is
  // a line of it, also when the next step follows before the loop waits (a
  // busy machine hands the worker's reports over several at a time).
  if (outputIsTerminal_ || control.kind() != ControlKind::Label) return;
  if (printedForm_ != frontForm() || !printedForm_->visible()) return;
  const ProgressState p = readScreen(*printedForm_, entryNote()).progress;
  if (showsProgress(p) && !statusStem(p.status).empty() && statusStem(p.status) != lastStem_) showProgress(p);
}

void ConsoleToolkit::flushChanges() {
  if (!changed_) return;
  changed_ = false;
  Form* form = frontForm();
  if (!form || form != printedForm_ || !form->visible()) return;
  const Screen screen = readScreen(*form, entryNote());
  // The progress line first: an open one is finished before other lines.
  showProgress(screen.progress);
  for (const ScreenLine& line : screen.lines) {
    if (line.kind == ScreenLine::Kind::Progress) continue;
    std::string& last = shownLines_[line.key];
    if (line.text == last) continue;
    last = line.text;
    if (line.text.empty()) continue;
    // A prompt the line has pushed up is shown again when the user is asked next.
    if (atPrompt_) lastPrompt_.clear();
    write(line.kind == ScreenLine::Kind::List ? line.text : "  " + line.text + "\n");
  }
}

void ConsoleToolkit::showProgress(const ProgressState& p) {
  if (!showsProgress(p)) {
    // A run's progress was reset: its line is finished.
    endProgressLine();
    lastStem_.clear();
    lastDecile_ = 0;
    return;
  }
  if (outputIsTerminal_) {
    // One line, rewritten in place.
    const std::string line = progressLine(p);
    if (progressOpen_ && line == progressShown_) return;
    if (atPrompt_) lastPrompt_.clear();
    const std::string text = joined(atPrompt_ ? "\n" : "", progressOpen_ ? "\r  " : "  ", line, progressOpen_ ? "\033[K" : "");
    atPrompt_ = false;
    writeRaw(text);
    progressOpen_ = true;
    progressShown_ = line;
    return;
  }
  // Without a terminal: a line when the status changes and at every tenth.
  const std::string stem = statusStem(p.status);
  const int decile = p.percent / 10;
  const bool statusChanged = !stem.empty() && stem != lastStem_;
  const bool stepped = decile > lastDecile_;
  lastStem_ = stem.empty() ? lastStem_ : stem;
  lastDecile_ = decile;
  if (!statusChanged && !stepped) return;
  if (atPrompt_) lastPrompt_.clear();
  std::string pct = std::to_string(p.percent);
  write(joined("  ", p.status, p.status.empty() ? "" : " ", pct, " %\n"));
}

void ConsoleToolkit::endProgressLine() {
  if (!progressOpen_) return;
  progressOpen_ = false;
  writeRaw("\n");
}

std::vector<Button*> ConsoleToolkit::choices(Form& form, bool keepPlaces) const {
  std::vector<Button*> out;
  for (auto& c : form.controls()) {
    if (c->kind() != ControlKind::Button || !c->showing()) continue;
    if (c->enabled())
      out.push_back(static_cast<Button*>(c.get()));
    else if (keepPlaces)
      out.push_back(nullptr);
  }
  return out;
}

void ConsoleToolkit::prompt(Form& form) {
  std::string line = "Choose:";
  std::vector<Button*> bs = choices(form);
  for (size_t i = 0; i < bs.size(); ++i)
    line += numbered(i + 1, *bs[i]);
  line += " 0) close\n> ";
  write(line);
  atPrompt_ = true;
}

void ConsoleToolkit::modalStarted(Form& form, size_t index) {
  flushChanges();
  write(joined("\n", indented(describe(transcript_[index]))));
  std::vector<Button*> bs = choices(form);
  if (closeNow(false)) {
    // Interrupted: every question is closed, as its close box would.
    write("-> close (interrupted)\n");
    form.close();
    return;
  }
  if (interactive_) {
    prompting_ = &form;
    prompt(form);
    return;
  }
  // No terminal: a notice takes its only button; a question gets the refusing
  // answer unless consent was given.
  Button* pick = nullptr;
  if (bs.size() == 1) {
    pick = bs[0];
  } else if (options_.consent) {
    for (Button* b : bs)
      if (b->isDefault()) { pick = b; break; }
  } else {
    for (Button* b : bs)
      if (b->modalResult() == mrCancel) { pick = b; break; }
    if (!pick)
      for (Button* b : bs)
        if (b->modalResult() == mrNo) { pick = b; break; }
  }
  if (pick) {
    write("-> " + stripAccelerator(pick->text()) + (options_.consent || bs.size() == 1 ? "\n" : " (no terminal)\n"));
    pick->click();
  } else {
    write("-> close (no terminal)\n");
    form.close();
  }
}

std::function<void()> ConsoleToolkit::actionFor(Form& form, const std::string& raw, bool withList) {
  std::string line;
  for (char c : raw)
    if (!std::isspace(static_cast<unsigned char>(c))) line += char(std::tolower(static_cast<unsigned char>(c)));
  auto isDigits = [](std::string_view s) {
    return !s.empty() && s.size() < 4 && std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
  };
  // On the main form a disabled button keeps its number (a number always
  // means the same button); it is only not offered.
  std::vector<Button*> bs = choices(form, withList);
  if (line == "0" || line == "close" || line == "x") return [&form] { form.close(); };
  if (line.empty()) {
    if (bs.size() == 1 && bs[0]) return [b = bs[0]] { b->click(); };
    return {};
  }
  if (withList && line[0] == 'd' && isDigits(std::string_view(line).substr(1))) {
    ComboBox* list = pickList(form);
    const int n = std::stoi(line.substr(1));
    if (list && n >= 1 && n <= int(list->items().size())) return [list, n] { list->userSelect(n - 1); };
    return {};
  }
  if (isDigits(line)) {
    const size_t n = size_t(std::stoi(line));
    if (n >= 1 && n <= bs.size() && bs[n - 1]) return [b = bs[n - 1]] { b->click(); };
    return {};
  }
  // A button's caption, or its first letter when that is unique.
  Button* byLetter = nullptr;
  int letterMatches = 0;
  for (Button* b : bs) {
    if (!b) continue;
    std::string t;
    for (char c : stripAccelerator(b->text())) t += char(std::tolower(static_cast<unsigned char>(c)));
    if (t == line) return [b] { b->click(); };
    if (line.size() == 1 && !t.empty() && t[0] == line[0]) {
      byLetter = b;
      ++letterMatches;
    }
  }
  if (letterMatches == 1) return [byLetter] { byLetter->click(); };
  return {};
}

bool ConsoleToolkit::nextLine(std::string& line) {
  const size_t nl = pending_.find('\n');
  if (nl == std::string::npos) return false;
  line = pending_.substr(0, nl);
  pending_.erase(0, nl + 1);
  if (!line.empty() && line.back() == '\r') line.pop_back();
  return true;
}

ConsoleToolkit::Input ConsoleToolkit::waitInput(int64_t deadline) {
  if (hasPosted()) return Input::Nothing;
  Clock& clock = processClock();
  const int64_t until = std::min(deadline, nextTimerDue());
  int timeoutMs = -1;
  if (until != Clock::kForever) {
    const int64_t left = until - clock.now();
    const int64_t ms = left <= 0 ? 0 : (left * 1000 + clock.frequency() - 1) / clock.frequency();
    timeoutMs = int(std::min<int64_t>(ms, INT_MAX));
  }
  // On the virtual clock time moves only in clock waits: look at the terminal
  // without waiting, then let the clock run to the deadline.
  const bool virtualTime = clock.isVirtual();
  if (virtualTime && until != Clock::kForever) timeoutMs = 0;
  pollfd fds[2] = {{options_.inFd, POLLIN, 0}, {wakePipe_[0], POLLIN, 0}};
  const int r = ::poll(fds, wakePipe_[0] >= 0 ? 2 : 1, timeoutMs);
  if (r > 0 && wakePipe_[0] >= 0 && (fds[1].revents & POLLIN)) {
    char buf[64];
    while (::read(wakePipe_[0], buf, sizeof buf) > 0) {
    }
  }
  if (r > 0 && (fds[0].revents & (POLLIN | POLLHUP | POLLERR | POLLNVAL))) {
    char buf[256];
    const ssize_t n = ::read(options_.inFd, buf, sizeof buf);
    if (n < 0 && (errno == EINTR || errno == EAGAIN)) return Input::Nothing;
    if (n <= 0) return Input::Ended;
    pending_.append(buf, size_t(n));
    atPrompt_ = false;  // the user's Enter ended the prompt's line
    return Input::Line;
  }
  if (r == 0 && virtualTime && until != Clock::kForever) HeadlessToolkit::waitForMessage(until);
  return Input::Nothing;
}

void ConsoleToolkit::modalIdle(Form& form) {
  if (prompting_ != &form) {
    HeadlessToolkit::modalIdle(form);
    return;
  }
  if (closeNow(false)) {
    write("\n-> close (interrupted)\n");
    prompting_ = nullptr;
    form.close();
    return;
  }
  if (inputEnded_) {
    // The terminal is gone: the refusing answer.
    write("\n-> close (end of input)\n");
    prompting_ = nullptr;
    form.close();
    return;
  }
  std::string line;
  while (nextLine(line)) {
    if (std::function<void()> act = actionFor(form, line, false)) {
      prompting_ = nullptr;
      act();
      return;
    }
    prompt(form);
  }
  if (waitInput(Clock::kForever) == Input::Ended) inputEnded_ = true;
}

void ConsoleToolkit::modalEnded(Form& form, size_t) {
  if (prompting_ == &form) {
    // Ended without an answer from the terminal: a timer or code closed it.
    write("\n-> closed\n");
    prompting_ = nullptr;
  }
}

void ConsoleToolkit::runModal(Form& form) {
  ++modalDepth_;
  HeadlessToolkit::runModal(form);
  --modalDepth_;
  // The main form's choices are offered again once the modal form is gone.
  lastPrompt_.clear();
}

// ---- the main form ----

bool ConsoleToolkit::busy(Form& form) {
  bool anyButton = false;
  for (const auto& c : form.controls()) {
    if (c->kind() != ControlKind::Button || !c->showing()) continue;
    if (c->enabled()) return false;
    anyButton = true;
  }
  return anyButton;
}

Button* ConsoleToolkit::defaultButton(Form& form) {
  // The button marked default; on a form without one (a main window, where
  // Enter must not start anything) the button whose result is OK.
  Button* ok = nullptr;
  for (const auto& c : form.controls()) {
    if (c->kind() != ControlKind::Button || !c->showing() || !c->enabled()) continue;
    auto* b = static_cast<Button*>(c.get());
    if (b->isDefault()) return b;
    if (!ok && b->modalResult() == mrOk) ok = b;
  }
  return ok;
}

ComboBox* ConsoleToolkit::pickList(Form& form) {
  for (const auto& c : form.controls()) {
    if (c->kind() != ControlKind::ComboBox || !c->showing() || !c->enabled()) continue;
    auto* list = static_cast<ComboBox*>(c.get());
    if (list->items().size() > 1) return list;
  }
  return nullptr;
}

Form* ConsoleToolkit::frontForm() const {
  Form* main = application().mainForm();
  if (!main || main->visible()) return main;
  // A main form that hands over to a form of its own (the wizard) stays
  // hidden: that form is the one the user works with.
  const std::vector<Form*> shown = shownForms();
  for (auto it = shown.rbegin(); it != shown.rend(); ++it)
    if ((*it)->owner() == main && !(*it)->isModal()) return *it;
  return main;
}

Form* ConsoleToolkit::idleMainForm() const {
  Application& app = application();
  Form* main = frontForm();
  if (!main || acting_ || modalDepth_ > 0 || !app.idleInMainLoop() || app.terminated() || !main->visible() ||
      main->isModal())
    return nullptr;
  return main;
}

std::string ConsoleToolkit::mainPromptText(Form& main) {
  std::string text = "Choose:";
  ComboBox* list = pickList(main);
  std::vector<Button*> bs = choices(main, true);
  for (size_t i = 0; i < bs.size(); ++i)
    if (bs[i]) text += numbered(i + 1, *bs[i]);
  text += " 0) close";
  if (list) text += " d N) entry N of the list";
  text += "\n> ";
  return text;
}

void ConsoleToolkit::closeMain(Form& main, const char* why, int64_t deadline) {
  // A form that refused to close is asked again only after it has been busy
  // (its close question is not put again and again).
  if (closeRefused_ != &main) {
    write(std::string("-> close (") + why + ")\n");
    main.close();
    if (!main.visible() || application().terminated()) return;
    write("-> the window stays open\n");
    closeRefused_ = &main;
  }
  HeadlessToolkit::waitForMessage(deadline);
}

void ConsoleToolkit::act(const std::function<void()>& action) {
  // What the action runs (a click handler, its questions, its waits) is not
  // the idle main form: the terminal is not read for it until it returns.
  acting_ = true;
  action();
  acting_ = false;
}

void ConsoleToolkit::waitForMessage(int64_t deadline) {
  flushChanges();
  takeSignal();
  Form* main = idleMainForm();
  // The main form acts only when the loop has nothing else to do.
  if (!main || hasPosted() || nextTimerDue() <= processClock().now()) {
    HeadlessToolkit::waitForMessage(deadline);
    return;
  }
  if (busy(*main)) closeRefused_ = nullptr;
  if (!busy(*main) && closeNow(true)) {
    closeMain(*main, "interrupted", deadline);
    return;
  }
  if (interactive_)
    runMainForm(*main, deadline);
  else
    runMainFormUnattended(*main, deadline);
}

void ConsoleToolkit::runMainForm(Form& main, int64_t deadline) {
  if (busy(main)) {
    // Nothing can be chosen (an update running): wait; typed lines keep.
    HeadlessToolkit::waitForMessage(deadline);
    return;
  }
  if (inputEnded_) {
    closeMain(main, "end of input", deadline);
    return;
  }
  applyDriveOption(main);
  std::string line;
  if (nextLine(line)) {
    lastPrompt_.clear();
    if (std::function<void()> action = actionFor(main, line, true))
      act(action);
    else
      write("? not a choice: " + line + "\n");
    return;
  }
  const std::string text = mainPromptText(main);
  if (text != lastPrompt_) {
    write(text);
    atPrompt_ = true;
    lastPrompt_ = text;
  }
  if (waitInput(deadline) == Input::Ended) inputEnded_ = true;
}

void ConsoleToolkit::runMainFormUnattended(Form& main, int64_t deadline) {
  if (!busy(main) && pressedFor_ != &main && options_.consent &&
      (!applyDriveOption(main) || !consentFitsSelection(main))) {
    pressedFor_ = &main;
    closeMain(main, "no terminal", deadline);
    return;
  }
  if (!busy(main)) {
    Button* pressable = defaultButton(main);
    if (!options_.consent) {
      closeMain(main, "no terminal", deadline);
      return;
    }
    if (pressedFor_ != &main) {
      pressedFor_ = &main;
      if (pressable) {
        write("-> " + stripAccelerator(pressable->text()) + "\n");
        act([pressable] { pressable->click(); });
      } else {
        closeMain(main, "no terminal", deadline);
      }
      return;
    }
    // Pressed once: done when the default button is enabled again, or when
    // nothing is left that could enable it (no posted work, no timer).
    if (pressable || nextTimerDue() == Clock::kForever) {
      closeMain(main, "no terminal", deadline);
      return;
    }
  }
  HeadlessToolkit::waitForMessage(deadline);
}

}  // namespace tarvo::ui
