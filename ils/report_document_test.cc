#include "ils/report_document.h"

#include <gtest/gtest.h>

#include <cmath>

#include "eval/model_test_data.h"
#include "ils/report_test_support.h"
#include "ils/study_charts.h"

namespace ils::cli {
namespace {

using render_test::TempDir;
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
    ASSERT_TRUE(pdf.ok()) << pdf.error;
    TempDir dir;
    const std::string path = dir.file("report.pdf");
    ASSERT_TRUE(writeRendered(path, pdf).ok());
    EXPECT_TRUE(testing::qpdfChecks(path));

    Sheets want;
    for (const NamedPrintout& p : ilscalcPrintouts(s, settings.date)) {
      for (auto& sheet : printerSheets(p.bytes)) want.push_back(sheet);
    }
    // Every sheet of the six printouts, then one page of h bars and one of k bars.
    ASSERT_EQ(testing::pdfPages(path), static_cast<int>(want.size()) + 2);
    const PrintoutOptions o = printoutOptions(settings, 66);
    EXPECT_EQ(pdfSheets(path, 1, static_cast<int>(want.size()), o), want);
  }
}

// Four materials typed out of order, with minimum SDs.
EvalData evalData() {
  return ils::testing::makeEvalData({40.0, 10.0, 80.0, 20.0}, {2.0, 0.8, 3.6, 1.2},
                                    {1.0, 0.4, 1.8, 0.6}, "Sulfur in gasoline");
}

TEST(ReportDocument, EvalDataAreSortedByMeanAndEveryModelCalculated) {
  EvalData d = evalData();
  prepareEvalData(d);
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
                                              "s(R), general", "s(min), general"}));
  EXPECT_DOUBLE_EQ(c.models[0].a, d.constReproSD);
  EXPECT_DOUBLE_EQ(c.models[2].b, d.relReproFrac);
  EXPECT_DOUBLE_EQ(c.models[4].a, d.genReproSD.aC);
  EXPECT_DOUBLE_EQ(c.models[4].b, d.genReproSD.bC);
}

TEST(ReportDocument, WithEvalDataIlsevalsPrintoutsAndTheLevelChartFollow) {
  if (!testing::pdfToolsPresent()) GTEST_SKIP() << "poppler-utils and qpdf are needed";
  Study s = testing::smallStudy();
  EvalData d = evalData();
  prepareEvalData(d);
  ReportSettings settings;
  settings.date = Date{3, 1, 2024};
  Rendered pdf = renderReport({s, &d}, settings);
  ASSERT_TRUE(pdf.ok()) << pdf.error;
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
  const int first = calc + 2 + 1;  // after the h and k pages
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
  EXPECT_EQ(a.bytes, b.bytes);
  EXPECT_NE(a.bytes.find("/CreationDate (20240301120000Z)"), std::string::npos);
  settings.pdfDate.reset();
  EXPECT_EQ(renderReport({s}, settings).bytes.find("CreationDate"), std::string::npos);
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
  EXPECT_GT(more.bytes.size(), base.bytes.size());
}

TEST(ReportDocument, DateOfEpochIsTheUtcDay) {
  Date d = dateOfEpoch(1709294400);  // 2024-03-01 12:00 UTC
  EXPECT_EQ(d.month, 3);
  EXPECT_EQ(d.day, 1);
  EXPECT_EQ(d.year, 2024);
}

}  // namespace
}  // namespace ils::cli
