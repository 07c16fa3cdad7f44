#include "common/console/terminal_console.h"

#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <ctime>
#include <stdexcept>
#include <string>

#include "common/console/scripted_console.h"
#include "common/platform/keys.h"
#include "tests/vt_screen.h"

namespace ils {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// A TerminalConsole on a pseudo-terminal of 25 x 80; the test types into the other end and
// reads what the console shows through a VT screen model.
class TerminalConsoleTest : public ::testing::Test {
 protected:
  TerminalConsoleTest()
      : pty_(openPty()), term_(pty_.slave, pty_.slave), con_(term_, files_, printer_) {}
  ~TerminalConsoleTest() override {
    close(pty_.master);
    close(pty_.slave);
  }

  struct Fds {
    int master, slave;
  };
  static Fds openPty() {
    setenv("LANG", "C.UTF-8", 1);
    unsetenv("LC_ALL");
    unsetenv("LC_CTYPE");
    Fds f{};
    winsize ws{};
    ws.ws_row = 25;
    ws.ws_col = 80;
    if (openpty(&f.master, &f.slave, nullptr, nullptr, &ws) != 0) throw std::runtime_error("openpty");
    return f;
  }

  void type(const std::string& bytes) {
    ASSERT_EQ(write(pty_.master, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
  }
  // Reads what the console has sent so far into a screen model.
  void look(VtScreen& into) {
    char buf[4096];
    pollfd pf{pty_.master, POLLIN, 0};
    while (poll(&pf, 1, 20) > 0) {
      ssize_t n = read(pty_.master, buf, sizeof buf);
      if (n <= 0) break;
      into.feed(std::string(buf, static_cast<size_t>(n)));
    }
  }
  void look() { look(vt_); }
  void resizeTo(int rows, int cols) {
    winsize ws{};
    ws.ws_row = static_cast<unsigned short>(rows);
    ws.ws_col = static_cast<unsigned short>(cols);
    ioctl(pty_.master, TIOCSWINSZ, &ws);
    raise(SIGWINCH);  // the pty is not this process's terminal, so the system does not send it
  }

  Fds pty_;
  Terminal term_;
  MemFileSystem files_;
  CapturedPrinter printer_;
  TerminalConsole con_;
  VtScreen vt_;
};

TEST_F(TerminalConsoleTest, KeysAsTheProgramsSeeThem) {
  type("a\x1b[A\xc3\xa9\x7f\r\x1b[15~");
  EXPECT_EQ(con_.waitKey(), "a");
  EXPECT_EQ(con_.waitKey(), keyCode(Key::Up));
  EXPECT_EQ(con_.waitKey(), "\x82");  // é in code page 437
  EXPECT_EQ(con_.waitKey(), keyCode(Key::Backspace));
  EXPECT_EQ(con_.waitKey(), keyCode(Key::Enter));
  EXPECT_EQ(con_.waitKey(), keyCode(Key::F5));
}

TEST_F(TerminalConsoleTest, ACharacterWithoutACodePageFormBeepsAndIsDropped) {
  look();
  type("\xe2\x82\xac" "b");  // the euro sign, then b
  EXPECT_EQ(con_.waitKey(), "b");
  look();
  EXPECT_EQ(vt_.bells(), 1);
}

TEST_F(TerminalConsoleTest, LoneEscAndPolls) {
  auto start = Clock::now();
  EXPECT_EQ(con_.pollKey(), "");  // nothing typed: at once
  EXPECT_LT(Clock::now() - start, 50ms);
  type("\x1b");
  // The key was pressed: even a poll waits the short time that tells it from a sequence.
  std::string k;
  for (int i = 0; i < 100 && k.empty(); ++i) k = con_.pollKey();
  EXPECT_EQ(k, keyCode(Key::Esc));
  EXPECT_LT(Clock::now() - start, 1s);
}

TEST_F(TerminalConsoleTest, PauseEndsEarlyOnAKeyThatStaysPending) {
  auto start = Clock::now();
  con_.pause(0.3);
  EXPECT_GE(Clock::now() - start, 290ms);

  type("y");
  start = Clock::now();
  con_.pause(10);
  EXPECT_LT(Clock::now() - start, 2s);
  EXPECT_EQ(con_.pollKey(), "y");
  EXPECT_EQ(con_.pollKey(), "");
}

TEST_F(TerminalConsoleTest, ShowsWhatIsPrinted) {
  con_.locate(2, 16);
  con_.print("CALCULATION of STATISTICS from ILS DATA");
  con_.locate(4, 5);
  con_.print(std::string(1, '\xc9') + std::string(3, '\xcd'));
  look();
  EXPECT_EQ(vt_.text(2, 16, 39), "CALCULATION of STATISTICS from ILS DATA");
  EXPECT_EQ(vt_.text(4, 5, 4), "╔═══");
  EXPECT_EQ(vt_.cursorRow(), 4);
  EXPECT_EQ(vt_.cursorCol(), 9);
  EXPECT_TRUE(vt_.unknown().empty());
}

TEST_F(TerminalConsoleTest, TooSmallShowsTheNoticeAndRefusesKeysUntilEnlarged) {
  con_.locate(3, 1);
  con_.print("Enter diskfile name (less than 9 characters): ");
  look();
  resizeTo(24, 80);
  type("x");
  con_.pause(0.2);  // the key is answered with a beep, not taken
  EXPECT_EQ(con_.pollKey(), "");
  VtScreen small(24, 80);
  look(small);
  EXPECT_EQ(small.rowTrimmed(1), "Please enlarge the terminal to at least 80 columns by 25 rows.");
  EXPECT_EQ(small.bells(), 1);

  resizeTo(25, 80);
  type("y");
  EXPECT_EQ(con_.waitKey(), "y");
  VtScreen big;
  big.feed("leftovers");
  look(big);
  EXPECT_EQ(big.rowTrimmed(1), "");
  EXPECT_EQ(big.rowTrimmed(3), "Enter diskfile name (less than 9 characters):");
  EXPECT_EQ(big.cursorCol(), 47);
}

TEST_F(TerminalConsoleTest, BellAndTune) {
  con_.beep();
  auto start = Clock::now();
  con_.warningTune();
  auto took = Clock::now() - start;
  EXPECT_GE(took, 1240ms);
  EXPECT_LT(took, 2s);
  look();
  EXPECT_EQ(vt_.bells(), 3);
}

TEST_F(TerminalConsoleTest, TodayIsTheLocalDate) {
  std::time_t t = std::time(nullptr);
  std::tm local{};
  localtime_r(&t, &local);
  Date d = con_.today();
  EXPECT_EQ(d.year, local.tm_year + 1900);
  EXPECT_EQ(d.month, local.tm_mon + 1);
  EXPECT_EQ(d.day, local.tm_mday);
}

}  // namespace
}  // namespace ils
