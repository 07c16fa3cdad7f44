// The reference study as ILSEVAL takes it over (materials in ascending order of their means:
// A, B, E, C, D), and the precision models fitted to it, worked out here from the
// least-squares principle itself (normal equations, a straight-line regression), separately
// from the programs.
#pragma once

#include <array>

#include "tests/reference_study.h"

namespace ils::reference {

struct EvalFigures {
  static constexpr int n = kMats;
  std::array<int, n> material{};  // 0..4, in ascending order of the means
  std::array<double, n> mean{}, reproSD{}, minSD{};
  // Constant model: root mean squares, and the regression of each SD on the mean.
  double constRepro = 0, constMin = 0;
  double reproRsq = 0, minRsq = 0, reproSE = 0, minSE = 0;
  bool reproCaution = false, minCaution = false;
  // Relative model: root mean square of SD / mean.
  double relRepro = 0, relMin = 0;
  // General model s = sqrt(a^2 + (C b)^2), fitted with weights 1 / C^2 (..C) and 1 / s^2 (..R).
  struct Fit {
    double aC = 0, bC = 0, aR = 0, bR = 0;
  };
  Fit reproSDFit, reproRFit, minSDFit;
};

EvalFigures evalFigures();

// The general model's value at content c.
double modelValue(double c, double a, double b);

}  // namespace ils::reference
