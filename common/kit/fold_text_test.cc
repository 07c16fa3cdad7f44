#include "common/kit/fold_text.h"

#include <gtest/gtest.h>

#include "common/console/scripted_console.h"

namespace ils {
namespace {

using Lines = std::vector<std::string>;

TEST(FoldText, BreaksAtBlanksAndAfterPathSeparators) {
  struct Case {
    std::string text;
    int width;
    Lines lines;
  };
  const Case cases[] = {
      {"", 10, {""}},
      {"fits in one", 11, {"fits in one"}},
      // The blank at the break is dropped; the last blank that lets the line fit is taken.
      {"one two three four", 9, {"one two", "three", "four"}},
      {"one two ", 7, {"one two"}},
      // A path breaks after its separators, which stay at the end of their line.
      {"C:\\ILSWORK\\STUDIES\\STUDY1.STA", 12, {"C:\\ILSWORK\\", "STUDIES\\", "STUDY1.STA"}},
      {"/home/user/data/STUDY1.STA:2: number", 17, {"/home/user/data/", "STUDY1.STA:2:", "number"}},
      // A run without either is cut at the width.
      {"abcdefghij", 4, {"abcd", "efgh", "ij"}},
      {"ab abcdefghij", 4, {"ab", "abcd", "efgh", "ij"}},
  };
  for (const Case& c : cases) EXPECT_EQ(foldText(c.text, c.width), c.lines) << c.text;
}

TEST(FoldText, PrintedFromTheCursorColumnNoWordIsCut) {
  const std::string dir = "/srv/laboratory-data/interlaboratory-studies/2026/copper-in-steel";
  ScriptedConsole con;
  con.locate(4, 4);
  printFolded(con, "The file " + dir + "/ROUND7.STA cannot be read:");
  EXPECT_EQ(con.screen().rowTrimmed(4),
            "   The file /srv/laboratory-data/interlaboratory-studies/2026/copper-in-steel/");
  EXPECT_EQ(con.screen().rowTrimmed(5), "   ROUND7.STA cannot be read:");
  EXPECT_EQ(con.row(), 6);
  EXPECT_EQ(con.column(), 1);
}

}  // namespace
}  // namespace ils
