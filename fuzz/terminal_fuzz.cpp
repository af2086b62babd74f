// The terminal front-end's typed answers: the input is typed into a
// pseudo-terminal (no echo, no signal or extended characters) and ends with an end of
// file at the start of a line; a run of message dialogs with every button set
// reads its answers from there. Checks that each dialog ends with the result
// of one of its buttons or of closing it, and that the end of the input ends
// the questions instead of leaving one waiting.
#include <fcntl.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz_input.h"
#include "os/virtual_clock.h"
#include "ui/application.h"
#include "ui/linux/console_toolkit.h"
#include "ui/message_dialog.h"

using tarvo::fuzz::fail;
using namespace tarvo::ui;

namespace {

// More than a canonical line holds, but far below what a terminal buffers.
constexpr size_t kMaxTyped = 1024;

struct Terminal {
  int master = -1, slave = -1;
  Terminal() {
    if (::openpty(&master, &slave, nullptr, nullptr, nullptr) != 0) fail();
    termios t;
    ::tcgetattr(slave, &t);
    // No extended input characters either: a typed ^V would quote the final
    // newline and the end of file after it, so that the input never ends
    // (for a person at the terminal, still typing; for this run, a hang).
    t.c_lflag &= ~tcflag_t(ECHO | ISIG | IEXTEN);
    ::tcsetattr(slave, TCSANOW, &t);
  }
  ~Terminal() {
    ::close(master);
    ::close(slave);
  }
  void type(const void* bytes, size_t n) {
    if (n && ::write(master, bytes, n) != ssize_t(n)) fail();
  }
};

int nullOutput() {
  static const int fd = ::open("/dev/null", O_WRONLY);
  return fd;
}

bool resultOf(int result, unsigned buttons) {
  return result == mrCancel || (result == mrYes && (buttons & dbYes)) || (result == mrNo && (buttons & dbNo)) ||
         (result == mrOk && (buttons & dbOK));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > kMaxTyped) return 0;
  tarvo::ScopedVirtualClock clock;
  application().reset();
  {
    Terminal terminal;
    terminal.type(data, size);
    terminal.type("\n\x04", 2);  // the end of the input at the start of a line
    ConsoleOptions o;
    o.inFd = terminal.slave;
    o.outFd = nullOutput();
    o.handleSignals = false;
    ConsoleToolkit toolkit(o);
    if (!toolkit.interactive()) fail();
    // Every combination of buttons, until the input has ended.
    for (unsigned buttons = 1; buttons < 16; ++buttons) {
      const int result = messageDialog("Continue ?", DialogType::Confirmation, buttons);
      if (!resultOf(result, buttons)) fail();
    }
  }
  application().reset();
  return 0;
}
