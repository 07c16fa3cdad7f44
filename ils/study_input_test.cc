#include "ils/study_input.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <sstream>

#include "common/console/scripted_console.h"
#include "ils/table_input.h"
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

// The reference study as a table and as study files: the table reader and the study give the
// same laboratories, materials and values.
TEST(StudyInput, TheTableGivesTheResultsOfTheStudyFiles) {
  MemFileSystem files;
  files.put("results.csv", referenceCsv());
  putReferenceStudy(files, "STUDY1");
  std::ostringstream out, err;
  CommandIo io{out, err, files};
  Result<std::vector<precision::ResultTable>> read = readResultTables(io, "results.csv", {});
  ASSERT_TRUE(read.ok()) << read.message();
  const precision::ResultTable& t = read->front();
  Study stored;
  ASSERT_TRUE(loadStudyFiles(files, "STUDY1", stored).ok());
  ASSERT_EQ(t.laboratories.size(), static_cast<size_t>(stored.labCount));
  ASSERT_EQ(t.materials.size(), static_cast<size_t>(stored.matCount));
  EXPECT_EQ(t.laboratories[0], "The Alpha Lab");
  EXPECT_EQ(t.materials[4], "Bitumen");
  size_t present = 0;
  for (const precision::ResultRow& row : t.rows) {
    const float v = stored.result(static_cast<int>(row.material) + 1,
                                  static_cast<int>(row.laboratory) + 1,
                                  std::stoi(t.replicates[row.replicate]));
    if (precision::isMissing(row.value)) {
      EXPECT_EQ(v, kMissingValue);
    } else {
      EXPECT_EQ(static_cast<float>(row.value), v);
      ++present;
    }
  }
  EXPECT_GT(present, 0u);
}

TEST(StudyInput, StudyByName) {
  MemFileSystem files;
  putReferenceStudy(files, "STUDY1");
  std::ostringstream out, err;
  CommandIo mem{out, err, files};
  Study t;
  ASSERT_TRUE(loadStudyInput(mem, "study1", t).ok());
  EXPECT_EQ(t.studyTitle, ref::kTitle);
  EXPECT_TRUE(err.str().empty());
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
