#include "common/kit/listing.h"

#include <gtest/gtest.h>

#include "common/console/scripted_console.h"

namespace ils {
namespace {

// A name wider than one column of the listing is shown whole, so the user can read the name to
// type; the names after it keep to the columns.
TEST(DirectoryListing, LongNamesAreShownWhole) {
  ScriptedConsole con;
  con.memFiles().put("d/A1.ADM", "x");
  con.memFiles().put("d/INTERLAB2024B.ADM", "x");
  con.memFiles().put("d/Z1.ADM", "x");
  con.memFiles().put("d/Z2.ADM", "x");
  con.memFiles().put("d/Z3.ADM", "x");
  showDirectoryListing(con, "d/", "d", "*.ADM");
  EXPECT_EQ(con.screen().rowTrimmed(4),
            "A1.ADM          INTERLAB2024B.ADM               Z1.ADM          Z2.ADM");
  EXPECT_EQ(con.screen().rowTrimmed(5), "Z3.ADM");
  EXPECT_EQ(con.screen().rowTrimmed(6), "     5 File(s)");
}

}  // namespace
}  // namespace ils
