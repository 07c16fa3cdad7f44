#include "study/material_stats.h"

#include <cmath>
#include <cstdlib>
#include <span>

namespace ils {

namespace {

// The 32-bit constant 0.87 of the 87 % test, widened.
constexpr double kNearCritical = static_cast<double>(0.87f);

int16_t toInt16(long v) {
  if (v > 32767) return 32767;
  if (v < -32768) return -32768;
  return static_cast<int16_t>(v);
}

// num x 100 / den rounded to the nearest whole number, halves to even; 9999 when den is 0 or
// undefined. The result is kept within 16 bits (|100h| and |100k| stay far below that).
int16_t percentOf(double num, double den) {
  if (den == 0 || isMissingValue(den)) return kUndefinedPct;
  const double q = num * 100 / den;
  if (!std::isfinite(q)) return kUndefinedPct;
  const double r = std::rint(q);  // the default rounding mode: nearest, ties to even
  if (r > 32767) return 32767;
  if (r < -32767) return -32767;
  return static_cast<int16_t>(r);
}

// The flag of |pct| against a critical value x 100.
int16_t flagFor(int16_t pct, int16_t crit) {
  const int a = std::abs(static_cast<int>(pct));
  if (a >= crit) return 2;
  if (static_cast<double>(a) >= kNearCritical * crit) return 1;
  return 0;
}

// Step 1, the cells: a cell is present when its first result is not the missing value. Writes
// cellMean and cellSD of every laboratory and labsUsed; returns p, the laboratories with data.
int cellStatistics(Study& s, int m, int L, int n) {
  const std::span<const float> res = s.result.slice(m);
  const std::span<const float> scaled = s.scaledResult.slice(m);
  const std::span<double> mean = s.cellMean.slice(m);
  const std::span<double> sd = s.cellSD.slice(m);
  const size_t reps = static_cast<size_t>(n);
  int p = 0;
  for (int l = 0; l < L; ++l) {
    const size_t first = static_cast<size_t>(l) * reps;
    if (res[first] == kMissingValue) {
      mean[l] = kMissingValue;
      sd[l] = kMissingValue;
      continue;
    }
    const std::span<const float> x = scaled.subspan(first, reps);
    double sum = 0;
    for (int k = 0; k < n; ++k) sum += x[k];
    const double avg = sum / n;
    double sq = 0;
    for (int k = 0; k < n; ++k) {
      const double d = x[k] - avg;
      sq += d * d;
    }
    mean[l] = avg;
    sd[l] = std::sqrt(sq / (n - 1));
    ++p;
  }
  s.labsUsed(m) = toInt16(p);
  return p;
}

// What the spreads of the cells give the later steps.
struct Spreads {
  int p = 0;          // laboratories with data
  bool between = false;  // two or more of them: the cell averages have a spread
  double sx2 = 0;     // between-cell variance Sx²
  double sp2 = 0;     // pooled within-cell variance Sp²
  double sp = 0;      // its root
};

// Steps 2 to 5: the material mean, the deviations of the cell averages, the between-cell and
// the pooled within-cell variance. Writes matMean, cellDev and sCellMeans.
Spreads spreads(Study& s, int m, int L, int p) {
  const std::span<const double> mean = s.cellMean.slice(m);
  const std::span<const double> sd = s.cellSD.slice(m);
  const std::span<double> dev = s.cellDev.slice(m);
  double sumMeans = 0, sumDev2 = 0, sumSd2 = 0;
  for (int l = 0; l < L; ++l)
    if (mean[l] != kMissingValue) sumMeans += mean[l];
  const double matMean = p > 0 ? sumMeans / p : kMissingValue;
  for (int l = 0; l < L; ++l) {
    if (mean[l] != kMissingValue) {
      dev[l] = mean[l] - matMean;
      sumDev2 += dev[l] * dev[l];
    } else {
      dev[l] = kMissingValue;
    }
    if (sd[l] != kMissingValue) sumSd2 += sd[l] * sd[l];
  }
  Spreads v;
  v.p = p;
  v.between = p > 1;  // a spread of the cell averages needs two laboratories
  v.sx2 = v.between ? sumDev2 / (p - 1) : 0;
  v.sp2 = p > 0 ? sumSd2 / p : 0;
  v.sp = std::sqrt(v.sp2);
  s.matMean(m) = matMean;
  s.sCellMeans(m) = v.between ? std::sqrt(v.sx2) : kMissingValue;
  return v;
}

// Steps 6 and 7 for a material without duplicates: s(min) is the pooled sp, s(R) never below it.
void precisionWithoutDuplicates(Study& s, int m, int n, const Spreads& v) {
  const double fac = static_cast<double>(n - 1) / n;
  double sMin = kMissingValue, sR = kMissingValue;
  if (v.p > 0) sMin = v.sp;
  if (v.between) {
    const double t = std::sqrt(v.sx2 + fac * v.sp2);
    sR = sMin < t ? t : sMin;
  }
  s.sMin(m) = sMin;
  s.sR(m) = sR;
}

// Steps 6 and 7 for a material with duplicates: s(min) from the differences of the duplicates
// (unscaled, so scaled here by 10^-E); s(mat) in a Plan B study or the day-to-day s(r); s(R).
void precisionWithDuplicates(Study& s, int m, int L, int n, const Spreads& v) {
  const double fac = static_cast<double>(n - 1) / n;
  const double scale = powerOfTen(-s.scalePower(m));
  const std::span<const float> dup = s.dupResult.slice(m);  // (l, k, d), d = 1, 2 adjacent
  double dsum = 0;
  for (size_t i = 0, pairs = static_cast<size_t>(L) * n; i < pairs; ++i) {
    const float d1 = dup[2 * i];
    if (d1 == kMissingValue) continue;
    const float diff = d1 - dup[2 * i + 1];
    const double x = diff * scale;
    dsum += x * x;
  }
  double sMin = kMissingValue, sR = kMissingValue, matDay = kMissingValue;
  if (v.p > 0) {
    const double vd = dsum / (2 * v.p * n);
    sMin = std::sqrt(vd);
    if (s.dupMode == DupMode::DayToDay) {
      const double y = v.sp2 + vd / 2;
      matDay = y < vd ? std::sqrt(vd) : std::sqrt(y);
      if (v.between) {
        const double t = std::sqrt(v.sx2 + fac * v.sp2 + vd / 2);
        sR = matDay < t ? t : matDay;
      }
    } else {
      const double y = v.sp2 - vd / 2;
      matDay = y < 0 ? 0 : std::sqrt(y);
      if (v.between) {
        const double rad = v.sx2 - v.sp2 / n + vd / 2;
        if (rad < 0) {
          sR = sMin;  // T below s(min): s(R) takes its floor
        } else {
          const double t = std::sqrt(rad);
          sR = sMin < t ? t : sMin;
        }
      }
    }
  }
  s.sMatDay(m) = matDay;
  s.sMin(m) = sMin;
  s.sR(m) = sR;
}

// Step 8, in a Plan B study for every material: F(mat) and its degrees of freedom.
void planBRatio(Study& s, int m, int n, int p) {
  const double sMin = s.sMin(m);
  s.fMatUndefined(m) = 0;
  if (sMin == 0 || isMissingValue(sMin)) {
    s.fMatUndefined(m) = -1;
  } else {
    const double day = s.sMatDay(m);
    s.fMat(m) = (2 * day * day + sMin * sMin) / (sMin * sMin);
  }
  s.fDf1(m) = toInt16(static_cast<long>(p) * (n - 1));
  s.fDf2(m) = toInt16(static_cast<long>(n) * p);
}

// Steps 9 and 10: 100h and 100k, and their flags against the critical values of row
// min(p, 30). k relates a cell's standard deviation to the pooled one, sp, also for a material
// with duplicates. Returns true when fewer than three laboratories have data (every flag -1).
bool consistencyFlags(Study& s, int m, int L, int n, const Spreads& v) {
  const std::span<const double> mean = s.cellMean.slice(m);
  const std::span<const double> sd = s.cellSD.slice(m);
  const std::span<const double> dev = s.cellDev.slice(m);
  const std::span<int16_t> hPct = s.hPct.slice(m);
  const std::span<int16_t> kPct = s.kPct.slice(m);
  const std::span<int16_t> hFlag = s.hFlag.slice(m);
  const std::span<int16_t> kFlag = s.kFlag.slice(m);
  const double a = s.sCellMeans(m);
  const double b = v.p > 0 ? v.sp : kMissingValue;
  for (int l = 0; l < L; ++l) {
    if (mean[l] != kMissingValue) {
      hPct[l] = percentOf(dev[l], a);
      kPct[l] = percentOf(sd[l], b);
    } else {
      hPct[l] = kUndefinedPct;
      kPct[l] = kUndefinedPct;
    }
  }

  const bool tooFew = v.p < 3;
  const int c = v.p > 30 ? 30 : v.p;
  const bool kColumn = n >= 2 && n <= 10;
  for (int l = 0; l < L; ++l) {
    if (tooFew || mean[l] == kMissingValue) {
      hFlag[l] = -1;
      kFlag[l] = -1;
      continue;
    }
    hFlag[l] = flagFor(hPct[l], s.hCrit[c]);
    kFlag[l] = kColumn ? flagFor(kPct[l], s.kCrit[c][n]) : int16_t{-1};
  }
  return tooFew;
}

}  // namespace

bool computeMaterialStats(Study& s, int m) {
  const int L = s.labCount > 0 ? s.labCount : 0;
  const int n = s.repCount;
  if (m < 1 || m > s.matCount || n < 2) return false;  // set-up guarantees n >= 2
  const int p = cellStatistics(s, m, L, n);
  const Spreads v = spreads(s, m, L, p);
  if (s.dupMode != DupMode::None && s.matDups(m) != 0)
    precisionWithDuplicates(s, m, L, n, v);
  else
    precisionWithoutDuplicates(s, m, n, v);
  if (s.dupMode == DupMode::PlanB) planBRatio(s, m, n, p);
  const bool tooFew = consistencyFlags(s, m, L, n, v);
  s.statsAvailable = true;
  s.statsChanged = true;
  return tooFew;
}

}  // namespace ils
