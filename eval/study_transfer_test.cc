#include "eval/study_transfer.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "common/kit/numfmt.h"
#include "common/kit/study_size.h"
#include "eval/study_test_data.h"

namespace ils {
namespace {

using testing::kLeadInSoilAdm;
using testing::kLeadInSoilSta;
using testing::Mat;
using testing::plainStudy;

// The transfer into `out`: "" when it was made, otherwise the reason.
std::string readStudyFiles(std::string_view adm, const std::string& admName, std::string_view sta,
                           const std::string& staName, EvalData& out) {
  Result<StudyTransfer> t = transferStudy(adm, admName, sta, staName);
  if (!t) return t.message();
  out = std::move(t->data);
  return "";
}

TEST(ReadStudyFiles, PlanBStudyInEnteredUnits) {
  EvalData d;
  ASSERT_EQ(readStudyFiles(kLeadInSoilAdm, "S.ADM", kLeadInSoilSta, "S.STA", d), "");
  EXPECT_EQ(d.evalTitle, "Lead in soil");
  EXPECT_EQ(d.evalCount, 2);
  EXPECT_EQ(d.studyLabCount, 3);
  EXPECT_EQ(d.studyRepCount, 2);
  EXPECT_EQ(d.studyDupMode, -1);
  EXPECT_EQ(d.matDupsIn, (std::vector<int16_t>{0, -1, 0}));
  EXPECT_EQ(d.scalePowerIn, (std::vector<int16_t>{0, -2, 0}));
  EXPECT_EQ(d.labsUsedIn, (std::vector<int16_t>{0, 3, 2}));
  EXPECT_EQ(d.entryNo, (std::vector<int16_t>{0, 1, 2}));
  // Exponent -2: the stored values times the 32-bit 0.01, exact to the seven digits of a study.
  EXPECT_NEAR(d.evalMean[1], 12.345, 12.345e-7);
  EXPECT_NEAR(d.evalMinSD[1], 1.234, 1.234e-7);
  EXPECT_NEAR(d.evalReproSD[1], 2.505, 2.505e-7);
  EXPECT_EQ(d.evalMean[2], 40.25);
  EXPECT_EQ(d.evalMinSD[2], 1.5);
  EXPECT_EQ(d.evalReproSD[2], 3.75);
  EXPECT_TRUE(d.hasMinSD);
}

TEST(ReadStudyFiles, LaboratoryBlocksAreSkippedByCount) {
  // 8 laboratories, 3 replicates: 8 x (2 + 3) lines follow each material's two lines.
  const auto [adm, sta] = plainStudy({{3, "12.5", ".25", ".5"}, {0, "99.5", "1.5D-1", "2.5E-1"},
                                      {1, "33", "3", "4"}},
                                     8, 3);
  size_t lines = 0;
  for (char c : sta) lines += c == '\n';
  ASSERT_EQ(lines, 3u * (2 + 8 * 5));
  EvalData d;
  ASSERT_EQ(readStudyFiles(adm, "P.ADM", sta, "P.STA", d), "");
  EXPECT_TRUE(d.matDupsIn.empty());
  EXPECT_EQ(d.evalMean, (std::vector<double>{0, 12500, 99.5, 330}));
  EXPECT_EQ(d.evalMinSD, (std::vector<double>{0, 250, .15, 30}));
  EXPECT_EQ(d.evalReproSD, (std::vector<double>{0, 500, .25, 40}));
}

TEST(ReadStudyFiles, DuplicatesModeOneWithoutFlaggedMaterialsHasNoExtraLines) {
  const auto [adm, sta] = plainStudy({{0, "1", "2", "3"}, {0, "4", "5", "6"}}, 3, 2, 1);
  EvalData d;
  ASSERT_EQ(readStudyFiles(adm, "P.ADM", sta, "P.STA", d), "");
  EXPECT_EQ(d.matDupsIn, (std::vector<int16_t>{0, 0, 0}));
  EXPECT_EQ(d.evalReproSD[2], 6);
}

TEST(ReadStudyFiles, ZerosOfAStudyNeverCalculatedAreTakenAsTheyAre) {
  const auto [adm, sta] = plainStudy({{0, "0", "0", "0"}, {9999, "0", "0", "0"}}, 2, 2);
  EvalData d;
  ASSERT_EQ(readStudyFiles(adm, "P.ADM", sta, "P.STA", d), "");
  EXPECT_EQ(d.evalMean, (std::vector<double>{0, 0, 0}));
}

TEST(ReadStudyFiles, FaultsAreReportedWithTheFileName) {
  const auto [adm, sta] = plainStudy({{0, "1", "2", "3"}, {0, "4", "5", "6"}}, 2, 2);
  const std::string cut = sta.substr(0, sta.find("0,2,4\r\n") + 7);
  const auto [admBig, staBig] = plainStudy({{400, "1", "2", "3"}}, 1, 2);
  struct Case {
    std::string adm, sta, message;
  };
  const Case cases[] = {
      {adm, cut, "P.STA:12: number expected"},
      {"\"T\",2,x,2,0\r\n", sta, "P.ADM:1: number expected"},
      {"\"T\",2,-3,2,0\r\n", sta, "P.ADM:1: at least 1 laboratory expected"},
      // The limits ILSCALC puts on a study it opens.
      {"\"T\",0,3,2,0\r\n", sta, "P.ADM:1: at least 1 test material expected"},
      {"\"T\",2,3,2,2\r\n", sta, "P.ADM:1: duplicates mode 0, -1 or 1 expected"},
      {"\"T\",2,3\r\n", sta, "P.ADM:2: number expected"},
      {"\"T\",2,2,2,-1\r\n\"a\",-1\r\n\"b\"\r\n", sta, "P.ADM:4: number expected"},
      {admBig, staBig, "P.STA: material A: the scale exponent 400 is out of range"},
  };
  for (const Case& c : cases) {
    EvalData d;
    EXPECT_EQ(readStudyFiles(c.adm, "P.ADM", c.sta, "P.STA", d), c.message) << c.message;
  }
}

TEST(ReadStudyFiles, StatisticsInEnteredUnitsShowTheDigitsIlscalcShows) {
  // value x 10^E with 10^E the 32-bit float: a stored mean 51.97499942779541 with E = -1 is
  // 5.19750002 on ILSCALC's statistics screen, and the same here.
  struct Case {
    int power;
    const char* mean;
    const char* shown;  // "####.########"
  };
  const Case cases[] = {
      {-1, "51.97499942779541", "   5.19750002"},
      {-2, "1234.5", "  12.34499972"},
      {0, "1234.5", "1234.50000000"},
      {2, "12.5", "1250.00000000"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mean);
    const auto [adm, sta] = plainStudy({{c.power, c.mean, c.mean, c.mean}}, 1, 2);
    EvalData d;
    ASSERT_EQ(readStudyFiles(adm, "P.ADM", sta, "P.STA", d), "");
    EXPECT_EQ(formatUsing("####.########", {d.evalMean[1]}), c.shown);
    EXPECT_EQ(d.evalMinSD[1], d.evalMean[1]);
    EXPECT_EQ(d.evalReproSD[1], d.evalMean[1]);
  }
}

TEST(ReadStudyFiles, RecordsAfterTheLastExpectedOneAreIgnored) {
  const auto [adm, sta] = plainStudy({{0, "1", "2", "3"}, {0, "4", "5", "6"}}, 2, 2);
  const auto [adm3, sta3] =
      plainStudy({{0, "1", "2", "3"}, {0, "4", "5", "6"}, {0, "7", "8", "9"}}, 2, 2);
  // The .ADM of a two-material study followed by a stray record, and a .STA with a third
  // material: what the counts call for is read, the rest is not.
  const std::string admExtra = adm.substr(0, adm.size() - 1) + "\"stray\"\r\n\x1a";
  EvalData d;
  ASSERT_EQ(readStudyFiles(admExtra, "P.ADM", sta3, "P.STA", d), "");
  EXPECT_EQ(d.evalCount, 2);
  EXPECT_EQ(d.evalMean, (std::vector<double>{0, 1, 4}));
  EXPECT_EQ(d.evalReproSD, (std::vector<double>{0, 3, 6}));
}

TEST(ReadStudyFiles, LargeStudiesAreTakenOverAndHugeCountsRefusedNamingThem) {
  // 30 materials, 150 laboratories, 12 replicates: past the letter Z, the two-digit laboratory
  // numbers and the replicates of the critical-value table.
  std::vector<Mat> mats(30, Mat{-1, "50", "1", "2"});
  const auto [adm, sta] = plainStudy(mats, 150, 12);
  EvalData d;
  ASSERT_EQ(readStudyFiles(adm, "P.ADM", sta, "P.STA", d), "");
  EXPECT_EQ(d.evalCount, 30);
  EXPECT_EQ(d.studyLabCount, 150);
  EXPECT_EQ(d.studyRepCount, 12);
  EXPECT_EQ(materialLetter(30), "^");
  EXPECT_NEAR(d.evalMean[30], 5, 5e-7);

  EvalData big;
  EXPECT_EQ(readStudyFiles("\"T\",100,1000,20,0\r\n", "P.ADM", "", "P.STA", big),
            "P.ADM:1: 100 materials x 1000 laboratories x 20 replicates are 2000000 results, "
            "more than the 1000000 a study can hold in memory");
  EXPECT_EQ(readStudyFiles("\"T\",192,1,2,0\r\n", "P.ADM", "", "P.STA", big),
            "P.ADM:1: 192 test materials: at most 191 have a letter");
}

TEST(ReadStudyFiles, NotesForTheConfirmation) {
  const auto [gaps, gapsSta] =
      plainStudy({{0, "999999", "999999", "999999"}, {0, "4", "5", "6"}, {0, "7", "999999", "9"}},
                 2, 2);
  const Result<StudyTransfer> t = transferStudy(gaps, "P.ADM", gapsSta, "P.STA");
  ASSERT_TRUE(t) << t.message();
  EXPECT_EQ(t->undefinedMaterials, "A, C");
  EXPECT_FALSE(t->allZero);

  const auto [zeros, zerosSta] = plainStudy({{0, "0", "0", "0"}, {0, "0", "0", "0"}}, 2, 2);
  const Result<StudyTransfer> z = transferStudy(zeros, "P.ADM", zerosSta, "P.STA");
  ASSERT_TRUE(z) << z.message();
  EXPECT_EQ(z->undefinedMaterials, "");
  EXPECT_TRUE(z->allZero);
}

}  // namespace
}  // namespace ils
