#include "precision/level_relationships.h"

#include <cmath>
#include <limits>

namespace ils::precision {

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr int kMaxFits = 200;

// The relative change between two values is below this when the weighted fit has settled.
constexpr double kSettled = 1e-12;

bool settled(double before, double after) {
  return std::fabs(after - before) <= kSettled * std::max(std::fabs(before), std::fabs(after));
}

void check(RelationFit& fit, const std::vector<LevelPoint>& pts, int constants) {
  double ss = 0;
  for (const LevelPoint& p : pts) {
    const double f = predict(fit, p.m);
    fit.fitted.push_back(f);
    const double r = (p.s - f) / f;
    fit.residuals.push_back(r);
    ss += r * r;
  }
  const int q = static_cast<int>(pts.size());
  fit.residualSd = q > constants ? std::sqrt(ss / (q - constants)) : kNaN;
}

RelationFit fitWeighted(const std::vector<LevelPoint>& pts, bool withIntercept) {
  RelationFit fit;
  fit.relation = withIntercept ? LevelRelation::kLinear : LevelRelation::kProportional;
  const size_t need = withIntercept ? 3 : 2;
  if (pts.size() < need) {
    fit.note = "needs " + std::to_string(need) + " levels";
    return fit;
  }
  std::vector<double> w(pts.size());
  for (size_t j = 0; j < pts.size(); ++j) w[j] = 1 / (pts[j].s * pts[j].s);
  double a = 0, b = 0;
  for (int step = 1; step <= kMaxFits; ++step) {
    double t1 = 0, t2 = 0, t3 = 0, t4 = 0, t5 = 0;
    for (size_t j = 0; j < pts.size(); ++j) {
      const double m = pts[j].m, s = pts[j].s;
      t1 += w[j];
      t2 += w[j] * m;
      t3 += w[j] * m * m;
      t4 += w[j] * s;
      t5 += w[j] * m * s;
    }
    double an = 0, bn = 0;
    if (withIntercept) {
      const double det = t1 * t3 - t2 * t2;
      if (!(det > 0)) {
        fit.note = "the levels do not differ enough";
        return fit;
      }
      an = (t3 * t4 - t2 * t5) / det;
      bn = (t1 * t5 - t2 * t4) / det;
    } else {
      bn = t5 / t3;
    }
    fit.iterations = step;
    const bool done = step > 1 && settled(a, an) && settled(b, bn);
    a = an;
    b = bn;
    if (done) break;
    for (size_t j = 0; j < pts.size(); ++j) {
      const double f = a + b * pts[j].m;
      if (!(f > 0)) {
        fit.note = "the fitted line reaches zero within the levels";
        return fit;
      }
      w[j] = 1 / (f * f);
    }
  }
  fit.a = a;
  fit.b = b;
  fit.evaluated = true;
  check(fit, pts, withIntercept ? 2 : 1);
  return fit;
}

RelationFit fitPower(const std::vector<LevelPoint>& pts) {
  RelationFit fit;
  fit.relation = LevelRelation::kPower;
  if (pts.size() < 3) {
    fit.note = "needs 3 levels";
    return fit;
  }
  double sx = 0, sy = 0;
  for (const LevelPoint& p : pts) {
    sx += std::log10(p.m);
    sy += std::log10(p.s);
  }
  const double q = static_cast<double>(pts.size());
  const double mx = sx / q, my = sy / q;
  double sxx = 0, sxy = 0;
  for (const LevelPoint& p : pts) {
    const double dx = std::log10(p.m) - mx;
    sxx += dx * dx;
    sxy += dx * (std::log10(p.s) - my);
  }
  if (!(sxx > 0)) {
    fit.note = "the levels do not differ enough";
    return fit;
  }
  fit.d = sxy / sxx;
  fit.c = my - fit.d * mx;
  fit.evaluated = true;
  check(fit, pts, 2);
  return fit;
}

}  // namespace

std::string relationFormula(LevelRelation relation) {
  switch (relation) {
    case LevelRelation::kProportional:
      return "s = b m";
    case LevelRelation::kLinear:
      return "s = a + b m";
    case LevelRelation::kPower:
      break;
  }
  return "lg s = c + d lg m";
}

double predict(const RelationFit& fit, double m) {
  if (fit.relation == LevelRelation::kPower) return std::pow(10.0, fit.c + fit.d * std::log10(m));
  return fit.a + fit.b * m;
}

LevelRelationships fitLevelRelationships(const std::vector<LevelPoint>& points) {
  std::vector<LevelPoint> pts;
  for (const LevelPoint& p : points) {
    if (std::isfinite(p.m) && std::isfinite(p.s) && p.m > 0 && p.s > 0) pts.push_back(p);
  }
  LevelRelationships out;
  out.fits.push_back(fitWeighted(pts, false));
  out.fits.push_back(fitWeighted(pts, true));
  out.fits.push_back(fitPower(pts));
  double bestSd = 0;
  for (int i = 0; i < static_cast<int>(out.fits.size()); ++i) {
    const RelationFit& f = out.fits[i];
    if (!f.evaluated || !std::isfinite(f.residualSd)) continue;
    // Equal to three significant figures counts as equal: the simpler relation stays.
    const double unit = bestSd > 0 ? std::pow(10.0, std::floor(std::log10(bestSd)) - 2) : 0;
    if (out.best < 0 || (unit > 0 && std::round(f.residualSd / unit) < std::round(bestSd / unit)) ||
        (unit == 0 && f.residualSd < bestSd)) {
      out.best = i;
      bestSd = f.residualSd;
    }
  }
  return out;
}

}  // namespace ils::precision
