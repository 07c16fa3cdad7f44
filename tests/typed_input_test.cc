// Typing into the real ilscalc at the limits: lines of 255 characters, characters outside
// ASCII and control characters, a double quote, keys held down, and results pasted in one go
// before the program asks for them (so they also arrive during its timed pauses).
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <string>

#include "tests/ilscalc_driver.h"
#include "tests/pty_session.h"

namespace ils {
namespace {

// 260 characters of a repeating text with blanks: every one is kept up to the 255th.
std::string longText() {
  std::string s;
  while (s.size() < 260) s += "Laboratory " + std::to_string(s.size()) + " ";
  return s.substr(0, 260);
}

TEST(TypedInput, LongLinesForeignAndControlCharactersInNames) {
  PtySession pty(ILSCALC_BINARY);
  IlscalcDriver drv(pty);
  ASSERT_NO_FATAL_FAILURE(drv.startUp("", "NAMES"));
  ASSERT_NO_FATAL_FAILURE(drv.choose('c'));
  ASSERT_TRUE(pty.waitAt(5, 1, "     counting spaces): "));
  const std::string text = longText();
  int bells = pty.screen().bells();
  pty.type(text + "\r");  // a title of 260: 255 taken, 5 refused with a beep, 45 kept
  ASSERT_TRUE(pty.waitFor("Enter the number of test materials: "));
  EXPECT_EQ(pty.screen().bells(), bells + 5);
  pty.type("3\r2\r2\r");
  ASSERT_TRUE(pty.waitAt(14, 1, " (Y or N) -> "));  // the title took four rows
  pty.type("n");
  ASSERT_TRUE(pty.waitAt(8, 1, "Do you want to identify labs and test materials by names?"));
  pty.type("y");
  ASSERT_TRUE(pty.waitCursor(9, 7));

  // Characters of code page 437 typed in UTF-8 are kept; the euro sign has no such form and
  // is refused with a beep, and so are control characters, Tab and an arrow key.
  bells = pty.screen().bells();
  pty.type("\xc3\x96l-Probe \xc2\xb5 \xc2\xbd\xe2\x82\xac\x01\t\x1b[Dx\r");
  ASSERT_TRUE(pty.waitAt(9, 7, "Öl-Probe µ ½x"));
  ASSERT_TRUE(pty.waitAt(10, 1, "   2- "));
  EXPECT_EQ(pty.screen().bells(), bells + 4);
  // A double quote cannot be stored: refused, and the line asked for again.
  pty.type("Grade \"A\"\r");
  ASSERT_NE(pty.waitFor("cannot be stored in the study files"), 0) << pty.dump();
  pty.type("Grade 'A'\r");
  // A name of 255 characters over rows 13 to 16 (74 + 80 + 80 + 21); thirty Backspaces go
  // back across the boundary into row 15.
  ASSERT_TRUE(pty.waitAt(13, 1, "   3- "));
  pty.type(text);
  ASSERT_TRUE(pty.waitCursor(16, 22));
  pty.type(std::string(30, '\x7f') + "END\r");
  ASSERT_TRUE(pty.waitAt(16, 1, "Are these names and information correct?"));
  EXPECT_EQ(pty.screen().text(15, 1, 80), text.substr(154, 71) + "END" + std::string(6, ' '));
  pty.type("y");
  ASSERT_TRUE(pty.waitAt(8, 1, "   1- "));
  pty.type("\r\r");
  ASSERT_NE(pty.waitFor("Are these names correct?"), 0);
  pty.type("y");
  ASSERT_TRUE(pty.waitAt(4, 1, "Enter the name and address of the test coordinator:"));
  // Pasted with a CR LF line end: one Enter (a second one would beep at the question).
  bells = pty.screen().bells();
  pty.type("Dr. P. Paste, Lab Street 1\r\n");
  ASSERT_TRUE(pty.waitAt(6, 1, "Is the above satisfactory? (Y or N) -> "));
  pty.settle();
  EXPECT_EQ(pty.screen().bells(), bells);
  pty.type("y");
  ASSERT_NO_FATAL_FAILURE(drv.answerVerify(true));
  ASSERT_NO_FATAL_FAILURE(drv.expectMainMenu());

  const std::string name3 = text.substr(0, 255 - 30) + "END";
  EXPECT_EQ(readFile(pty.path("NAMES.ADM")),
            "\"" + text.substr(0, 45) + "\",3,2,2,0\r\n"
            "\"\x99l-Probe \xe6 \xabx\"\r\n\"Grade 'A'\"\r\n\"" + name3 + "\"\r\n"
            "\"\"\r\n\"\"\r\n\"Dr. P. Paste, Lab Street 1\"\r\n\x1a");
  ASSERT_NO_FATAL_FAILURE(drv.choose('x'));
  EXPECT_TRUE(WIFEXITED(pty.waitExit()));
}

TEST(TypedInput, HeldDownKeys) {
  PtySession pty(ILSCALC_BINARY);
  IlscalcDriver drv(pty);
  ASSERT_NO_FATAL_FAILURE(drv.startUp("", "HELD"));
  ASSERT_NO_FATAL_FAILURE(drv.createPlain("Held keys", 1, 3, 2));
  ASSERT_NO_FATAL_FAILURE(drv.answerVerify(true));
  ASSERT_NO_FATAL_FAILURE(drv.expectMainMenu());

  // A key held down at a menu: each repetition beeps, none is taken, the menu still works.
  int bells = pty.screen().bells();
  pty.type(std::string(200, 'z'));
  ASSERT_TRUE(pty.readUntil([&] { return pty.screen().bells() == bells + 200; }))
      << pty.screen().bells() - bells << " beeps";
  pty.type("i");
  ASSERT_TRUE(pty.waitAt(15, 50, "I"));
  ASSERT_TRUE(pty.waitAt(18, 23, "<Enter> to confirm; <Esc> to redo."));
  pty.type("\r");
  ASSERT_TRUE(pty.waitAt(5, 32, "Data Input Menu"));
  ASSERT_NO_FATAL_FAILURE(drv.choose('s'));
  ASSERT_NO_FATAL_FAILURE(drv.answer("Do you wish to input data for all materials in all labs?",
                                     true));
  // A digit held down in a result field: the field takes the 11 characters that fit a result
  // text beside its sign position, every further repetition beeps.
  ASSERT_TRUE(pty.waitCursor(7, 20));
  bells = pty.screen().bells();
  pty.type(std::string(300, '9'));
  ASSERT_TRUE(pty.readUntil([&] { return pty.screen().bells() == bells + 289; }))
      << pty.screen().bells() - bells << " beeps";
  pty.type("\r12.7\r");
  ASSERT_NE(pty.waitFor("Is data for this material O.K.?"), 0) << pty.dump();
  EXPECT_EQ(pty.screen().text(7, 19, 12), " 99999999999");
  // Answered N: the cell again, this time with the intended value.
  pty.type("n");
  ASSERT_TRUE(pty.waitCursor(7, 20));
  pty.type("12.5\r12.7\r");
  ASSERT_TRUE(pty.waitAt(7, 19, " 12.5       "));
  ASSERT_NE(pty.waitFor("Is data for this material O.K.?"), 0) << pty.dump();
  pty.type("y");
  for (const char* cell : {"11.9\r12.1\ry", "12.2\r12.0\ry"}) {
    ASSERT_TRUE(pty.waitCursor(7, 20));
    pty.type(cell);
  }
  ASSERT_TRUE(pty.waitAt(5, 32, "Data Input Menu"));
  ASSERT_NO_FATAL_FAILURE(drv.leaveDataInput(false, true));
  const std::string dta = readFile(pty.path("HELD.DTA"));
  EXPECT_EQ(dta.substr(0, dta.find("\r\n")), "12.5,\" 12.5       \"");
  ASSERT_NO_FATAL_FAILURE(drv.choose('x'));
  EXPECT_TRUE(WIFEXITED(pty.waitExit()));
}

}  // namespace
}  // namespace ils
