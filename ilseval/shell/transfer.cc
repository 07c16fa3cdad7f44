#include "ilseval/shell/transfer.h"

#include <cmath>
#include <utility>

#include "common/kit/power_of_ten.h"
#include "common/kit/prompts.h"
#include "common/kit/records.h"
#include "common/kit/study_size.h"
#include "eval/materials.h"
#include "ilseval/shell/file_names.h"
#include "study/study_files.h"

namespace ils {

namespace {

// What the confirmation screen should point out about the statistics taken over.
struct StudyNotes {
  std::string undefined;  // letters of materials holding the study's "undefined" marker
  bool allZero = true;    // every mean and SD is 0: the statistics were never calculated
};

std::string readStudyFilesNoted(std::string_view adm, const std::string& admName,
                                std::string_view sta, const std::string& staName, EvalData& out,
                                StudyNotes& notes) {
  // The study's own readers: the same limits and messages as when ILSCALC opens the study.
  Study study;
  study.admFile = admName;
  RecordReader a(adm, admName);
  if (Status read = parseAdmHeader(a, study); !read) return read.message();
  study.setUp();
  if (Status read = parseAdmRest(adm, admName, study); !read) return read.message();
  if (Status read = parseStatistics(sta, staName, study); !read) return read.message();

  const int matCount = study.matCount;
  out.evalTitle = std::move(study.studyTitle);
  out.studyLabCount = study.labCount;
  out.studyRepCount = study.repCount;
  out.studyDupMode = static_cast<int16_t>(study.dupMode);
  out.allocate(matCount);
  const size_t s = static_cast<size_t>(matCount) + 1;
  out.scalePowerIn.assign(s, 0);
  out.labsUsedIn.assign(s, 0);
  if (study.dupMode != DupMode::None) {
    out.matDupsIn.assign(s, 0);
  } else {
    out.matDupsIn.clear();
  }
  for (int i = 1; i <= matCount; ++i) {
    out.entryNo[i] = static_cast<int16_t>(i);
    if (study.dupMode != DupMode::None) out.matDupsIn[i] = study.matDups(i);
    out.scalePowerIn[i] = study.scalePower(i);
    out.labsUsedIn[i] = study.labsUsed(i);
    const double mean = study.matMean(i), sMin = study.sMin(i), sR = study.sR(i);
    if (mean == kMissingValue || sMin == kMissingValue || sR == kMissingValue) {
      notes.undefined += (notes.undefined.empty() ? "" : ", ") + materialLetter(i);
    }
    if (mean != 0 || sMin != 0 || sR != 0) notes.allZero = false;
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
      return staName + ": material " + materialLetter(i) + ": the scale exponent " +
             std::to_string(power) + " is out of range";
    }
  }
  out.hasMinSD = true;
  return "";
}

}  // namespace

std::string readStudyFiles(std::string_view adm, const std::string& admName, std::string_view sta,
                           const std::string& staName, EvalData& out) {
  StudyNotes notes;
  return readStudyFilesNoted(adm, admName, sta, staName, out, notes);
}

bool checkStudyFiles(Console& con, EvalData& d) {
  d.baseName = enterFileName(con, d);
  const std::string admFile = d.baseName + ".ADM";
  const std::string staFile = d.baseName + ".STA";
  if (!fileExists(con, d, admFile)) {
    con.printLine("No ILS file '" + admFile + "' exists in directory " + d.dataDir);
    if (askYesNo(con, "Do you wish to see a list of ILS file names?")) listFiles(con, d, "*.ADM");
    con.clear();
    return false;
  }
  if (!fileExists(con, d, staFile)) {
    con.clear();
    con.locate(5, 5);
    con.printLine("The file '" + d.baseName + "' does not have stored statistics.");
    con.printLine("If you wish to evaluate the statistics for this ILS, return to the");
    con.printLine("ILSCALC program to calculate and store the statistics for this ILS, or");
    con.printLine("you may select another ILS file name.");
    con.printLine();
    if (askYesNo(con, "Do you wish to see a list of ILS statistics files?")) {
      listFiles(con, d, "*.STA");
    }
    con.clear();
    return false;
  }
  return true;
}

bool readStudy(Console& con, EvalData& d) {
  const std::string admFile = d.baseName + ".ADM";
  const std::string staFile = d.baseName + ".STA";
  const std::optional<std::string> adm = con.files().read(admFile);
  const std::optional<std::string> sta = con.files().read(staFile);
  EvalData fresh;
  StudyNotes notes;
  std::string problem;
  if (!adm) {
    problem = admFile + ": the file can no longer be opened";
  } else if (!sta) {
    problem = staFile + ": the file can no longer be opened";
  } else {
    problem = readStudyFilesNoted(*adm, admFile, *sta, staFile, fresh, notes);
  }
  if (!problem.empty()) {
    showFileProblem(con, "The ILS study " + d.baseName + " cannot be read:", problem,
                    "Nothing was taken from it. Check the study in ILSCALC or choose another.");
    return false;
  }

  d.evalTitle = std::move(fresh.evalTitle);
  d.studyLabCount = fresh.studyLabCount;
  d.studyRepCount = fresh.studyRepCount;
  d.studyDupMode = fresh.studyDupMode;
  d.matDupsIn = std::move(fresh.matDupsIn);
  d.scalePowerIn = std::move(fresh.scalePowerIn);
  d.labsUsedIn = std::move(fresh.labsUsedIn);
  takeMaterials(d, fresh);
  d.dataTransferred = true;
  d.hasMinSD = true;

  con.clear();
  con.locate(4, 1);
  // Two texts: a title that does not fit after the sentence starts on the next line whole.
  con.print("You have recalled the ILS statistics for ");
  con.printLine(d.evalTitle);
  con.printLine();
  if (!notes.undefined.empty()) {
    con.printLine("Caution: the study holds no statistics for material(s) " + notes.undefined);
    con.printLine("(too few laboratories with data). Delete them with the Edit Menu.");
    con.printLine();
  }
  if (notes.allZero) {
    con.printLine("Caution: every statistic of this study is 0. Calculate the statistics in");
    con.printLine("ILSCALC and store them before evaluating them.");
    con.printLine();
  }
  const bool right = askYesNo(con, "Is this the correct ILS file?");
  con.clear();
  if (right) return true;
  con.locate(4, 1);
  con.printLine("You must restart the program to select the proper file name.");
  con.printLine();
  if (askYesNo(con, "Do you wish to see a list of existing ILS statistics files?")) {
    listFiles(con, d, "*.STA");
  }
  con.newLine();
  con.printLine("Exiting the ILSEVAL program.");
  endProgram();
}

}  // namespace ils
