#include "ils/report_document.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "eval/model_test_data.h"
#include "ils/eval_input.h"
#include "ils/report_test_support.h"
#include "ils/study_charts.h"
#include "ils/test_study.h"

namespace ils::cli {
namespace {

using testing::pdfSheets;
using testing::printerSheets;
using testing::Sheets;

TEST(ReportDocument, PrintoutsComeInTheMenuOrderAndNeedWhatTheMenuNeeds) {
  Study s = testing::smallStudy();
  auto names = [](const std::vector<NamedPrintout>& ps) {
    std::vector<std::string> out;
    for (const auto& p : ps) out.push_back(p.name);
    return out;
  };
  const std::vector<std::string> all = {"list of labs & samples", "ILS data printout",
                                        "test material comments", "sample stats",
                                        "consistency stats",      "precision data summary"};
  EXPECT_EQ(names(ilscalcPrintouts(s, Date{3, 1, 2024})), all);
  s.statsAvailable = false;
  EXPECT_EQ(names(ilscalcPrintouts(s, Date{3, 1, 2024})),
            (std::vector<std::string>{all[0], all[1], all[2]}));
  s.dataEntered = false;
  EXPECT_EQ(names(ilscalcPrintouts(s, Date{3, 1, 2024})),
            (std::vector<std::string>{all[0], all[2]}));
}

TEST(ReportDocument, EveryPrintoutStartsWithTheHeadingOfTheGivenDate) {
  Study s = testing::smallStudy();
  for (const NamedPrintout& p : ilscalcPrintouts(s, Date{3, 1, 2024})) {
    const std::string heading = std::string(59, ' ') + "03-01-2024\r\n" +
                                std::string(25, ' ') + "An Interlaboratory Study of\r\n";
    EXPECT_EQ(p.bytes.substr(0, heading.size()), heading) << p.name;
  }
}

TEST(ReportDocument, PdfTextEqualsThePrinterTextPageByPage) {
  if (!testing::pdfToolsPresent()) GTEST_SKIP() << "poppler-utils and qpdf are needed";
  Study s = testing::smallStudy();
  for (Paper paper : {Paper::A4, Paper::Letter}) {
    ReportSettings settings;
    settings.paper = paper;
    settings.date = Date{3, 1, 2024};
    Rendered pdf = renderReport({s}, settings);
    ASSERT_TRUE(pdf.ok()) << pdf.message();
    TempDir dir;
    const std::string path = dir.file("report.pdf");
    ASSERT_TRUE(writeRendered(path, pdf).ok());
    EXPECT_TRUE(testing::qpdfChecks(path));

    Sheets want;
    for (const NamedPrintout& p : ilscalcPrintouts(s, settings.date)) {
      for (auto& sheet : printerSheets(p.bytes)) want.push_back(sheet);
    }
    const auto screening = screeningPrintout(s, settings.date);
    ASSERT_TRUE(screening.has_value());
    const Sheets screeningSheets = printerSheets(*screening);
    ASSERT_EQ(screeningSheets.size(), 1u);
    // Every sheet of the six printouts, one page of h bars and one of k bars, the screening.
    const int calc = static_cast<int>(want.size());
    ASSERT_EQ(testing::pdfPages(path), calc + 3);
    const PrintoutOptions o = printoutOptions(settings, 66);
    EXPECT_EQ(pdfSheets(path, 1, calc, o), want);
    EXPECT_EQ(pdfSheets(path, calc + 3, calc + 3, o), screeningSheets);
  }
}

// The screening lines of the co-operative trial's specimen 2 as the hand computation gives them
// (ils/screening_table_test.cc): laboratory 4 an outlier by Grubbs' single and double tests.
TEST(ReportDocument, TheScreeningPageReadsAsTheScreeningLines) {
  if (!testing::pdfToolsPresent()) GTEST_SKIP() << "poppler-utils and qpdf are needed";
  const Study s = coopStudy();
  ReportSettings settings;
  settings.date = Date{3, 1, 2024};
  std::vector<ReportPart> parts;
  for (const ReportPart& p : reportParts())
    if (p.name == "outlier screening") parts.push_back(p);
  ASSERT_EQ(parts.size(), 1u);
  Rendered pdf = renderReport({s}, settings, parts);
  ASSERT_TRUE(pdf.ok()) << pdf.message();
  TempDir dir;
  const std::string path = dir.file("screening.pdf");
  ASSERT_TRUE(writeRendered(path, pdf).ok());
  EXPECT_TRUE(testing::qpdfChecks(path));

  // Seven materials of about twenty lines: three to a sheet of 66 lines.
  ASSERT_EQ(testing::pdfPages(path), 3);
  const Sheets pages = pdfSheets(path, 1, 3, printoutOptions(settings, 66));
  ASSERT_EQ(pages.size(), 3u);
  const std::vector<std::string>& first = pages[0];
  ASSERT_GE(first.size(), 5u);
  EXPECT_EQ(first[0], std::string(59, ' ') + "03-01-2024");
  EXPECT_EQ(first[3], "Outlier screening: Co-operative trial");
  EXPECT_EQ(first[4],
            "Cochran and Grubbs: * straggler (past the 5 % value), ** outlier (past the 1 %).");
  auto has = [&](const std::string& line) {
    return std::find(first.begin(), first.end(), line) != first.end();
  };
  EXPECT_TRUE(has("Material B")) << ::testing::PrintToString(first);
  EXPECT_TRUE(has("  Grubbs, highest      4             2.0311     1.8871     1.9728  **"));
  EXPECT_TRUE(has("  Grubbs, two highest  4, 6          0.0063     0.0349     0.0116  **"));
  EXPECT_TRUE(has("  Grubbs, lowest       1             0.5854     1.8871     1.9728"));
  // Materials D to F on the second sheet below the top margin, G on the third.
  EXPECT_EQ(pages[1][0], "Material D");
  EXPECT_EQ(pages[2][0], "Material G");
}

// Six materials of five laboratories, one with a description longer than the printer's line:
// laboratory 5 high in material B, the results otherwise spread a little.
Study pagedStudy() {
  Study s;
  s.matCount = 6;
  s.labCount = 5;
  s.repCount = 2;
  s.studyTitle = "Water in crude oil";
  s.setUp();
  for (int m = 1; m <= 6; ++m) {
    s.matDescription(m) = "Sample " + std::to_string(m);
    for (int l = 1; l <= 5; ++l) {
      for (int k = 1; k <= 2; ++k) {
        s.result(m, l, k) = static_cast<float>(10 * m + 0.1 * ((l * 7 + k * 3) % 5) +
                                               (m == 2 && l == 5 ? 3.0 : 0.0));
      }
    }
  }
  s.matDescription(3) =
      "Crude oil from the northern field, sampled at the wellhead after separation and "
      "stored under nitrogen until the day of the test";
  s.dataEntered = true;
  return s;
}

// At any page length a material that fits on a sheet stays on one, and no line passes the
// printer's 80 columns.
TEST(ReportDocument, TheScreeningKeepsEachMaterialOnASheetWithinEightyColumns) {
  Study s = pagedStudy();
  for (int length = 24; length <= 72; ++length) {
    s.pageLength = static_cast<int16_t>(length);
    const auto bytes = screeningPrintout(s, Date{3, 1, 2024});
    ASSERT_TRUE(bytes.has_value());
    PrintoutOptions o;
    o.linesPerPage = length;
    const auto sheets = paginatePrintout(*bytes, o);
    std::string materials;
    for (const auto& sheet : sheets) {
      ASSERT_LE(sheet.size(), static_cast<size_t>(length));
      int open = 0;
      for (const std::string& line : sheet) {
        EXPECT_LE(line.size(), 80u) << line;
        if (line.rfind("Material ", 0) == 0) ++open, materials += line.substr(9, 1);
        if (line.rfind("  Critical values at 0.5 %", 0) == 0) --open;
      }
      EXPECT_EQ(open, 0) << "page length " << length << ": " << ::testing::PrintToString(sheet);
    }
    EXPECT_EQ(materials, "ABCDEF") << "page length " << length;
  }
  // The long description wrapped at blanks, the rest two columns in.
  s.pageLength = 66;
  const auto sheets = paginatePrintout(*screeningPrintout(s, Date{3, 1, 2024}), {});
  std::vector<std::string> all;
  for (const auto& sheet : sheets) all.insert(all.end(), sheet.begin(), sheet.end());
  const auto c = std::find(all.begin(), all.end(),
                           "Material C  Crude oil from the northern field, sampled at the "
                           "wellhead after");
  ASSERT_NE(c, all.end()) << ::testing::PrintToString(all);
  EXPECT_EQ(*(c + 1), "  separation and stored under nitrogen until the day of the test");
}

TEST(ReportDocument, AStudyWithoutResultsHasNoScreening) {
  Study s = testing::smallStudy();
  s.dataEntered = false;
  EXPECT_FALSE(screeningPrintout(s, Date{3, 1, 2024}).has_value());
}

// Four materials typed out of order, with minimum SDs.
EvalData evalData() {
  return ils::testing::makeEvalData({40.0, 10.0, 80.0, 20.0}, {2.0, 0.8, 3.6, 1.2},
                                    {1.0, 0.4, 1.8, 0.6}, "Sulfur in gasoline");
}

TEST(ReportDocument, EvalDataAreSortedByMeanAndEveryModelCalculated) {
  EvalData d = evalData();
  calculateAllModels(d);
  EXPECT_EQ(d.evalMean, (std::vector<double>{0, 10.0, 20.0, 40.0, 80.0}));
  EXPECT_EQ(d.evalReproSD, (std::vector<double>{0, 0.8, 1.2, 2.0, 3.6}));
  EXPECT_EQ(d.entryNo, (std::vector<int16_t>{0, 2, 4, 1, 3}));
  EXPECT_TRUE(d.constDone && d.relDone && d.genDone);
  // The constant model: the root mean square of the SDs; the relative one: of SD / mean.
  EXPECT_NEAR(d.constReproSD, std::sqrt((0.64 + 1.44 + 4.0 + 12.96) / 4), 1e-12);
  EXPECT_NEAR(d.relReproFrac, std::sqrt((0.0064 + 0.0036 + 0.0025 + 0.002025) / 4), 1e-12);

  const LevelChartData c = levelChartData(d);
  ASSERT_EQ(c.series.size(), 2u);
  EXPECT_EQ(c.series[0].label, "s(R)");
  EXPECT_EQ(c.series[0].means, (std::vector<double>{10.0, 20.0, 40.0, 80.0}));
  EXPECT_EQ(c.series[1].sds, (std::vector<double>{0.4, 0.6, 1.0, 1.8}));
  std::vector<std::string> labels;
  for (const auto& m : c.models) labels.push_back(m.label);
  EXPECT_EQ(labels, (std::vector<std::string>{"s(R), constant", "s(min), constant",
                                              "s(R), relative", "s(min), relative",
                                              "s(R), general", "s(min), general",
                                              "s(R), ISO 5725-2 II", "s(min), ISO 5725-2 II"}));
  EXPECT_DOUBLE_EQ(c.models[0].a, d.constReproSD);
  EXPECT_DOUBLE_EQ(c.models[2].b, d.relReproFrac);
  EXPECT_DOUBLE_EQ(c.models[4].a, d.genReproSD.aC);
  EXPECT_DOUBLE_EQ(c.models[4].b, d.genReproSD.bC);
  // Both series lie on s = a + b m (0.4 + 0.04 m, 0.2 + 0.02 m): relationship II, exactly.
  EXPECT_NEAR(c.models[6].a, 0.4, 1e-9);
  EXPECT_NEAR(c.models[6].b, 0.04, 1e-12);
  EXPECT_NEAR(c.models[7].a, 0.2, 1e-9);
}

TEST(ReportDocument, WithEvalDataIlsevalsPrintoutsAndTheLevelChartFollow) {
  if (!testing::pdfToolsPresent()) GTEST_SKIP() << "poppler-utils and qpdf are needed";
  Study s = testing::smallStudy();
  EvalData d = evalData();
  calculateAllModels(d);
  ReportSettings settings;
  settings.date = Date{3, 1, 2024};
  Rendered pdf = renderReport({s, &d}, settings);
  ASSERT_TRUE(pdf.ok()) << pdf.message();
  TempDir dir;
  const std::string path = dir.file("report.pdf");
  ASSERT_TRUE(writeRendered(path, pdf).ok());
  EXPECT_TRUE(testing::qpdfChecks(path));

  int calc = 0;
  for (const NamedPrintout& p : ilscalcPrintouts(s, settings.date)) {
    calc += static_cast<int>(printerSheets(p.bytes).size());
  }
  const std::vector<NamedPrintout> eval = ilsevalPrintouts(d, settings.date);
  ASSERT_EQ(eval.size(), 2u);
  EXPECT_EQ(eval[0].name, "model results");
  EXPECT_EQ(eval[1].name, "model summaries");
  Sheets want;
  for (const NamedPrintout& p : eval) {
    for (auto& sheet : printerSheets(p.bytes)) want.push_back(sheet);
  }
  const int first = calc + 2 + 1 + 1;  // after the h and k pages and the screening
  const int last = first + static_cast<int>(want.size()) - 1;
  ASSERT_EQ(testing::pdfPages(path), last + 1);  // the level chart last
  EXPECT_EQ(pdfSheets(path, first, last, printoutOptions(settings, 66)), want);
  const std::string chart =
      render_test::run("pdftotext -f " + std::to_string(last + 1) + " -l " +
                       std::to_string(last + 1) + " '" + path + "' -");
  EXPECT_NE(chart.find("s(R), general"), std::string::npos) << chart;
}

TEST(ReportDocument, EvalDataWithoutModelsPrintNothing) {
  EvalData d = evalData();
  EXPECT_TRUE(ilsevalPrintouts(d, Date{3, 1, 2024}).empty());
}

TEST(ReportDocument, SameInputsGiveTheSameBytes) {
  Study s = testing::smallStudy();
  ReportSettings settings;
  settings.date = Date{3, 1, 2024};
  settings.pdfDate = 1709294400;
  Rendered a = renderReport({s}, settings);
  Rendered b = renderReport({s}, settings);
  ASSERT_TRUE(a.ok());
  EXPECT_EQ(a.value(), b.value());
  EXPECT_NE(a.value().find("/CreationDate (20240301120000Z)"), std::string::npos);
  settings.pdfDate.reset();
  EXPECT_EQ(renderReport({s}, settings).value().find("CreationDate"), std::string::npos);
}

TEST(ReportDocument, PartsAreAListThatCanGrow) {
  Study s = testing::smallStudy();
  ReportSettings settings;
  std::vector<ReportPart> parts = reportParts();
  int calls = 0;
  parts.push_back({"extra", [&](PdfDocument& doc, const ReportSources&, const ReportSettings&) {
                     ++calls;
                     doc.beginPage(paperSize(Paper::A4));
                   }});
  Rendered base = renderReport({s}, settings);
  Rendered more = renderReport({s}, settings, parts);
  EXPECT_EQ(calls, 1);
  EXPECT_GT(more.value().size(), base.value().size());
}

TEST(ReportDocument, DateOfEpochIsTheUtcDay) {
  Date d = dateOfEpoch(1709294400);  // 2024-03-01 12:00 UTC
  EXPECT_EQ(d.month, 3);
  EXPECT_EQ(d.day, 1);
  EXPECT_EQ(d.year, 2024);
}

}  // namespace
}  // namespace ils::cli
