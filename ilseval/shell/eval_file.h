// The EVAL data file (.DTM) dialogues: recall and store (the bytes are in eval/dtm_file.h).
#pragma once

#include <string>

#include "common/console/console.h"
#include "common/platform/result.h"
#include "eval/dtm_file.h"
#include "eval/eval_data.h"

namespace ils {

// Initial Menu "recall old EVAL data file": asks for the name, reads baseName.DTM and sets
// dataEntered. A missing file offers the list of EVAL files; a file that cannot be read is
// reported with its name and the reason. Either failure has been shown to the user when it is
// returned, and the data are left as they were.
[[nodiscard]] Status recallEvalData(Console& con, EvalData& d);

// Main Menu "store data", also offered on leaving with unsaved data: asks whether to store,
// lets the user choose another name (warning before replacing a file), writes baseName.DTM,
// renumbers the entry numbers 1..evalCount and sets dataSaved. Nothing to store, or a "no",
// is a success. Fails when the file could not be written: the reason has been shown and the
// data in memory are unchanged.
[[nodiscard]] Status storeEvalData(Console& con, EvalData& d);

}  // namespace ils
