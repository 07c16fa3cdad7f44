// The figures beside the classical ones through the commands: --robust and --unit on stats and
// outliers, the intervals in every stats output, ISO 5725-2's relationships in eval, and the
// Youden plot of ils plot on a published study.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ils/supplement_options.h"
#include "ils/test_study.h"
#include "render/test_support.h"

namespace ils::cli {
namespace {

// Berthouex and Brown, Statistics for Environmental Engineers (2nd ed., 2002), Table 9.1:
// eight laboratories' results on a 2.0 and a 6.2 ug/L specimen; laboratory 2 is the one outside
// Youden's circle in their Figure 9.1.
const char* const kPairs =
    "laboratory,material,value\n1,Low,2.0\n1,High,6.3\n2,Low,3.6\n2,High,6.6\n3,Low,1.8\n"
    "3,High,6.8\n4,Low,1.1\n4,High,6.8\n5,Low,2.5\n5,High,7.4\n6,Low,2.4\n6,High,6.9\n"
    "7,Low,1.8\n7,High,6.1\n8,Low,1.7\n8,High,6.3\n";

TEST(IlsSupplements, StatsAddIntervalsAlwaysRobustAndHorRatOnRequest) {
  MemFileSystem files;
  putReferenceStudy(files, "STUDY1");
  const IlsRun plain = runArgs(files, {"stats", "STUDY1"});
  ASSERT_EQ(plain.status, 0) << plain.err;
  EXPECT_NE(plain.out.find("95 % confidence intervals"), std::string::npos);
  EXPECT_NE(plain.out.find(kNoUnitNote), std::string::npos);
  EXPECT_EQ(plain.out.find("Robust figures"), std::string::npos);

  const IlsRun all = runArgs(files, {"stats", "STUDY1", "--robust", "--unit", "mg/kg"});
  ASSERT_EQ(all.status, 0) << all.err;
  EXPECT_NE(all.out.find("Robust figures (ISO 5725-5"), std::string::npos);
  EXPECT_NE(all.out.find("HorRat (results in mg/kg"), std::string::npos);

  const IlsRun csv =
      runArgs(files, {"stats", "STUDY1", "--robust", "--unit", "mg/kg", "--format", "csv"});
  ASSERT_EQ(csv.status, 0) << csv.err;
  const std::string header = csv.out.substr(0, csv.out.find('\n'));
  for (const char* c : {"s_r_lower", "s_R_upper", "robust_s_R", "robust_s_R_diff_pct", "HorRat"}) {
    EXPECT_NE(header.find(c), std::string::npos) << c;
  }
  const IlsRun json = runArgs(files, {"stats", "STUDY1", "--format", "json"});
  ASSERT_EQ(json.status, 0);
  EXPECT_NE(json.out.find("\"intervals\":{\"level\":0.95,\"s_r\":["), std::string::npos);
  EXPECT_NE(json.out.find("\"horrat\":null,\"horrat_note\":"), std::string::npos);

  const IlsRun outliers = runArgs(files, {"outliers", "STUDY1", "--robust"});
  ASSERT_EQ(outliers.status, 0) << outliers.err;
  EXPECT_NE(outliers.out.find("Robust figures (ISO 5725-5"), std::string::npos);

  expectBadUsage(files, {{"stats", "STUDY1", "--unit", "furlong"},
                         {"outliers", "STUDY1", "--unit", "mg/kg"}});
}

TEST(IlsSupplements, EvalGivesIsoRelationshipsBesideTheModels) {
  MemFileSystem files;
  putReferenceStudy(files, "STUDY1");
  const IlsRun text = runArgs(files, {"eval", "STUDY1"});
  ASSERT_EQ(text.status, 0) << text.err;
  EXPECT_NE(text.out.find("ISO 5725-2 relationships of s(R) with the level m"),
            std::string::npos);
  EXPECT_NE(text.out.find("Best fit: "), std::string::npos);
  const IlsRun json = runArgs(files, {"eval", "STUDY1", "--format", "json"});
  ASSERT_EQ(json.status, 0);
  EXPECT_NE(json.out.find(",\"iso_relationships\":{\"s_R\":{\"I\":"), std::string::npos);
}

TEST(IlsSupplements, YoudenPlotOfAPublishedStudyMarksTheLaboratoryItsAuthorsCalledOut) {
  render_test::TempDir dir;
  const std::string table = dir.put("pairs.csv", kPairs);
  const std::string png = dir.file("pairs-youden.png");
  const IlsRun r = runArgs({"plot", table, "--chart", "youden", "--materials", "Low,High"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, png + "\n");
  EXPECT_EQ(r.err, "ils: laboratory 2 lies outside the circle or the ellipse\n");
  const IlsRun again = runArgs({"plot", table, "--chart", "youden", "--materials", "Low,High"});
  EXPECT_NE(again.status, 0);  // exists: --force needed
  const std::vector<std::vector<std::string>> bad = {
      {"plot", table, "--chart", "youden"},
      {"plot", table, "--chart", "youden", "--materials", "Low,Mid"},
      {"plot", table, "--chart", "youden", "--materials", "Low,High", "--by", "lab"},
      {"plot", table, "--chart", "h", "--materials", "Low,High"}};
  DiskFileSystem disk;
  expectBadUsage(disk, bad);
}

}  // namespace
}  // namespace ils::cli
