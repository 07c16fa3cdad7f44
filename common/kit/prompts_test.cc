#include "common/kit/prompts.h"

#include <gtest/gtest.h>

#include "common/console/scripted_console.h"

namespace ils {
namespace {

TEST(AskYesNo, IgnoresOtherKeysAndEchoesUpperCase) {
  ScriptedConsole con({"x", "1", Key::Enter, "y"});
  con.locate(3, 1);
  EXPECT_EQ(askYesNo(con, "Go on?"), -1);
  EXPECT_EQ(con.screen().rowTrimmed(3), "Go on? (Y or N) -> Y");
  EXPECT_EQ(con.beeps(), 3);
  EXPECT_EQ(con.screen().cursorRow(), 3);
  EXPECT_EQ(con.screen().cursorCol(), 21);

  ScriptedConsole no({"n"});
  EXPECT_EQ(askYesNo(no, "Q"), 0);
  EXPECT_EQ(no.screen().rowTrimmed(1), "Q (Y or N) -> N");
}

TEST(ShowPleaseWait, ClearsAndShowsTheNotice) {
  ScriptedConsole con;
  con.print("old");
  showPleaseWait(con);
  EXPECT_EQ(con.screen().rowTrimmed(1), "");
  EXPECT_EQ(con.screen().text(4, 10, 11), "PLEASE WAIT");
  EXPECT_EQ(con.screen().cursorRow(), 5);
}

TEST(EditLine, BackspaceRemovesAndLinesEndAtEnter) {
  ScriptedConsole con({"ab", Key::Backspace, "c", Key::Enter});
  EXPECT_EQ(readLine(con, "> "), "ac");
  EXPECT_EQ(con.screen().rowTrimmed(1), "> ac");
  EXPECT_EQ(con.screen().cursorRow(), 2);
  EXPECT_EQ(con.screen().cursorCol(), 1);
}

TEST(EditLine, WholeLineKeepsBlanksCommasAndQuotes) {
  ScriptedConsole con({"  a, \"b\"  ", Key::Enter});
  EXPECT_EQ(readLine(con, ""), "  a, \"b\"  ");
}

TEST(EditLine, SameLineVariantLeavesTheCursorAfterTheText) {
  ScriptedConsole con({"12", Key::Enter});
  con.locate(5, 10);
  EXPECT_EQ(readLine(con, "", true), "12");
  EXPECT_EQ(con.screen().cursorRow(), 5);
  EXPECT_EQ(con.screen().cursorCol(), 12);
}

TEST(EditLine, StopsAt255Characters) {
  ScriptedConsole con({std::string(260, 'x'), Key::Enter});
  EXPECT_EQ(readLine(con, "").size(), 255u);
  EXPECT_EQ(con.beeps(), 5);
}

TEST(ReadText, TrimsAndHonoursQuotes) {
  struct Case {
    std::string typed;
    std::string expected;
  };
  const Case cases[] = {
      {"  C:\\ILSWORK\\  ", "C:\\ILSWORK\\"},
      {"\"a, b\"", "a, b"},
      {"\"  kept  \"", "  kept  "},
      {"", ""},
  };
  for (const Case& c : cases) {
    ScriptedConsole con({c.typed, Key::Enter});
    EXPECT_EQ(readText(con, "? "), c.expected) << c.typed;
  }
}

TEST(ReadText, UnquotedCommaIsRedoneFromStart) {
  ScriptedConsole con({"a,b", Key::Enter, "ab", Key::Enter});
  EXPECT_EQ(readText(con, "Name: "), "ab");
  EXPECT_EQ(con.screen().rowTrimmed(1), "Name: a,b");
  EXPECT_EQ(con.screen().rowTrimmed(2), "Redo from start");
  EXPECT_EQ(con.screen().rowTrimmed(3), "Name: ab");
}

TEST(ReadNumber, WholeNumberEntries) {
  struct Case {
    std::string typed;
    double expected;
  };
  const Case cases[] = {{" 12 ", 12}, {"12.5", 12}, {"13.5", 14}, {"", 0}, {"-3", -3}};
  for (const Case& c : cases) {
    ScriptedConsole con({c.typed, Key::Enter});
    EXPECT_EQ(readNumber(con, "n: ", NumType::Int16), c.expected) << c.typed;
  }
}

TEST(ReadNumber, RefusedEntriesAreAskedAgain) {
  ScriptedConsole con({"1,2", Key::Enter, "abc", Key::Enter, "40000", Key::Enter, "7",
                       Key::Enter});
  EXPECT_EQ(readInt(con, "Count: "), 7);
  EXPECT_EQ(con.screen().rowTrimmed(2), "Redo from start");
  EXPECT_EQ(con.screen().rowTrimmed(4), "Redo from start");
  EXPECT_EQ(con.screen().rowTrimmed(6), "Redo from start");
  EXPECT_EQ(con.screen().rowTrimmed(7), "Count: 7");
}

TEST(ReadNumber, FloatEntries) {
  ScriptedConsole con({"1.5D-3", Key::Enter, "2e2", Key::Enter});
  EXPECT_DOUBLE_EQ(readNumber(con, "", NumType::Double), 0.0015);
  EXPECT_DOUBLE_EQ(readNumber(con, "", NumType::Single), 200.0);
}

}  // namespace
}  // namespace ils
