#include "ilseval/shell/notice.h"

#include <gtest/gtest.h>

#include <string>

#include "common/console/scripted_console.h"

namespace ils {
namespace {

// A message too long for the rows from its own down to row 24 starts higher, so that the
// closing request still comes below its last line.
TEST(ShowFolded, StartsHigherWhenTheRowsBelowAreTooFew) {
  std::string words;
  for (int i = 1; i <= 20; ++i) words += (i > 1 ? " w" : "w") + std::to_string(100 + i);
  ScriptedConsole con;
  showFolded(con, 17, 75, words, "Touch");
  const std::string at75(74, ' ');
  EXPECT_EQ(con.screen().rowTrimmed(4), "");
  for (int i = 1; i <= 20; ++i)
    EXPECT_EQ(con.screen().rowTrimmed(4 + i), at75 + "w" + std::to_string(100 + i)) << i;
  EXPECT_EQ(con.screen().rowTrimmed(25), at75 + "Touch");
}

}  // namespace
}  // namespace ils
