// The interactive programs' printouts of a study as the printer receives them, for the
// report's appendix (ils/report_typeset.h): ILSCALC's six printed reports and, with EVAL data,
// ILSEVAL's printed model results and summaries.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "common/console/printer.h"
#include "common/platform/date.h"
#include "eval/eval_data.h"
#include "study/study.h"

namespace ils::cli {

// A printout as the printer receives it: the report heading with `date` and `title`, then
// what `body` prints.
std::string printoutBytes(std::string_view title, const Date& date,
                          const std::function<void(Printer&)>& body);

struct NamedPrintout {
  std::string name;
  std::string bytes;
};
// The six ILSCALC reports in the Printer Menu's order: laboratories listed by number, every
// material's statistics. The data printout needs entered data and the three statistics
// reports calculated statistics; those the study cannot give are left out, as the Printer
// Menu refuses them.
std::vector<NamedPrintout> ilscalcPrintouts(const Study& s, const Date& date);

// ILSEVAL's printed model results and the summary of the model constants, for data whose
// models are calculated; none when no model is.
std::vector<NamedPrintout> ilsevalPrintouts(const EvalData& d, const Date& date);

// The date as the report heading shows it for seconds since 1970 (UTC).
Date dateOfEpoch(int64_t epoch);

}  // namespace ils::cli
