// The dialogues of taking a study's statistics over as EVAL data (the reading itself is
// eval/study_transfer.h).
#pragma once

#include "common/console/console.h"
#include "common/platform/result.h"
#include "eval/eval_data.h"

namespace ils {

// Initial Menu "transfer stats from ILSCALC file": asks for the study name and tells whether
// both its .ADM and .STA files exist; when one is missing says so, offers a listing and fails
// naming the missing file.
[[nodiscard]] Status checkStudyFiles(Console& con, EvalData& d);

// Reads the study named by baseName, takes its statistics over (setting dataTransferred and
// hasMinSD) and asks whether it is the right study; a "no" ends the program. Fails, with the
// data unchanged, when a file cannot be read: the reason has then been shown.
[[nodiscard]] Status readStudy(Console& con, EvalData& d);

}  // namespace ils
