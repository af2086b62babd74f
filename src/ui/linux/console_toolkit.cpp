#include "ui/linux/console_toolkit.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>

#include "os/clock.h"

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

ConsoleToolkit::ConsoleToolkit(ConsoleOptions options) : options_(options) {
  interactive_ = ::isatty(options_.inFd) == 1;
  if (::pipe(wakePipe_) == 0) {
    for (int fd : wakePipe_) ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK);
  }
}

ConsoleToolkit::~ConsoleToolkit() {
  for (int fd : wakePipe_)
    if (fd >= 0) ::close(fd);
}

void ConsoleToolkit::write(const std::string& text) {
  size_t done = 0;
  while (done < text.size()) {
    ssize_t n = ::write(options_.outFd, text.data() + done, text.size() - done);
    if (n <= 0) return;
    done += size_t(n);
  }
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

void ConsoleToolkit::printState(const Form& form) { write(describe(viewOf(form))); }

std::vector<Button*> ConsoleToolkit::choices(Form& form) const {
  std::vector<Button*> out;
  for (auto& c : form.controls())
    if (c->kind() == ControlKind::Button && c->showing() && c->enabled())
      out.push_back(static_cast<Button*>(c.get()));
  return out;
}

void ConsoleToolkit::prompt(Form& form) {
  std::string line = "Choose:";
  std::vector<Button*> bs = choices(form);
  for (size_t i = 0; i < bs.size(); ++i)
    line += " " + std::to_string(i + 1) + ") " + stripAccelerator(bs[i]->text());
  line += " 0) close\n> ";
  write(line);
}

void ConsoleToolkit::modalStarted(Form& form, size_t index) {
  write("\n" + describe(transcript_[index]));
  std::vector<Button*> bs = choices(form);
  if (interactive_) {
    prompting_ = &form;
    pending_.clear();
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

bool ConsoleToolkit::answerLine(Form& form, const std::string& raw) {
  std::string line;
  for (char c : raw)
    if (!std::isspace(static_cast<unsigned char>(c))) line += char(std::tolower(static_cast<unsigned char>(c)));
  std::vector<Button*> bs = choices(form);
  if (line == "0" || line == "close" || line == "x") {
    form.close();
    return true;
  }
  if (line.empty()) {
    if (bs.size() == 1) {
      bs[0]->click();
      return true;
    }
    return false;
  }
  bool digits = std::all_of(line.begin(), line.end(), [](char c) { return c >= '0' && c <= '9'; });
  if (digits && line.size() < 4) {
    size_t n = size_t(std::stoi(line));
    if (n >= 1 && n <= bs.size()) {
      bs[n - 1]->click();
      return true;
    }
    return false;
  }
  // A button's caption, or its first letter when that is unique.
  Button* byLetter = nullptr;
  int letterMatches = 0;
  for (Button* b : bs) {
    std::string t;
    for (char c : stripAccelerator(b->text())) t += char(std::tolower(static_cast<unsigned char>(c)));
    if (t == line) {
      b->click();
      return true;
    }
    if (line.size() == 1 && !t.empty() && t[0] == line[0]) {
      byLetter = b;
      ++letterMatches;
    }
  }
  if (letterMatches == 1) {
    byLetter->click();
    return true;
  }
  return false;
}

void ConsoleToolkit::modalIdle(Form& form) {
  if (prompting_ != &form) {
    HeadlessToolkit::modalIdle(form);
    return;
  }
  Clock& clock = processClock();
  int64_t due = nextTimerDue();
  int timeoutMs = -1;
  if (due != Clock::kForever) {
    int64_t left = due - clock.now();
    timeoutMs = left <= 0 ? 0 : int((left * 1000 + clock.frequency() - 1) / clock.frequency());
  }
  // On the virtual clock time moves only in clock waits: look at the terminal
  // without waiting, then let the clock run to the next timer.
  bool virtualTime = clock.isVirtual();
  pollfd fds[2] = {{options_.inFd, POLLIN, 0}, {wakePipe_[0], POLLIN, 0}};
  int r = ::poll(fds, wakePipe_[0] >= 0 ? 2 : 1, virtualTime && due != Clock::kForever ? 0 : timeoutMs);
  if (r > 0 && (fds[1].revents & POLLIN)) {
    char buf[64];
    while (::read(wakePipe_[0], buf, sizeof buf) > 0) {
    }
  }
  if (r > 0 && (fds[0].revents & (POLLIN | POLLHUP | POLLERR))) {
    char buf[256];
    ssize_t n = ::read(options_.inFd, buf, sizeof buf);
    if (n <= 0) {
      // The terminal is gone: the refusing answer.
      write("\n-> close (end of input)\n");
      prompting_ = nullptr;
      form.close();
      return;
    }
    pending_.append(buf, size_t(n));
    size_t nl;
    while ((nl = pending_.find('\n')) != std::string::npos) {
      std::string line = pending_.substr(0, nl);
      pending_.erase(0, nl + 1);
      if (answerLine(form, line)) {
        prompting_ = nullptr;
        return;
      }
      prompt(form);
    }
    return;
  }
  if (r == 0 && virtualTime && due != Clock::kForever) HeadlessToolkit::waitForMessage(due);
}

void ConsoleToolkit::modalEnded(Form& form, size_t) {
  if (prompting_ == &form) {
    // Ended without an answer from the terminal: a timer or code closed it.
    write("\n-> closed\n");
    prompting_ = nullptr;
  }
}

}  // namespace tarvo::ui
