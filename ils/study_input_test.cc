#include "ils/study_input.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <sstream>

#include "common/console/scripted_console.h"
#include "ils/test_study.h"
#include "study/study_files.h"
#include "study/material_stats.h"
#include "tests/reference_study.h"

namespace ils::cli {
namespace {

namespace ref = ils::reference;

// The statistics of `s` against the reference study's own analysis of variance.
void expectReferenceStatistics(const Study& s) {
  ASSERT_EQ(s.matCount, ref::kMats);
  ASSERT_EQ(s.labCount, ref::kLabs);
  for (int m = 1; m <= ref::kMats; ++m) {
    SCOPED_TRACE("material " + std::to_string(m));
    const ref::MaterialFigures f = ref::figures(m - 1);
    const double S = std::pow(10.0, s.scalePower(m));
    EXPECT_EQ(s.scalePower(m), f.exponent);
    EXPECT_EQ(s.labsUsed(m), f.labs);
    const double tol = 1e-5 * f.mean;
    EXPECT_NEAR(S * s.matMean(m), f.mean, tol);
    EXPECT_NEAR(S * s.sCellMeans(m), f.sx, tol);
    EXPECT_NEAR(S * s.sMin(m), f.sMin, tol);
    EXPECT_NEAR(S * s.sR(m), f.sR, tol);
    for (int l = 1; l <= ref::kLabs; ++l) {
      if (!f.present[l - 1]) {
        EXPECT_EQ(s.cellMean(m, l), kMissingValue);
        continue;
      }
      EXPECT_NEAR(S * s.cellMean(m, l), f.cellMean[l - 1], tol);
      EXPECT_EQ(s.hPct(m, l), f.h[l - 1]) << "lab " << l;
      EXPECT_EQ(s.kPct(m, l), f.k[l - 1]) << "lab " << l;
      EXPECT_EQ(s.hFlag(m, l), f.hFlag[l - 1]) << "lab " << l;
      EXPECT_EQ(s.kFlag(m, l), f.kFlag[l - 1]) << "lab " << l;
    }
  }
}

TEST(StudyInput, StudyFilesFoundWithoutRegardToCase) {
  MemFileSystem files;
  putReferenceStudy(files, "WORK/STUDY1");
  for (const char* name : {"work/study1", "WORK/STUDY1.ADM", "work/Study1.sta"}) {
    SCOPED_TRACE(name);
    Study s;
    Status st = loadStudyFiles(files, name, s);
    ASSERT_TRUE(st.ok()) << st.message();
    EXPECT_EQ(s.studyTitle, ref::kTitle);
    EXPECT_EQ(s.labName(2), "beta lab");
    EXPECT_EQ(s.matDescription(2), "Heavy oil, batch 7");
    EXPECT_EQ(s.coordinator, ref::kCoordinator);
    EXPECT_EQ(s.matComment(2), "Checked twice");
    EXPECT_TRUE(s.dataEntered);
    EXPECT_FALSE(s.statsAvailable);  // no .STA yet
    EXPECT_EQ(s.result(4, 1, 1), 2510.0f);
    EXPECT_EQ(s.staFile.substr(s.staFile.size() - 4), ".STA");
  }
}

TEST(StudyInput, StudyFilesGiveTheReferenceStatistics) {
  MemFileSystem files;
  putReferenceStudy(files, "STUDY1");
  Study s;
  ASSERT_TRUE(loadStudyFiles(files, "STUDY1", s).ok());
  calculateAllMaterials(s);
  expectReferenceStatistics(s);
}

TEST(StudyInput, StoredStatisticsAreLoadedAndAnUnreadableOnePassedOver) {
  MemFileSystem files;
  putReferenceStudy(files, "STUDY1");
  Study calc;
  ASSERT_TRUE(loadStudyFiles(files, "STUDY1", calc).ok());
  calculateAllMaterials(calc);
  files.put("STUDY1.STA", staBytes(calc));
  Study s;
  ASSERT_TRUE(loadStudyFiles(files, "STUDY1", s).ok());
  EXPECT_TRUE(s.statsAvailable);
  EXPECT_NEAR(s.sR(3), calc.sR(3), 1e-12);

  files.put("STUDY1.STA", "1,2,\"x\"\r\n");
  Study t;
  ASSERT_TRUE(loadStudyFiles(files, "STUDY1", t).ok());
  EXPECT_FALSE(t.statsAvailable);
}

TEST(StudyInput, StudyFileRefusals) {
  MemFileSystem files;
  putReferenceStudy(files, "STUDY1");
  putReferenceStudy(files, "BADDTA");
  files.put("BADDTA.DTA", "0.52,\"   .52\"\r\nx\r\n");
  putReferenceStudy(files, "BADCMT");
  files.put("BADCMT.CMT", "\"unclosed\r\n");
  files.put("ONEREP.ADM", "\"T\",1,3,1,0\r\n\"\"\r\n\"\"\r\n\"\"\r\n\"\"\r\n\"\"\r\n");
  struct Case {
    const char* name;
    const char* message;
  } cases[] = {
      {"NOSUCH", "no study NOSUCH: NOSUCH.ADM not found"},
      {"STUDY1.xlsx",
       "STUDY1.xlsx: a study is named without extension (or with .ADM), a table of results by "
       "its .csv file"},
      {"BADDTA", "BADDTA.DTA:2: number expected"},
      {"BADCMT", "BADCMT.CMT:1: closing double quote expected"},
      {"ONEREP", "ONEREP.ADM:1: at least 2 replicates per laboratory expected"},
  };
  for (const Case& c : cases) {
    Study s;
    Status st = loadStudyFiles(files, c.name, s);
    EXPECT_FALSE(st.ok()) << c.name;
    EXPECT_EQ(st.message(), c.message);
  }
}

TEST(StudyInput, StudyWithoutResults) {
  MemFileSystem files;
  putReferenceStudy(files, "STUDY1");
  files.remove("STUDY1.DTA");
  Study s;
  ASSERT_TRUE(loadStudyFiles(files, "STUDY1", s).ok());
  EXPECT_FALSE(s.dataEntered);
}

TEST(StudyInput, CsvGivesTheSameStatisticsAsTheStudyFiles) {
  TempDir dir;
  const std::string path = dir.put("results.csv", referenceCsv());
  Study csv;
  Status st = loadResultsCsv(path, "results.csv", csv);
  ASSERT_TRUE(st.ok()) << st.message();
  EXPECT_EQ(csv.studyTitle, "results.csv");
  EXPECT_EQ(csv.repCount, ref::kReps);
  EXPECT_EQ(csv.labName(1), "The Alpha Lab");
  EXPECT_EQ(csv.matDescription(5), "Bitumen");
  EXPECT_EQ(csv.result(5, 8, 1), kMissingValue);
  EXPECT_TRUE(csv.resultText.empty());
  calculateAllMaterials(csv);
  expectReferenceStatistics(csv);

  MemFileSystem files;
  putReferenceStudy(files, "STUDY1");
  Study stored;
  ASSERT_TRUE(loadStudyFiles(files, "STUDY1", stored).ok());
  calculateAllMaterials(stored);
  EXPECT_EQ(csv.scaledResult.raw(), stored.scaledResult.raw());
  EXPECT_EQ(csv.cellMean.raw(), stored.cellMean.raw());
  EXPECT_EQ(csv.cellSD.raw(), stored.cellSD.raw());
  EXPECT_EQ(csv.sR.raw(), stored.sR.raw());
  EXPECT_EQ(csv.hPct.raw(), stored.hPct.raw());
  EXPECT_EQ(csv.kFlag.raw(), stored.kFlag.raw());
  EXPECT_EQ(csv.hCrit, stored.hCrit);
  EXPECT_EQ(csv.kCrit, stored.kCrit);
}

TEST(StudyInput, CsvRowsInAnyOrderAndWithoutReplicateColumn) {
  TempDir dir;
  // Laboratories and materials are numbered as they first appear; replicates by row order.
  const std::string path = dir.put("t.csv",
                                   "Sample,Lab,Sulfur\n"
                                   "high, L2 ,20\n"
                                   "low,L1,1.5\n"
                                   "high,L2,22\n"
                                   "low,L1,+2.5\n"
                                   "high,L1,21\n"
                                   "high,L1,23\n"
                                   "low,L3,NA\n"
                                   "low,L3,\n"
                                   "high,L3,999999\n"
                                   "high,L3,na\n"
                                   ",,\n");
  Study s;
  Status st = loadResultsCsv(path, "t.csv", s);
  ASSERT_TRUE(st.ok()) << st.message();
  EXPECT_EQ(s.matCount, 2);
  EXPECT_EQ(s.labCount, 3);
  EXPECT_EQ(s.repCount, 2);
  EXPECT_EQ(s.matDescription(1), "high");
  EXPECT_EQ(s.labName(1), "L2");
  EXPECT_EQ(s.labName(2), "L1");
  EXPECT_EQ(s.result(1, 1, 2), 22.0f);
  EXPECT_EQ(s.result(2, 2, 2), 2.5f);
  EXPECT_EQ(s.result(2, 1, 1), kMissingValue);  // L2 gave nothing for "low"
  EXPECT_EQ(s.result(2, 3, 1), kMissingValue);  // L3's "low" results are missing
}

TEST(StudyInput, CsvWithoutCountLimits) {
  // More laboratories and replicates than the study files' memory guard takes would make a
  // large test; a study beyond the entry screens' sizes shows the same thing.
  std::ostringstream csv;
  csv << "lab,material,rep,value\n";
  for (int l = 1; l <= 400; ++l)
    for (int k = 1; k <= 12; ++k) csv << l << ",A," << k << ',' << (l % 7) + k * 0.01 << '\n';
  TempDir dir;
  Study s;
  Status st = loadResultsCsv(dir.put("big.csv", csv.str()), "big.csv", s);
  ASSERT_TRUE(st.ok()) << st.message();
  EXPECT_EQ(s.labCount, 400);
  EXPECT_EQ(s.repCount, 12);
  calculateAllMaterials(s);
  EXPECT_EQ(s.labsUsed(1), 400);
  EXPECT_EQ(s.kFlag(1, 1), -1);  // no k critical values beyond 10 replicates
}

TEST(StudyInput, CsvRefusalsNameThePlace) {
  struct Case {
    const char* csv;
    const char* message;
  } cases[] = {
      {"lab,material,value\n1,A,12,5\n", "t.csv:2: 4 fields where the header has 3"},
      {"lab,material,value\n1,A,\"12,5\"\n", "t.csv:2: value \"12,5\" is not a number"},
      {"lab,material,value\n1,A,1e99\n", "t.csv:2: value \"1e99\" is out of range"},
      {"lab,material,value\n1,A,inf\n", "t.csv:2: value \"inf\" is not a number"},
      {"lab,material,value\n,A,1\n", "t.csv:2: no laboratory"},
      {"lab,material,value\n1, ,1\n", "t.csv:2: no material"},
      {"lab,material,rep,value\n1,A,0,1\n",
       "t.csv:2: replicate \"0\" is not a whole number from 1 to 32767"},
      {"lab,material,rep,value\n1,A,1.5,1\n",
       "t.csv:2: replicate \"1.5\" is not a whole number from 1 to 32767"},
      {"lab,material,rep,value\n1,A,99999999999,1\n",
       "t.csv:2: replicate \"99999999999\" is not a whole number from 1 to 32767"},
      {"lab,material,rep,value\n1,A,40000,1\n",
       "t.csv:2: replicate \"40000\" is not a whole number from 1 to 32767"},
      {"lab,material,rep,value\n1,A,1,1\n1,A,2,2\n2,A,1,3\n1,A,1,4\n2,A,2,5\n",
       "t.csv:5: a second result for laboratory \"1\", material \"A\", replicate 1"},
      {"lab,material,rep,value\n1,A,1,1\n1,A,2,2\n2,A,1,3\n",
       "t.csv:4: laboratory \"2\", material \"A\" has 1 results, the study 2"},
      {"lab,material,value\n1,A,1\n1,A,2\n2,A,3\n",
       "t.csv:4: laboratory \"2\", material \"A\" has 1 results, the study 2"},
      {"lab,material,value\n1,A,1\n1,A,2\n2,A,3\n2,A,NA\n",
       "t.csv:4: laboratory \"2\", material \"A\" has a missing result among its results (a cell "
       "is given whole or left out)"},
      {"lab,material,value\n1,A,1\n2,A,2\n",
       "t.csv: at least 2 replicates per laboratory expected, every cell has 1"},
      {"lab,material,value,duplicate\n1,A,1,1\n",
       "t.csv:1: a duplicate column: a study with duplicates is brought in with ils import and "
       "its --plan-b or --day-to-day"},
      {"lab,value\n1,2\n", "t.csv:1: no column for the material"},
      {"lab,material,value\n", "t.csv: no results below the header"},
      {"", "t.csv: no header row and no results"},
      {"lab,material,value\n1,\"A,1\n", "t.csv:2: a quoted field is not closed by a double quote"},
  };
  TempDir dir;
  for (const Case& c : cases) {
    Study s;
    Status st = loadResultsCsv(dir.put("t.csv", c.csv), "t.csv", s);
    EXPECT_FALSE(st.ok()) << c.csv;
    EXPECT_EQ(st.message(), c.message) << c.csv;
  }
  // A mistyped replicate number in a table of many laboratories and materials would span
  // more results than memory holds.
  std::string sparse = "lab,material,rep,value\n";
  for (int i = 1; i <= 40; ++i)
    for (int j = 1; j <= 40; ++j)
      sparse += std::to_string(i) + ",M" + std::to_string(j) + ",32000,1\n";
  Study big;
  Status tooBig = loadResultsCsv(dir.put("t.csv", sparse), "t.csv", big);
  // Found on the row where the table would grow past the limit, before it takes the memory.
  EXPECT_EQ(tooBig.message(),
            "t.csv:1527: materials x laboratories x replicates come to more than 50000000 "
            "results");
  // Or on the row whose replicate would spread out the slots of every laboratory held so far.
  std::string wide = "lab,material,rep,value\n";
  for (int i = 1; i <= 2000; ++i) wide += std::to_string(i) + ",A,1,1\n";
  wide += "1,A,30000,1\n";
  Study wider;
  Status tooWide = loadResultsCsv(dir.put("t.csv", wide), "t.csv", wider);
  EXPECT_EQ(tooWide.message(),
            "t.csv:2002: materials x laboratories x replicates come to more than 50000000 "
            "results");
  Study s;
  Status missing = loadResultsCsv(dir.path() + "/none.csv", "none.csv", s);
  EXPECT_FALSE(missing.ok());
  EXPECT_EQ(missing.message().rfind("none.csv", 0), 0u) << missing.message();
}

TEST(StudyInput, ProgressIsReportedToTheEnd) {
  std::ostringstream csv;
  csv << "lab,material,value\n";
  for (int m = 1; m <= 4; ++m)
    for (int l = 1; l <= 20000; ++l) csv << l << ',' << m << ",1\n" << l << ',' << m << ",2\n";
  TempDir dir;
  std::vector<double> seen;
  Study s;
  ASSERT_TRUE(loadResultsCsv(dir.put("p.csv", csv.str()), "p.csv", s,
                             [&](double f) { seen.push_back(f); })
                  .ok());
  ASSERT_GE(seen.size(), 3u);
  EXPECT_GT(seen[0], 0.0);
  EXPECT_LT(seen[0], 1.0);
  EXPECT_TRUE(std::is_sorted(seen.begin(), seen.end()));
  EXPECT_EQ(seen.back(), 1.0);
}

TEST(StudyInput, InputByExtension) {
  TempDir dir;
  const std::string csv = dir.put("Results.CSV", referenceCsv());
  DiskFileSystem disk;
  std::ostringstream out, err;
  CommandIo io{out, err, disk};
  Study s;
  ASSERT_TRUE(loadStudyInput(io, csv, s).ok());
  EXPECT_EQ(s.studyTitle, "Results.CSV");
  MemFileSystem files;
  putReferenceStudy(files, "STUDY1");
  CommandIo mem{out, err, files};
  Study t;
  ASSERT_TRUE(loadStudyInput(mem, "study1", t).ok());
  EXPECT_EQ(t.studyTitle, ref::kTitle);
  EXPECT_TRUE(err.str().empty());  // no bar when standard error is not a terminal
}

}  // namespace
}  // namespace ils::cli

namespace ils::cli {
namespace {

// A Plan B study of one material with duplicates: 3 laboratories, 2 replicates, each the
// average of two duplicate results.
TEST(StudyInput, PlanBStatisticsByHand) {
  Study s;
  s.matCount = 1;
  s.labCount = 3;
  s.repCount = 2;
  s.dupMode = DupMode::PlanB;
  s.setUp();
  s.studyTitle = "Plan B";
  s.matDups(1) = -1;
  const float dup[3][2][2] = {{{10, 12}, {11, 13}}, {{12, 12}, {13, 15}}, {{14, 14}, {15, 17}}};
  for (int l = 1; l <= 3; ++l)
    for (int k = 1; k <= 2; ++k) {
      for (int d = 1; d <= 2; ++d) s.dupResult(1, l, k, d) = dup[l - 1][k - 1][d - 1];
      s.result(1, l, k) = (dup[l - 1][k - 1][0] + dup[l - 1][k - 1][1]) / 2;
    }
  s.admFile = "PLANB.ADM";
  MemFileSystem files;
  files.put("PLANB.ADM", admBytes(s));
  files.put("PLANB.DTA", dtaBytes(s));
  IlsRun r = runArgs(files, {"stats", "PLANB", "--format", "csv"});
  ASSERT_EQ(r.status, 0) << r.err;
  std::istringstream lines(r.out);
  std::string header, row;
  std::getline(lines, header);
  std::getline(lines, row);
  std::vector<std::string> names, cells;
  for (std::stringstream h(header); std::getline(h, names.emplace_back(), ',');) {}
  for (std::stringstream c(row); std::getline(c, cells.emplace_back(), ',');) {}
  auto v = [&](const std::string& name) {
    for (size_t i = 0; i < names.size(); ++i)
      if (names[i] == name) return std::strtod(cells.at(i).c_str(), nullptr);
    ADD_FAILURE() << "no column " << name;
    return std::nan("");
  };
  // Cell 1: mean 11.5, s = |11 - 12| / sqrt 2.
  EXPECT_NEAR(v("cell_mean"), 11.5, 1e-12);
  EXPECT_NEAR(v("cell_s"), std::sqrt(0.5), 1e-12);
  // Material: mean 13.1667; s_r^2 from the duplicates = D / (2pn) = 16 / 12; s(mat)^2 =
  // sp^2 - vd / 2 with sp^2 = 1.5; s_R^2 = sx^2 - sp^2 / n + vd / 2 = 3.0833 - 0.75 + 0.6667 = 3.
  EXPECT_NEAR(v("mean"), 39.5 / 3, 1e-12);
  EXPECT_NEAR(v("s_r"), std::sqrt(16.0 / 12), 1e-12);
  EXPECT_NEAR(v("s_duplicates"), std::sqrt(16.0 / 12), 1e-12);
  EXPECT_NEAR(v("s_R"), std::sqrt(3.0), 1e-12);
  EXPECT_NEAR(v("s_within"), std::sqrt(1.5), 1e-12);
  EXPECT_NEAR(v("s_material"), std::sqrt(1.5 - 16.0 / 24), 1e-12);
  EXPECT_NEAR(v("F_mat"), 2.25, 1e-12);  // F = (2 s(mat)^2 + s_r^2) / s_r^2
  EXPECT_EQ(v("F_df1"), 3);              // sum (n_i - 1)
  EXPECT_EQ(v("F_df2"), 6);              // the pairs
}

}  // namespace
}  // namespace ils::cli
