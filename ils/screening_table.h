// The outlier screening of a whole study: per material, Cochran's test on the cell variances,
// Grubbs' single and double tests on the cell means (study/outlier_tests.h), and beside them
// every laboratory's h and k with their flags, the critical values computed for the study's
// size (study/critical_values.h); and its text, CSV and JSON forms.
#pragma once

#include <string>
#include <vector>

#include "study/outlier_tests.h"
#include "study/study.h"

namespace ils::cli {

// One laboratory's cell of one material, with h and k as the programs form them (the cell's
// deviation over s(x), its standard deviation over the pooled one) and their flags: 0, 1 (at
// least 87 % of the critical value), 2 (at least the critical value), -1 not evaluated.
struct ScreenedCell {
  int lab = 0;
  int replicates = 0;
  double mean = 0, sd = 0;
  bool hDefined = false, kDefined = false;
  double h = 0, k = 0;
  int hFlag = -1, kFlag = -1;
};

struct ScreenedMaterial {
  int material = 0;  // 1-based
  MaterialScreening tests;
  // The critical values of h and k at kHkSignificance for p and n, rounded to hundredths as
  // the flags use them; 0 when p < 3 (or n < 2 for k).
  double hCritical = 0, kCritical = 0;
  std::vector<ScreenedCell> cells;  // the laboratories with data, in ascending order
};

// Screens every material of a study whose preparation pass has run (cli::calculateAllMaterials):
// the cells are the entered results of each laboratory (duplicates averaged), a cell without
// any result left out. A cell with some results missing has fewer replicates; Cochran's test
// then uses the count most cells have, as screenMaterial describes.
std::vector<ScreenedMaterial> screenStudy(const Study& s);

// The screening as a printed page: per material the five tests with their statistics, critical
// values and marks, then the laboratories with their means, standard deviations, h and k.
std::string screeningText(const Study& s, const std::vector<ScreenedMaterial>& screening);
// One row per test and per laboratory's h and k: material, test, laboratories, statistic, the
// straggler and outlier limits, mark, note.
std::string screeningCsv(const Study& s, const std::vector<ScreenedMaterial>& screening);
std::string screeningJson(const Study& s, const std::vector<ScreenedMaterial>& screening);

}  // namespace ils::cli
