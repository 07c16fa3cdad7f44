// How a precision figure depends on the level, as ISO 5725-2 fits it: s = b m (I),
// s = a + b m (II) and lg s = c + d lg m (III), from the (m, s) pairs of the materials. I and II
// are fitted by weighted regression with weights 1 / s-hat^2, the fitted values of the step
// before (the observed s to start), iterated until the constants settle; III by ordinary
// regression of lg s on lg m. Pure functions of plain numbers.
#pragma once

#include <string>
#include <vector>

namespace ils::precision {

enum class LevelRelation { kProportional, kLinear, kPower };

// "s = b m", "s = a + b m", "lg s = c + d lg m".
std::string relationFormula(LevelRelation relation);

struct LevelPoint {
  double m = 0;  // the material's general mean
  double s = 0;  // its s_r or s_R
};

struct RelationFit {
  LevelRelation relation = LevelRelation::kProportional;
  bool evaluated = false;
  std::string note;     // why not, when not evaluated
  double a = 0, b = 0;  // I: b (a = 0); II: a and b
  double c = 0, d = 0;  // III
  int iterations = 0;   // weighted fits made (I and II)
  // The residual check, level by level in the order given: the fitted s and the relative
  // residual (s - fitted) / fitted.
  std::vector<double> fitted, residuals;
  // sqrt(sum residual^2 / (q - constants)): the scatter of the levels about the fit relative
  // to it; missing (NaN) when q equals the number of constants.
  double residualSd = 0;
};

// The fitted s at level m.
double predict(const RelationFit& fit, double m);

struct LevelRelationships {
  std::vector<RelationFit> fits;  // I, II, III in that order
  // Index into `fits` of the one that fits best: the smallest relative residual scatter,
  // the relation with fewer constants where two are equal to three significant figures; -1
  // when none has a residual check.
  int best = -1;
};

// Fits the three relations to the points (levels with m > 0 and s > 0; others are left out of
// every fit). I needs two levels, II and III three.
LevelRelationships fitLevelRelationships(const std::vector<LevelPoint>& points);

}  // namespace ils::precision
