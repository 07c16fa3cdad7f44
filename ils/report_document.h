// The whole report of a study as one PDF: the six printed reports of ILSCALC exactly as the
// printer receives them, the h and k charts, and, with EVAL data, ILSEVAL's printouts and the
// chart of precision against level. The report is a list of parts, each adding its pages.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "common/platform/date.h"
#include "common/console/printer.h"
#include "study/study.h"
#include "eval/eval_data.h"
#include "render/document.h"
#include "render/printout.h"

namespace ils::cli {

struct ReportSettings {
  Paper paper = Paper::A4;
  Date date;                       // the date every report heading prints
  std::optional<int64_t> pdfDate;  // the PDF's creation date; none when empty
};

// What the report is drawn from.
struct ReportSources {
  const Study& study;
  // ILSEVAL's part, only when given: the data with their models calculated (calculateAllModels,
  // ils/eval_input.h).
  const EvalData* eval = nullptr;
};

// One part of the report, adding its pages to the document in turn. A part with nothing to
// show (statistics not calculated, no EVAL data) adds no page.
struct ReportPart {
  std::string name;
  std::function<void(PdfDocument&, const ReportSources&, const ReportSettings&)> add;
};

// A printout as the printer receives it: the report heading with `date` and `title`, then
// what `body` prints.
std::string printoutBytes(std::string_view title, const Date& date,
                          const std::function<void(Printer&)>& body);

// How a printout becomes pages: the paper, `pageLength` lines to a sheet, the printers'
// code page 437, the document date.
PrintoutOptions printoutOptions(const ReportSettings& settings, int pageLength);

// Adds the sheets of a printout to the document.
void addPrintout(PdfDocument& doc, std::string_view bytes, const PrintoutOptions& options);

struct NamedPrintout {
  std::string name;
  std::string bytes;
};
// The six ILSCALC reports in the Printer Menu's order: laboratories listed by number, every
// material's statistics. The data printout needs entered data and the three statistics
// reports calculated statistics; those the study cannot give are left out, as the Printer
// Menu refuses them.
std::vector<NamedPrintout> ilscalcPrintouts(const Study& s, const Date& date);

// The outlier screening of ils/screening_table.h as a printout after the report heading, paged
// at the study's page length; none for a study without results.
std::optional<std::string> screeningPrintout(const Study& s, const Date& date);

// ILSEVAL's printed model results and the summary of the model constants, for data whose
// models are calculated; none when no model is.
std::vector<NamedPrintout> ilsevalPrintouts(const EvalData& d, const Date& date);

// The parts in the order of the report.
std::vector<ReportPart> reportParts();

Rendered renderReport(const ReportSources& sources, const ReportSettings& settings,
                      const std::vector<ReportPart>& parts = reportParts());

// The date as the report heading shows it for seconds since 1970 (UTC).
Date dateOfEpoch(int64_t epoch);

}  // namespace ils::cli
