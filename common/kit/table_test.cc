#include "common/kit/table.h"

#include <gtest/gtest.h>

#include <vector>

namespace ils {
namespace {

// A 2 x 3 x 4 table whose every element holds its indices as the number 100i + 10j + k.
Table<int, 3> numbered() {
  Table<int, 3> t({2, 3, 4}, 0);
  for (int i = 1; i <= 2; ++i)
    for (int j = 1; j <= 3; ++j)
      for (int k = 1; k <= 4; ++k) t(i, j, k) = 100 * i + 10 * j + k;
  return t;
}

TEST(Table, SliceHoldsTheElementsOfItsLeadingIndicesInOrder) {
  Table<int, 3> t = numbered();
  const auto block = t.slice(2);
  ASSERT_EQ(block.size(), 12u);
  EXPECT_EQ(block.front(), 211);
  EXPECT_EQ(block[4], 221);
  EXPECT_EQ(block.back(), 234);
  const auto cell = t.slice(1, 3);
  EXPECT_EQ(std::vector<int>(cell.begin(), cell.end()), (std::vector<int>{131, 132, 133, 134}));
  cell[1] = -1;  // a slice writes through to the table
  EXPECT_EQ(t(1, 3, 2), -1);
  const Table<int, 3>& c = t;
  EXPECT_EQ(c.slice(2, 1)[3], 214);
}

TEST(Table, SliceOfAnEmptyDimensionIsEmpty) {
  Table<double, 2> t({3, 0}, 0.0);
  EXPECT_TRUE(t.slice(2).empty());
}

}  // namespace
}  // namespace ils
