// Taking the statistics of a study stored by ILSCALC over as EVAL data: from the .ADM file the
// title, the counts and the duplicates flags; from the .STA file each material's mean, s(min)
// and s(R), brought back from the study's scaled units to the units the results were entered in.
#pragma once

#include <string>
#include <string_view>

#include "common/console/console.h"
#include "eval/eval_data.h"

namespace ils {

// Reads a study's .ADM and .STA bytes into `out`: evalTitle, evalCount, the study counts, the
// per-material arrays (means and SDs in entered units: the stored value x the 32-bit float
// 10^scalePower, as ILSCALC shows them), entryNo 1..n and hasMinSD set. The files are read
// by the study's readers (study/study_files.h), with their limits on the counts and their
// messages. Only the records the counts call for are read; what follows them is ignored.
// Returns "" when they were all read, otherwise the reason, naming the file.
std::string readStudyFiles(std::string_view adm, const std::string& admName, std::string_view sta,
                           const std::string& staName, EvalData& out);

// Initial Menu "transfer stats from ILSCALC file": asks for the study name and tells whether
// both its .ADM and .STA files exist; when one is missing says so and offers a listing.
bool checkStudyFiles(Console& con, EvalData& d);

// Reads the study named by baseName, takes its statistics over (setting dataTransferred and
// hasMinSD) and asks whether it is the right study; a "no" ends the program. Returns false,
// with the data unchanged, when a file cannot be read: the reason has then been shown.
bool readStudy(Console& con, EvalData& d);

}  // namespace ils
