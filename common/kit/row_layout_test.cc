#include "common/kit/row_layout.h"

#include <gtest/gtest.h>

namespace ils {
namespace {

struct LayoutCase {
  const char* what;
  std::vector<RowPart> parts;
  std::vector<std::string> lines;
};

TEST(LayOutRow, PartsAtTheirColumnsOrPushedRight) {
  const std::string a70(70, 'a');
  const LayoutCase cases[] = {
      {"each part at its column", {{1, "ab"}, {5, "cd"}, {9, "e"}}, {"ab  cd  e"}},
      {"a too-wide text pushes the next part right",
       {{1, "abcdef"}, {4, "XY"}, {10, "Z"}},
       {"abcdefXY Z"}},
      {"column 0 follows the text before it", {{3, "ab"}, {0, "cd"}}, {"  abcd"}},
      {"empty parts take no room", {{1, "ab"}, {4, ""}, {0, "cd"}}, {"abcd"}},
      {"a part that would reach column 80 starts the next line at its column",
       {{1, a70}, {60, "0123456789"}, {75, "xy"}},
       {a70, std::string(59, ' ') + "0123456789     xy"}},
      {"a continued part moves left as far as it needs to fit",
       {{1, a70}, {75, "0123456789"}},
       {a70, std::string(69, ' ') + "0123456789"}},
      {"a part longer than a line is cut at column 79",
       {{1, std::string(100, 'x')}},
       {std::string(79, 'x'), std::string(21, 'x')}},
  };
  for (const LayoutCase& c : cases) EXPECT_EQ(layOutRow(c.parts), c.lines) << c.what;
}

}  // namespace
}  // namespace ils
