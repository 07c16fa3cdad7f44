// The outlier tests of an interlaboratory study on one material's cells: Cochran's test on the
// cell variances and Grubbs' single and double tests on the cell means, each against its 5 % and
// 1 % critical values (study/critical_values.h).
#pragma once

#include <string>
#include <vector>

namespace ils {

// One laboratory's cell of one material. Only laboratories with data are passed.
struct ScreeningCell {
  int lab = 0;         // laboratory number, carried through to the results
  double mean = 0;     // cell average
  double sd = 0;       // cell standard deviation
  int replicates = 0;  // results in the cell
};

// None; straggler ("*": past the 5 % value, not the 1 % one); outlier ("**": past the 1 % value).
enum class Verdict { kNone, kStraggler, kOutlier };
const char* verdictMark(Verdict v);  // "", "*", "**"

// One test. When `evaluated` is false, `note` says why and the numbers are meaningless.
struct OutlierTest {
  bool evaluated = false;
  std::string note;
  std::vector<int> labs;  // the laboratory (Cochran, single) or the two (double) tested
  double statistic = 0;
  double critical5 = 0, critical1 = 0;
  Verdict verdict = Verdict::kNone;
};

struct MaterialScreening {
  int labs = 0;             // p, the laboratories with data
  int replicates = 0;       // n used for Cochran's critical values
  OutlierTest cochran;      // C = max s_i^2 / sum s_i^2, upper critical values
  OutlierTest grubbsHigh;   // (x_max - mean) / s, upper
  OutlierTest grubbsLow;    // (mean - x_min) / s, upper
  OutlierTest doubleHigh;   // s^2 without the two highest / s0^2, lower critical values
  OutlierTest doubleLow;    // s^2 without the two lowest / s0^2, lower
};

// Screens one material. Cochran's test: n is the replicate count most cells have (the smaller
// on a tie); when counts differ the test is approximate and `note` says so, as the standard
// allows for slight differences. It is refused when a cell has fewer than 2 results, when
// counts differ by more than one from n, or when every cell variance is zero. Grubbs' single
// test needs p >= 3, the double test p >= 4, and both need cell means that are not all equal.
MaterialScreening screenMaterial(const std::vector<ScreeningCell>& cells);

}  // namespace ils
