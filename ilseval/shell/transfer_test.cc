#include "ilseval/shell/transfer.h"

#include <gtest/gtest.h>

#include <functional>

#include "common/console/scripted_console.h"
#include "common/kit/numfmt.h"
#include "common/kit/study_size.h"

namespace ils {
namespace {

// A Plan B study of 2 materials, 3 laboratories, 2 replicates; material A has duplicates and
// the scale exponent -2, material B none and the exponent 0.
const std::string kAdm =
    "\"Lead in soil\",2,3,2,-1\r\n"
    "\"Sample one  \",-1\r\n"
    "\"Sample two  \",0\r\n"
    "\"Lab 1\"\r\n\"Lab 2\"\r\n\"Lab 3\"\r\n"
    "\"J. Smith\"\r\n\x1a";
const std::string kLabBlock = "100,-50,0,1\r\n1234.5,12.3,.5\r\n1234\r\n1235\r\n";
const std::string kSta = "-2,3,1234.5\r\n12.5,1.25\r\n123.4,250.5\r\n" + kLabBlock + kLabBlock +
                         kLabBlock + "0,2,40.25\r\n1.5,3.75\r\n" + kLabBlock + kLabBlock +
                         kLabBlock + "\x1a";

void runUntilSpent(const std::function<void()>& f) {
  try {
    f();
  } catch (const ScriptEnded&) {
  }
}

TEST(ReadStudyFiles, PlanBStudyInEnteredUnits) {
  EvalData d;
  ASSERT_EQ(readStudyFiles(kAdm, "S.ADM", kSta, "S.STA", d), "");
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

// The bytes of a study without duplicates: every material gets its own exponent and values.
struct Mat {
  int power;
  const char* mean;
  const char* sMin;
  const char* sR;
};
std::pair<std::string, std::string> plainStudy(const std::vector<Mat>& mats, int labs, int reps,
                                               int dupMode = 0) {
  std::string adm = "\"Plain\"," + std::to_string(mats.size()) + "," + std::to_string(labs) +
                    "," + std::to_string(reps) + "," + std::to_string(dupMode) + "\r\n";
  std::string sta;
  for (const Mat& m : mats) {
    adm += dupMode ? "\"x\",0\r\n" : "\"x\"\r\n";
    sta += std::to_string(m.power) + "," + std::to_string(labs) + "," + m.mean + "\r\n";
    sta += std::string(m.sMin) + "," + m.sR + "\r\n";
    for (int l = 0; l < labs; ++l) {
      sta += "9999,9999,-1,-1\r\n999999,999999,999999\r\n";
      for (int k = 0; k < reps; ++k) sta += "9.99999E+07\r\n";
    }
  }
  for (int l = 0; l < labs; ++l) adm += "\"L\"\r\n";
  adm += "\"C\"\r\n\x1a";
  return {adm, sta + "\x1a"};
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

TEST(CheckStudyFiles, NameTypedInAnotherCaseFindsTheStudy) {
  ScriptedConsole con({"mystudy", Key::Enter, "y"});
  con.memFiles().put("C:/ILS/MyStudy.ADM", kAdm);
  con.memFiles().put("C:/ILS/MyStudy.STA", kSta);
  EvalData d;
  d.dataDir = "C:\\ILS\\";
  ASSERT_TRUE(checkStudyFiles(con, d));
  EXPECT_EQ(d.baseName, "C:\\ILS\\MYSTUDY");
  ASSERT_TRUE(readStudy(con, d));
  EXPECT_TRUE(d.dataTransferred);
  EXPECT_TRUE(d.hasMinSD);
  EXPECT_EQ(d.evalCount, 2);
  EXPECT_NEAR(d.evalMean[1], 12.345, 12.345e-7);
  EXPECT_TRUE(con.scriptDone());
}

TEST(CheckStudyFiles, MissingHeaderFile) {
  ScriptedConsole con({"nofile", Key::Enter});
  EvalData d;
  runUntilSpent([&] { checkStudyFiles(con, d); });
  EXPECT_EQ(con.screen().rowTrimmed(4),
            "   Enter diskfile name (less than 9 characters): nofile");
  EXPECT_EQ(con.screen().rowTrimmed(5), "No ILS file 'NOFILE.ADM' exists in directory");
  EXPECT_EQ(con.screen().rowTrimmed(6),
            "Do you wish to see a list of ILS file names? (Y or N) ->");

  ScriptedConsole no({"nofile", Key::Enter, "n"});
  EXPECT_FALSE(checkStudyFiles(no, d));
  EXPECT_TRUE(d.fileOk);
  EXPECT_EQ(no.screen().rowTrimmed(5), "");
}

TEST(CheckStudyFiles, MissingStatisticsThenASecondAttempt) {
  ScriptedConsole con({"study1", Key::Enter});
  con.memFiles().put("STUDY1.ADM", kAdm);
  EvalData d;
  runUntilSpent([&] { checkStudyFiles(con, d); });
  const Screen& s = con.screen();
  EXPECT_EQ(s.rowTrimmed(5), "    The file 'STUDY1' does not have stored statistics.");
  EXPECT_EQ(s.rowTrimmed(6), "If you wish to evaluate the statistics for this ILS, return to the");
  EXPECT_EQ(s.rowTrimmed(7),
            "ILSCALC program to calculate and store the statistics for this ILS, or");
  EXPECT_EQ(s.rowTrimmed(8), "you may select another ILS file name.");
  EXPECT_EQ(s.rowTrimmed(9), "");
  EXPECT_EQ(s.rowTrimmed(10), "Do you wish to see a list of ILS statistics files? (Y or N) ->");

  // After the failed attempt the same name is tried again once the statistics exist.
  ScriptedConsole again({"study1", Key::Enter, "n", "study1", Key::Enter});
  again.memFiles().put("STUDY1.ADM", kAdm);
  EXPECT_FALSE(checkStudyFiles(again, d));
  again.memFiles().put("STUDY1.STA", kSta);
  EXPECT_TRUE(checkStudyFiles(again, d));
}

TEST(ReadStudy, ConfirmationAndRejection) {
  ScriptedConsole con({"n", "n"});
  con.memFiles().put("S.ADM", kAdm);
  con.memFiles().put("S.STA", kSta);
  EvalData d;
  d.baseName = "S";
  EXPECT_THROW(readStudy(con, d), ProgramEnd);
  const Screen& s = con.screen();
  EXPECT_EQ(s.rowTrimmed(4), "You must restart the program to select the proper file name.");
  EXPECT_EQ(s.rowTrimmed(6),
            "Do you wish to see a list of existing ILS statistics files? (Y or N) -> N");
  EXPECT_EQ(s.rowTrimmed(7), "Exiting the ILSEVAL program.");

  ScriptedConsole ask;
  ask.memFiles().put("S.ADM", kAdm);
  ask.memFiles().put("S.STA", kSta);
  runUntilSpent([&] { readStudy(ask, d); });
  EXPECT_EQ(ask.screen().rowTrimmed(4), "You have recalled the ILS statistics for Lead in soil");
  EXPECT_EQ(ask.screen().rowTrimmed(5), "");
  EXPECT_EQ(ask.screen().rowTrimmed(6), "Is this the correct ILS file? (Y or N) ->");
}

TEST(ReadStudy, ALongTitleStartsOnTheNextLine) {
  // A title of 45 characters does not fit after the 41 of the sentence: it moves down whole.
  const std::string title = "Lead, cadmium and zinc in contaminated soils.";
  ScriptedConsole con;
  con.memFiles().put("S.ADM", "\"" + title + kAdm.substr(kAdm.find('"', 1)));
  con.memFiles().put("S.STA", kSta);
  EvalData d;
  d.baseName = "S";
  runUntilSpent([&] { readStudy(con, d); });
  EXPECT_EQ(con.screen().rowTrimmed(4), "You have recalled the ILS statistics for");
  EXPECT_EQ(con.screen().rowTrimmed(5), title);
  EXPECT_EQ(con.screen().rowTrimmed(6), "");
  EXPECT_EQ(con.screen().rowTrimmed(7), "Is this the correct ILS file? (Y or N) ->");
}

TEST(ReadStudy, CautionsForStatisticsThatAreMissing) {
  const auto [adm, sta] =
      plainStudy({{0, "5", "1", "2"}, {0, "999999", "999999", "999999"}, {0, "7", "1", "2"}}, 2, 2);
  ScriptedConsole con;
  con.memFiles().put("P.ADM", adm);
  con.memFiles().put("P.STA", sta);
  EvalData d;
  d.baseName = "P";
  runUntilSpent([&] { readStudy(con, d); });
  EXPECT_EQ(con.screen().rowTrimmed(6),
            "Caution: the study holds no statistics for material(s) B");

  const auto [adm0, sta0] = plainStudy({{0, "0", "0", "0"}, {0, "0", "0", "0"}}, 2, 2);
  ScriptedConsole zero;
  zero.memFiles().put("P.ADM", adm0);
  zero.memFiles().put("P.STA", sta0);
  runUntilSpent([&] { readStudy(zero, d); });
  EXPECT_EQ(zero.screen().rowTrimmed(6),
            "Caution: every statistic of this study is 0. Calculate the statistics in");
  EXPECT_EQ(zero.screen().rowTrimmed(9), "Is this the correct ILS file? (Y or N) ->");
}

TEST(ReadStudy, UnreadableStudyLeavesTheDataAsTheyWere) {
  ScriptedConsole con({"k"});
  con.memFiles().put("S.ADM", kAdm);
  con.memFiles().put("S.STA", kSta.substr(0, 40));
  EvalData d;
  d.baseName = "S";
  EXPECT_FALSE(readStudy(con, d));
  EXPECT_FALSE(d.dataTransferred);
  EXPECT_FALSE(d.hasMinSD);
  EXPECT_EQ(d.evalCount, 0);
  EXPECT_TRUE(d.evalMean.empty());

  ScriptedConsole seen;
  seen.memFiles().put("S.ADM", kAdm);
  seen.memFiles().put("S.STA", kSta.substr(0, 40));
  runUntilSpent([&] { readStudy(seen, d); });
  EXPECT_EQ(seen.screen().rowTrimmed(4), "   The ILS study S cannot be read:");
  EXPECT_EQ(seen.screen().rowTrimmed(6), "   S.STA:4: number expected");
}

}  // namespace
}  // namespace ils
