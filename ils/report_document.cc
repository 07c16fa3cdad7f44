#include "ils/report_document.h"

#include <ctime>

#include "common/kit/report_heading.h"
#include "common/platform/printer_sink.h"
#include "ils/screening_table.h"
#include "ils/study_charts.h"
#include "render/consistency_chart.h"
#include "render/level_chart.h"
#include "reports/comments_print.h"
#include "reports/eval_results.h"
#include "reports/eval_summaries.h"
#include "reports/hk_tables.h"
#include "reports/ils_data.h"
#include "reports/lab_list.h"
#include "reports/precision_summary.h"
#include "reports/sample_stats.h"

namespace ils::cli {

namespace {

// The lines of the report heading: the date, "An Interlaboratory Study of" and the title.
constexpr int kReportHeadingLines = 3;

// A printer that keeps the bytes.
class KeptBytes : public PrinterSink {
 public:
  Status open() override { return Status::success(); }
  Status write(std::string_view bytes) override {
    bytes_ += bytes;
    return Status::success();
  }
  Status close() override { return Status::success(); }
  std::string take() { return std::move(bytes_); }

 private:
  std::string bytes_;
};

ChartOptions chartOptions(const ReportSettings& settings) {
  ChartOptions o;
  o.page = landscape(paperSize(settings.paper));
  o.date = settings.pdfDate;
  return o;
}

void addIlscalcPrintouts(PdfDocument& doc, const ReportSources& src,
                         const ReportSettings& settings) {
  const PrintoutOptions options = printoutOptions(settings, src.study.pageLength);
  for (const NamedPrintout& p : ilscalcPrintouts(src.study, settings.date)) {
    addPrintout(doc, p.bytes, options);
  }
}

void addHkCharts(PdfDocument& doc, const ReportSources& src, const ReportSettings& settings) {
  if (!src.study.statsAvailable || src.study.matCount < 1 || src.study.labCount < 1) return;
  for (ConsistencyStatistic stat : {ConsistencyStatistic::H, ConsistencyStatistic::K}) {
    addConsistencyPages(doc, consistencyChartData(src.study, stat), ChartGrouping::ByMaterial,
                        chartOptions(settings));
  }
}

void addScreening(PdfDocument& doc, const ReportSources& src, const ReportSettings& settings) {
  const std::optional<std::string> bytes = screeningPrintout(src.study, settings.date);
  if (bytes) addPrintout(doc, *bytes, printoutOptions(settings, src.study.pageLength));
}

void addIlsevalPrintouts(PdfDocument& doc, const ReportSources& src,
                         const ReportSettings& settings) {
  if (src.eval == nullptr) return;
  const PrintoutOptions options = printoutOptions(settings, src.eval->pageLength);
  for (const NamedPrintout& p : ilsevalPrintouts(*src.eval, settings.date)) {
    addPrintout(doc, p.bytes, options);
  }
}

void addLevelChart(PdfDocument& doc, const ReportSources& src, const ReportSettings& settings) {
  if (src.eval == nullptr || src.eval->evalCount < 1) return;
  addLevelPage(doc, levelChartData(*src.eval), chartOptions(settings));
}

}  // namespace

std::string printoutBytes(std::string_view title, const Date& date,
                          const std::function<void(Printer&)>& body) {
  KeptBytes sink;
  Printer pr(sink);
  (void)pr.begin();
  printReportHeading(pr, date, title);
  body(pr);
  (void)pr.end();
  return sink.take();
}

PrintoutOptions printoutOptions(const ReportSettings& settings, int pageLength) {
  PrintoutOptions o;
  o.paper = settings.paper;
  o.linesPerPage = pageLength > 0 ? pageLength : 66;
  o.encoding = PrintoutEncoding::Cp437;
  o.date = settings.pdfDate;
  return o;
}

void addPrintout(PdfDocument& doc, std::string_view bytes, const PrintoutOptions& options) {
  const auto pages = paginatePrintout(bytes, options);
  addPrintoutPages(doc, pages, options, printoutColumns(pages));
}

std::vector<NamedPrintout> ilscalcPrintouts(const Study& s, const Date& date) {
  std::vector<NamedPrintout> out;
  auto add = [&](const char* name, const std::function<void(Printer&)>& body) {
    out.push_back({name, printoutBytes(s.studyTitle, date, body)});
  };
  add("list of labs & samples", [&](Printer& p) { printLabList(p, s, true); });
  if (s.dataEntered) add("ILS data printout", [&](Printer& p) { printIlsData(p, s); });
  add("test material comments", [&](Printer& p) { printComments(p, s); });
  if (s.statsAvailable) {
    add("sample stats", [&](Printer& p) { printSampleStats(p, s); });
    add("consistency stats", [&](Printer& p) { printHKTables(p, s); });
    add("precision data summary", [&](Printer& p) { printPrecisionSummary(p, s); });
  }
  return out;
}

std::optional<std::string> screeningPrintout(const Study& s, const Date& date) {
  if (!s.dataEntered || s.matCount < 1 || s.labCount < 1) return std::nullopt;
  const std::vector<ScreenedMaterial> screening = screenStudy(s);
  return printoutBytes(s.studyTitle, date, [&](Printer& p) {
    printScreening(p, s, screening, s.pageLength, kReportHeadingLines);
  });
}

std::vector<NamedPrintout> ilsevalPrintouts(const EvalData& d, const Date& date) {
  std::vector<NamedPrintout> out;
  if (!d.anyModelDone()) return out;
  out.push_back({"model results", printoutBytes(d.evalTitle, date, [&](Printer& p) {
                   printModelResults(p, d, date);
                 })});
  out.push_back({"model summaries", printoutBytes(d.evalTitle, date, [&](Printer& p) {
                   printModelSummaries(p, d);
                 })});
  return out;
}

std::vector<ReportPart> reportParts() {
  return {
      {"ILSCALC printouts", addIlscalcPrintouts},
      {"h and k charts", addHkCharts},
      {"outlier screening", addScreening},
      {"ILSEVAL printouts", addIlsevalPrintouts},
      {"precision against level", addLevelChart},
  };
}

Rendered renderReport(const ReportSources& sources, const ReportSettings& settings,
                      const std::vector<ReportPart>& parts) {
  PdfDocument doc(settings.pdfDate);
  for (const ReportPart& part : parts) part.add(doc, sources, settings);
  return doc.finish();
}

Date dateOfEpoch(int64_t epoch) {
  std::time_t t = static_cast<std::time_t>(epoch);
  std::tm tm{};
  gmtime_r(&t, &tm);
  return Date{tm.tm_mon + 1, tm.tm_mday, tm.tm_year + 1900};
}

}  // namespace ils::cli
