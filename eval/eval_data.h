// The one body of data ILSEVAL works on for a whole run: the materials (mean, reproducibility
// SD, optional minimum SD), the state flags and the constants of the three precision models.
// Per-material vectors are indexed from 1 (element 0 is unused). The files keep a flag as -1
// (true) or 0; here it is a bool.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace ils {

// One general-model fit: constants with the error minimised with respect to concentration
// (aC, bC) and with respect to reproducibility (aR, bR).
struct GeneralFit {
  double aC = 0, bC = 0, aR = 0, bR = 0;
  // Why a fit is undefined (0 when it is defined); the codes are in eval/general_fit.h.
  int16_t cFailure = 0, rFailure = 0;
};

struct EvalData {
  std::string evalTitle;
  int16_t evalCount = 0;
  std::string baseName;  // dataDir + the typed name, upper-cased, without extension
  std::string dataDir;   // empty or ending in a backslash

  // Per material, index 1..evalCount.
  std::vector<double> evalMean, evalReproSD, evalMinSD;
  std::vector<int16_t> entryNo;
  std::vector<double> relReproRatio, relMinRatio;

  // State flags.
  bool fileOk = true;       // the last guarded file open succeeded
  bool hasMinSD = false;    // minimum SDs are present
  bool dataSaved = true;    // nothing unsaved
  bool dataTransferred = false;
  bool calcMenuUsed = false;
  bool dataEntered = false;
  bool dataSorted = false;  // in ascending order of mean
  bool genDone = false, constDone = false, relDone = false;
  // The constant model's regression tests: the SD rises significantly with the mean.
  bool reproCaution = false, minCaution = false;
  // Why the constant model's regression test could not be made (0 when it was made); the
  // codes are in eval/constant_fit.h.
  int16_t reproTestFailure = 0, minTestFailure = 0;
  int16_t pageLength = 66;
  std::string menuTitle;

  // Model results.
  double constReproSD = 0, constMinSD = 0;
  double constReproRsq = 0, constMinRsq = 0;
  double constReproSE = 0, constMinSE = 0;
  double relReproFrac = 0, relMinFrac = 0;
  GeneralFit genReproSD, genReproR, genMinSD;

  // Kept only after a transfer from a study.
  int16_t studyLabCount = 0, studyRepCount = 0, studyDupMode = 0;
  std::vector<int16_t> scalePowerIn, labsUsedIn, matDupsIn;

  // True once data were typed, recalled or transferred.
  bool hasData() const { return dataEntered || dataTransferred; }
  // True once the constants of at least one model were calculated.
  bool anyModelDone() const { return constDone || relDone || genDone; }

  // Re-creates the per-material vectors for n materials, every element zero.
  void allocate(int n);
};

}  // namespace ils
