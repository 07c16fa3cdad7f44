#include "ilseval/shell/transfer.h"

#include <utility>

#include "common/kit/prompts.h"
#include "common/kit/fold_text.h"
#include "eval/materials.h"
#include "eval/study_transfer.h"
#include "ilseval/shell/file_names.h"
#include "study/study_store.h"

namespace ils {

Status checkStudyFiles(Console& con, EvalData& d) {
  d.baseName = enterFileName(con, d);
  // A study whose files were being replaced when a program stopped is put back first.
  StudyStoreOptions store;
  store.owner = "ILSEVAL";
  if (const Result<std::string> recovered = recoverStudy(con.files(), d.baseName, store);
      !recovered.ok() || !recovered->empty()) {
    con.clear();
    con.locate(4, 1);
    printFolded(con, recovered.ok() ? *recovered : recovered.message());
    touchAnyKeyToContinue(con);
    if (!recovered.ok()) return recovered.status();
  }
  const std::string admFile = d.baseName + ".ADM";
  const std::string staFile = d.baseName + ".STA";
  if (!fileExists(con, d, admFile)) {
    con.printLine("No ILS file '" + admFile + "' exists in directory " + d.dataDir);
    if (askYesNo(con, "Do you wish to see a list of ILS file names?")) listFiles(con, d, "*.ADM");
    con.clear();
    return Status::failure(admFile + ": no such file");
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
    return Status::failure(staFile + ": no such file");
  }
  return Status::success();
}

Status readStudy(Console& con, EvalData& d) {
  const std::string admFile = d.baseName + ".ADM";
  const std::string staFile = d.baseName + ".STA";
  const std::optional<std::string> adm = con.files().read(admFile);
  const std::optional<std::string> sta = con.files().read(staFile);
  Result<StudyTransfer> read = [&]() -> Result<StudyTransfer> {
    if (!adm) return Status::failure(admFile + ": the file can no longer be opened");
    if (!sta) return Status::failure(staFile + ": the file can no longer be opened");
    return transferStudy(*adm, admFile, *sta, staFile);
  }();
  if (!read) {
    showFileProblem(con, "The ILS study " + d.baseName + " cannot be read:", read.message(),
                    "Nothing was taken from it. Check the study in ILSCALC or choose another.");
    return read.status();
  }
  EvalData& fresh = read->data;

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
  if (!read->undefinedMaterials.empty()) {
    con.printLine("Caution: the study holds no statistics for material(s) " +
                  read->undefinedMaterials);
    con.printLine("(too few laboratories with data). Delete them with the Edit Menu.");
    con.printLine();
  }
  if (read->allZero) {
    con.printLine("Caution: every statistic of this study is 0. Calculate the statistics in");
    con.printLine("ILSCALC and store them before evaluating them.");
    con.printLine();
  }
  const bool right = askYesNo(con, "Is this the correct ILS file?");
  con.clear();
  if (right) return Status::success();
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
