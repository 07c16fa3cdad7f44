// The typeset report of an evaluation (precision/evaluation.h) as one PDF, in the order a
// committee reads it: title page, contents, precision summary, the data by material, the
// outlier decisions, the h and k charts by material and by laboratory, precision against
// level, the precision models when there are EVAL data, and, when asked, an appendix of the
// interactive programs' printouts exactly as the printer receives them.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "eval/eval_data.h"
#include "ils/report_document.h"
#include "ils/supplement_options.h"
#include "precision/evaluation.h"
#include "render/consistency_chart.h"
#include "render/document.h"
#include "render/level_chart.h"

namespace ils::cli {

struct TypesetReportInput {
  const precision::Evaluation* evaluation = nullptr;  // with its table
  std::string title;        // UTF-8
  std::string coordinator;  // UTF-8
  std::string date;         // YYYY-MM-DD
  Paper paper = Paper::A4;
  std::optional<int64_t> pdfDate;
  // The precision models: calculated EVAL data (the study's .DTM, --eval, or computed from
  // the evaluation) and where they come from; none leaves the section out.
  const EvalData* eval = nullptr;
  std::string evalSource;            // "the EVAL data file WAXES.DTM", say
  bool modelsFromEvaluation = false;  // the EVAL data are the evaluation's own figures
  // The appendix: printouts as the printer receives them (code page 437), paged at
  // `pageLength` lines; none leaves the appendix out.
  std::vector<NamedPrintout> printouts;
  int pageLength = 66;
  // The figures beside the classical ones the command line asked for (--robust, --unit).
  Supplements supplements;
};

Rendered renderTypesetReport(const TypesetReportInput& input);

// The section names, in order, as the contents and the bookmarks give them.
std::vector<std::string> typesetSectionNames(const TypesetReportInput& input);

// The chart data of an evaluation: h or k of every laboratory and material by their codes,
// the flags and the critical values of the evaluation's set.
ConsistencyChartData consistencyChartData(const precision::Evaluation& e,
                                          ConsistencyStatistic statistic);

// The evaluation's means, s_r and s_R as EVAL data (s_r where the programs keep s(min)), so
// the precision models can be fitted to them.
EvalData evalDataFromEvaluation(const precision::Evaluation& e);

// s_R and s_r (s(min) for EVAL data of a file) against the means, named by the materials'
// codes, with the models of `models` (calculated) when given.
LevelChartData levelChartData(const precision::Evaluation& e, const EvalData* models,
                              bool modelsFromEvaluation);

// A number with `decimals` decimals, never "-0.00"; "–" for a missing value.
std::string fixedText(double v, int decimals);
// The decimals that give a standard deviation three significant digits (0 to 9).
int decimalsFor(double sd);

}  // namespace ils::cli
