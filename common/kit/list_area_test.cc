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

}  // namespace
}  // namespace ils
