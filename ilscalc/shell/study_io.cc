#include "ilscalc/shell/study_io.h"

#include <utility>
#include <vector>

#include "common/kit/fold_text.h"
#include "common/kit/prompts.h"
#include "study/study_store.h"

namespace ils {

namespace {

using Failures = std::vector<std::pair<std::string, std::string>>;  // file, reason

void reportWriteFailures(Console& con, const Failures& failures) {
  con.clear();
  con.locate(4, 1);
  for (const auto& [file, reason] : failures) {
    printFolded(con, "Could not write " + file + ": " + reason);
  }
  con.printLine();
  con.printLine("Nothing is lost: the study is still in memory, and files saved earlier");
  con.printLine("are unchanged. Correct the problem (a missing directory, a full disk)");
  con.printLine("and save again with \"save files to disk\" in the Main Menu.");
  touchAnyKeyToContinue(con);
}

void reportUnreadable(Console& con, const std::string& file, const std::string& error,
                      const char* without) {
  con.clear();
  con.locate(4, 1);
  // Paths may be longer than a row: every line that names one is folded, so none is cut.
  printFolded(con, "The file " + file + " cannot be read:");
  printFolded(con, error);
  con.printLine(std::string("The study goes on without the ") + without + " of that file.");
  // The next save replaces the file, so its bytes are kept beside it for the user to repair.
  const std::string copy = file + ".BAD";
  const std::optional<std::string> bytes = con.files().read(file);
  if (bytes && con.files().write(copy, *bytes).ok()) {
    printFolded(con, "Its contents are kept in " + copy + ", since saving replaces it.");
  } else {
    con.printLine("Saving the study will replace it: copy it elsewhere first to keep it.");
  }
  touchAnyKeyToContinue(con);
}

StudyStoreOptions storeOptions() {
  StudyStoreOptions o;
  o.owner = "ILSCALC";
  return o;
}

// Writes one file under the study's lock; a failure is reported with the system's reason.
Status writeReported(Console& con, const Study& s, const std::string& path,
                     const std::string& bytes) {
  StudyStoreReport report;
  const Status written =
      replaceStudyFiles(con.files(), s.baseName, {{path, bytes}}, storeOptions(), &report);
  if (written.ok()) return written;
  reportWriteFailures(con, {{path, report.reason}});
  return Status::failure(path + ": " + report.reason);
}

// Reads an optional file: nullopt when it is missing. Keeps the fileOk protocol.
std::optional<std::string> readOptional(Console& con, Study& s, const std::string& path) {
  std::optional<std::string> bytes = con.files().read(path);
  if (!bytes) s.fileOk = false;
  return bytes;
}

using Parser = Status (*)(std::string_view, const std::string&, Study&);

// An optional file parsed into `s`: true when it was read and taken over. A malformed one is
// reported and the study goes on without `what`. Ends with fileOk set.
bool loadOptional(Console& con, Study& s, const std::string& path, Parser parse,
                  const char* what) {
  bool taken = false;
  if (std::optional<std::string> bytes = readOptional(con, s, path)) {
    const Status read = parse(*bytes, path, s);
    taken = read.ok();
    if (!taken) reportUnreadable(con, path, read.message(), what);
  }
  s.fileOk = true;
  return taken;
}

}  // namespace

// --- Writers ---

Status writeAdmFile(Console& con, Study& s) {
  Status written = writeReported(con, s, s.admFile, admBytes(s));
  s.admUnsaved = !written.ok();
  return written;
}

Status saveComments(Console& con, Study& s) {
  Status written = writeReported(con, s, s.cmtFile, cmtBytes(s));
  if (written.ok()) s.commentsChanged = false;
  return written;
}

Status saveData(Console& con, Study& s) {
  Status written = writeReported(con, s, s.dtaFile, dtaBytes(s));
  if (written.ok()) {
    s.dataEntered = true;
    s.dataChanged = false;
  }
  return written;
}

Status saveStatistics(Console& con, Study& s) {
  Status written = writeReported(con, s, s.staFile, staBytes(s));
  if (written.ok()) s.statsChanged = false;
  s.fileOk = true;
  return written;
}

// --- Readers ---

void readAdmRest(Console& con, Study& s) {
  std::string bytes = std::move(s.admHeld);
  s.admHeld.clear();
  if (bytes.empty()) bytes = con.files().read(s.admFile).value_or("");
  if (Status read = parseAdmRest(bytes, s.admFile, s); !read) {
    endUnreadableAdm(con, s, read.message());
  }
}

void endUnreadableAdm(Console& con, const Study& s, const std::string& error) {
  con.clear();
  con.locate(4, 1);
  printFolded(con, "The file " + s.admFile + " cannot be read:");
  printFolded(con, error);
  con.printLine("Restart program.");
  endProgram();
}

bool loadComments(Console& con, Study& s) {
  if (!loadOptional(con, s, s.cmtFile, parseComments, "comments")) return false;
  s.commentsChanged = false;
  return true;
}

bool loadData(Console& con, Study& s) {
  if (!loadOptional(con, s, s.dtaFile, parseData, "results")) return false;
  s.dataEntered = true;
  s.dataChanged = false;
  return true;
}

bool loadStatistics(Console& con, Study& s) {
  if (!loadOptional(con, s, s.staFile, parseStatistics, "statistics")) return false;
  s.statsAvailable = true;
  s.statsChanged = false;
  return true;
}

// --- Save and exit ---

void saveStudyFiles(Console& con, Study& s) {
  con.clear();
  showPleaseWait(con);
  // The files are replaced together (study/study_store.h), the .ADM file last: all of them
  // or, when one cannot be written, none.
  std::vector<StudyFileBytes> files = {
      {s.cmtFile, cmtBytes(s)}, {s.dtaFile, dtaBytes(s)}, {s.staFile, staBytes(s)}};
  if (s.admUnsaved) files.push_back({s.admFile, admBytes(s)});
  StudyStoreReport report;
  const Status written = replaceStudyFiles(con.files(), s.baseName, files, storeOptions(), &report);
  s.fileOk = true;
  if (written.ok()) {
    s.admUnsaved = false;
    s.commentsChanged = false;
    s.dataEntered = true;
    s.dataChanged = false;
    s.statsChanged = false;
  } else {
    Failures failures;
    for (const StudyFileBytes& f : files) failures.emplace_back(f.path, report.reason);
    reportWriteFailures(con, failures);
  }
  con.clear();
}

void recoverInterruptedSave(Console& con, const Study& s) {
  const Result<std::string> recovered =
      recoverStudy(con.files(), s.baseName, storeOptions());
  if (recovered.ok() && recovered->empty()) return;
  con.clear();
  con.locate(4, 1);
  printFolded(con, recovered.ok() ? *recovered : recovered.message());
  if (!recovered.ok()) {
    con.printLine("Restart program.");
    endProgram();
  }
  touchAnyKeyToContinue(con);
}

bool hasUnsavedWork(const Study& s) {
  return s.dataChanged || s.commentsChanged || s.statsChanged || s.admUnsaved;
}

bool readyToExit(Console& con, Study& s) {
  if (!hasUnsavedWork(s)) return true;
  con.clear();
  con.locate(3, 4);
  con.print("Data may be lost if it is not saved before exiting program!");
  con.locate(5, 4);
  if (askYesNo(con, "Do you wish to store ILS data on disk?") == 0) return true;
  saveStudyFiles(con, s);
  return !hasUnsavedWork(s);
}

std::string readStorableLine(Console& con, std::string_view prompt, std::string_view heading) {
  for (;;) {
    if (!heading.empty()) con.printLine(heading);
    std::string line = readLine(con, prompt);
    if (line.find('"') == std::string::npos) return line;
    con.printLine(kNoQuoteMessage);
  }
}

}  // namespace ils
