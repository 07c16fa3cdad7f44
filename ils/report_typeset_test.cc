#include "ils/report_typeset.h"

#include <gtest/gtest.h>

#include <cmath>
#include <regex>
#include <string>
#include <vector>

#include "ils/eval_input.h"
#include "precision/test_tables.h"
#include "render/pdf_text_test_support.h"
#include "render/test_support.h"

namespace ils::cli {
namespace {

namespace rt = ils::render_test;

// Three materials over two decades, eight laboratories, three results a cell; laboratory L3
// far off in material B, L8 without results in material C, L5 excluded from material A.
precision::ResultTable studyTable() {
  std::vector<std::vector<std::vector<double>>> v(3);
  const double means[] = {0.5, 12, 40};
  for (int m = 0; m < 3; ++m) {
    for (int l = 0; l < 8; ++l) {
      std::vector<double> cell;
      for (int k = 0; k < 3; ++k) {
        const double wobble = std::sin(l * 1.7 + k * 0.9 + m) * 0.02 + std::cos(l * 2.3) * 0.03;
        cell.push_back(means[m] * (1 + wobble));
      }
      if (m == 1 && l == 2) {
        for (double& x : cell) x *= 1.25;
      }
      if (m == 2 && l == 7) cell.clear();
      v[m].push_back(cell);
    }
  }
  precision::ResultTable t = precision::testing::tableOf(v);
  t.title = "Caf\u00e9 round robin 2024";
  return t;
}

struct Built {
  precision::ResultTable table;
  precision::Evaluation evaluation;
  EvalData eval;
};

std::unique_ptr<Built> build() {
  auto b = std::make_unique<Built>();
  b->table = studyTable();
  precision::EvaluationOptions options;
  options.exclusions.push_back({"L5", "A", "", "sample arrived warm"});
  auto e = precision::evaluate(b->table, options);
  EXPECT_TRUE(e.ok()) << e.message();
  b->evaluation = std::move(e).value();
  b->eval = evalDataFromEvaluation(b->evaluation);
  calculateAllModels(b->eval);
  return b;
}

std::string pageText(const std::string& pdf, int page) {
  return rt::run("pdftotext -enc UTF-8 -layout -f " + std::to_string(page) + " -l " +
                 std::to_string(page) + " '" + pdf + "' -");
}

TEST(TypesetReport, EveryPageNamesTheStudyAndItsPlaceAndTheOutlineListsEverySection) {
  if (!rt::pdfToolsPresent()) GTEST_SKIP() << "poppler-utils and qpdf are needed";
  auto b = build();
  TypesetReportInput in;
  in.evaluation = &b->evaluation;
  in.title = b->table.title;
  in.coordinator = "J. M\u00fcller, Standards Lab";
  in.date = "2024-03-01";
  in.eval = &b->eval;
  in.evalSource = "the study's s_R and s_r";
  in.modelsFromEvaluation = true;
  in.printouts.push_back({"a printout", "  9999  %12345\r\n\f"});
  Rendered pdf = renderTypesetReport(in);
  ASSERT_TRUE(pdf.ok()) << pdf.message();
  rt::TempDir dir;
  const std::string path = dir.put("report.pdf", *pdf);
  EXPECT_TRUE(rt::qpdfChecks(path));
  const int pages = rt::pdfPages(path);
  ASSERT_GT(pages, 8);
  bool appendix = false;
  const std::regex overflow("%[0-9]");
  for (int p = 1; p <= pages; ++p) {
    const std::string text = pageText(path, p);
    SCOPED_TRACE("page " + std::to_string(p) + ":\n" + text);
    EXPECT_NE(text.find(in.title), std::string::npos);
    EXPECT_NE(text.find("page " + std::to_string(p) + " of " + std::to_string(pages)),
              std::string::npos);
    appendix = appendix || text.find("Appendix: the printouts") != std::string::npos;
    if (!appendix) {
      EXPECT_EQ(text.find("9999"), std::string::npos);
      EXPECT_FALSE(std::regex_search(text, overflow));
    }
  }
  EXPECT_TRUE(appendix);
  const std::string info = rt::run("pdfinfo '" + path + "'");
  EXPECT_NE(info.find("Title:           " + in.title), std::string::npos) << info;
  EXPECT_NE(info.find("Author:          " + in.coordinator), std::string::npos) << info;
  EXPECT_NE(info.find("Subject:"), std::string::npos) << info;
  const std::string outline = rt::run("qpdf --json=2 --json-key=outlines '" + path + "'");
  for (const std::string& name : typesetSectionNames(in)) {
    EXPECT_NE(outline.find("\"title\": \"" + name + "\""), std::string::npos) << name;
  }
  for (const char* name : {"Material A", "Material B", "Material C", "h by material", "k by laboratory"}) {
    EXPECT_NE(outline.find(std::string("\"title\": \"") + name + "\""), std::string::npos) << name;
  }
}

TEST(TypesetReport, NumbersAreFixedWithoutNegativeZero) {
  EXPECT_EQ(fixedText(-0.001, 2), "0.00");
  EXPECT_EQ(fixedText(-0.006, 2), "-0.01");
  EXPECT_EQ(fixedText(precision::kMissing, 2), "\u2013");
  EXPECT_EQ(decimalsFor(0.0123), 4);
  EXPECT_EQ(decimalsFor(1.23), 2);
  EXPECT_EQ(decimalsFor(123), 0);
}

}  // namespace
}  // namespace ils::cli
