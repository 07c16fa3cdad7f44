#include "reports/sample_stats.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "reports/report_test_support.h"

namespace ils {
namespace {

// The page arithmetic counts every block as labCount + 10 lines, whatever the replicate count
// and duplicates mode, and whether or not the laboratories have data.
TEST(MaterialStatsBlockText, LabCountPlusTenLines) {
  struct Case {
    int labs, reps, dupMode;
    bool dups, withData;
  };
  for (Case c : {Case{3, 2, 0, false, true}, Case{1, 6, 0, false, true},
                 Case{4, 5, 0, false, false}, Case{2, 2, -1, true, true},
                 Case{2, 2, -1, false, true}, Case{3, 3, 1, true, false}}) {
    Study s = testing::makeTitledStudy(1, c.labs, c.reps, c.dupMode);
    s.matDups(1) = c.dups ? -1 : 0;
    for (int l = 1; l <= c.labs; ++l) s.cellMean(1, l) = c.withData ? 10.0 : kMissingValue;
    testing::CapturedPrintout out;
    printMaterialStatsBlock(out.printer, s, 1);
    const std::string& b = out.bytes();
    EXPECT_EQ(std::count(b.begin(), b.end(), '\n'), c.labs + 10)
        << c.labs << " labs, " << c.reps << " replicates, mode " << c.dupMode;
    EXPECT_EQ(b.substr(b.size() - 2), "\r\n");
  }
}

}  // namespace
}  // namespace ils
