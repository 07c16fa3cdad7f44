#include "ilseval/shell/sort_by_mean.h"

#include <gtest/gtest.h>

#include "common/console/scripted_console.h"

namespace ils {
namespace {

TEST(SortByMean, AscendingWithEntryNumbersAndSDsTravelling) {
  ScriptedConsole con;
  EvalData d;
  d.hasMinSD = true;
  d.allocate(5);
  d.entryNo = {0, 1, 2, 3, 4, 5};
  d.evalMean = {0, 5, 1, 3, 1, -2};
  d.evalReproSD = {0, .5, .1, .3, .11, .2};
  d.evalMinSD = {0, .05, .01, .03, .011, .02};
  sortByMean(con, d);
  EXPECT_EQ(d.evalMean, (std::vector<double>{0, -2, 1, 1, 3, 5}));
  EXPECT_EQ(d.entryNo, (std::vector<int16_t>{0, 5, 2, 4, 3, 1}));  // equal means keep order
  EXPECT_EQ(d.evalReproSD, (std::vector<double>{0, .2, .1, .11, .3, .5}));
  EXPECT_EQ(d.evalMinSD, (std::vector<double>{0, .02, .01, .011, .03, .05}));
  EXPECT_TRUE(d.dataSorted);
  EXPECT_EQ(con.screen().text(4, 10, 11), "PLEASE WAIT");
}

TEST(SortByMean, SortedAndSingleMaterialListsStayAsTheyAre) {
  EvalData d;
  d.allocate(3);
  d.entryNo = {0, 3, 1, 2};
  d.evalMean = {0, 1, 2, 3};
  sortMaterials(d);
  EXPECT_EQ(d.entryNo, (std::vector<int16_t>{0, 3, 1, 2}));
  d.allocate(1);
  d.evalMean[1] = 4;
  sortMaterials(d);
  EXPECT_EQ(d.evalMean[1], 4);
}

}  // namespace
}  // namespace ils
