#include "eval/relative_fit.h"

#include "eval/model_math.h"

namespace ils {

namespace {

// Fills ratio[1..n] = sd[i] / mean[i] and returns the root mean square of the ratios.
double rmsRatio(const EvalData& d, const std::vector<double>& sd, std::vector<double>& ratio) {
  const int n = d.evalCount;
  ratio.assign(static_cast<size_t>(n > 0 ? n : 0) + 1, 0.0);
  double q = 0;
  for (int i = 1; i <= n; ++i) {
    const size_t at = static_cast<size_t>(i);
    const double r = d.evalMean[at] != 0 ? sd[at] / d.evalMean[at] : kUndefined;
    ratio[at] = r;
    q += r * r;
  }
  return n > 0 ? signedSqrt(q / n) : kUndefined;
}

}  // namespace

void computeRelativeModel(EvalData& d) {
  d.relReproFrac = rmsRatio(d, d.evalReproSD, d.relReproRatio);
  if (d.hasMinSD) d.relMinFrac = rmsRatio(d, d.evalMinSD, d.relMinRatio);
}

}  // namespace ils
