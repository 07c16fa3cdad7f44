// The .DTM reader on arbitrary bytes. EVAL data that read must write back to bytes that read
// to the same data, and with three materials or more the models, their screens and every
// printout must cope with whatever values they hold.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "eval/dtm_file.h"
#include "fuzz/fuzz_support.h"
#include "ilseval/models/constant_model.h"
#include "ilseval/models/general_model.h"
#include "ilseval/models/print_results.h"
#include "ilseval/models/relative_model.h"
#include "ilseval/shell/eval_file.h"
#include "ilseval/shell/sort_by_mean.h"
#include "ilseval/summaries/input_display.h"
#include "ilseval/summaries/prediction_table.h"
#include "ilseval/summaries/summary_menu.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  ils::Result<ils::EvalData> read = ils::parseEvalFile(ils::fuzz::bytesOf(data, size), "FUZZ.DTM");
  if (!read) return 0;
  ils::EvalData& d = *read;
  const std::string written = ils::evalFileBytes(d);
  const ils::Result<ils::EvalData> again = ils::parseEvalFile(written, "FUZZ.DTM");
  if (!again) std::abort();
  ils::fuzz::requireSame(written, ils::evalFileBytes(*again));
  if (d.evalCount < 3) return 0;  // the program asks for more materials first

  using ils::Console;
  ils::fuzz::runDialogue([&](Console& con) { ils::sortByMean(con, d); });
  ils::fuzz::runDialogue([&](Console& con) { ils::displayInputData(con, d); });
  ils::fuzz::runDialogue([&](Console& con) { (void)ils::printSortedData(con, d); });
  ils::fuzz::runDialogue([&](Console& con) { ils::constantModel(con, d); });
  ils::fuzz::runDialogue([&](Console& con) { ils::relativeModel(con, d); });
  ils::fuzz::runDialogue([&](Console& con) { ils::generalModel(con, d); });
  ils::fuzz::runDialogue([&](Console& con) { (void)ils::printResults(con, d); });
  ils::fuzz::runDialogue([&](Console& con) { ils::showAvailability(con, d); });
  ils::fuzz::runDialogue([&](Console& con) { ils::showModelSummaries(con, d); });
  ils::fuzz::runDialogue([&](Console& con) { (void)ils::printModelSummaries(con, d); });
  const std::vector<double> levels = {0, d.evalMean[1], 1e300, -1};
  ils::fuzz::runDialogue([&](Console& con) { (void)ils::printPredictionTable(con, d, levels); });
  return 0;
}
