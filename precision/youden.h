// The figures of a Youden plot of two materials: each laboratory's pair of means, the median
// lines, Youden's circle and the 95 % ellipse of the between-laboratory scatter, and which
// laboratories fall outside them. Pure functions of plain numbers.
//
// Youden's circle (W. J. Youden, Graphical diagnosis of interlaboratory test results, 1959;
// as in Berthouex and Brown, Statistics for Environmental Engineers, 2002, 9): centred where
// the median lines cross, radius t(0.975; p - 1) s, with s = sqrt(sum (d_i - d-bar)^2 /
// (2 (p - 1))) from the differences d_i = y_i - x_i: where laboratories with random errors
// alone fall. The ellipse: centred at the means, {z : (z - mean)' S^-1 (z - mean) <= chi2(0.95;
// 2)} with S the covariance matrix of the pairs. Youden's circle needs the two materials on
// one scale: where the laboratories' scatter in one is more than three times that in the
// other it is left out (circleNote says why) and the ellipse alone judges.
#pragma once

#include <string>
#include <vector>

namespace ils::precision {

struct YoudenPair {
  std::string code;  // the laboratory
  double x = 0;      // its mean of the first material
  double y = 0;      // of the second
};

struct YoudenStatistics {
  bool evaluated = false;
  std::string note;  // why not (fewer than three laboratories, no scatter)
  double medianX = 0, medianY = 0;
  double meanX = 0, meanY = 0;
  double varX = 0, varY = 0, covXY = 0;  // the covariance matrix S
  double ellipseChi2 = 0;                // chi2(0.95; 2)
  bool circle = false;                   // whether Youden's circle applies
  std::string circleNote;                // why not, when it does not
  double differenceSd = 0;               // s of the circle
  double radius = 0;
  // Per pair, in the order given: outside the circle, outside the ellipse.
  std::vector<bool> outsideCircle, outsideEllipse;
};

YoudenStatistics youdenStatistics(const std::vector<YoudenPair>& pairs);

}  // namespace ils::precision
