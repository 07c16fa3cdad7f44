#include "ils/report_document.h"

#include <ctime>

#include "common/kit/report_heading.h"
#include "common/platform/printer_sink.h"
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

Date dateOfEpoch(int64_t epoch) {
  std::time_t t = static_cast<std::time_t>(epoch);
  std::tm tm{};
  gmtime_r(&t, &tm);
  return Date{tm.tm_mon + 1, tm.tm_mday, tm.tm_year + 1900};
}

}  // namespace ils::cli
