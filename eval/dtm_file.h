// The EVAL data file (.DTM) as bytes:
//
//   "title",hasMinSD,evalCount
//   entryNo,evalMean,evalReproSD       one line per material, in the current order
//   evalMinSD                          after each material line, only when hasMinSD
#pragma once

#include <string>
#include <string_view>

#include "common/platform/result.h"
#include "eval/eval_data.h"

namespace ils {

// The data of an EVAL data file: evalTitle, hasMinSD (-1 or 0 in the file), evalCount and
// the material vectors, every other member at its default. A file that cannot be read whole
// gives the reason, naming the file, such as "D.DTM:3: number expected".
Result<EvalData> parseEvalFile(std::string_view bytes, const std::string& fileName);

// The bytes of the EVAL data file for `d`, with the entry numbers 1..evalCount of storing.
std::string evalFileBytes(const EvalData& d);

}  // namespace ils
