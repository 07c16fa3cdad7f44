#include "ilscalc/shell/study_files.h"

#include <cmath>
#include <utility>
#include <vector>

#include "common/kit/prompts.h"

namespace ils {

namespace {

// A text as the files can hold it: a double quote would end the field early, so one that got
// in (from a hand-edited file, say) is written as an apostrophe and the file stays readable.
std::string storable(std::string_view text) {
  std::string t(text);
  for (char& c : t) {
    if (c == '"') c = '\'';
  }
  return t;
}

// A 64-bit statistic that is not a number (an undefined quantity) is stored as 0, so the
// file stays readable.
double storableValue(double v) { return std::isfinite(v) ? v : 0.0; }
float storableValue(float v) { return std::isfinite(v) ? v : 0.0f; }

std::string located(const std::string& file, int record, const std::string& what) {
  return file + ":" + std::to_string(record) + ": " + what;
}

using Failures = std::vector<std::pair<std::string, std::string>>;  // file, reason

void reportWriteFailures(Console& con, const Failures& failures) {
  con.clear();
  con.locate(4, 1);
  for (const auto& [file, reason] : failures) {
    con.printLine("Could not write " + file + ": " + reason);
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
  con.printLine("The file " + file + " cannot be read:");
  con.printLine(error);
  con.printLine(std::string("The study goes on without the ") + without + " of that file.");
  // The next save replaces the file, so its bytes are kept beside it for the user to repair.
  const std::string copy = file + ".BAD";
  const std::optional<std::string> bytes = con.files().read(file);
  if (bytes && con.files().write(copy, *bytes).empty()) {
    con.printLine("Its contents are kept in " + copy + ", since saving replaces it.");
  } else {
    con.printLine("Saving the study will replace it: copy it elsewhere first to keep it.");
  }
  touchAnyKeyToContinue(con);
}

// Writes one file; a failure is reported with the system's reason.
bool writeReported(Console& con, const std::string& path, const std::string& bytes) {
  std::string reason = con.files().write(path, bytes);
  if (reason.empty()) return true;
  reportWriteFailures(con, {{path, reason}});
  return false;
}

// Reads an optional file: nullopt when it is missing. Keeps the fileOk protocol.
std::optional<std::string> readOptional(Console& con, Study& s, const std::string& path) {
  std::optional<std::string> bytes = con.files().read(path);
  if (!bytes) s.fileOk = 0;
  return bytes;
}

using Parser = bool (*)(std::string_view, const std::string&, Study&, std::string&);

// An optional file parsed into `s`: true when it was read and taken over. A malformed one is
// reported and the study goes on without `what`. Ends with fileOk = -1.
bool loadOptional(Console& con, Study& s, const std::string& path, Parser parse,
                  const char* what) {
  bool taken = false;
  if (std::optional<std::string> bytes = readOptional(con, s, path)) {
    std::string error;
    taken = parse(*bytes, path, s, error);
    if (!taken) reportUnreadable(con, path, error, what);
  }
  s.fileOk = -1;
  return taken;
}

}  // namespace

// --- Bytes of the four files ---

std::string admBytes(const Study& s) {
  RecordWriter w;
  w.text(storable(s.studyTitle));
  w.integer(s.matCount);
  w.integer(s.labCount);
  w.integer(s.repCount);
  w.integer(s.dupMode);
  w.endRecord();
  for (int m = 1; m <= s.matCount; ++m) {
    w.text(storable(s.matDescription(m)));
    if (s.dupMode != 0) w.integer(s.matDups(m));
    w.endRecord();
  }
  for (int l = 1; l <= s.labCount; ++l) {
    w.text(storable(s.labName(l)));
    w.endRecord();
  }
  w.text(storable(s.coordinator));
  w.endRecord();
  return w.finish();
}

std::string cmtBytes(const Study& s) {
  RecordWriter w;
  for (int m = 1; m <= s.matCount; ++m) {
    w.text(storable(s.matComment(m)));
    w.endRecord();
  }
  return w.finish();
}

std::string dtaBytes(const Study& s) {
  RecordWriter w;
  if (s.dupMode != 0) {
    for (int m = 1; m <= s.matCount; ++m) {
      for (int l = 1; l <= s.labCount; ++l) {
        for (int k = 1; k <= s.repCount; ++k) {
          for (int d = 1; d <= 2; ++d) {
            w.single(storableValue(s.dupResult(m, l, k, d)));
            w.text(storable(text12(s.dupResultText(m, l, k, d))));
            w.endRecord();
          }
        }
      }
    }
  }
  for (int m = 1; m <= s.matCount; ++m) {
    for (int l = 1; l <= s.labCount; ++l) {
      for (int k = 1; k <= s.repCount; ++k) {
        w.single(storableValue(s.result(m, l, k)));
        w.text(storable(text12(s.resultText(m, l, k))));
        w.endRecord();
      }
    }
  }
  return w.finish();
}

std::string staBytes(const Study& s) {
  RecordWriter w;
  for (int m = 1; m <= s.matCount; ++m) {
    w.integer(s.scalePower(m));
    w.integer(s.labsUsed(m));
    w.dbl(storableValue(s.matMean(m)));
    w.endRecord();
    if (s.matDups(m) != 0) {
      w.dbl(storableValue(s.sMatDay(m)));
      w.dbl(storableValue(s.fMat(m)));
      w.endRecord();
    }
    w.dbl(storableValue(s.sMin(m)));
    w.dbl(storableValue(s.sR(m)));
    w.endRecord();
    for (int l = 1; l <= s.labCount; ++l) {
      w.integer(s.hPct(m, l));
      w.integer(s.kPct(m, l));
      w.integer(s.hFlag(m, l));
      w.integer(s.kFlag(m, l));
      w.endRecord();
      w.dbl(storableValue(s.cellMean(m, l)));
      w.dbl(storableValue(s.cellSD(m, l)));
      w.dbl(storableValue(s.cellDev(m, l)));
      w.endRecord();
      for (int k = 1; k <= s.repCount; ++k) {
        w.single(storableValue(s.scaledResult(m, l, k)));
        w.endRecord();
      }
    }
  }
  return w.finish();
}

// --- Parsers ---

bool parseAdmHeader(RecordReader& r, Study& s, std::string& error) {
  std::string title;
  int16_t mats = 0, labs = 0, reps = 0, dup = 0;
  if (!r.text(title) || !r.integer(mats) || !r.integer(labs) || !r.integer(reps) ||
      !r.integer(dup)) {
    error = r.error();
    return false;
  }
  // The header is the first record; its counts must give a study that can be held, checked
  // before any table is made. Fewer than two replicates are left to the start-up, which ends
  // the program on them.
  const std::string& file = s.admFile;
  if (mats < 1) {
    error = located(file, 1, "at least 1 test material expected");
    return false;
  }
  if (labs < 1) {
    error = located(file, 1, "at least 1 laboratory expected");
    return false;
  }
  if (std::string problem = studySizeProblem(mats, labs, reps); !problem.empty()) {
    error = located(file, 1, problem);
    return false;
  }
  if (dup != 0 && dup != -1 && dup != 1) {
    error = located(file, 1, "duplicates mode 0, -1 or 1 expected");
    return false;
  }
  s.studyTitle = title;
  s.matCount = mats;
  s.labCount = labs;
  s.repCount = reps;
  s.dupMode = dup;
  return true;
}

bool parseAdmRest(std::string_view bytes, const std::string& fileName, Study& s,
                  std::string& error) {
  RecordReader r(bytes, fileName);
  Study header;  // the header was taken over by recallStudy; read past it
  header.admFile = fileName;
  if (!parseAdmHeader(r, header, error)) return false;
  std::vector<std::string> desc(s.matCount), labs(s.labCount);
  std::vector<int16_t> dups(s.matCount, 0);
  for (int m = 0; m < s.matCount; ++m) {
    if (!r.text(desc[m]) || (s.dupMode != 0 && !r.integer(dups[m]))) {
      error = r.error();
      return false;
    }
    if (dups[m] != 0) dups[m] = -1;
  }
  for (int l = 0; l < s.labCount; ++l) {
    if (!r.text(labs[l])) {
      error = r.error();
      return false;
    }
  }
  std::string coordinator;
  if (!r.text(coordinator)) {
    error = r.error();
    return false;
  }
  for (int m = 1; m <= s.matCount; ++m) {
    s.matDescription(m) = std::move(desc[m - 1]);
    s.matDups(m) = dups[m - 1];
  }
  for (int l = 1; l <= s.labCount; ++l) s.labName(l) = std::move(labs[l - 1]);
  s.coordinator = std::move(coordinator);
  return true;
}

bool parseComments(std::string_view bytes, const std::string& fileName, Study& s,
                   std::string& error) {
  RecordReader r(bytes, fileName);
  std::vector<std::string> comments(s.matCount);
  for (std::string& c : comments) {
    if (!r.text(c)) {
      error = r.error();
      return false;
    }
  }
  for (int m = 1; m <= s.matCount; ++m) s.matComment(m) = std::move(comments[m - 1]);
  return true;
}

bool parseData(std::string_view bytes, const std::string& fileName, Study& s, std::string& error) {
  RecordReader r(bytes, fileName);
  Table<float, 4> dupResult = s.dupResult;
  Table<std::string, 4> dupResultText = s.dupResultText;
  Table<float, 3> result = s.result;
  Table<std::string, 3> resultText = s.resultText;
  std::string t;
  if (s.dupMode != 0) {
    for (int m = 1; m <= s.matCount; ++m) {
      for (int l = 1; l <= s.labCount; ++l) {
        for (int k = 1; k <= s.repCount; ++k) {
          for (int d = 1; d <= 2; ++d) {
            if (!r.single(dupResult(m, l, k, d)) || !r.text(t)) {
              error = r.error();
              return false;
            }
            dupResultText(m, l, k, d) = text12(t);
          }
        }
      }
    }
  }
  for (int m = 1; m <= s.matCount; ++m) {
    for (int l = 1; l <= s.labCount; ++l) {
      for (int k = 1; k <= s.repCount; ++k) {
        if (!r.single(result(m, l, k)) || !r.text(t)) {
          error = r.error();
          return false;
        }
        resultText(m, l, k) = text12(t);
      }
    }
  }
  s.dupResult = std::move(dupResult);
  s.dupResultText = std::move(dupResultText);
  s.result = std::move(result);
  s.resultText = std::move(resultText);
  return true;
}

bool parseStatistics(std::string_view bytes, const std::string& fileName, Study& s,
                     std::string& error) {
  RecordReader r(bytes, fileName);
  Study c;  // the stored tables, taken over at the end
  c.scalePower = s.scalePower;
  c.labsUsed = s.labsUsed;
  c.matMean = s.matMean;
  c.sMatDay = s.sMatDay;
  c.fMat = s.fMat;
  c.sMin = s.sMin;
  c.sR = s.sR;
  c.hPct = s.hPct;
  c.kPct = s.kPct;
  c.hFlag = s.hFlag;
  c.kFlag = s.kFlag;
  c.cellMean = s.cellMean;
  c.cellSD = s.cellSD;
  c.cellDev = s.cellDev;
  c.scaledResult = s.scaledResult;
  auto bad = [&] {
    error = r.error();
    return false;
  };
  for (int m = 1; m <= s.matCount; ++m) {
    if (!r.integer(c.scalePower(m)) || !r.integer(c.labsUsed(m)) || !r.dbl(c.matMean(m))) {
      return bad();
    }
    if (s.matDups(m) != 0 && (!r.dbl(c.sMatDay(m)) || !r.dbl(c.fMat(m)))) return bad();
    if (!r.dbl(c.sMin(m)) || !r.dbl(c.sR(m))) return bad();
    for (int l = 1; l <= s.labCount; ++l) {
      if (!r.integer(c.hPct(m, l)) || !r.integer(c.kPct(m, l)) || !r.integer(c.hFlag(m, l)) ||
          !r.integer(c.kFlag(m, l))) {
        return bad();
      }
      if (!r.dbl(c.cellMean(m, l)) || !r.dbl(c.cellSD(m, l)) || !r.dbl(c.cellDev(m, l))) {
        return bad();
      }
      for (int k = 1; k <= s.repCount; ++k) {
        if (!r.single(c.scaledResult(m, l, k))) return bad();
      }
    }
  }
  s.scalePower = std::move(c.scalePower);
  s.labsUsed = std::move(c.labsUsed);
  s.matMean = std::move(c.matMean);
  s.sMatDay = std::move(c.sMatDay);
  s.fMat = std::move(c.fMat);
  s.sMin = std::move(c.sMin);
  s.sR = std::move(c.sR);
  s.hPct = std::move(c.hPct);
  s.kPct = std::move(c.kPct);
  s.hFlag = std::move(c.hFlag);
  s.kFlag = std::move(c.kFlag);
  s.cellMean = std::move(c.cellMean);
  s.cellSD = std::move(c.cellSD);
  s.cellDev = std::move(c.cellDev);
  s.scaledResult = std::move(c.scaledResult);
  return true;
}

// --- Writers ---

bool writeAdmFile(Console& con, Study& s) {
  bool ok = writeReported(con, s.admFile, admBytes(s));
  s.admUnsaved = !ok;
  return ok;
}

bool saveComments(Console& con, Study& s) {
  if (!writeReported(con, s.cmtFile, cmtBytes(s))) return false;
  s.commentsChanged = false;
  return true;
}

bool saveData(Console& con, Study& s) {
  if (!writeReported(con, s.dtaFile, dtaBytes(s))) return false;
  s.dataEntered = -1;
  s.dataChanged = false;
  return true;
}

bool saveStatistics(Console& con, Study& s) {
  bool ok = writeReported(con, s.staFile, staBytes(s));
  if (ok) s.statsChanged = false;
  s.fileOk = -1;
  return ok;
}

// --- Readers ---

void readAdmRest(Console& con, Study& s) {
  std::string error;
  std::string bytes = std::move(s.admHeld);
  s.admHeld.clear();
  if (bytes.empty()) bytes = con.files().read(s.admFile).value_or("");
  if (!parseAdmRest(bytes, s.admFile, s, error)) endUnreadableAdm(con, s, error);
}

void endUnreadableAdm(Console& con, const Study& s, const std::string& error) {
  con.clear();
  con.locate(4, 1);
  con.printLine("The file " + s.admFile + " cannot be read:");
  con.printLine(error);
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
  s.dataEntered = -1;
  s.dataChanged = false;
  return true;
}

bool loadStatistics(Console& con, Study& s) {
  if (!loadOptional(con, s, s.staFile, parseStatistics, "statistics")) return false;
  s.statsAvailable = -1;
  s.statsChanged = false;
  return true;
}

// --- Save and exit ---

void saveStudyFiles(Console& con, Study& s) {
  con.clear();
  showPleaseWait(con);
  Failures failures;
  auto save = [&](const std::string& path, const std::string& bytes) {
    std::string reason = con.files().write(path, bytes);
    if (!reason.empty()) failures.emplace_back(path, reason);
    return reason.empty();
  };
  if (s.admUnsaved && save(s.admFile, admBytes(s))) s.admUnsaved = false;
  if (save(s.cmtFile, cmtBytes(s))) s.commentsChanged = false;
  if (save(s.dtaFile, dtaBytes(s))) {
    s.dataEntered = -1;
    s.dataChanged = false;
  }
  if (save(s.staFile, staBytes(s))) s.statsChanged = false;
  s.fileOk = -1;
  if (!failures.empty()) reportWriteFailures(con, failures);
  con.clear();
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

std::string readStorableLine(Console& con, std::string_view prompt) {
  for (;;) {
    std::string line = readLine(con, prompt);
    if (line.find('"') == std::string::npos) return line;
    con.printLine(kNoQuoteMessage);
  }
}

}  // namespace ils
