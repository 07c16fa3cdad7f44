// The typeset report's sections beside the classical figures, read back from the PDF.
#include "ils/report_supplements.h"

#include <gtest/gtest.h>

#include <string>

#include "ils/report_typeset.h"
#include "ils/youden_plot.h"
#include "precision/test_tables.h"
#include "render/pdf_text_test_support.h"
#include "render/test_support.h"

namespace ils::cli {
namespace {

namespace rt = ils::render_test;

// Berthouex and Brown's eight laboratories (Statistics for Environmental Engineers, 2002,
// Table 9.1) on two specimens, and a third material at ten times the second.
precision::ResultTable pairsTable() {
  const double low[] = {2.0, 3.6, 1.8, 1.1, 2.5, 2.4, 1.8, 1.7};
  const double high[] = {6.3, 6.6, 6.8, 6.8, 7.4, 6.9, 6.1, 6.3};
  std::vector<std::vector<std::vector<double>>> v(3);
  for (int l = 0; l < 8; ++l) {
    v[0].push_back({low[l], low[l] * 1.02});
    v[1].push_back({high[l], high[l] * 0.99});
    v[2].push_back({high[l] * 10, high[l] * 10.1});
  }
  precision::ResultTable t = precision::testing::tableOf(v);
  t.title = "Youden pairs";
  return t;
}

std::string allText(const std::string& pdf) {
  return rt::run("pdftotext -enc UTF-8 -layout '" + pdf + "' -");
}

TEST(ReportSupplements, SectionsBesideTheClassicalFiguresAndAYoudenPlotPerNeighbouringPair) {
  if (!rt::pdfToolsPresent()) GTEST_SKIP() << "poppler-utils and qpdf are needed";
  const precision::ResultTable t = pairsTable();
  auto e = precision::evaluate(t, {});
  ASSERT_TRUE(e.ok()) << e.message();
  EXPECT_TRUE(hasYoudenPlots(*e));
  for (const YoudenPoint& p : youdenChartData(*e, 0, 1).points) {
    EXPECT_EQ(p.marked, p.label == "L2") << p.label;
  }
  rt::TempDir dir;
  for (bool asked : {false, true}) {
    SCOPED_TRACE(asked);
    TypesetReportInput in;
    in.evaluation = &*e;
    in.title = t.title;
    in.date = "2024-03-01";
    if (asked) in.supplements = *resolveSupplements({true, "ug/kg"});
    const Rendered pdf = renderTypesetReport(in);
    ASSERT_TRUE(pdf.ok()) << pdf.message();
    const std::string path = dir.put(asked ? "asked.pdf" : "plain.pdf", pdf.value());
    const std::string text = allText(path);
    EXPECT_NE(text.find("95 % confidence intervals"), std::string::npos);
    EXPECT_NE(text.find("Graybill and Wang"), std::string::npos);
    EXPECT_NE(text.find("Precision and level (ISO 5725-2)"), std::string::npos);
    EXPECT_NE(text.find("best fit"), std::string::npos);
    EXPECT_EQ(text.find("Robust figures (ISO 5725-5)") != std::string::npos, asked);
    EXPECT_EQ(text.find("HorRat not given") != std::string::npos, !asked);
    EXPECT_EQ(text.find("Results in ug/kg") != std::string::npos, asked);
    const std::string outline = rt::run("qpdf --json=2 --json-key=outlines '" + path + "'");
    for (const std::string& name : typesetSectionNames(in)) {
      EXPECT_NE(outline.find("\"title\": \"" + name + "\""), std::string::npos) << name;
    }
    // A page for each of the pairs A-B and B-C.
    EXPECT_NE(outline.find("\"title\": \"A and B\""), std::string::npos);
    EXPECT_NE(outline.find("\"title\": \"B and C\""), std::string::npos);
  }
}

}  // namespace
}  // namespace ils::cli
