// EVAL data for the model tests, built from plain lists (index 1 is the first entry).
#pragma once

#include <string>
#include <vector>

#include "ilseval/shell/eval_data.h"

namespace ils::testing {

inline EvalData makeEvalData(const std::vector<double>& means, const std::vector<double>& sds,
                             const std::vector<double>& minSDs = {},
                             const std::string& title = "TEST DATA") {
  EvalData d;
  d.evalTitle = title;
  d.allocate(static_cast<int>(means.size()));
  d.hasMinSD = minSDs.empty() ? 0 : -1;
  for (size_t i = 0; i < means.size(); ++i) {
    d.evalMean[i + 1] = means[i];
    d.evalReproSD[i + 1] = sds[i];
    if (!minSDs.empty()) d.evalMinSD[i + 1] = minSDs[i];
    d.entryNo[i + 1] = static_cast<int16_t>(i + 1);
  }
  d.dataEntered = -1;
  d.dataSorted = -1;
  return d;
}

}  // namespace ils::testing
