#include "ilscalc/reports/comments_print.h"

#include <gtest/gtest.h>

#include "ilscalc/reports/report_test_support.h"

namespace ils {
namespace {

using testing::headingLines;
using testing::lines;
using testing::makeTitledStudy;

TEST(CommentsPrint, EveryMaterialWithItsComment) {
  Study s = makeTitledStudy(2, 2, 2);
  s.matComment(1) = "Lab 3 replicate 2 replaced\rafter a recheck.";
  ScriptedConsole con({" "});
  EXPECT_TRUE(printComments(con, s));
  EXPECT_EQ(con.printed().bytes,
            headingLines() +
                lines({"", "", "Comments on the test materials concern especially any observations",
                       "of original test data that has been deleted or replaced.", "", "",
                       "Material A", "Lab 3 replicate 2 replaced", "after a recheck.", "",
                       "Material B", "     (no comment)", "", "\f"}));
  EXPECT_TRUE(con.scriptDone());
}

}  // namespace
}  // namespace ils
