// Terminal stand-ins for the console front-end tests: a pipe (no terminal) and
// a pseudo-terminal whose master side types the user's answers.
#pragma once
#if defined(__linux__)
#include <fcntl.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <string>

namespace tarvo::ui {

// Reads everything written so far to a pipe.
inline std::string drain(int fd) {
  std::string out;
  char buf[4096];
  ssize_t n;
  while ((n = ::read(fd, buf, sizeof buf)) > 0) out.append(buf, size_t(n));
  return out;
}

struct Pipe {
  int fd[2];
  Pipe() {
    EXPECT_EQ(::pipe(fd), 0);
    ::fcntl(fd[0], F_SETFL, O_NONBLOCK);
  }
  ~Pipe() {
    ::close(fd[0]);
    if (fd[1] >= 0) ::close(fd[1]);
  }
  void closeWriter() {
    ::close(fd[1]);
    fd[1] = -1;
  }
};

struct Pty {
  int master = -1, slave = -1;
  Pty() {
    EXPECT_EQ(::openpty(&master, &slave, nullptr, nullptr, nullptr), 0);
    termios t;
    ::tcgetattr(slave, &t);
    t.c_lflag &= ~tcflag_t(ECHO);
    ::tcsetattr(slave, TCSANOW, &t);
  }
  ~Pty() {
    ::close(master);
    ::close(slave);
  }
  void type(const std::string& s) { ASSERT_EQ(::write(master, s.data(), s.size()), ssize_t(s.size())); }
  // End of input at the start of a line (the terminal's end-of-file character).
  void typeEnd() { type(std::string(1, '\x04')); }
};

}  // namespace tarvo::ui
#endif
