#include "common/console/screen.h"

#include <gtest/gtest.h>

namespace ils {
namespace {

TEST(Screen, TextThatDoesNotFitStartsOnTheNextLine) {
  Screen s;
  s.locate(3, 75);
  s.print("123456789");
  EXPECT_EQ(s.text(4, 1, 9), "123456789");
  EXPECT_EQ(s.text(3, 75, 6), "      ");
  EXPECT_EQ(s.cursorRow(), 4);
  EXPECT_EQ(s.cursorCol(), 10);
}

TEST(Screen, TextThatFitsExactlyStaysOnItsLine) {
  Screen s;
  s.locate(3, 75);
  s.print("123456");
  EXPECT_EQ(s.text(3, 75, 6), "123456");
  // The row is full: the next text goes to the next row, and a line end now adds no blank row.
  s.newLine();
  s.print("x");
  EXPECT_EQ(s.at(4, 1), 'x');
}

TEST(Screen, LongTextFromColumnOneWraps) {
  Screen s;
  s.print(std::string(85, 'a'));
  EXPECT_EQ(s.row(1), std::string(80, 'a'));
  EXPECT_EQ(s.text(2, 1, 6), "aaaaa ");
}

TEST(Screen, CarriageReturnInTextIsALineEnd) {
  Screen s;
  s.print("ab\rcd");
  EXPECT_EQ(s.text(1, 1, 3), "ab ");
  EXPECT_EQ(s.text(2, 1, 3), "cd ");
}

TEST(Screen, MoveToColumnFillsOrStartsANewLine) {
  Screen s;
  s.print("abc");
  s.moveToColumn(10);
  EXPECT_EQ(s.cursorCol(), 10);
  s.print("x");
  s.moveToColumn(5);
  EXPECT_EQ(s.cursorRow(), 2);
  EXPECT_EQ(s.cursorCol(), 5);
}

TEST(Screen, LineEndOnTheRegionsBottomScrollsOnlyTheRegion) {
  Screen s;
  for (int r = 1; r <= kRows; ++r) {
    s.locate(r, 1);
    s.print(std::to_string(r));
  }
  s.setRegion(5, 10);
  s.locate(10, 1);
  s.newLine();
  EXPECT_EQ(s.rowTrimmed(4), "4");
  EXPECT_EQ(s.rowTrimmed(5), "6");
  EXPECT_EQ(s.rowTrimmed(9), "10");
  EXPECT_EQ(s.rowTrimmed(10), "");
  EXPECT_EQ(s.rowTrimmed(11), "11");
  EXPECT_EQ(s.cursorRow(), 10);
}

TEST(Screen, ClearBlanksOnlyTheRegion) {
  Screen s;
  for (int r = 1; r <= kRows; ++r) {
    s.locate(r, 1);
    s.print("x");
  }
  s.setRegion(6, 24);
  s.clear();
  EXPECT_EQ(s.rowTrimmed(5), "x");
  EXPECT_EQ(s.rowTrimmed(6), "");
  EXPECT_EQ(s.rowTrimmed(24), "");
  EXPECT_EQ(s.rowTrimmed(25), "x");
  EXPECT_EQ(s.cursorRow(), 6);
  EXPECT_EQ(s.cursorCol(), 1);
  s.resetRegion();
  s.clear();
  EXPECT_EQ(s.rowTrimmed(25), "");
  EXPECT_EQ(s.cursorRow(), 1);
}

TEST(Screen, LineEndOnTheLastRowScrollsTheWholeScreen) {
  Screen s;
  s.print("top");
  s.locate(25, 1);
  s.print("bottom");
  s.newLine();
  EXPECT_EQ(s.rowTrimmed(1), "");
  EXPECT_EQ(s.rowTrimmed(24), "bottom");
  EXPECT_EQ(s.cursorRow(), 25);
}

}  // namespace
}  // namespace ils
