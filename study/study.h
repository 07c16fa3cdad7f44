// The one study ILSCALC holds for a whole run: description, entered results, statistics, the
// critical values of h and k, and the program's state, each a part of its own.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "common/kit/study_size.h"  // materialLetter, the sizes a study may have
#include "common/kit/table.h"

namespace ils {

// The one marker of a value that is not there: a result not entered, and a statistic the data
// cannot give (no laboratory with data, a single laboratory for a spread between
// laboratories) in matMean, sCellMeans, sMin, sR and sMatDay. It is finite, so the files carry
// it in their ordinary number form; screens and reports show a missing statistic as
// "undefined". Exact in float and in double.
inline constexpr float kMissingValue = 999999.0f;
inline bool isMissingValue(double v) { return v == kMissingValue; }
inline constexpr const char* kMissingText = "   - - - -  ";
inline constexpr const char* kNoComment = "     (no comment)";

// How a study holds duplicate results. The values are those of the .ADM file.
enum class DupMode : int16_t {
  None = 0,      // no duplicates
  PlanB = -1,    // Plan B: materials with duplicate results for each replicate
  DayToDay = 1,  // Plan B with the data of each laboratory from more than one day
};

// The parts of a study have different lives: the description is fixed when the study is
// created (the .ADM file); the entries change with entry, correction and comments (the .DTA
// and .CMT files); the statistics are replaced by each calculation (the .STA file); the run
// state lasts one run of the program. Each compares member by member, so a test can compare a
// study read back with the one written.

// The counts, the names and the duplicates of the study (m = material, l = laboratory).
struct StudyDescription {
  int16_t matCount = 0;
  int16_t labCount = 0;
  int16_t repCount = 0;
  DupMode dupMode = DupMode::None;
  std::string studyTitle;
  std::string coordinator;
  Table<std::string, 1> matDescription;  // m
  Table<std::string, 1> labName;         // l
  Table<int16_t, 1> matDups;             // m; -1 when the material has duplicates, else 0

  bool operator==(const StudyDescription&) const = default;
};

// What the user enters: results as numbers and as typed (k = replicate, d = duplicate 1..2),
// and a comment per material.
struct StudyEntries {
  Table<std::string, 1> matComment;      // m
  Table<float, 3> result;                // m, l, k
  Table<std::string, 3> resultText;      // m, l, k; always 12 characters
  Table<float, 4> dupResult;             // m, l, k, d; with duplicates only
  Table<std::string, 4> dupResultText;   // m, l, k, d; with duplicates only

  bool operator==(const StudyEntries&) const = default;
};

// The statistics, in scaled units (entered value x 10^-scalePower), and the critical values
// they are flagged by.
struct StudyStatistics {
  Table<int16_t, 1> scalePower, labsUsed;
  Table<double, 1> matMean, sCellMeans, sMin, sR;
  Table<double, 1> sMatDay, fMat;                   // with duplicates only
  Table<int16_t, 1> fDf1, fDf2, fMatUndefined;      // with duplicates only
  Table<int16_t, 2> hPct, kPct, hFlag, kFlag;       // m, l
  Table<double, 2> cellMean, cellSD, cellDev;       // m, l
  Table<float, 3> scaledResult;                     // m, l, k

  // Critical values x 100: hCrit[p], kCrit[p][n] for p = 3..30 laboratories, n = 2..10.
  std::array<int16_t, 31> hCrit{};
  std::array<std::array<int16_t, 11>, 31> kCrit{};

  bool operator==(const StudyStatistics&) const = default;
};

// The state of one run: what has been entered, computed and saved, and where the files are.
struct StudyRunState {
  bool statsAvailable = false;
  bool dataEntered = false;
  bool fileOk = true;  // false after the file test found a file missing
  bool verifyEntry = false;
  int16_t pageLength = 66;
  bool listBuilt = false;
  bool newStudy = false;
  // Changes not yet written to disk: set by entry, correction, comments and calculation,
  // cleared by saveData, saveComments and saveStatistics. Exit offers to save when any is set.
  bool dataChanged = false;
  bool commentsChanged = false;
  bool statsChanged = false;
  bool admUnsaved = false;  // the .ADM file of a new study could not be written yet
  std::string admHeld;      // the .ADM file read by recallStudy, until readAdmRest
  std::string labMatList;
  std::string menuTitle;
  std::string dataDir, dirDisplay, baseName;
  std::string admFile, dtaFile, cmtFile, staFile;

  bool operator==(const StudyRunState&) const = default;
};

struct Study : StudyDescription, StudyEntries, StudyStatistics, StudyRunState {
  // Creates every table with the sizes the counts give and their initial values, and fills
  // the critical value table. The counts and dupMode must be set first.
  void setUp();

  bool operator==(const Study&) const = default;
};

// Pads with blanks or cuts to exactly 12 characters.
std::string text12(const std::string& s);

}  // namespace ils
