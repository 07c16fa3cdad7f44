#include "common/console/terminal_main.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>
#include <utmp.h>

#include <cstdlib>
#include <functional>
#include <stdexcept>
#include <string>

namespace ils {
namespace {

struct PtyRun {
  int status = -1;         // exit status
  std::string afterLeave;  // what the terminal got after the program's screen went away
  bool restored = false;   // the terminal's modes are as before
};

// Runs `program` through runOnTerminal in a child process on a pseudo-terminal.
PtyRun runOnPty(const std::function<void(Console&)>& program) {
  int master = -1, slave = -1;
  winsize ws{};
  ws.ws_row = 25;
  ws.ws_col = 80;
  if (openpty(&master, &slave, nullptr, nullptr, &ws) != 0) throw std::runtime_error("openpty");
  termios before{};
  tcgetattr(slave, &before);
  pid_t pid = fork();
  if (pid == 0) {
    close(master);
    login_tty(slave);
    setenv("LANG", "C.UTF-8", 1);
    _exit(runOnTerminal(program));
  }
  std::string out;
  char buf[4096];
  int status = 0;
  for (;;) {
    pollfd pf{master, POLLIN, 0};
    if (poll(&pf, 1, 50) > 0) {
      ssize_t n = read(master, buf, sizeof buf);
      if (n > 0) out.append(buf, static_cast<size_t>(n));
      continue;
    }
    if (waitpid(pid, &status, WNOHANG) == pid) break;
  }
  for (pollfd pf{master, POLLIN, 0}; poll(&pf, 1, 0) > 0;) {  // written just before the end
    ssize_t n = read(master, buf, sizeof buf);
    if (n <= 0) break;
    out.append(buf, static_cast<size_t>(n));
  }
  PtyRun r;
  r.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  size_t leave = out.rfind("\x1b[?1049l");
  if (leave != std::string::npos) r.afterLeave = out.substr(leave + 8);
  termios after{};
  tcgetattr(slave, &after);
  r.restored = after.c_lflag == before.c_lflag && after.c_iflag == before.c_iflag &&
               after.c_oflag == before.c_oflag;
  close(master);
  close(slave);
  return r;
}

TEST(RunOnTerminal, EndOfProgramLeavesTheLastMessageOnTheUsersScreen) {
  PtyRun r = runOnPty([](Console& con) {
    con.clear();
    con.locate(4, 1);
    con.printLine("No file STUDY9 has been found.");
    con.printLine("Restart program.");
    endProgram();
  });
  EXPECT_EQ(r.status, 0);
  EXPECT_TRUE(r.restored);
  EXPECT_EQ(r.afterLeave, "No file STUDY9 has been found.\r\nRestart program.\r\n");
}

TEST(RunOnTerminal, ABlankScreenLeavesNothing) {
  PtyRun r = runOnPty([](Console& con) { con.clear(); });
  EXPECT_EQ(r.status, 0);
  EXPECT_TRUE(r.restored);
  EXPECT_EQ(r.afterLeave, "");
}

TEST(RunOnTerminal, AnErrorIsReportedAfterTheTerminalIsGivenBack) {
  PtyRun r = runOnPty([](Console& con) {
    con.locate(4, 10);
    con.print("PLEASE WAIT");
    throw std::runtime_error("STUDY1.DTA: No space left on device");
  });
  EXPECT_EQ(r.status, 1);
  EXPECT_TRUE(r.restored);
  EXPECT_EQ(r.afterLeave.find("         PLEASE WAIT\r\n"), 0u) << r.afterLeave;
  EXPECT_NE(r.afterLeave.find(": STUDY1.DTA: No space left on device\r\n"), std::string::npos)
      << r.afterLeave;
}

TEST(RunOnTerminal, RefusesToRunWithoutATerminal) {
  int err[2];
  ASSERT_EQ(pipe(err), 0);
  pid_t pid = fork();
  if (pid == 0) {
    int null = open("/dev/null", O_RDWR);
    dup2(null, 0);
    dup2(null, 1);
    dup2(err[1], 2);
    _exit(runOnTerminal([](Console&) { _exit(9); }));
  }
  close(err[1]);
  std::string message;
  char buf[256];
  for (ssize_t n; (n = read(err[0], buf, sizeof buf)) > 0;) message.append(buf, static_cast<size_t>(n));
  close(err[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  EXPECT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 1);
  EXPECT_NE(message.find("This program must be run in a terminal."), std::string::npos) << message;
}

}  // namespace
}  // namespace ils
