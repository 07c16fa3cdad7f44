// `ils report STUDY [-o FILE.pdf] [--eval FILE.DTM] [--paper a4|letter] [--date YYYY-MM-DD]
// [--force]`: the whole report of a study as one PDF (ils/report_document.h).
#include <CLI/CLI.hpp>

#include <memory>
#include <optional>
#include <string>

#include "ils/commands.h"
#include "ils/eval_input.h"
#include "ils/report_document.h"
#include "ils/report_input.h"
#include "render/document.h"

namespace ils::cli {

namespace {

struct ReportOptions {
  std::string study;
  std::string output;
  std::string eval;
  std::string paper = "a4";
  std::string date;
  bool force = false;
};

void runReport(const ReportOptions& o, CommandIo& io) {
  if (!o.output.empty() && imageFormatForPath(o.output) != ImageFormat::Pdf) {
    io.fail(o.output + ": a FILE.pdf expected", kExitBadUsage);
    return;
  }
  std::optional<int64_t> given;
  if (!o.date.empty()) {
    given = parseIsoDate(o.date);
    if (!given) {
      io.fail("--date " + o.date + ": a date YYYY-MM-DD expected", kExitBadUsage);
      return;
    }
  }
  Study s;
  if (!readReportStudy(io, o.study, s)) return;
  std::optional<EvalData> eval;
  if (!readReportEval(io, s, o.eval, eval)) return;
  if (eval) calculateAllModels(*eval);

  const OutputDates dates = outputDates(given, s);
  ReportSettings settings;
  settings.paper = paperByName(o.paper);
  settings.date = dates.heading;
  settings.pdfDate = dates.document;
  const std::string path = o.output.empty() ? s.baseName + ".pdf" : o.output;
  if (!writeOutput(io, path, renderReport({s, eval ? &*eval : nullptr}, settings), o.force)) {
    return;
  }
  io.out << path << '\n';
}

}  // namespace

void addReportCommand(CLI::App& app, CommandIo& io) {
  auto o = std::make_shared<ReportOptions>();
  CLI::App* cmd = app.add_subcommand(
      "report",
      "The whole report of a study as one PDF: ILSCALC's six printed reports as the printer "
      "receives them, the h and k charts and, with EVAL data, ILSEVAL's model results, the "
      "summary of the model constants and precision against level.");
  cmd->add_option("STUDY", o->study, "a study: base name or path without extension, case ignored")
      ->required();
  cmd->add_option("-o,--output", o->output, "the PDF to write (default STUDY.pdf beside the study)");
  cmd->add_option("--eval", o->eval,
                  "the EVAL data file (.DTM) of ILSEVAL's part (default: the study's own .DTM "
                  "file, when there is one)");
  cmd->add_option("--paper", o->paper, "a4 (default) or letter")
      ->transform(CLI::IsMember({"a4", "letter"}, CLI::ignore_case));
  cmd->add_option("--date", o->date,
                  "the date of the report headings and of the PDF, YYYY-MM-DD (default: "
                  "SOURCE_DATE_EPOCH when set, else the day the study's files last changed, and "
                  "no date in the PDF)");
  cmd->add_flag("-f,--force", o->force, "replace the output file when it exists");
  cmd->callback([o, &io] { runReport(*o, io); });
}

}  // namespace ils::cli
