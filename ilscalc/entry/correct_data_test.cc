#include "ilscalc/entry/correct_data.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ilscalc/entry/entry_test_util.h"

namespace ils {
namespace {

const std::string kMiss = kMissingText;
const char* kHint = "For each result, enter new value or touch <ENTER> to retain old value.";

void setResult(Study& s, int m, int l, int k, const char* text) {
  s.resultText(m, l, k) = text12(text);
  s.result(m, l, k) = static_cast<float>(std::stod(text));
}

std::vector<Typed> plus(std::vector<Typed> keys, const std::vector<Typed>& more) {
  keys.insert(keys.end(), more.begin(), more.end());
  return keys;
}

TEST(CorrectData, EnterEverywhereKeepsTheCell) {
  const std::vector<Typed> keys = {"2", Key::Enter, "c", "b", Key::Enter, Key::Enter};
  auto study = [] {
    Study s = smallStudy(2, 3, 2);
    setResult(s, 2, 2, 1, " 12.5");
    setResult(s, 2, 2, 2, "  3.25");
    return s;
  };
  {
    Study s = study();
    ScriptedConsole con(keys);
    EXPECT_FALSE(runUntilSpent([&] { correctData(con, s); }));
    const Screen& sc = con.screen();
    EXPECT_EQ(sc.rowTrimmed(6), "Select lab and material to correct:  Lab: 2" + std::string(7, ' ') +
                                    "Material: B");
    EXPECT_EQ(sc.rowTrimmed(7), std::string(16, ' ') + "Old Data       New Data");
    EXPECT_EQ(sc.rowTrimmed(8), "Replicate  1   " + text12(" 12.5") + "    12.5");
    EXPECT_EQ(sc.rowTrimmed(9), "Replicate  2   " + text12("  3.25") + "     3.25");
    EXPECT_EQ(sc.rowTrimmed(10), "Do you wish to exit correction routine? (Y or N) ->");
    EXPECT_EQ(sc.rowTrimmed(25), kHint);
    EXPECT_EQ(con.beeps(), 1);  // the letter C names no material
  }
  Study s = study();
  ScriptedConsole con(plus(keys, {"y"}));
  ASSERT_TRUE(runUntilSpent([&] { correctData(con, s); }));
  EXPECT_EQ(s.resultText(2, 2, 1), text12(" 12.5"));
  EXPECT_EQ(s.resultText(2, 2, 2), text12("  3.25"));
  EXPECT_EQ(s.result(2, 2, 2), 3.25f);
  EXPECT_FALSE(s.dataChanged);
  for (int r = 1; r <= 25; ++r) EXPECT_EQ(con.screen().rowTrimmed(r), "") << r;
  EXPECT_EQ(con.screen().regionTop(), 1);
  EXPECT_EQ(con.screen().regionBottom(), 25);
}

TEST(CorrectData, ValueForOneReplicateOfAMissingCell) {
  const std::vector<Typed> keys = {"1", Key::Enter, "a", "4.5", Key::Enter, Key::Enter};
  {
    Study s = smallStudy(2, 3, 2);
    ScriptedConsole con(keys);
    EXPECT_FALSE(runUntilSpent([&] { correctData(con, s); }));
    EXPECT_EQ(con.screen().rowTrimmed(8), "Replicate  1   " + kMiss + "    4.5");
    EXPECT_EQ(con.screen().rowTrimmed(9), "Replicate  2   " + kMiss + "      - - - -");
  }
  Study s = smallStudy(2, 3, 2);
  ScriptedConsole con(plus(keys, {"y"}));
  ASSERT_TRUE(runUntilSpent([&] { correctData(con, s); }));
  EXPECT_EQ(s.result(1, 1, 1), 4.5f);
  EXPECT_EQ(s.resultText(1, 1, 1), text12(" 4.5"));
  EXPECT_EQ(s.result(1, 1, 2), kMissingValue);
  EXPECT_EQ(s.resultText(1, 1, 2), kMiss);
  EXPECT_TRUE(s.dataChanged);
  EXPECT_FALSE(s.dataEntered);
}

TEST(CorrectData, MissingValueInADuplicateMarksTheWholeCell) {
  auto study = [] {
    Study s = smallStudy(1, 1, 2, -1);
    s.matDups(1) = -1;
    const char* texts[2][2] = {{" 1.5", " 1.75"}, {" 2.5", " 2.75"}};
    for (int k = 1; k <= 2; ++k) {
      for (int d = 1; d <= 2; ++d) {
        s.dupResultText(1, 1, k, d) = text12(texts[k - 1][d - 1]);
        s.dupResult(1, 1, k, d) = static_cast<float>(std::stod(texts[k - 1][d - 1]));
      }
    }
    return s;
  };
  const std::vector<Typed> keys = {"1", Key::Enter, "a", Key::Enter, Key::Enter,
                                   "999999", Key::Enter};
  {
    Study s = study();
    ScriptedConsole con(keys);
    EXPECT_FALSE(runUntilSpent([&] { correctData(con, s); }));
    const Screen& sc = con.screen();
    EXPECT_EQ(sc.rowTrimmed(4), "Select lab and material to correct:  Lab: 1" + std::string(7, ' ') +
                                    "Material: A");
    EXPECT_EQ(sc.rowTrimmed(5),
              std::string(14, ' ') + "Old Data(1)    New Data(1)    Old Data(2)    New Data(2)");
    EXPECT_EQ(sc.rowTrimmed(6), "Replicate  1   " + text12(" 1.5") + "   " + kMiss + "   " +
                                    text12(" 1.75") + "      - - - -");
    EXPECT_EQ(sc.rowTrimmed(7), "Replicate  2   " + text12(" 2.5") + "   " + kMiss + "   " +
                                    text12(" 2.75") + "      - - - -");
    EXPECT_EQ(sc.rowTrimmed(8), "Do you wish to exit correction routine? (Y or N) ->");
  }
  Study s = study();
  ScriptedConsole con(plus(keys, {"y"}));
  ASSERT_TRUE(runUntilSpent([&] { correctData(con, s); }));
  for (int k = 1; k <= 2; ++k) {
    for (int d = 1; d <= 2; ++d) {
      EXPECT_EQ(s.dupResult(1, 1, k, d), kMissingValue);
      EXPECT_EQ(s.dupResultText(1, 1, k, d), kMiss);
    }
  }
}

TEST(CorrectData, LongerTextShiftsTheOthersOfItsMaterial) {
  Study s = smallStudy(1, 2, 2);
  setResult(s, 1, 1, 1, " 1.5");
  setResult(s, 1, 1, 2, " 2.5");
  setResult(s, 1, 2, 1, " 3.5");
  setResult(s, 1, 2, 2, " 4.5");
  ScriptedConsole con({"2", Key::Enter, "a", "10.5", Key::Enter, Key::Enter, "n",
                       "1", Key::Enter, "a", Key::Enter, "-1", Key::Enter, "y"});
  ASSERT_TRUE(runUntilSpent([&] { correctData(con, s); }));
  EXPECT_EQ(s.result(1, 2, 1), 10.5f);
  EXPECT_EQ(s.resultText(1, 2, 1), text12(" 10.5"));
  EXPECT_EQ(s.resultText(1, 1, 1), text12("  1.5"));
  EXPECT_EQ(s.resultText(1, 2, 2), text12("  4.5"));
  // The second cell: "-1" replaced replicate 2 and was aligned with the rest.
  EXPECT_EQ(s.result(1, 1, 2), -1.0f);
  EXPECT_EQ(s.resultText(1, 1, 2), text12("-  1"));
}

TEST(CorrectData, MissingValueInACellTallerThanTheRegionLeavesTheHeaderAlone) {
  // 15 laboratories: the list and its rule fill rows 1..17 and the region starts at row 18,
  // so the heading and eight replicates scroll the region twice.
  Study s = smallStudy(1, 15, 8);
  std::vector<Typed> keys = {"1", Key::Enter, "a"};
  for (int k = 1; k <= 7; ++k) keys.push_back(Key::Enter);
  keys.push_back("999999");
  keys.push_back(Key::Enter);
  ScriptedConsole con(keys);
  EXPECT_FALSE(runUntilSpent([&] { correctData(con, s); }));
  const Screen& sc = con.screen();
  EXPECT_EQ(sc.rowTrimmed(16), " 15 Lab 15");
  EXPECT_EQ(sc.rowTrimmed(17), std::string(79, '-'));
  // Replicates 1 and 2 have scrolled away; the rest show the missing text in both columns.
  EXPECT_EQ(sc.rowTrimmed(18), "Replicate  3   " + kMiss + "      - - - -");
  EXPECT_EQ(sc.rowTrimmed(23), "Replicate  8   " + kMiss + "      - - - -");
  EXPECT_EQ(sc.rowTrimmed(24), "Do you wish to exit correction routine? (Y or N) ->");
  for (int k = 1; k <= 8; ++k) EXPECT_EQ(s.resultText(1, 1, k), kMiss) << k;
}

}  // namespace
}  // namespace ils
