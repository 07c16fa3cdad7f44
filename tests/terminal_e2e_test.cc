// The real programs and their terminal: Ctrl+C and SIGHUP give the terminal back, and a
// hang-up (the terminal gone) ends the program; a terminal made smaller than 80 x 25 shows its
// notice and takes no keys until it is enlarged, when the screen comes back whole, and a larger
// one shows it in its top left corner; a locale without UTF-8 gets the ASCII stand-ins; waiting
// at a menu uses no processor time, and typing one character sends a handful of bytes.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <string>

#include "tests/ilscalc_driver.h"
#include "tests/pty_session.h"

namespace ils {
namespace {

using Millis = std::chrono::milliseconds;

// ilscalc at its Main Menu on a new study.
void toMainMenu(PtySession& pty) {
  IlscalcDriver drv(pty);
  ASSERT_NO_FATAL_FAILURE(drv.startUp("", "TERM"));
  ASSERT_NO_FATAL_FAILURE(drv.createPlain("Terminal", 2, 3, 2));
  ASSERT_NO_FATAL_FAILURE(drv.answerVerify(true));
  ASSERT_NO_FATAL_FAILURE(drv.expectMainMenu());
}

TEST(ProgramTerminal, CtrlCAndSighupRestoreTheTerminal) {
  for (const char* binary : {ILSCALC_BINARY, ILSEVAL_BINARY}) {
    for (int sig : {SIGINT, SIGHUP}) {
      PtySession pty(binary);
      ASSERT_TRUE(pty.waitAt(7, 1, "retains the current directory for data storage: ")) << binary;
      if (sig == SIGINT) {
        pty.type("\x03");  // the terminal turns Ctrl+C into SIGINT
      } else {
        kill(pty.pid(), sig);
      }
      const int status = pty.waitExit();
      ASSERT_TRUE(WIFSIGNALED(status)) << binary << " " << sig;
      EXPECT_EQ(WTERMSIG(status), sig);
      EXPECT_FALSE(pty.screen().altScreen());
      EXPECT_TRUE(pty.screen().cursorVisible());
      EXPECT_TRUE(sameModes(pty.modes(), pty.modesBefore())) << binary << " " << sig;
    }
  }
}

TEST(ProgramTerminal, HangUpEndsTheProgram) {
  PtySession pty(ILSCALC_BINARY);
  ASSERT_NO_FATAL_FAILURE(toMainMenu(pty));
  pty.hangUp();
  const int status = pty.waitExit(Millis(5000));
  ASSERT_NE(status, -1) << "still running after the terminal went away";
  EXPECT_TRUE(WIFSIGNALED(status) || WIFEXITED(status));
}

TEST(ProgramTerminal, TooSmallThenEnlargedRedrawsTheScreen) {
  PtySession pty(ILSCALC_BINARY);
  ASSERT_NO_FATAL_FAILURE(toMainMenu(pty));
  pty.resize(24, 80);
  ASSERT_NE(pty.waitFor("Please enlarge the terminal to at least 80 columns by 25 rows."), 0)
      << pty.dump();
  const int bells = pty.screen().bells();
  pty.type("i");  // refused while the screen cannot be shown
  ASSERT_TRUE(pty.readUntil([&] { return pty.screen().bells() == bells + 1; }));
  pty.resize(25, 79);
  ASSERT_NE(pty.waitFor("Please enlarge the terminal"), 0) << pty.dump();

  pty.resize(25, 80);  // a fresh screen model: what the program draws now is all there is
  IlscalcDriver drv(pty);
  ASSERT_NO_FATAL_FAILURE(drv.expectMainMenu());
  EXPECT_TRUE(pty.waitAt(3, 36, "Terminal"));  // 40 - 9 / 2 = 35.5, rounded to even
  EXPECT_TRUE(pty.waitAt(4, 25, "╔"));
  EXPECT_TRUE(pty.waitAt(17, 55, "╝"));
  EXPECT_TRUE(pty.waitAt(13, 28, "X) exit program"));
  EXPECT_EQ(pty.screen().rowTrimmed(18), "") << "the refused key was taken";
  EXPECT_TRUE(pty.screen().unknown().empty()) << pty.screen().unknown().front();

  // A larger terminal shows the same 80 x 25 screen in its top left corner.
  pty.resize(30, 100);
  ASSERT_NO_FATAL_FAILURE(drv.expectMainMenu());
  EXPECT_TRUE(pty.waitAt(17, 25, "╚"));
  for (int r = 1; r <= 30; ++r) EXPECT_EQ(pty.screen().text(r, 81, 20), std::string(20, ' '));
  for (int r = 26; r <= 30; ++r) EXPECT_EQ(pty.screen().rowTrimmed(r), "");
  ASSERT_NO_FATAL_FAILURE(drv.choose('i'));
  ASSERT_TRUE(pty.waitAt(5, 32, "Data Input Menu"));
}

TEST(ProgramTerminal, AsciiStandInsWithoutUtf8) {
  PtyOptions c;
  c.lang = "C";
  PtySession pty(ILSCALC_BINARY, c);
  ASSERT_TRUE(pty.waitAt(7, 1, "retains the current directory for data storage: "));
  pty.type("\rnONE\r");
  ASSERT_TRUE(pty.waitAt(5, 34, "Initial Menu"));
  ASSERT_TRUE(pty.waitAt(11, 27, " C  R  -> "));
  EXPECT_EQ(pty.screen().text(4, 24, 33), "+" + std::string(31, '=') + "+");
  EXPECT_EQ(pty.screen().text(9, 24, 1), "|");
  EXPECT_EQ(pty.screen().text(13, 24, 33), "+" + std::string(31, '=') + "+");
  EXPECT_EQ(pty.screen().text(6, 27, 26), std::string(26, '-'));
  EXPECT_TRUE(pty.screen().unknown().empty()) << pty.screen().unknown().front();
}

TEST(ProgramTerminal, IdleAtAMenuAndTypingIntoAField) {
  PtySession pty(ILSCALC_BINARY);
  ASSERT_NO_FATAL_FAILURE(toMainMenu(pty));
  // Under 1 % of one core over 3 seconds at the Main Menu.
  pty.settle();
  const long ticks = pty.cpuTicks();
  pty.readUntil([] { return false; }, Millis(3000));
  EXPECT_LE(pty.cpuTicks() - ticks, sysconf(_SC_CLK_TCK) * 3 / 100);

  // One character typed into a result field of the busy entry screen.
  IlscalcDriver drv(pty);
  ASSERT_NO_FATAL_FAILURE(drv.choose('i'));
  ASSERT_TRUE(pty.waitAt(5, 32, "Data Input Menu"));
  ASSERT_NO_FATAL_FAILURE(drv.choose('s'));
  ASSERT_NO_FATAL_FAILURE(drv.answer("Do you wish to input data for all materials in all labs?",
                                     true));
  ASSERT_TRUE(pty.waitCursor(7, 20));
  pty.settle();
  const size_t before = pty.received();
  pty.type("7");
  ASSERT_TRUE(pty.waitAt(7, 20, "7"));
  pty.settle();
  EXPECT_LT(pty.received() - before, 64u);
}

}  // namespace
}  // namespace ils
