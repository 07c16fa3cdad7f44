// The precision models of EVAL data written out: as ILSEVAL prints the model results, or every
// number of the three models (with the input data, the regression tests and their cautions)
// as JSON.
#pragma once

#include <ostream>
#include <string_view>

#include "common/platform/date.h"
#include "common/platform/result.h"
#include "eval/eval_data.h"

namespace ils::cli {

// The report heading and the printed model results of every model, with line feeds and
// without form feeds. A failure when the stream failed.
Status writeEvalText(std::ostream& out, const EvalData& d, const Date& date);

// One JSON object: the title, the materials in ascending order of mean, the constant model
// (with its regression tests and the cautions as printed), the relative model and the
// general model's fits; a value the data leave undefined is null. `members`, when given, are
// further members ("key":value,...) written at the end of the object.
void writeEvalJson(std::ostream& out, const EvalData& d, std::string_view members = {});

}  // namespace ils::cli
