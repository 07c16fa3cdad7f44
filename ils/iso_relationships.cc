#include "ils/iso_relationships.h"

#include <cmath>
#include <cstdio>

#include "ils/json_text.h"

namespace ils::cli {

namespace {

const char* const kNames[] = {"I", "II", "III"};

std::string figure(double v) {
  if (!std::isfinite(v)) return "-";
  char buf[40];
  std::snprintf(buf, sizeof buf, "%.4g", v);
  return buf;
}

std::string percent(double v) {
  if (!std::isfinite(v)) return "-";
  char buf[40];
  std::snprintf(buf, sizeof buf, "%.1f %%", 100 * v);
  return buf;
}

std::string padRight(std::string s, size_t w) {
  if (s.size() < w) s.resize(w, ' ');
  return s;
}

std::string constantsText(const precision::RelationFit& f) {
  switch (f.relation) {
    case precision::LevelRelation::kProportional:
      return "b = " + figure(f.b);
    case precision::LevelRelation::kLinear:
      return "a = " + figure(f.a) + ", b = " + figure(f.b);
    case precision::LevelRelation::kPower:
      break;
  }
  return "c = " + figure(f.c) + ", d = " + figure(f.d);
}

}  // namespace

std::vector<precision::LevelPoint> evalLevelPoints(const EvalData& d, bool reproducibility) {
  std::vector<precision::LevelPoint> out;
  if (!reproducibility && !d.hasMinSD) return out;
  const auto& sds = reproducibility ? d.evalReproSD : d.evalMinSD;
  for (int i = 1; i <= d.evalCount; ++i) {
    const size_t k = static_cast<size_t>(i);
    if (k < d.evalMean.size() && k < sds.size()) out.push_back({d.evalMean[k], sds[k]});
  }
  return out;
}

std::string isoRelationshipsText(const std::string& label,
                                 const std::vector<precision::LevelPoint>& points) {
  const precision::LevelRelationships r = precision::fitLevelRelationships(points);
  std::string out = "ISO 5725-2 relationships of " + label +
                    " with the level m (weighted regression):\n";
  for (size_t i = 0; i < r.fits.size(); ++i) {
    const precision::RelationFit& f = r.fits[i];
    std::string line = "  " + padRight(kNames[i], 5) +
                       padRight(precision::relationFormula(f.relation), 19);
    if (!f.evaluated) {
      out += line + "not fitted: " + f.note + "\n";
      continue;
    }
    line = padRight(line + constantsText(f), 56) + "scatter " + percent(f.residualSd);
    if (static_cast<int>(i) == r.best) line += "  best";
    out += line + "\n";
    std::string res = "       residuals:";
    for (double v : f.residuals) {
      const std::string t = " " + percent(v);
      if (res.size() + t.size() > 79) {
        out += res + "\n";
        res = "                 ";
      }
      res += t;
    }
    out += res + "\n";
  }
  if (r.best < 0) {
    out += "  No relationship has a residual check (too few levels).\n";
  } else {
    out += "  Best fit: " + std::string(kNames[r.best]) + ", " +
           precision::relationFormula(r.fits[static_cast<size_t>(r.best)].relation) +
           " (the smallest scatter of the levels about it).\n";
  }
  return out;
}

std::string isoRelationshipsJson(const std::vector<precision::LevelPoint>& points) {
  const precision::LevelRelationships r = precision::fitLevelRelationships(points);
  std::string j = "{";
  for (size_t i = 0; i < r.fits.size(); ++i) {
    const precision::RelationFit& f = r.fits[i];
    if (i > 0) j += ',';
    j += "\"" + std::string(kNames[i]) + "\":{\"formula\":";
    appendJsonText(j, precision::relationFormula(f.relation));
    j += ",\"evaluated\":";
    j += f.evaluated ? "true" : "false";
    j += ",\"note\":";
    appendJsonText(j, f.note);
    auto num = [&](const char* k, double v, bool given) {
      j += ",\"";
      j += k;
      j += "\":";
      appendJsonNumber(j, given ? std::optional<double>(v) : std::nullopt);
    };
    const bool ev = f.evaluated;
    if (f.relation == precision::LevelRelation::kPower) {
      num("c", f.c, ev);
      num("d", f.d, ev);
    } else {
      if (f.relation == precision::LevelRelation::kLinear) num("a", f.a, ev);
      num("b", f.b, ev);
    }
    j += ",\"fitted\":[";
    for (size_t k = 0; k < f.fitted.size(); ++k) {
      if (k > 0) j += ',';
      appendJsonNumber(j, f.fitted[k]);
    }
    j += "],\"residuals\":[";
    for (size_t k = 0; k < f.residuals.size(); ++k) {
      if (k > 0) j += ',';
      appendJsonNumber(j, f.residuals[k]);
    }
    j += "]";
    num("residual_sd", f.residualSd, ev);
    j += "}";
  }
  j += ",\"best\":";
  if (r.best < 0) {
    j += "null";
  } else {
    appendJsonText(j, kNames[r.best]);
  }
  j += "}";
  return j;
}

void addIsoRelationshipLines(LevelChartData& chart) {
  for (size_t s = 0; s < chart.series.size(); ++s) {
    const LevelSeries& series = chart.series[s];
    std::vector<precision::LevelPoint> pts;
    for (size_t i = 0; i < series.means.size() && i < series.sds.size(); ++i) {
      pts.push_back({series.means[i], series.sds[i]});
    }
    const precision::LevelRelationships r = precision::fitLevelRelationships(pts);
    if (r.best < 0) continue;
    const precision::RelationFit& f = r.fits[static_cast<size_t>(r.best)];
    LevelModelLine line;
    line.label = series.label + ", ISO 5725-2 " + kNames[r.best];
    line.series = static_cast<int>(s);
    switch (f.relation) {
      case precision::LevelRelation::kProportional:
        line.model = PrecisionModel::Relative;
        line.b = f.b;
        break;
      case precision::LevelRelation::kLinear:
        line.model = PrecisionModel::Linear;
        line.a = f.a;
        line.b = f.b;
        break;
      case precision::LevelRelation::kPower:
        line.model = PrecisionModel::Power;
        line.a = f.c;
        line.b = f.d;
        break;
    }
    chart.models.push_back(line);
  }
}

}  // namespace ils::cli
