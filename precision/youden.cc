#include "precision/youden.h"

#include <algorithm>
#include <boost/math/distributions/chi_squared.hpp>
#include <boost/math/distributions/students_t.hpp>
#include <cmath>

namespace ils::precision {

namespace {

double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  const size_t n = v.size();
  return n % 2 == 1 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

}  // namespace

YoudenStatistics youdenStatistics(const std::vector<YoudenPair>& pairs) {
  YoudenStatistics out;
  const size_t p = pairs.size();
  if (p < 3) {
    out.note = "needs three laboratories with results of both materials";
    return out;
  }
  std::vector<double> xs, ys;
  double sx = 0, sy = 0, sd = 0;
  for (const YoudenPair& pr : pairs) {
    xs.push_back(pr.x);
    ys.push_back(pr.y);
    sx += pr.x;
    sy += pr.y;
    sd += pr.y - pr.x;
  }
  const double n = static_cast<double>(p);
  out.medianX = median(xs);
  out.medianY = median(ys);
  out.meanX = sx / n;
  out.meanY = sy / n;
  const double dBar = sd / n;
  double ssd = 0;
  for (const YoudenPair& pr : pairs) {
    const double dx = pr.x - out.meanX, dy = pr.y - out.meanY;
    out.varX += dx * dx / (n - 1);
    out.varY += dy * dy / (n - 1);
    out.covXY += dx * dy / (n - 1);
    const double dd = pr.y - pr.x - dBar;
    ssd += dd * dd;
  }
  out.differenceSd = std::sqrt(ssd / (2 * (n - 1)));
  const double t = boost::math::quantile(boost::math::students_t(n - 1), 0.975);
  out.radius = t * out.differenceSd;
  out.ellipseChi2 = boost::math::quantile(boost::math::chi_squared(2), 0.95);
  const double det = out.varX * out.varY - out.covXY * out.covXY;
  if (!(det > 0)) {
    out.note = "the laboratories' means lie on a line";
    return out;
  }
  const double ratio = std::sqrt(out.varX / out.varY);
  out.circle = ratio <= 3 && ratio >= 1.0 / 3;
  if (!out.circle) {
    out.circleNote = "the laboratories' scatter differs more than threefold between the two "
                     "materials, so Youden's circle does not apply";
  }
  for (const YoudenPair& pr : pairs) {
    const double cx = pr.x - out.medianX, cy = pr.y - out.medianY;
    out.outsideCircle.push_back(out.circle && std::hypot(cx, cy) > out.radius);
    const double dx = pr.x - out.meanX, dy = pr.y - out.meanY;
    const double d2 = (out.varY * dx * dx - 2 * out.covXY * dx * dy + out.varX * dy * dy) / det;
    out.outsideEllipse.push_back(d2 > out.ellipseChi2);
  }
  out.evaluated = true;
  return out;
}

}  // namespace ils::precision
