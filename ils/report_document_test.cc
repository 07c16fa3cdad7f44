#include "ils/report_document.h"

#include <gtest/gtest.h>

#include "ils/report_test_support.h"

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
    ASSERT_EQ(writeRendered(path, pdf), "");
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
