#include "ils/study_charts.h"

#include <cmath>

#include "common/kit/power_of_ten.h"
#include "common/kit/prompts.h"
#include "common/platform/cp437.h"
#include "common/kit/study_size.h"
#include "eval/model_math.h"
#include "ils/iso_relationships.h"

namespace ils::cli {

namespace {

std::string studyText(const std::string& raw) { return cp437ToUtf8(trimBlanks(raw)); }

}  // namespace

EvalData evalDataFromStudy(const Study& s, std::vector<std::string>* leftOut) {
  // Materials whose statistics could not be formed (too few laboratories) carry the marker
  // 999999; they are left out, as they would make neither a point nor a fit.
  std::vector<int> kept;
  for (int i = 1; i <= s.matCount; ++i) {
    const double v[] = {s.matMean(i), s.sMin(i), s.sR(i)};
    bool defined = true;
    for (double x : v) defined = defined && std::isfinite(x) && x != kMissingValue;
    if (defined) {
      kept.push_back(i);
    } else if (leftOut != nullptr) {
      leftOut->push_back("material " + materialLetter(i) + ": no statistics (fewer than three laboratories)");
    }
  }
  EvalData d;
  d.evalTitle = s.studyTitle;
  d.allocate(static_cast<int>(kept.size()));
  for (size_t k = 0; k < kept.size(); ++k) {
    const int i = kept[k];
    const double ten = singlePowerOfTen(s.scalePower(i));
    auto entered = [&](double v) { return v == 0 ? 0.0 : v * ten; };
    d.entryNo[k + 1] = static_cast<int16_t>(i);
    d.evalMean[k + 1] = entered(s.matMean(i));
    d.evalMinSD[k + 1] = entered(s.sMin(i));
    d.evalReproSD[k + 1] = entered(s.sR(i));
  }
  d.hasMinSD = true;
  d.dataTransferred = true;
  d.studyLabCount = s.labCount;
  d.studyRepCount = s.repCount;
  d.studyDupMode = static_cast<int16_t>(s.dupMode);
  return d;
}

LevelChartData levelChartData(const EvalData& d, const std::vector<std::string>& leftOut) {
  LevelChartData c;
  c.title = studyText(d.evalTitle);
  c.leftOut = leftOut;
  const bool withMin = d.hasMinSD;
  LevelSeries repro{"s(R)", {}, {}, {}};
  LevelSeries min{"s(min)", {}, {}, {}};
  for (int i = 1; i <= d.evalCount; ++i) {
    const double mean = d.evalMean[static_cast<size_t>(i)];
    const int16_t entry = d.entryNo[static_cast<size_t>(i)];
    const std::string name = entry >= 1 ? "material " + materialLetter(entry) : "entry " + std::to_string(i);
    if (!std::isfinite(mean) || mean == kMissingValue) {
      c.leftOut.push_back(name + ": no mean");
      continue;
    }
    const double r = d.evalReproSD[static_cast<size_t>(i)];
    if (std::isfinite(r) && r != kMissingValue) {
      repro.means.push_back(mean);
      repro.sds.push_back(r);
      repro.names.push_back(name);
    } else {
      c.leftOut.push_back(name + ": no s(R)");
    }
    if (withMin) {
      const double m = d.evalMinSD[static_cast<size_t>(i)];
      if (std::isfinite(m) && m != kMissingValue) {
        min.means.push_back(mean);
        min.sds.push_back(m);
        min.names.push_back(name);
      }
    }
  }
  c.series.push_back(std::move(repro));
  if (withMin) c.series.push_back(std::move(min));

  auto add = [&](const std::string& label, PrecisionModel model, double a, double b,
                 int series) {
    if (model != PrecisionModel::Relative && !isDefined(a)) return;
    if (model != PrecisionModel::Constant && !isDefined(b)) return;
    c.models.push_back({label, model, a, b, series});
  };
  const int minSeries = 1;
  if (d.constDone) {
    add("s(R), constant", PrecisionModel::Constant, d.constReproSD, 0, 0);
    if (withMin) add("s(min), constant", PrecisionModel::Constant, d.constMinSD, 0, minSeries);
  }
  if (d.relDone) {
    add("s(R), relative", PrecisionModel::Relative, 0, d.relReproFrac, 0);
    if (withMin) add("s(min), relative", PrecisionModel::Relative, 0, d.relMinFrac, minSeries);
  }
  if (d.genDone) {
    if (d.genReproSD.cFailure == 0) {
      add("s(R), general", PrecisionModel::General, d.genReproSD.aC, d.genReproSD.bC, 0);
    }
    if (withMin && d.genMinSD.cFailure == 0) {
      add("s(min), general", PrecisionModel::General, d.genMinSD.aC, d.genMinSD.bC, minSeries);
    }
  }
  addIsoRelationshipLines(c);
  return c;
}

}  // namespace ils::cli
