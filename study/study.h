// The one study ILSCALC holds for a whole run: description, entered results, statistics, the
// critical values of h and k, and the program's state.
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

struct Study {
  // Description and counts.
  int16_t matCount = 0;
  int16_t labCount = 0;
  int16_t repCount = 0;
  DupMode dupMode = DupMode::None;
  std::string studyTitle;
  std::string coordinator;

  // Entered data (m = material, l = laboratory, k = replicate, d = duplicate 1..2).
  Table<std::string, 1> matDescription;  // m
  Table<std::string, 1> labName;         // l
  Table<std::string, 1> matComment;      // m
  Table<int16_t, 1> matDups;             // m
  Table<float, 3> result;                // m, l, k
  Table<std::string, 3> resultText;      // m, l, k; always 12 characters
  Table<float, 4> dupResult;             // m, l, k, d; with duplicates only
  Table<std::string, 4> dupResultText;   // m, l, k, d; with duplicates only

  // Statistics, in scaled units (entered value x 10^-scalePower).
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

  // Program state.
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

  // Creates every table with the sizes the counts give and their initial values, and fills
  // the critical value table. The counts and dupMode must be set first.
  void setUp();
};

// Pads with blanks or cuts to exactly 12 characters.
std::string text12(const std::string& s);

}  // namespace ils
