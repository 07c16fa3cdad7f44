#include "common/console/screen_expect.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include "common/console/scripted_console.h"

namespace ils {
namespace {

// A console showing "Title" on row 1 and "a rule \xC4\xC4" on row 3.
void draw(ScriptedConsole& con) {
  con.locate(1, 1);
  con.print("Title");
  con.locate(3, 1);
  con.print("a rule \xC4\xC4   ");
}

TEST(ExpectScreen, EveryRowIsComparedAndTheDifferencesAreListed) {
  ScriptedConsole con;
  draw(con);
  expectScreen(con, {"Title", "", "a rule \xC4\xC4", "", "", "", "", "", "", "", "", "", "", "",
                     "", "", "", "", "", "", "", "", "", "", ""});
  // A row nobody wrote about is checked too; the message names the row and column and shows
  // the row in UTF-8, then the whole screen.
  EXPECT_NONFATAL_FAILURE(
      expectScreen(con, {"Title", "", "a rule \xC4-", "", "", "", "", "", "", "", "", "", "", "",
                         "", "", "", "", "", "", "", "", "", "", "Footer"}),
      "2 rows differ:\nrow 3, from column 9:\n  expected \"a rule \xE2\x94\x80-\"\n"
      "  shown    \"a rule \xE2\x94\x80\xE2\x94\x80\"\nrow 25, from column 1:\n"
      "  expected \"Footer\"\n  shown    \"\"\nthe screen shown:\n 1|Title\n");
  EXPECT_NONFATAL_FAILURE(expectScreen(con, {"Title", "", "a rule \xC4\xC4"}),
                          "expectScreen takes all 25 rows, 3 given");
}

}  // namespace
}  // namespace ils
