#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <regex>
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

// Runs of blanks as one, for comparing text that pdftotext lays out by position.
std::string squeezed(const std::string& text) {
  std::string out;
  for (char c : text) {
    if (c == ' ' && !out.empty() && out.back() == ' ') continue;
    out += c;
  }
  return out;
}

std::string pageText(const std::string& pdf, int page) {
  return render_test::run("pdftotext -enc UTF-8 -layout -f " + std::to_string(page) + " -l " +
                          std::to_string(page) + " '" + pdf + "' -");
}

// The typeset report of the reference study: every page names the study and its place; no
// 9999 and no overflow "%" before the appendix, whose pages hold ILSCALC's six printouts as the
// printer receives them; the document information and a bookmark for every section and
// material.
TEST(IlsReport, WritesTheStudysTypesetReportWithEveryPageNamedAndBookmarked) {
  if (!testing::pdfToolsPresent()) GTEST_SKIP() << "poppler-utils and qpdf are needed";
  EpochGuard epoch(nullptr);
  TempDir dir;
  const std::string base = putReferenceStudy(dir);
  IlsRun r = runArgs({"report", dir.path() + "/study1", "--date", "2024-03-01", "--printouts"});
  ASSERT_EQ(r.status, 0) << r.err;
  const std::string pdf = dir.path() + "/study1.pdf";  // the study named as typed
  EXPECT_EQ(r.out, pdf + "\n");
  EXPECT_TRUE(testing::qpdfChecks(pdf));
  const std::string info = render_test::run("pdfinfo '" + pdf + "'");
  EXPECT_NE(info.find("Fri Mar  1 00:00:00 2024 UTC"), std::string::npos) << info;
  EXPECT_NE(info.find(std::string("Title:           ") + ils::reference::kTitle), std::string::npos);
  EXPECT_NE(info.find(std::string("Author:          ") + ils::reference::kCoordinator),
            std::string::npos);

  const int pages = testing::pdfPages(pdf);
  const std::regex overflow("%[0-9]");
  std::string appendix;
  bool inAppendix = false;
  for (int p = 1; p <= pages; ++p) {
    const std::string text = pageText(pdf, p);
    SCOPED_TRACE("page " + std::to_string(p) + ":\n" + text);
    EXPECT_NE(text.find(ils::reference::kTitle), std::string::npos);
    EXPECT_NE(text.find("page " + std::to_string(p) + " of " + std::to_string(pages)),
              std::string::npos);
    inAppendix = inAppendix || text.find("Appendix: the printouts") != std::string::npos;
    if (inAppendix) {
      appendix += squeezed(text);
      continue;
    }
    EXPECT_EQ(text.find("9999"), std::string::npos);
    EXPECT_FALSE(std::regex_search(text, overflow));
  }
  EXPECT_NE(pageText(pdf, 1).find("2024-03-01"), std::string::npos);

  // The appendix: every line of the six printouts, as the printer receives them.
  Study s;
  DiskFileSystem files;
  ASSERT_TRUE(loadStudyFiles(files, base, s).ok());
  calculateAllMaterials(s);
  int lines = 0;
  for (const NamedPrintout& p : ilscalcPrintouts(s, Date{3, 1, 2024})) {
    for (const auto& sheet : testing::printerSheets(p.bytes)) {
      for (const std::string& line : sheet) {
        const std::string want = squeezed(line.substr(line.find_first_not_of(' ') == std::string::npos
                                                          ? line.size()
                                                          : line.find_first_not_of(' ')));
        if (want.empty()) continue;
        EXPECT_NE(appendix.find(want), std::string::npos) << p.name << ": " << line;
        ++lines;
      }
    }
  }
  EXPECT_GT(lines, 100);

  const std::string outline = render_test::run("qpdf --json=2 --json-key=outlines '" + pdf + "'");
  for (const char* name : {"Title page", "Contents", "Precision summary", "The data",
                           "Outlier decisions", "h and k charts", "Precision against level",
                           "Precision models", "Appendix: the printouts", "h by material",
                           "k by laboratory", "sample stats"}) {
    EXPECT_NE(outline.find(std::string("\"title\": \"") + name + "\""), std::string::npos) << name;
  }
  for (int m = 0; m < ils::reference::kMats; ++m) {
    const std::string name = std::string("\"title\": \"Material ") + ils::reference::kMaterials[m];
    EXPECT_NE(outline.find(name), std::string::npos) << name;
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
    EXPECT_NE(text.find("2023-06-15"), std::string::npos) << text;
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

      // A study is named by its base name, a table by its file: another file type is bad usage.
      {{"report", dir.path() + "/results.txt2", "--paper", "a4"}, 2,
       "ils: " + dir.path() + "/results.txt2: a study is named without extension (or with "
       ".ADM), a table as FILE.csv or FILE.xlsx\n"},
      {{"report", dir.put("t.csv", referenceCsv()), "--printouts"}, 2,
       "ils: --printouts: a table has no printouts of the interactive programs; `ils import` "
       "it into a study to have them\n"},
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

// The precision models come from the study's EVAL data file when it has one, else from the
// evaluation's own s_R and s_r; a table is reported as a study is.
TEST(IlsReport, TheModelsComeFromTheEvalDataOrTheEvaluationAndATableIsReported) {
  if (!testing::pdfToolsPresent()) GTEST_SKIP() << "poppler-utils and qpdf are needed";
  EpochGuard epoch(nullptr);
  TempDir dir;
  const std::string base = putReferenceStudy(dir);
  ASSERT_EQ(runArgs({"report", base, "-o", dir.path() + "/plain.pdf"}).status, 0);
  const std::string plain = render_test::run("pdftotext '" + dir.path() + "/plain.pdf' -");
  EXPECT_NE(plain.find("Fitted to the materials' s_R and s_r of this evaluation"), std::string::npos);
  dir.put("study1.dtm", evalFileBytes(ils::testing::makeEvalData(
                            {40.0, 10.0, 80.0, 20.0}, {2.0, 0.8, 3.6, 1.2}, {1.0, 0.4, 1.8, 0.6},
                            "Sulfur in gasoline")));
  IlsRun r = runArgs({"report", base, "-o", dir.path() + "/eval.pdf", "--paper", "letter"});
  ASSERT_EQ(r.status, 0) << r.err;
  const std::string pdf = dir.path() + "/eval.pdf";
  EXPECT_TRUE(testing::qpdfChecks(pdf));
  const std::string text = render_test::run("pdftotext '" + pdf + "' -");
  EXPECT_NE(text.find("Fitted to the EVAL data file STUDY1.DTM"), std::string::npos) << text;
  EXPECT_NE(render_test::run("pdfinfo '" + pdf + "'").find("612 x 792 pts"), std::string::npos);

  const std::string csv = dir.put("results.csv", referenceCsv());
  IlsRun t = runArgs({"report", csv, "--date", "2024-03-01"});
  ASSERT_EQ(t.status, 0) << t.err;
  EXPECT_EQ(t.out, dir.path() + "/results.pdf\n");
  EXPECT_TRUE(testing::qpdfChecks(dir.path() + "/results.pdf"));
  const std::string table = render_test::run("pdftotext '" + dir.path() + "/results.pdf' -");
  EXPECT_NE(table.find("Precision summary"), std::string::npos);
  EXPECT_EQ(table.find("Appendix"), std::string::npos);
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
