// The outlier screening of a whole study: per material, Cochran's test on the cell variances,
// Grubbs' single and double tests on the cell means (study/outlier_tests.h), and beside them
// every laboratory's h and k with their flags, the critical values computed for the study's
// size (study/critical_values.h); and its text, CSV and JSON forms.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "common/console/printer.h"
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

// The screening's lines: a heading (the title and what the marks mean) and a block per
// material, the five tests with their statistics, critical values and marks, then the
// laboratories with their means, standard deviations, h and k.
struct ScreeningLines {
  std::vector<std::string> heading;
  std::vector<std::vector<std::string>> materials;
};
ScreeningLines screeningLines(const Study& s, const std::vector<ScreenedMaterial>& screening);

// Those lines as text, a blank line before each material.
std::string screeningText(const Study& s, const std::vector<ScreenedMaterial>& screening);

// The width of the printed screening: the 80 columns of the printer.
constexpr size_t kScreeningColumns = 80;

// A line in pieces of at most `width` columns, broken at blanks (within a word longer than
// the width), each continuation two columns further in than the line.
std::vector<std::string> wrapLine(const std::string& line, size_t width);

// The screening as the printed reports give it, after their heading (`linesUsed` lines of the
// first sheet): lines wrapped to the printer's width, a material that does not fit in the rest
// of a sheet of `pageLength` lines starting the next one after a page break, and a form feed
// at the end.
void printScreening(Printer& pr, const Study& s, const std::vector<ScreenedMaterial>& screening,
                    int pageLength, int linesUsed);
// One row per test and per laboratory's h and k: material, test, laboratories, statistic, the
// straggler and outlier limits, mark, note.
std::string screeningCsv(const Study& s, const std::vector<ScreenedMaterial>& screening);
std::string screeningJson(const Study& s, const std::vector<ScreenedMaterial>& screening);

}  // namespace ils::cli
