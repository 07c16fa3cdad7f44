// Starts the real ilscalc on a pseudo-terminal of 80 x 25 and reads its screens through a VT
// screen model: the first screen, idle processor use, the terminal given back after SIGTERM,
// and the Initial Menu with its Esc redo, keys going through the real terminal.
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>
#include <utmp.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>

#include "tests/vt_screen.h"

namespace ils {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// Processor time used so far by process `pid`, in clock ticks.
long cpuTicks(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
  std::string stat((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::istringstream rest(stat.substr(stat.rfind(')') + 2));
  std::string field;
  long utime = 0, stime = 0;
  for (int i = 3; i <= 15 && rest >> field; ++i) {  // fields 14 and 15: user and system time
    if (i == 14) utime = std::stol(field);
    if (i == 15) stime = std::stol(field);
  }
  return utime + stime;
}

bool sameModes(const termios& a, const termios& b) {
  return a.c_iflag == b.c_iflag && a.c_oflag == b.c_oflag && a.c_cflag == b.c_cflag &&
         a.c_lflag == b.c_lflag && std::memcmp(a.c_cc, b.c_cc, sizeof a.c_cc) == 0;
}

class IlscalcOnPty : public ::testing::Test {
 protected:
  void SetUp() override {
    char tmpl[] = "/tmp/ils_pty_XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    dir_ = tmpl;
    winsize ws{};
    ws.ws_row = 25;
    ws.ws_col = 80;
    ASSERT_EQ(openpty(&master_, &slave_, nullptr, nullptr, &ws), 0);
    tcgetattr(slave_, &before_);
    pid_ = fork();
    ASSERT_GE(pid_, 0);
    if (pid_ == 0) {
      close(master_);
      login_tty(slave_);
      if (chdir(dir_.c_str()) != 0) _exit(127);
      setenv("TERM", "xterm", 1);
      setenv("LANG", "C.UTF-8", 1);
      unsetenv("LC_ALL");
      unsetenv("LC_CTYPE");
      unsetenv("ILS_PRINTER");
      setenv("HOME", dir_.c_str(), 1);
      setenv("XDG_STATE_HOME", (dir_ + "/state").c_str(), 1);
      execl(ILSCALC_BINARY, "ilscalc", static_cast<char*>(nullptr));
      _exit(127);
    }
  }

  void TearDown() override {
    if (pid_ > 0 && !ended_) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
    close(master_);
    close(slave_);
    std::filesystem::remove_all(dir_);
  }

  // Feeds the program's output into the screen model until `done` holds or `limit` passes.
  bool readUntil(const std::function<bool()>& done, std::chrono::milliseconds limit) {
    auto end = Clock::now() + limit;
    char buf[4096];
    while (!done()) {
      auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - Clock::now());
      if (left <= 0ms) return false;
      pollfd pf{master_, POLLIN, 0};
      if (poll(&pf, 1, static_cast<int>(left.count())) <= 0) continue;
      ssize_t n = read(master_, buf, sizeof buf);
      if (n <= 0) return done();
      vt_.feed(std::string(buf, static_cast<size_t>(n)));
    }
    return true;
  }

  void type(const std::string& bytes) {
    ASSERT_EQ(write(master_, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
  }

  std::string screenText() const {
    std::string s;
    for (int r = 1; r <= 25; ++r) s += vt_.rowTrimmed(r) + "\n";
    return s;
  }

  std::string dir_;
  int master_ = -1, slave_ = -1;
  termios before_{};
  pid_t pid_ = -1;
  bool ended_ = false;
  VtScreen vt_;
};

TEST_F(IlscalcOnPty, FirstScreenThenSigtermGivesTheTerminalBack) {
  const std::string title = "CALCULATION of STATISTICS from ILS DATA";
  const std::string prompt = "retains the current directory for data storage: ";
  bool shown = readUntil(
      [&] {
        return vt_.text(2, 16, 39) == title && vt_.text(7, 1, 48) == prompt &&
               vt_.cursorVisible() && vt_.cursorRow() == 7 && vt_.cursorCol() == 49;
      },
      10s);
  ASSERT_TRUE(shown) << "screen so far:\n" << screenText();
  EXPECT_TRUE(vt_.altScreen());
  EXPECT_EQ(vt_.rowTrimmed(1), "");
  EXPECT_EQ(vt_.text(2, 1, 15), std::string(15, ' '));
  EXPECT_EQ(vt_.text(4, 1, 4), "    ");
  EXPECT_EQ(vt_.text(4, 5, 64), "If you wish to to store and retrieve data files from a device or");
  EXPECT_EQ(vt_.rowTrimmed(5), "directory other than the one that contains this program, please");
  EXPECT_EQ(vt_.rowTrimmed(6), "enter the complete path (example: C:\\ILSWORK\\). <ENTER> alone");
  EXPECT_TRUE(vt_.unknown().empty()) << vt_.unknown().front();

  termios during{};
  tcgetattr(slave_, &during);
  EXPECT_FALSE(during.c_lflag & (ICANON | ECHO));

  // Waiting for the entry uses (next to) no processor time: under 1% of one core.
  long ticks = cpuTicks(pid_);
  readUntil([] { return false; }, 2000ms);
  EXPECT_LE(cpuTicks(pid_) - ticks, sysconf(_SC_CLK_TCK) * 2 / 100);

  kill(pid_, SIGTERM);
  int status = 0;
  ASSERT_EQ(waitpid(pid_, &status, 0), pid_);
  ended_ = true;
  ASSERT_TRUE(WIFSIGNALED(status));
  EXPECT_EQ(WTERMSIG(status), SIGTERM);
  readUntil([] { return false; }, 100ms);
  EXPECT_FALSE(vt_.altScreen());
  EXPECT_TRUE(vt_.cursorVisible());
  termios after{};
  tcgetattr(slave_, &after);
  EXPECT_TRUE(sameModes(after, before_));
}

TEST_F(IlscalcOnPty, InitialMenuWithEscRedoOnARealTerminal) {
  type("\r");        // the current directory
  type("n");         // no listing
  type("STUDY1\r");  // the file name
  ASSERT_TRUE(readUntil(
      [&] {
        return vt_.text(11, 27, 10) == " C  R  -> " && vt_.cursorRow() == 11 &&
               vt_.cursorCol() == 37 && vt_.cursorVisible();
      },
      10s))
      << screenText();
  std::string edge;
  for (int i = 0; i < 31; ++i) edge += "═";
  EXPECT_EQ(vt_.text(4, 24, 33), "╔" + edge + "╗");  // box columns 24-56, rows 4-13
  EXPECT_EQ(vt_.text(13, 24, 1), "╚");
  EXPECT_EQ(vt_.text(13, 56, 1), "╝");
  EXPECT_EQ(vt_.text(9, 24, 1), "║");
  EXPECT_EQ(vt_.text(9, 56, 1), "║");
  EXPECT_EQ(vt_.text(5, 34, 12), "Initial Menu");
  EXPECT_EQ(vt_.text(6, 27, 2), "──");
  EXPECT_EQ(vt_.text(8, 27, 26), "C)reate new ILS data files");
  EXPECT_EQ(vt_.text(9, 27, 26), "R)ecall old ILS data files");

  type("c");
  const std::string confirm = "<Enter> to confirm; <Esc> to redo.";
  ASSERT_TRUE(readUntil([&] { return vt_.text(14, 23, 34) == confirm; }, 5s)) << screenText();
  EXPECT_EQ(vt_.text(11, 37, 1), "C");  // echoed before the confirmation line

  type("\x1b");  // a lone Esc: told from an escape sequence by the quiet after it
  // The screen changes in steps; wait for the last of them.
  ASSERT_TRUE(readUntil(
      [&] {
        return vt_.rowTrimmed(14).empty() && vt_.text(11, 37, 1) == " " && vt_.cursorVisible() &&
               vt_.cursorRow() == 11 && vt_.cursorCol() == 37;
      },
      5s))
      << screenText();
  EXPECT_EQ(vt_.text(4, 24, 1), "╔");  // the box stays

  type("r");
  ASSERT_TRUE(readUntil(
      [&] { return vt_.text(14, 23, 34) == confirm && vt_.text(11, 37, 1) == "R"; }, 5s))
      << screenText();
  EXPECT_TRUE(vt_.unknown().empty()) << vt_.unknown().front();
}

}  // namespace
}  // namespace ils
