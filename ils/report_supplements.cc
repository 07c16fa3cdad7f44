#include "ils/report_supplements.h"

#include <cstdio>
#include <memory>

#include "ils/supplement_output.h"
#include "ils/youden_plot.h"
#include "precision/level_relationships.h"
#include "precision/supplement.h"
#include "render/youden_chart.h"

namespace ils::cli {

const char* const kRobustSection = "Robust figures (ISO 5725-5)";
const char* const kHorRatSection = "HorRat";
const char* const kRelationsSection = "Precision and level (ISO 5725-2)";
const char* const kYoudenSection = "Youden plots";

namespace {

using precision::Evaluation;
using precision::MaterialEvaluation;

const char* const kDash = "\u2013";

std::string code(const Evaluation& e, const MaterialEvaluation& m) {
  return e.table->materials[m.material];
}

std::string number(double v, const char* format = "%.6g") {
  if (precision::isMissing(v) || !std::isfinite(v)) return kDash;
  char buf[40];
  std::snprintf(buf, sizeof buf, format, v);
  return buf;
}

std::string percent(double v) {
  if (precision::isMissing(v) || !std::isfinite(v)) return kDash;
  char buf[40];
  std::snprintf(buf, sizeof buf, "%+.1f", v);
  return buf;
}

std::vector<precision::LevelPoint> levelPoints(const Evaluation& e, bool repro) {
  std::vector<precision::LevelPoint> out;
  for (const MaterialEvaluation& m : e.materials) {
    const double s = repro ? m.sR : m.sr;
    if (!precision::isMissing(m.mean) && !precision::isMissing(s)) out.push_back({m.mean, s});
  }
  return out;
}

}  // namespace

void addIntervals(TypesetDocument& doc, const Evaluation& e) {
  doc.space(8);
  doc.paragraph("95 % confidence intervals", 9, true);
  TableBlock t;
  t.size = 8;
  t.columns = {{"Material", ColumnAlign::Left},  {"s_r", ColumnAlign::Decimal},
               {"from", ColumnAlign::Decimal},   {"to", ColumnAlign::Decimal},
               {"s_R", ColumnAlign::Decimal},    {"from", ColumnAlign::Decimal},
               {"to", ColumnAlign::Decimal}};
  for (const MaterialEvaluation& m : e.materials) {
    const precision::Interval r = precision::srIntervalOf(m), R = precision::sRIntervalOf(m);
    t.rows.push_back({code(e, m), number(m.sr), r.evaluated ? number(r.lower) : kDash,
                      r.evaluated ? number(r.upper) : kDash, number(m.sR),
                      R.evaluated ? number(R.lower) : kDash, R.evaluated ? number(R.upper) : kDash});
  }
  doc.table(t);
  doc.paragraph(std::string(kIntervalMethods) + ".", 7.5);
}

void addRobustAndHorRat(TypesetDocument& doc, const Evaluation& e, const Supplements& s) {
  if (s.robust) {
    doc.section(kRobustSection);
    doc.paragraph("Algorithm A on the cell means gives the robust mean and s of the means, "
                  "Algorithm S on the cell standard deviations the robust s_r; s_L^2 = s*^2 - "
                  "s_r^2 mean(1/n), s_R^2 = s_L^2 + s_r^2. The algorithms pull outliers in, so "
                  "none needs excluding; the panel's exclusions still apply. The difference is "
                  "(robust - classical) / classical in %.",
                  8.5);
    TableBlock t;
    t.size = 8;
    t.columns = {{"Material", ColumnAlign::Left}, {"figure", ColumnAlign::Left},
                 {"classical", ColumnAlign::Decimal}, {"robust", ColumnAlign::Decimal},
                 {"difference %", ColumnAlign::Decimal}};
    for (const MaterialEvaluation& m : e.materials) {
      const precision::RobustPrecision r = precision::robustOf(m);
      if (!r.evaluated) {
        t.rows.push_back({code(e, m), "not given: " + r.note, "", "", ""});
        t.rulesAfter.push_back(t.rows.size() - 1);
        continue;
      }
      const struct {
        const char* name;
        double classical, robust;
      } rows[] = {{"mean", m.mean, r.mean}, {"s_r", m.sr, r.sr}, {"s_L", m.sL, r.sL},
                  {"s_R", m.sR, r.sR}};
      bool first = true;
      for (const auto& row : rows) {
        t.rows.push_back({first ? code(e, m) : "", row.name, number(row.classical),
                          number(row.robust),
                          percent(precision::percentDifference(row.robust, row.classical))});
        first = false;
      }
      t.rulesAfter.push_back(t.rows.size() - 1);
    }
    doc.table(t);
  }
  doc.section(kHorRatSection);
  if (!s.massFactor) {
    doc.paragraph(std::string(kNoUnitNote) + ".", 9);
    return;
  }
  doc.paragraph("Results in " + s.unit + ". PRSD_R: the Horwitz function 2 C^-0.1505 % of the "
                "mass fraction C, with Thompson's limits (22 % below 1.2e-7, C^-0.5 % above "
                "0.138). HorRat = RSD_R / PRSD_R; outside 0.5 to 2 it is flagged.",
                8.5);
  TableBlock t;
  t.size = 8;
  t.columns = {{"Material", ColumnAlign::Left}, {"mass fraction", ColumnAlign::Right},
               {"RSD_R %", ColumnAlign::Decimal}, {"PRSD_R %", ColumnAlign::Decimal},
               {"HorRat", ColumnAlign::Decimal}, {"", ColumnAlign::Left}};
  for (const MaterialEvaluation& m : e.materials) {
    const precision::HorRat h = precision::horratOf(m, *s.massFactor);
    if (!h.evaluated) {
      t.rows.push_back({code(e, m), kDash, number(m.rsdR, "%.2f"), kDash, kDash, h.note});
      continue;
    }
    t.rows.push_back({code(e, m), number(h.massFraction, "%.3g"), number(m.rsdR, "%.2f"),
                      number(h.prsdR, "%.2f"), number(h.value, "%.2f"),
                      h.flagged ? "outside 0.5 to 2" : ""});
  }
  doc.table(t);
}

void addRelationships(TypesetDocument& doc, const Evaluation& e) {
  doc.section(kRelationsSection);
  doc.paragraph("s = b m and s = a + b m fitted by weighted regression (weights 1 / s-hat^2, "
                "iterated until the constants settle), lg s = c + d lg m by ordinary regression "
                "of lg s on lg m. The scatter is the root mean square of the relative residuals "
                "(s - fitted) / fitted over the levels less the constants; the best fit has the "
                "smallest (the simpler where two agree to three figures).",
                8.5);
  for (bool repro : {true, false}) {
    const precision::LevelRelationships r =
        precision::fitLevelRelationships(levelPoints(e, repro));
    doc.space(6);
    doc.paragraph(repro ? "s_R" : "s_r", 9, true);
    TableBlock t;
    t.size = 8;
    t.columns = {{"Relationship", ColumnAlign::Left}, {"constants", ColumnAlign::Left},
                 {"scatter %", ColumnAlign::Decimal}, {"", ColumnAlign::Left}};
    const char* const names[] = {"I", "II", "III"};
    for (size_t i = 0; i < r.fits.size(); ++i) {
      const precision::RelationFit& f = r.fits[i];
      std::string constants;
      if (!f.evaluated) {
        constants = "not fitted: " + f.note;
      } else if (f.relation == precision::LevelRelation::kPower) {
        constants = "c = " + number(f.c, "%.4g") + ", d = " + number(f.d, "%.4g");
      } else if (f.relation == precision::LevelRelation::kLinear) {
        constants = "a = " + number(f.a, "%.4g") + ", b = " + number(f.b, "%.4g");
      } else {
        constants = "b = " + number(f.b, "%.4g");
      }
      t.rows.push_back({std::string(names[i]) + ": " + precision::relationFormula(f.relation),
                        constants,
                        f.evaluated ? number(100 * f.residualSd, "%.1f") : kDash,
                        static_cast<int>(i) == r.best ? "best fit" : ""});
    }
    doc.table(t);
  }
}

bool hasYoudenPlots(const Evaluation& e) {
  for (size_t m = 0; m + 1 < e.materials.size(); ++m) {
    if (precision::youdenStatistics(youdenPairs(e, m, m + 1)).evaluated) return true;
  }
  return false;
}

void addYoudenPlots(TypesetDocument& doc, const Evaluation& e) {
  if (!hasYoudenPlots(e)) return;
  doc.sectionOfPages(kYoudenSection);
  for (size_t m = 0; m + 1 < e.materials.size(); ++m) {
    precision::YoudenStatistics stats;
    auto data = std::make_shared<YoudenChartData>(youdenChartData(e, m, m + 1, &stats));
    if (!stats.evaluated) continue;
    ChartOptions options;
    options.page = doc.bodyOf(true).page;
    options.frame = doc.bodyOf(true).body;
    auto layout = std::make_shared<YoudenLayout>(layoutYoudenChart(*data, options));
    doc.pages(1, true,
              [data, layout](cairo_t* cr, int, const ChartRect&) {
                drawYoudenChart(cr, *data, *layout);
              },
              e.table->materials[m] + " and " + e.table->materials[m + 1]);
  }
}

}  // namespace ils::cli
