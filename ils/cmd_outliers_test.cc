#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ils/app.h"
#include "ils/test_study.h"

namespace ils::cli {
namespace {

// The study files and the same results as a CSV table give the same screening, in every
// format but the heading (the study's title and source, or the file's).
TEST(IlsOutliers, StudyFilesAndCsvTableAgree) {
  MemFileSystem files;
  putReferenceStudy(files, "STUDY1");
  files.put("results.csv", referenceCsv());
  for (const char* format : {"csv", "json", "text"}) {
    SCOPED_TRACE(format);
    const IlsRun a = runArgs(files, {"outliers", "study1", "--format", format});
    const IlsRun b = runArgs(files, {"outliers", "results.csv", "--format", format});
    ASSERT_EQ(a.status, 0) << a.err;
    ASSERT_EQ(b.status, 0) << b.err;
    auto body = [&](const std::string& s) {
      if (std::string(format) == "csv") return s;
      const size_t at = s.find(std::string(format) == "json" ? "\"materials\"" : "\nMaterial ");
      return at == std::string::npos ? s : s.substr(at);
    };
    EXPECT_EQ(body(a.out), body(b.out));
    if (std::string(format) != "text") {
      EXPECT_NE(a.out.find("grubbs_two_lowest"), std::string::npos);
    }
  }
  const IlsRun text = runArgs(files, {"outliers", "STUDY1"});
  EXPECT_EQ(text.out.rfind("Outlier screening (ISO 5725-2", 0), 0u);
  EXPECT_NE(text.out.find(std::string("\nTitle: ") + ils::reference::kTitle + "\n"), std::string::npos);
}

// A table beyond the programs' table of critical values: 40 laboratories of 12 replicates.
// Laboratory 40 sits far above the rest on material A; its h critical value is computed for
// p = 40 (2.68 at 0.5 %: (p - 1) t / sqrt(p (t^2 + p - 2)) with t = 2.971, the upper 0.25 %
// point of t with 38 degrees of freedom from a printed t table), and k's for n = 12.
TEST(IlsOutliers, LargeTableBeyondTheProgramsTable) {
  std::string csv = "lab,material,replicate,value\n";
  for (int l = 1; l <= 40; ++l)
    for (int k = 1; k <= 12; ++k) {
      const double v = 10 + 0.01 * ((l * 7 + k * 3) % 11) + 0.02 * ((l * 5) % 7) + (l == 40 ? 1.0 : 0.0);
      csv += std::to_string(l) + ",A," + std::to_string(k) + "," + std::to_string(v) + "\n";
    }
  MemFileSystem files;
  files.put("big.csv", csv);
  const IlsRun r = runArgs(files, {"outliers", "big.csv", "--format", "csv"});
  ASSERT_EQ(r.status, 0) << r.err;
  const size_t high = r.out.find("\nA,grubbs_highest,40,");
  ASSERT_NE(high, std::string::npos) << r.out;
  const std::string line = r.out.substr(high + 1, r.out.find('\n', high + 1) - high - 1);
  EXPECT_NE(line.find(",outlier,"), std::string::npos) << line;
  const IlsRun text = runArgs(files, {"outliers", "big.csv"});
  EXPECT_NE(text.out.find("  laboratories p = 40   n = 12\n"), std::string::npos) << text.out;
  const size_t h = text.out.find("  critical h: ");
  ASSERT_NE(h, std::string::npos);
  const size_t outlierLevel = text.out.find("*  ", h) + 3;
  EXPECT_NEAR(std::stod(text.out.substr(outlierLevel, 6)), 2.68, 0.005);
}

TEST(IlsOutliers, RefusalsAndTheirExitStatus) {
  MemFileSystem files;
  const IlsRun missing = runArgs(files, {"outliers", "NOSUCH"});
  EXPECT_EQ(missing.status, 1);
  EXPECT_EQ(missing.err.rfind("ils: ", 0), 0u);
  EXPECT_TRUE(missing.out.empty());
  putReferenceStudy(files, "STUDY1");
  EXPECT_EQ(runArgs(files, {"outliers", "STUDY1", "--format", "pdf"}).status, 2);
  EXPECT_EQ(runArgs(files, {"outliers"}).status, 2);
  const IlsRun wrongType = runArgs(files, {"outliers", "STUDY1.pdf"});
  EXPECT_EQ(wrongType.status, 2);
  EXPECT_EQ(wrongType.err,
            "ils: STUDY1.pdf: a study is named without extension (or with .ADM), a table of "
            "results by its .csv or .xlsx file\n");
  EXPECT_EQ(runArgs(files, {"outliers", "study1.adm"}).status, 0);
}

}  // namespace
}  // namespace ils::cli
