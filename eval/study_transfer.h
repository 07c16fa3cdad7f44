// Taking the statistics of a study stored by ILSCALC over as EVAL data: from the .ADM file the
// title, the counts and the duplicates flags; from the .STA file each material's mean, s(min)
// and s(R), brought back from the study's scaled units to the units the results were entered in.
#pragma once

#include <string>
#include <string_view>

#include "common/platform/result.h"
#include "eval/eval_data.h"

namespace ils {

struct StudyTransfer {
  // evalTitle, evalCount, the study counts, the per-material arrays (means and SDs in entered
  // units: the stored value x the 32-bit float 10^scalePower, as ILSCALC shows them), entryNo
  // 1..n and hasMinSD; every other member at its default.
  EvalData data;
  // What the confirmation should point out: the letters of the materials that hold the study's
  // missing-value marker ("A, C"), and whether every mean and SD is 0 (the statistics were never
  // calculated).
  std::string undefinedMaterials;
  bool allZero = true;
};

// Reads a study's .ADM and .STA bytes with the study's readers (study/study_files.h), with
// their limits on the counts and their messages. Only the records the counts call for are
// read; what follows them is ignored. Fails with the reason, naming the file.
Result<StudyTransfer> transferStudy(std::string_view adm, const std::string& admName,
                                    std::string_view sta, const std::string& staName);

}  // namespace ils
