#include "study/material_stats.h"

#include <cmath>
#include <cstdlib>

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

}  // namespace

bool computeMaterialStats(Study& s, int m) {
  const int L = s.labCount > 0 ? s.labCount : 0;
  const int n = s.repCount;
  if (m < 1 || m > s.matCount || n < 2) return false;  // set-up guarantees n >= 2
  const bool dups = s.dupMode != DupMode::None && s.matDups(m) != 0;
  const size_t row = static_cast<size_t>(m - 1) * L;      // first (m, l) element
  const size_t cellRow = row * static_cast<size_t>(n);    // first (m, l, k) element

  const float* res = s.result.raw().data() + cellRow;
  const float* scaled = s.scaledResult.raw().data() + cellRow;
  double* mean = s.cellMean.raw().data() + row;
  double* sd = s.cellSD.raw().data() + row;
  double* dev = s.cellDev.raw().data() + row;
  int16_t* hPct = s.hPct.raw().data() + row;
  int16_t* kPct = s.kPct.raw().data() + row;
  int16_t* hFlag = s.hFlag.raw().data() + row;
  int16_t* kFlag = s.kFlag.raw().data() + row;
  const double missing = kMissingValue;

  // 1. Cells: a cell is present when its first result is not the missing value.
  int p = 0;
  for (int l = 0; l < L; ++l) {
    const float* x = scaled + static_cast<size_t>(l) * n;
    if (res[static_cast<size_t>(l) * n] == kMissingValue) {
      mean[l] = missing;
      sd[l] = missing;
      continue;
    }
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

  // 2.-5. Material mean, deviations, between-cell and pooled within-cell variances.
  double sumMeans = 0, sumDev2 = 0, sumSd2 = 0;
  for (int l = 0; l < L; ++l)
    if (mean[l] != missing) sumMeans += mean[l];
  const double matMean = p > 0 ? sumMeans / p : kMissingValue;
  for (int l = 0; l < L; ++l) {
    if (mean[l] != missing) {
      dev[l] = mean[l] - matMean;
      sumDev2 += dev[l] * dev[l];
    } else {
      dev[l] = missing;
    }
    if (sd[l] != missing) sumSd2 += sd[l] * sd[l];
  }
  const bool between = p > 1;  // a spread of the cell averages needs two laboratories
  const double sx2 = between ? sumDev2 / (p - 1) : 0;
  const double sp2 = p > 0 ? sumSd2 / p : 0;
  const double sp = std::sqrt(sp2);
  s.matMean(m) = matMean;
  s.sCellMeans(m) = between ? std::sqrt(sx2) : kMissingValue;

  // 6. and 7. s(min), s(mat) or the day-to-day s(r), s(R).
  const double fac = static_cast<double>(n - 1) / n;
  double sMin = kMissingValue, sR = kMissingValue;
  if (!dups) {
    if (p > 0) sMin = sp;
    if (between) {
      const double t = std::sqrt(sx2 + fac * sp2);
      sR = sMin < t ? t : sMin;
    }
  } else {
    const double scale = powerOfTen(-s.scalePower(m));
    const float* d = s.dupResult.raw().data() + cellRow * 2;
    double dsum = 0;
    for (size_t i = 0, end = static_cast<size_t>(L) * n; i < end; ++i, d += 2) {
      if (d[0] == kMissingValue) continue;
      const float diff = d[0] - d[1];
      const double v = diff * scale;
      dsum += v * v;
    }
    double matDay = kMissingValue;
    if (p > 0) {
      const double vd = dsum / (2 * p * n);
      sMin = std::sqrt(vd);
      if (s.dupMode == DupMode::DayToDay) {
        const double y = sp2 + vd / 2;
        matDay = y < vd ? std::sqrt(vd) : std::sqrt(y);
        if (between) {
          const double t = std::sqrt(sx2 + fac * sp2 + vd / 2);
          sR = matDay < t ? t : matDay;
        }
      } else {
        const double y = sp2 - vd / 2;
        matDay = y < 0 ? 0 : std::sqrt(y);
        if (between) {
          const double rad = sx2 - sp2 / n + vd / 2;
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
  }
  s.sMin(m) = sMin;
  s.sR(m) = sR;

  // 8. F(mat), in a Plan B study for every material.
  if (s.dupMode == DupMode::PlanB) {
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

  // 9. 100h and 100k: k relates a cell's standard deviation to the pooled one, sp, also for
  // a material with duplicates.
  const double a = s.sCellMeans(m);
  const double b = p > 0 ? sp : kMissingValue;
  for (int l = 0; l < L; ++l) {
    if (mean[l] != missing) {
      hPct[l] = percentOf(dev[l], a);
      kPct[l] = percentOf(sd[l], b);
    } else {
      hPct[l] = kUndefinedPct;
      kPct[l] = kUndefinedPct;
    }
  }

  // 10. Flags against the critical values of row min(p, 30).
  const bool tooFew = p < 3;
  const int c = p > 30 ? 30 : p;
  const bool kColumn = n >= 2 && n <= 10;
  for (int l = 0; l < L; ++l) {
    if (tooFew || mean[l] == missing) {
      hFlag[l] = -1;
      kFlag[l] = -1;
      continue;
    }
    hFlag[l] = flagFor(hPct[l], s.hCrit[c]);
    kFlag[l] = kColumn ? flagFor(kPct[l], s.kCrit[c][n]) : int16_t{-1};
  }

  // 11.
  s.statsAvailable = true;
  s.statsChanged = true;
  return tooFew;
}

}  // namespace ils
