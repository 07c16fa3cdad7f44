#include "common/platform/terminal.h"

#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstring>
#include <ctime>
#include <functional>
#include <stdexcept>
#include <string>
#include <thread>

namespace ils {
namespace {

using namespace std::chrono_literals;

struct Pty {
  int master = -1, slave = -1;
  termios before{};
  Pty() {
    winsize ws{};
    ws.ws_row = 25;
    ws.ws_col = 80;
    if (openpty(&master, &slave, nullptr, nullptr, &ws) != 0) throw std::runtime_error("openpty");
    tcgetattr(slave, &before);
  }
  ~Pty() {
    close(master);
    close(slave);
  }
  termios now() const {
    termios t{};
    tcgetattr(slave, &t);
    return t;
  }
  bool raw() const { return !(now().c_lflag & ICANON); }
  // Everything the program has sent so far.
  std::string output() const {
    std::string out;
    char buf[4096];
    pollfd pf{master, POLLIN, 0};
    while (poll(&pf, 1, 50) > 0) {
      ssize_t n = read(master, buf, sizeof buf);
      if (n <= 0) break;
      out.append(buf, static_cast<size_t>(n));
    }
    return out;
  }
};

bool sameModes(const termios& a, const termios& b) {
  return a.c_iflag == b.c_iflag && a.c_oflag == b.c_oflag && a.c_cflag == b.c_cflag &&
         a.c_lflag == b.c_lflag && std::memcmp(a.c_cc, b.c_cc, sizeof a.c_cc) == 0;
}

bool eventually(const std::function<bool()>& what) {
  for (int i = 0; i < 500; ++i) {
    if (what()) return true;
    std::this_thread::sleep_for(10ms);
  }
  return false;
}

double cpuSeconds() {
  timespec ts{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
  return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) / 1e9;
}

TEST(Terminal, TakesOverAndGivesBack) {
  Pty pty;
  {
    Terminal t(pty.slave, pty.slave);
    termios raw = pty.now();
    EXPECT_FALSE(raw.c_lflag & ICANON);
    EXPECT_FALSE(raw.c_lflag & ECHO);
    EXPECT_TRUE(raw.c_lflag & ISIG);  // Ctrl+C still interrupts
    EXPECT_FALSE(raw.c_iflag & ICRNL);
    EXPECT_FALSE(raw.c_iflag & IXON);
    EXPECT_FALSE(raw.c_oflag & OPOST);
    EXPECT_NE(pty.output().find("\x1b[?1049h"), std::string::npos);  // alternate screen
    EXPECT_EQ(t.size().rows, 25);
    EXPECT_EQ(t.size().cols, 80);
  }
  EXPECT_TRUE(sameModes(pty.now(), pty.before));
  std::string out = pty.output();
  EXPECT_NE(out.find("\x1b[?1049l"), std::string::npos);
  EXPECT_NE(out.find("\x1b[?25h"), std::string::npos);
}

TEST(Terminal, WaitReturnsTypedBytesAsTyped) {
  Pty pty;
  Terminal t(pty.slave, pty.slave);
  ASSERT_EQ(write(pty.master, "a\r\x1b[A", 5), 5);
  std::string bytes;
  while (bytes.size() < 5) ASSERT_EQ(t.wait(2000, bytes), Terminal::Wake::Input);
  EXPECT_EQ(bytes, "a\r\x1b[A");
}

TEST(Terminal, WaitsWithoutUsingTheProcessor) {
  Pty pty;
  Terminal t(pty.slave, pty.slave);
  auto start = std::chrono::steady_clock::now();
  double cpu = cpuSeconds();
  std::string bytes;
  EXPECT_EQ(t.wait(400, bytes), Terminal::Wake::Timeout);
  EXPECT_GE(std::chrono::steady_clock::now() - start, 390ms);
  ASSERT_EQ(write(pty.master, "x", 1), 1);
  t.sleep(300);  // keys typed meanwhile wait in the queue
  EXPECT_LT(cpuSeconds() - cpu, 0.05);
  EXPECT_TRUE(bytes.empty());
  EXPECT_EQ(t.wait(0, bytes), Terminal::Wake::Input);
  EXPECT_EQ(bytes, "x");
}

TEST(Terminal, ResizeWakesTheWait) {
  Pty pty;
  Terminal t(pty.slave, pty.slave);
  winsize ws{};
  ws.ws_row = 30;
  ws.ws_col = 100;
  ioctl(pty.master, TIOCSWINSZ, &ws);
  raise(SIGWINCH);  // the pty is not this process's terminal, so the system does not send it
  std::string bytes;
  auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(t.wait(5000, bytes), Terminal::Wake::Changed);
  EXPECT_LT(std::chrono::steady_clock::now() - start, 1s);
  EXPECT_TRUE(t.takeChanged());
  EXPECT_FALSE(t.takeChanged());
  EXPECT_EQ(t.size().rows, 30);
  EXPECT_EQ(t.size().cols, 100);
}

// A child process takes over the pty and waits for keys; the parent ends it one way or another.
struct WayOut {
  const char* name;
  int signal;                         // sent by the parent, 0 for none
  std::function<void(Terminal&)> act;  // what the child does after taking over
  bool endsBySignal;
  int status;  // the signal, or the exit status
};

void waitForever(Terminal& t) {
  std::string bytes;
  for (;;) t.wait(-1, bytes);
}

[[noreturn]] void throwUncaught() { throw std::runtime_error("unexpected"); }

TEST(Terminal, GivenBackOnEveryWayOut) {
  const WayOut ways[] = {
      {"SIGTERM", SIGTERM, waitForever, true, SIGTERM},
      {"SIGINT", SIGINT, waitForever, true, SIGINT},
      {"SIGHUP", SIGHUP, waitForever, true, SIGHUP},
      {"SIGQUIT", SIGQUIT, waitForever, true, SIGQUIT},
      {"std::terminate", 0, [](Terminal&) { std::terminate(); }, true, SIGABRT},
      {"uncaught exception", 0, [](Terminal&) noexcept { throwUncaught(); }, true, SIGABRT},
      {"exit()", 0, [](Terminal&) { std::exit(3); }, false, 3},
      {"normal end", 0, [](Terminal&) {}, false, 0},
  };
  for (const WayOut& w : ways) {
    Pty pty;
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      rlimit none{0, 0};
      setrlimit(RLIMIT_CORE, &none);
      {
        Terminal t(pty.slave, pty.slave);
        w.act(t);
      }
      _exit(0);
    }
    if (w.signal != 0) {
      ASSERT_TRUE(eventually([&] { return pty.raw(); })) << w.name;
      kill(pid, w.signal);
    }
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    if (w.endsBySignal) {
      ASSERT_TRUE(WIFSIGNALED(status)) << w.name;
      EXPECT_EQ(WTERMSIG(status), w.status) << w.name;
    } else {
      ASSERT_TRUE(WIFEXITED(status)) << w.name;
      EXPECT_EQ(WEXITSTATUS(status), w.status) << w.name;
    }
    EXPECT_TRUE(sameModes(pty.now(), pty.before)) << w.name;
    std::string out = pty.output();
    EXPECT_NE(out.rfind("\x1b[?1049l"), std::string::npos) << w.name;
  }
}

TEST(Terminal, GivenBackWhileStoppedAndTakenAgainOnResumption) {
  Pty pty;
  pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    setpgid(0, 0);  // a process group of its own with the parent outside: stops are honoured
    Terminal t(pty.slave, pty.slave);
    std::string bytes;
    for (;;) {
      if (t.wait(-1, bytes) == Terminal::Wake::Changed && t.takeChanged()) {
        t.write("redrawn");
      }
    }
  }
  ASSERT_TRUE(eventually([&] { return pty.raw(); }));
  kill(pid, SIGTSTP);
  int status = 0;
  ASSERT_EQ(waitpid(pid, &status, WUNTRACED), pid);
  ASSERT_TRUE(WIFSTOPPED(status));
  EXPECT_TRUE(sameModes(pty.now(), pty.before));
  EXPECT_NE(pty.output().rfind("\x1b[?1049l"), std::string::npos);

  kill(pid, SIGCONT);
  EXPECT_TRUE(eventually([&] { return pty.raw(); }));
  std::string out;
  EXPECT_TRUE(eventually([&] {
    out += pty.output();
    return out.find("redrawn") != std::string::npos;
  }));
  EXPECT_NE(out.find("\x1b[?1049h"), std::string::npos);

  kill(pid, SIGTERM);
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  EXPECT_TRUE(WIFSIGNALED(status));
  EXPECT_TRUE(sameModes(pty.now(), pty.before));
}

}  // namespace
}  // namespace ils
