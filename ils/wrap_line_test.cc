#include "ils/wrap_line.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace ils::cli {
namespace {

TEST(WrapLine, AtBlanksTwoColumnsFurtherIn) {
  struct Case {
    std::string line;
    size_t width;
    std::vector<std::string> want;
  };
  const std::vector<Case> cases = {
      {"  short enough", 20, {"  short enough"}},
      {"  one two three four five", 14, {"  one two", "    three four", "    five"}},
      {"Material C  abcdefghijklmnopqrstuvwxyz", 16,
       {"Material C", "  abcdefghijklmn", "  opqrstuvwxyz"}},
      {"  one two      ", 8, {"  one", "    two"}},
  };
  for (const Case& c : cases) EXPECT_EQ(wrapLine(c.line, c.width), c.want) << c.line;
}

}  // namespace
}  // namespace ils::cli
