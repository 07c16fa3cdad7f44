// A stored study as the long table the evaluation takes: the results as typed, the study's
// names as codes (UTF-8) where they tell the rows apart, numbers and letters otherwise.
#include "ils/study_table.h"

#include <gtest/gtest.h>

#include "study/result_text.h"
#include "tests/study_fixture.h"

namespace ils::cli {
namespace {

TEST(StudyTable, TypedTextsNamesAndDuplicates) {
  Study s = ils::testing::makeStudy(2, 3, 2, -1);  // Plan B
  s.dtaFile = "C:\\ILSWORK\\STUDY1.DTA";
  s.matDups(2) = -1;
  s.labName(1) = "M\x81ller";  // u with diaeresis in code page 437
  s.labName(2) = "Lab 2";
  s.labName(3) = "Lab 3";
  s.matDescription(1) = "Oil";
  s.matDescription(2) = "Oil";  // not distinct: materials by letter
  for (int l = 1; l <= 3; ++l)
    for (int k = 1; k <= 2; ++k) {
      storeResult(s, 1, l, k, 0, normaliseResultText("0.52"));
      for (int d = 1; d <= 2; ++d) storeResult(s, 2, l, k, d, normaliseResultText(d == 1 ? "1.1" : "1.3"));
    }
  markCellMissing(s, 1, 3);
  const precision::ResultTable t = studyTable(s);
  EXPECT_EQ(t.source, "STUDY1.DTA");
  EXPECT_EQ(t.duplicates, precision::Duplicates::kPlanB);
  EXPECT_EQ(t.laboratories, (std::vector<std::string>{"M\xC3\xBCller", "Lab 2", "Lab 3"}));
  EXPECT_EQ(t.materials, (std::vector<std::string>{"A", "B"}));
  EXPECT_EQ(t.replicates, (std::vector<std::string>{"1", "2"}));
  ASSERT_EQ(t.rows.size(), 3u * 2 + 3u * 2 * 2);
  EXPECT_EQ(t.rows[0].value, 0.52);  // the double nearest 0.52, not the float's 0.5199999809
  EXPECT_EQ(t.rows[0].duplicate, 0);
  EXPECT_TRUE(precision::isMissing(t.rows[4].value));  // laboratory 3's cell of A is missing
  EXPECT_EQ(t.rows[6].duplicate, 1);
  EXPECT_EQ(t.rows[6].value, 1.1);
  EXPECT_EQ(t.rows[7].duplicate, 2);
  EXPECT_EQ(t.rows[7].value, 1.3);
}

TEST(StudyTable, TypedTextWithoutTheSignPosition) {
  EXPECT_EQ(typedText("     12.5   "), "12.5");
  EXPECT_EQ(typedText("-  3"), "-3");
  EXPECT_EQ(typedText("12.5"), "12.5");
  EXPECT_EQ(typedValue(12.5f, "   12.50    "), 12.5);
  EXPECT_TRUE(precision::isMissing(typedValue(kMissingValue, "")));
}

}  // namespace
}  // namespace ils::cli
