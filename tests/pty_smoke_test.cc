// Starts the real ilscalc on a pseudo-terminal of 80 x 25 and reads its screens through a VT
// screen model: the first screen, idle processor use, the terminal given back after SIGTERM,
// and the Initial Menu with its Esc redo, keys going through the real terminal.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <functional>
#include <string>

#include "tests/pty_session.h"
#include "tests/vt_screen.h"

namespace ils {
namespace {

using namespace std::chrono_literals;

PtyOptions withoutPrinterVariable() {
  PtyOptions o;
  o.env = {{"ILS_PRINTER", nullptr}};
  return o;
}

class IlscalcOnPty : public ::testing::Test {
 protected:
  IlscalcOnPty() : pty_(ILSCALC_BINARY, withoutPrinterVariable()) {}

  bool readUntil(const std::function<bool()>& done, std::chrono::milliseconds limit) {
    return pty_.readUntil(done, limit);
  }
  void type(const std::string& bytes) { pty_.type(bytes); }
  std::string screenText() const { return pty_.dump(); }

  const VtScreen& vt() const { return pty_.screen(); }

  PtySession pty_;
};

TEST_F(IlscalcOnPty, FirstScreenThenSigtermGivesTheTerminalBack) {
  const std::string title = "CALCULATION of STATISTICS from ILS DATA";
  const std::string prompt = "retains the current directory for data storage: ";
  bool shown = readUntil(
      [&] {
        return vt().text(2, 16, 39) == title && vt().text(7, 1, 48) == prompt &&
               vt().cursorVisible() && vt().cursorRow() == 7 && vt().cursorCol() == 49;
      },
      10s);
  ASSERT_TRUE(shown) << "screen so far:\n" << screenText();
  EXPECT_TRUE(vt().altScreen());
  EXPECT_EQ(vt().rowTrimmed(1), "");
  EXPECT_EQ(vt().text(2, 1, 15), std::string(15, ' '));
  EXPECT_EQ(vt().text(4, 1, 4), "    ");
  EXPECT_EQ(vt().text(4, 5, 64), "If you wish to to store and retrieve data files from a device or");
  EXPECT_EQ(vt().rowTrimmed(5), "directory other than the one that contains this program, please");
  EXPECT_EQ(vt().rowTrimmed(6), "enter the complete path (example: C:\\ILSWORK\\). <ENTER> alone");
  EXPECT_TRUE(vt().unknown().empty()) << vt().unknown().front();

  termios during = pty_.modes();
  EXPECT_FALSE(during.c_lflag & (ICANON | ECHO));

  // Waiting for the entry uses (next to) no processor time: under 1% of one core.
  long ticks = pty_.cpuTicks();
  readUntil([] { return false; }, 2000ms);
  EXPECT_LE(pty_.cpuTicks() - ticks, sysconf(_SC_CLK_TCK) * 2 / 100);

  kill(pty_.pid(), SIGTERM);
  int status = pty_.waitExit();
  ASSERT_TRUE(WIFSIGNALED(status));
  EXPECT_EQ(WTERMSIG(status), SIGTERM);
  EXPECT_FALSE(vt().altScreen());
  EXPECT_TRUE(vt().cursorVisible());
  EXPECT_TRUE(sameModes(pty_.modes(), pty_.modesBefore()));
}

TEST_F(IlscalcOnPty, InitialMenuWithEscRedoOnARealTerminal) {
  type("\r");        // the current directory
  type("n");         // no listing
  type("STUDY1\r");  // the file name
  ASSERT_TRUE(readUntil(
      [&] {
        return vt().text(11, 27, 10) == " C  R  -> " && vt().cursorRow() == 11 &&
               vt().cursorCol() == 37 && vt().cursorVisible();
      },
      10s))
      << screenText();
  std::string edge;
  for (int i = 0; i < 31; ++i) edge += "═";
  EXPECT_EQ(vt().text(4, 24, 33), "╔" + edge + "╗");  // box columns 24-56, rows 4-13
  EXPECT_EQ(vt().text(13, 24, 1), "╚");
  EXPECT_EQ(vt().text(13, 56, 1), "╝");
  EXPECT_EQ(vt().text(9, 24, 1), "║");
  EXPECT_EQ(vt().text(9, 56, 1), "║");
  EXPECT_EQ(vt().text(5, 34, 12), "Initial Menu");
  EXPECT_EQ(vt().text(6, 27, 2), "──");
  EXPECT_EQ(vt().text(8, 27, 26), "C)reate new ILS data files");
  EXPECT_EQ(vt().text(9, 27, 26), "R)ecall old ILS data files");

  type("c");
  const std::string confirm = "<Enter> to confirm; <Esc> to redo.";
  ASSERT_TRUE(readUntil([&] { return vt().text(14, 23, 34) == confirm; }, 5s)) << screenText();
  EXPECT_EQ(vt().text(11, 37, 1), "C");  // echoed before the confirmation line

  type("\x1b");  // a lone Esc: told from an escape sequence by the quiet after it
  // The screen changes in steps; wait for the last of them.
  ASSERT_TRUE(readUntil(
      [&] {
        return vt().rowTrimmed(14).empty() && vt().text(11, 37, 1) == " " && vt().cursorVisible() &&
               vt().cursorRow() == 11 && vt().cursorCol() == 37;
      },
      5s))
      << screenText();
  EXPECT_EQ(vt().text(4, 24, 1), "╔");  // the box stays

  type("r");
  ASSERT_TRUE(readUntil(
      [&] { return vt().text(14, 23, 34) == confirm && vt().text(11, 37, 1) == "R"; }, 5s))
      << screenText();
  EXPECT_TRUE(vt().unknown().empty()) << vt().unknown().front();
}

}  // namespace
}  // namespace ils
