#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "common/kit/report_heading.h"
#include "eval/dtm_file.h"
#include "eval/model_test_data.h"
#include "ils/app.h"
#include "ils/report_document.h"
#include "ils/report_input.h"
#include "ils/report_test_support.h"
#include "ils/study_input.h"
#include "ils/test_study.h"
#include "study/study_files.h"

namespace ils::cli {
namespace {

std::string slurp(const std::string& path) {
  return DiskFileSystem().read(path).value_or("");
}

TEST(IlsReport, WritesTheStudysPdfBesideItWithEveryPrintoutAndBothCharts) {
  if (!testing::pdfToolsPresent()) GTEST_SKIP() << "poppler-utils and qpdf are needed";
  EpochGuard epoch(nullptr);
  TempDir dir;
  const std::string base = putReferenceStudy(dir);
  IlsRun r = runArgs({"report", dir.path() + "/study1", "--date", "2024-03-01"});
  ASSERT_EQ(r.status, 0) << r.err;
  const std::string pdf = dir.path() + "/study1.pdf";  // the study named as typed
  EXPECT_EQ(r.out, pdf + "\n");
  EXPECT_TRUE(testing::qpdfChecks(pdf));
  EXPECT_NE(render_test::run("pdfinfo '" + pdf + "'").find("Fri Mar  1 00:00:00 2024 UTC"),
            std::string::npos);

  // The printouts of the study as ILSCALC holds it once recalled and calculated.
  Study s;
  DiskFileSystem files;
  ASSERT_TRUE(loadStudyFiles(files, base, s).ok());
  calculateAllMaterials(s);
  testing::Sheets want;
  for (const NamedPrintout& p : ilscalcPrintouts(s, Date{3, 1, 2024})) {
    for (auto& sheet : testing::printerSheets(p.bytes)) want.push_back(sheet);
  }
  // A sheet each, the statistics of five materials of eight laboratories two (three a sheet).
  ASSERT_EQ(want.size(), 7u);
  EXPECT_EQ(want[0][0], std::string(59, ' ') + "03-01-2024");
  // The screening after the h and k charts.
  const auto screening = screeningPrintout(s, Date{3, 1, 2024});
  ASSERT_TRUE(screening.has_value());
  const testing::Sheets screeningSheets = testing::printerSheets(*screening);
  const int pages = 9 + static_cast<int>(screeningSheets.size());
  ASSERT_EQ(testing::pdfPages(pdf), pages);
  ReportSettings settings;
  EXPECT_EQ(testing::pdfSheets(pdf, 1, 7, printoutOptions(settings, 66)), want);
  EXPECT_EQ(testing::pdfSheets(pdf, 10, pages, printoutOptions(settings, 66)), screeningSheets);
  EXPECT_EQ(screeningSheets[0][3], "Outlier screening: " + s.studyTitle);
  for (int page : {8, 9}) {
    const std::string text = render_test::run("pdftotext -f " + std::to_string(page) + " -l " +
                                              std::to_string(page) + " '" + pdf + "' -");
    EXPECT_NE(text.find(page == 8 ? "h, between-laboratory consistency"
                                 : "k, within-laboratory consistency"),
              std::string::npos)
        << text;
  }
}

TEST(IlsReport, WithoutADateTheHeadingsShowTheDayTheStudyChangedAndTheBytesRepeat) {
  EpochGuard epoch(nullptr);
  TempDir dir;
  const std::string base = putReferenceStudy(dir);
  ASSERT_EQ(runArgs({"report", base, "-o", dir.path() + "/a.pdf"}).status, 0);
  ASSERT_EQ(runArgs({"report", base, "-o", dir.path() + "/b.pdf"}).status, 0);
  const std::string a = slurp(dir.path() + "/a.pdf");
  EXPECT_EQ(a, slurp(dir.path() + "/b.pdf"));
  EXPECT_EQ(a.find("CreationDate"), std::string::npos);
  if (testing::pdfToolsPresent()) {
    const std::string text = render_test::run("pdftotext -l 1 '" + dir.path() + "/a.pdf' -");
    EXPECT_NE(text.find("06-15-2023"), std::string::npos) << text;
  }
  EpochGuard fixed("1709294400");  // 2024-03-01 12:00 UTC
  ASSERT_EQ(runArgs({"report", base, "-o", dir.path() + "/c.pdf"}).status, 0);
  EXPECT_NE(slurp(dir.path() + "/c.pdf").find("/CreationDate (20240301120000Z)"),
            std::string::npos);
}

TEST(IlsReport, AnExistingFileIsReplacedOnlyWithForce) {
  EpochGuard epoch(nullptr);
  TempDir dir;
  const std::string base = putReferenceStudy(dir);
  const std::string pdf = dir.put("STUDY1.pdf", "mine");
  IlsRun r = runArgs({"report", base});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, "ils: " + pdf + " already exists; give --force to replace it\n");
  EXPECT_EQ(slurp(pdf), "mine");
  r = runArgs({"report", base, "--force"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(slurp(pdf).substr(0, 5), "%PDF-");
}

TEST(IlsReport, RefusalsNameWhatIsWrong) {
  EpochGuard epoch(nullptr);
  TempDir dir;
  const std::string base = putReferenceStudy(dir);
  struct Case {
    std::vector<std::string> args;
    int status;
    std::string err;
  };
  const std::vector<Case> cases = {
      {{"report", base, "--date", "2024-02-30"}, 2,
       "ils: --date 2024-02-30: a date YYYY-MM-DD expected\n"},
      {{"report", base, "--date", "1.3.2024"}, 2,
       "ils: --date 1.3.2024: a date YYYY-MM-DD expected\n"},
      {{"report", base, "--eval", dir.path() + "/NONE.DTM"}, 1,
       "ils: " + dir.path() + "/NONE.DTM: no such EVAL data file\n"},
      {{"report", base, "--eval", dir.put("BAD.DTM", "\"t\",0,x\r\n")}, 1,
       "ils: BAD.DTM:1: number expected\n"},
      {{"report", base, "-o", dir.path() + "/report.txt"}, 2,
       "ils: " + dir.path() + "/report.txt: a FILE.pdf expected\n"},

      // A study is named by its base name: a table or another file type is bad usage.
      {{"report", dir.path() + "/results.csv", "--paper", "a4"}, 2,
       "ils: " + dir.path() + "/results.csv: a study is named without extension (or with .ADM)\n"},
  };
  for (const Case& c : cases) {
    IlsRun r = runArgs(c.args);
    EXPECT_EQ(r.status, c.status) << c.args[3];
    EXPECT_EQ(r.err, c.err) << c.args[3];
  }
  EXPECT_EQ(runArgs({"report", base, "--paper", "A5"}).status, 2);
  IlsRun none = runArgs({"report", dir.path() + "/NOSUCH"});
  EXPECT_EQ(none.status, 1);
  EXPECT_NE(none.err.find("NOSUCH"), std::string::npos) << none.err;
  EXPECT_FALSE(std::filesystem::exists(dir.path() + "/report.txt"));
}

TEST(IlsReport, TheStudysEvalDataAddIlsevalsPart) {
  if (!testing::pdfToolsPresent()) GTEST_SKIP() << "poppler-utils and qpdf are needed";
  EpochGuard epoch(nullptr);
  TempDir dir;
  const std::string base = putReferenceStudy(dir);
  ASSERT_EQ(runArgs({"report", base, "-o", dir.path() + "/plain.pdf"}).status, 0);
  dir.put("study1.dtm", evalFileBytes(ils::testing::makeEvalData(
                            {40.0, 10.0, 80.0, 20.0}, {2.0, 0.8, 3.6, 1.2}, {1.0, 0.4, 1.8, 0.6},
                            "Sulfur in gasoline")));
  IlsRun r = runArgs({"report", base, "-o", dir.path() + "/eval.pdf", "--paper", "letter"});
  ASSERT_EQ(r.status, 0) << r.err;
  const std::string pdf = dir.path() + "/eval.pdf";
  EXPECT_TRUE(testing::qpdfChecks(pdf));
  const int plain = testing::pdfPages(dir.path() + "/plain.pdf");
  EXPECT_GT(testing::pdfPages(pdf), plain + 2);
  const std::string text =
      render_test::run("pdftotext -f " + std::to_string(plain + 1) + " '" + pdf + "' -");
  EXPECT_NE(text.find("SUMMARY OF MODEL CONSTANTS"), std::string::npos) << text;
  EXPECT_NE(text.find("Sulfur in gasoline"), std::string::npos);
  EXPECT_NE(render_test::run("pdfinfo '" + pdf + "'").find("612 x 792 pts"), std::string::npos);
}

TEST(IlsReport, IsoDates) {
  EXPECT_EQ(parseIsoDate("1970-01-01"), int64_t{0});
  EXPECT_EQ(parseIsoDate("2024-02-29"), int64_t{1709164800});
  for (const char* bad : {"2023-02-29", "2024-13-01", "2024-1-01", "2024-01-01x", "", "1969-12-31"}) {
    EXPECT_FALSE(parseIsoDate(bad)) << bad;
  }
}

}  // namespace
}  // namespace ils::cli
