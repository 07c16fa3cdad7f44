// EVAL data for the tests: a small sample with its file bytes, and data for the model tests
// built from plain lists (index 1 is the first entry).
#pragma once

#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "eval/eval_data.h"

namespace ils::testing {

// Two materials with minimum SDs, titled ABC, with the entry numbers given, and the bytes of
// their EVAL data file.
inline EvalData sampleEvalData(std::vector<int16_t> entryNo = {0, 1, 2}) {
  EvalData d;
  d.evalTitle = "ABC";
  d.hasMinSD = true;
  d.allocate(2);
  d.entryNo = std::move(entryNo);
  d.evalMean = {0, 12.25, 40};
  d.evalReproSD = {0, 1.5, 3.75};
  d.evalMinSD = {0, 2.5, 1.25};
  d.dataEntered = true;
  return d;
}
inline const std::string kSampleEvalBytes =
    "\"ABC\",-1,2\r\n1,12.25,1.5\r\n2.5\r\n2,40,3.75\r\n1.25\r\n\x1a";

inline EvalData makeEvalData(const std::vector<double>& means, const std::vector<double>& sds,
                             const std::vector<double>& minSDs = {},
                             const std::string& title = "TEST DATA") {
  EvalData d;
  d.evalTitle = title;
  d.allocate(static_cast<int>(means.size()));
  d.hasMinSD = !minSDs.empty();
  for (size_t i = 0; i < means.size(); ++i) {
    d.evalMean[i + 1] = means[i];
    d.evalReproSD[i + 1] = sds[i];
    if (!minSDs.empty()) d.evalMinSD[i + 1] = minSDs[i];
    d.entryNo[i + 1] = static_cast<int16_t>(i + 1);
  }
  d.dataEntered = true;
  d.dataSorted = true;
  return d;
}

// Weighted least squares of y = A + B x written from its centred form, independently of the
// sums the program uses: B = sum w (x - xw)(y - yw) / sum w (x - xw)^2, A = yw - B xw.
struct Line {
  double a, b;
};
inline Line weightedLine(const std::vector<double>& x, const std::vector<double>& y,
                         const std::vector<double>& w) {
  double sw = 0, swx = 0, swy = 0;
  for (size_t i = 0; i < x.size(); ++i) {
    sw += w[i];
    swx += w[i] * x[i];
    swy += w[i] * y[i];
  }
  const double xw = swx / sw, yw = swy / sw;
  double num = 0, den = 0;
  for (size_t i = 0; i < x.size(); ++i) {
    num += w[i] * (x[i] - xw) * (y[i] - yw);
    den += w[i] * (x[i] - xw) * (x[i] - xw);
  }
  const double b = num / den;
  return {yw - b * xw, b};
}

// A value as "####.########" shows it, written with the C library's own conversion.
inline std::string f13(double v) {
  char b[400];
  std::snprintf(b, sizeof b, "%13.8f", v);
  return b;
}

}  // namespace ils::testing
