// The EVAL data file (.DTM): recall and store, and its bytes.
//
//   "title",hasMinSD,evalCount
//   entryNo,evalMean,evalReproSD       one line per material, in the current order
//   evalMinSD                          after each material line, only when hasMinSD
#pragma once

#include <string>
#include <string_view>

#include "common/console/console.h"
#include "ilseval/shell/eval_data.h"

namespace ils {

// Reads the bytes of an EVAL data file into `out`: evalTitle, hasMinSD (-1 or 0), evalCount
// and the material vectors, everything else of `out` untouched. Returns "" when the whole
// file was read, otherwise the reason, naming the file (out is then only partly filled, so
// callers read into a fresh EvalData and take it over on success).
std::string readEvalFile(std::string_view bytes, const std::string& fileName, EvalData& out);

// The bytes of the EVAL data file for `d`, with the entry numbers 1..evalCount of storing.
std::string evalFileBytes(const EvalData& d);

// Initial Menu "recall old EVAL data file": asks for the name, reads baseName.DTM and sets
// dataEntered. A missing file offers the list of EVAL files; a file that cannot be read is
// reported with its name and the reason, and the data are left as they were.
void recallEvalData(Console& con, EvalData& d);

// Main Menu "store data", also offered on leaving with unsaved data: asks whether to store,
// lets the user choose another name (warning before replacing a file), writes baseName.DTM,
// renumbers the entry numbers 1..evalCount and sets dataSaved. Returns false when the file
// could not be written: the reason has been shown and the data in memory are unchanged.
bool storeEvalData(Console& con, EvalData& d);

}  // namespace ils
