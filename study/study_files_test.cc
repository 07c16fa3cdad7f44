#include "study/study_files.h"

#include <gtest/gtest.h>

#include <string>

#include "study/material_stats.h"
#include "study/scaled_results.h"
#include "tests/study_fixture.h"

namespace ils {
namespace {

const char* const kEnd = "\x1a";

using testing::makeStoredStudy;

bool startsWith(const std::string& s, const std::string& prefix) {
  return s.compare(0, prefix.size(), prefix) == 0;
}
bool endsWith(const std::string& s, const std::string& suffix) {
  return s.size() >= suffix.size() && s.compare(s.size() - suffix.size(), suffix.size(), suffix) == 0;
}

int countLines(const std::string& bytes) {
  int n = 0;
  for (size_t i = 0; i + 1 < bytes.size(); ++i) {
    if (bytes[i] == '\r' && bytes[i + 1] == '\n') ++n;
  }
  return n;
}

// --- Writers against bytes written by hand ---

TEST(StudyFiles, AdmWithoutDuplicates) {
  Study s = makeStoredStudy(2, 3, 2, 0);
  s.studyTitle = "Copper in steel";
  s.matDescription(1) = "Steel 1, low";
  s.matDescription(2) = "";
  s.labName(1) = "Lab One";
  s.labName(2) = "  Lab Two  ";
  s.labName(3) = "Lab Three";
  s.coordinator = "J. Smith, Main Street 1";
  const std::string want = std::string(
                               "\"Copper in steel\",2,3,2,0\r\n"
                               "\"Steel 1, low\"\r\n"
                               "\"\"\r\n"
                               "\"Lab One\"\r\n"
                               "\"  Lab Two  \"\r\n"
                               "\"Lab Three\"\r\n"
                               "\"J. Smith, Main Street 1\"\r\n") +
                           kEnd;
  EXPECT_EQ(admBytes(s), want);
  EXPECT_EQ(countLines(want), 7);
}

TEST(StudyFiles, AdmPlanBWithDuplicatesForMaterialAOnly) {
  Study s = makeStoredStudy(2, 3, 2, -1);
  s.studyTitle = "T";
  s.matDescription(1) = "A";
  s.matDescription(2) = "B";
  s.matDups(1) = -1;
  EXPECT_EQ(admBytes(s), std::string("\"T\",2,3,2,-1\r\n\"A\",-1\r\n\"B\",0\r\n\"\"\r\n\"\"\r\n"
                                     "\"\"\r\n\"\"\r\n") +
                             kEnd);
  s.dupMode = DupMode::DayToDay;
  EXPECT_TRUE(startsWith(admBytes(s), "\"T\",2,3,2,1\r\n\"A\",-1\r\n"));
}

TEST(StudyFiles, DoubleQuoteInATextIsStoredAsApostropheSoTheFileStaysReadable) {
  Study s = makeStoredStudy(1, 1, 2, 0);
  s.studyTitle = "Pipe 12\" wide";
  EXPECT_TRUE(startsWith(admBytes(s), "\"Pipe 12' wide\",1,1,2,0\r\n"));
}

TEST(StudyFiles, DtaResultsAndPlaceholders) {
  Study s = makeStoredStudy(1, 2, 2, 0);
  s.result(1, 1, 1) = 12.5f;
  s.resultText(1, 1, 1) = text12("12.5");
  s.result(1, 2, 2) = 0.001f;
  s.resultText(1, 2, 2) = text12(".001");
  EXPECT_EQ(dtaBytes(s), std::string("12.5,\"12.5        \"\r\n"
                                     "999999,\"   - - - -  \"\r\n"
                                     "999999,\"   - - - -  \"\r\n"
                                     ".001,\".001        \"\r\n") +
                             kEnd);
}

TEST(StudyFiles, DtaDuplicatesComeFirstForEveryMaterial) {
  Study s = makeStoredStudy(2, 3, 2, -1);
  s.matDups(1) = -1;
  s.dupResult(1, 1, 1, 2) = -3.25f;
  s.dupResultText(1, 1, 1, 2) = text12("-3.25");
  s.result(2, 3, 2) = 1.2345678e7f;
  s.resultText(2, 3, 2) = text12("12345678");
  const std::string bytes = dtaBytes(s);
  EXPECT_EQ(countLines(bytes), 2 * 2 * 3 * 2 + 2 * 3 * 2);
  EXPECT_TRUE(startsWith(bytes, "999999,\"   - - - -  \"\r\n-3.25,\"-3.25       \"\r\n"));
  EXPECT_TRUE(endsWith(bytes, "\r\n1.234568E+07,\"12345678    \"\r\n\x1a"));
}

TEST(StudyFiles, StaRecordsOfOneMaterialWithDuplicates) {
  Study s = makeStoredStudy(1, 1, 2, -1);
  s.matDups(1) = -1;
  s.scalePower(1) = -1;
  s.labsUsed(1) = 3;
  s.matMean(1) = 12.5;
  s.sMatDay(1) = 0.5;
  s.fMat(1) = 1.5e-18;
  s.sMin(1) = 2.8;
  s.sR(1) = 1.0 / 3.0;
  s.hPct(1, 1) = 109;
  s.kPct(1, 1) = -122;
  s.hFlag(1, 1) = 1;
  s.kFlag(1, 1) = 0;
  s.cellMean(1, 1) = 999999;
  s.cellSD(1, 1) = 0.001;
  s.cellDev(1, 1) = -3.25;
  s.scaledResult(1, 1, 1) = 12.5f;
  s.scaledResult(1, 1, 2) = 1.2345678e7f;
  EXPECT_EQ(staBytes(s), std::string("-1,3,12.5\r\n"
                                     ".5,1.5D-18\r\n"
                                     "2.8,.3333333333333333\r\n"
                                     "109,-122,1,0\r\n"
                                     "999999,.001,-3.25\r\n"
                                     "12.5\r\n"
                                     "1.234568E+07\r\n") +
                             kEnd);
}

TEST(StudyFiles, StaOfAStudyNeverCalculatedIsZerosOfTheStatedLineCount) {
  Study s = makeStoredStudy(2, 3, 2, 0);
  const std::string bytes = staBytes(s);
  EXPECT_EQ(countLines(bytes), 28);
  EXPECT_TRUE(startsWith(bytes, "0,0,0\r\n0,0\r\n0,0,0,0\r\n0,0,0\r\n0\r\n0\r\n0,0,0,0\r\n"));
  EXPECT_EQ(bytes.back(), '\x1a');
}

TEST(StudyFiles, CmtHoldsOneCommentPerMaterial) {
  Study s = makeStoredStudy(2, 1, 2, 0);
  s.matComment(2) = "Lab 3 repeated\rthe test";
  EXPECT_EQ(cmtBytes(s),
            std::string("\"     (no comment)\"\r\n\"Lab 3 repeated\rthe test\"\r\n") + kEnd);
}

TEST(StudyFiles, AdmHeaderRefusesCountsTheProgramCannotHandle) {
  const std::pair<const char*, const char*> cases[] = {
      {"\"T\",192,3,2,0", "X.ADM:1: 192 test materials: at most 191 have a letter"},
      {"\"T\",0,3,2,0", "X.ADM:1: at least 1 test material expected"},
      {"\"T\",2,0,2,0", "X.ADM:1: at least 1 laboratory expected"},
      {"\"T\",191,32767,32767,0",
       "X.ADM:1: 191 materials x 32767 laboratories x 32767 replicates are 205072171199 "
       "results, more than the 1000000 a study can hold in memory"},
      {"\"T\",2,3,2,2", "X.ADM:1: duplicates mode 0, -1 or 1 expected"},
      {"\"T\",2,3", "X.ADM:1: number expected"},
  };
  for (const auto& [bytes, error] : cases) {
    Study s;
    s.admFile = "X.ADM";
    RecordReader r(bytes, s.admFile);
    const Status read = parseAdmHeader(r, s);
    EXPECT_FALSE(read.ok());
    EXPECT_EQ(read.message(), error);
    EXPECT_EQ(s.matCount, 0);
    EXPECT_EQ(s.studyTitle, "");
  }
  // Past the letter Z, three-digit laboratory numbers, more replicates than the k table has,
  // and the largest study that fits; fewer than two replicates are the start-up's to refuse.
  const std::pair<const char*, int> accepted[] = {
      {"\"T\",30,150,12,1\r\n", 30},
      {"\"T\",191,1,2,0\r\n", 191},
      {"\"T\",100,1000,10,0\r\n", 100},
      {"\"T\",26,99,1,1\r\n", 26},
  };
  for (const auto& [bytes, mats] : accepted) {
    Study s;
    RecordReader r(bytes, "X.ADM");
    ASSERT_EQ(parseAdmHeader(r, s).message(), "");
    EXPECT_EQ(s.matCount, mats);
  }
}

}  // namespace
}  // namespace ils

namespace ils {
namespace {

// A Plan B study of 3 materials (B without duplicates), 4 laboratories and 3 replicates, one
// cell missing, with its statistics calculated.
Study filledStudy() {
  Study s = makeStoredStudy(3, 4, 3, -1);
  s.studyTitle = "Round trip";
  s.coordinator = "A. Coordinator";
  for (int m = 1; m <= 3; ++m) {
    s.matDescription(m) = "Material " + std::to_string(m);
    s.matComment(m) = "Comment " + std::to_string(m);
    s.matDups(m) = m == 2 ? 0 : -1;
  }
  for (int l = 1; l <= 4; ++l) s.labName(l) = "Laboratory " + std::to_string(l);
  for (int m = 1; m <= 3; ++m) {
    for (int l = 1; l <= 4; ++l) {
      if (m == 3 && l == 2) continue;  // not entered
      for (int k = 1; k <= 3; ++k) {
        const float v = static_cast<float>(10 * m + l) + 0.25f * static_cast<float>(k);
        if (s.matDups(m) != 0) {
          s.dupResult(m, l, k, 1) = v;
          s.dupResult(m, l, k, 2) = v + 0.5f;
          s.dupResultText(m, l, k, 1) = text12(std::to_string(v));
          s.dupResultText(m, l, k, 2) = text12(std::to_string(v + 0.5f));
        } else {
          s.result(m, l, k) = v;
          s.resultText(m, l, k) = text12(std::to_string(v));
        }
      }
    }
  }
  prepareScaledResults(s);
  for (int m = 1; m <= s.matCount; ++m) computeMaterialStats(s, m);
  // The statistics as the .STA file holds them: its number form keeps fewer digits than a
  // double has.
  EXPECT_EQ(parseStatistics(staBytes(s), s.staFile, s).message(), "");
  return s;
}

TEST(StudyFiles, TheFourFilesReadBackToTheSameStudy) {
  const Study s = filledStudy();
  Study back = makeStoredStudy(0, 0, 0, 0);
  const std::string adm = admBytes(s);
  RecordReader header(adm, s.admFile);
  ASSERT_EQ(parseAdmHeader(header, back).message(), "");
  back.setUp();
  ASSERT_EQ(parseAdmRest(adm, s.admFile, back).message(), "");
  ASSERT_EQ(parseComments(cmtBytes(s), s.cmtFile, back).message(), "");
  ASSERT_EQ(parseData(dtaBytes(s), s.dtaFile, back).message(), "");
  ASSERT_EQ(parseStatistics(staBytes(s), s.staFile, back).message(), "");

  EXPECT_TRUE(static_cast<const StudyDescription&>(back) == s);
  EXPECT_TRUE(static_cast<const StudyEntries&>(back) == s);
  // The .STA file does not hold s(x), the degrees of freedom of F(mat) nor its flag, nor F(mat)
  // of a material without duplicates: they are formed again by each calculation.
  back.fMat(2) = s.fMat(2);
  back.sCellMeans = s.sCellMeans;
  back.fDf1 = s.fDf1;
  back.fDf2 = s.fDf2;
  back.fMatUndefined = s.fMatUndefined;
  EXPECT_TRUE(static_cast<const StudyStatistics&>(back) == s);
}

}  // namespace
}  // namespace ils
