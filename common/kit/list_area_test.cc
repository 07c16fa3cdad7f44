#include "common/kit/list_area.h"

#include <gtest/gtest.h>

#include "common/console/scripted_console.h"

namespace ils {
namespace {

TEST(ListArea, CountsTheRowsEachRowTakes) {
  ScriptedConsole con;
  ListArea area(con, 6, 8);
  area.write({"one", "one, continued"});
  EXPECT_TRUE(area.fits(1));
  EXPECT_FALSE(area.fits(2));
  area.write({"two"});
  EXPECT_EQ(area.used(), 3);
  EXPECT_EQ(con.screen().rowTrimmed(6), "one");
  EXPECT_EQ(con.screen().rowTrimmed(7), "one, continued");
  EXPECT_EQ(con.screen().rowTrimmed(8), "two");
  area.newPage();
  area.write({"three"});
  EXPECT_EQ(con.screen().rowTrimmed(6), "three");
}

// A list shown a page at a time turns the page, after a key, when the page holds its number of
// list rows or when the next row's lines would not fit.
TEST(ListArea, WritePagedTurnsThePageAfterAKey) {
  ScriptedConsole con({"x"});
  ListArea area(con, 6, 8);
  area.writePaged({"one"}, 2);
  area.writePaged({"two"}, 2);
  EXPECT_EQ(area.pagesTurned(), 0);
  EXPECT_FALSE(con.scriptDone());
  area.writePaged({"three", "three, continued"}, 2);  // the page holds two rows: a new page
  EXPECT_TRUE(con.scriptDone());
  EXPECT_EQ(area.pagesTurned(), 1);
  EXPECT_EQ(con.screen().rowTrimmed(6), "three");
  EXPECT_EQ(con.screen().rowTrimmed(7), "three, continued");
  EXPECT_EQ(con.screen().rowTrimmed(8), "");
  con.type("y");
  area.writePaged({"four", "four, continued"}, 5);  // one row left: does not fit
  EXPECT_TRUE(con.scriptDone());
  EXPECT_EQ(area.pagesTurned(), 2);
  EXPECT_EQ(con.screen().rowTrimmed(6), "four");
}

}  // namespace
}  // namespace ils
