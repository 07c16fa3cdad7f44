#include "eval/study_transfer.h"

#include <cmath>
#include <utility>

#include "common/kit/power_of_ten.h"
#include "common/kit/records.h"
#include "common/kit/study_size.h"
#include "study/study_files.h"

namespace ils {

Result<StudyTransfer> transferStudy(std::string_view adm, const std::string& admName,
                                    std::string_view sta, const std::string& staName) {
  // The study's own readers: the same limits and messages as when ILSCALC opens the study.
  Study study;
  study.admFile = admName;
  RecordReader a(adm, admName);
  if (Status read = parseAdmHeader(a, study); !read) return read;
  study.setUp();
  if (Status read = parseAdmRest(adm, admName, study); !read) return read;
  if (Status read = parseStatistics(sta, staName, study); !read) return read;

  StudyTransfer t;
  EvalData& out = t.data;
  const int matCount = study.matCount;
  out.evalTitle = std::move(study.studyTitle);
  out.studyLabCount = study.labCount;
  out.studyRepCount = study.repCount;
  out.studyDupMode = static_cast<int16_t>(study.dupMode);
  out.allocate(matCount);
  const size_t s = static_cast<size_t>(matCount) + 1;
  out.scalePowerIn.assign(s, 0);
  out.labsUsedIn.assign(s, 0);
  if (study.dupMode != DupMode::None) out.matDupsIn.assign(s, 0);
  for (int i = 1; i <= matCount; ++i) {
    out.entryNo[i] = static_cast<int16_t>(i);
    if (study.dupMode != DupMode::None) out.matDupsIn[i] = study.matDups(i);
    out.scalePowerIn[i] = study.scalePower(i);
    out.labsUsedIn[i] = study.labsUsed(i);
    const double mean = study.matMean(i), sMin = study.sMin(i), sR = study.sR(i);
    if (mean == kMissingValue || sMin == kMissingValue || sR == kMissingValue) {
      t.undefinedMaterials += (t.undefinedMaterials.empty() ? "" : ", ") + materialLetter(i);
    }
    if (mean != 0 || sMin != 0 || sR != 0) t.allZero = false;
    // Back to entered units by the factor ILSCALC's screens use, so both show the same digits.
    // A zero stays zero whatever the exponent (a study stored before any calculation).
    const int power = out.scalePowerIn[i];
    const double ten = singlePowerOfTen(power);
    bool inRange = true;
    auto entered = [&](double v) {
      if (v == 0) return 0.0;
      const double x = v * ten;
      if (ten == 0 || !std::isfinite(x)) inRange = false;
      return x;
    };
    out.evalMean[i] = entered(mean);
    out.evalMinSD[i] = entered(sMin);
    out.evalReproSD[i] = entered(sR);
    if (!inRange) {
      return Status::failure(staName + ": material " + materialLetter(i) +
                             ": the scale exponent " + std::to_string(power) + " is out of range");
    }
  }
  out.hasMinSD = true;
  return t;
}

}  // namespace ils
