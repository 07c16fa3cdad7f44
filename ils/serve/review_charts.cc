#include "ils/serve/review_charts.h"

#include <algorithm>
#include <optional>
#include <vector>

#include "eval/eval_data.h"
#include "ils/eval_input.h"
#include "ils/study_charts.h"
#include "render/level_chart.h"

namespace ils::cli {

namespace {

using precision::isMissing;

ChartOptions svgOptions() {
  ChartOptions o;
  o.date = std::nullopt;
  return o;
}

BarMark markOf(int flag) {
  return flag == 2 ? BarMark::Critical : flag == 1 ? BarMark::Warning : BarMark::None;
}

}  // namespace

Rendered consistencySvg(const precision::Evaluation& evaluation, size_t material,
                        ConsistencyStatistic statistic) {
  const precision::MaterialEvaluation& m = evaluation.materials.at(material);
  const precision::ResultTable& table = *evaluation.table;
  const bool h = statistic == ConsistencyStatistic::H;
  ConsistencyChartData d;
  d.statistic = statistic;
  d.title = table.title;
  d.materials.push_back(table.materials[m.material]);
  std::vector<std::optional<double>> values;
  std::vector<CellState> states;
  std::vector<BarMark> marks;
  for (const precision::Cell& c : m.cells) {
    d.labs.push_back(table.laboratories[c.laboratory]);
    const double v = h ? c.h : c.k;
    const int flag = h ? c.hFlag : c.kFlag;
    const bool none = c.excluded || isMissing(v) || flag < 0;
    values.push_back(none ? std::nullopt : std::optional<double>(v));
    // An excluded cell or one without results has no data; one whose spread is nil has no
    // value of h or k.
    states.push_back(!none                              ? CellState::Value
                     : c.excluded || c.n == 0 || isMissing(c.mean) ? CellState::Missing
                                                                   : CellState::Undefined);
    marks.push_back(none ? BarMark::None : markOf(flag));
  }
  d.values.push_back(std::move(values));
  d.states.push_back(std::move(states));
  d.marks.push_back(std::move(marks));
  const double critical = h ? m.hCritical2 : m.kCritical2;
  const double warning = h ? m.hCritical1 : m.kCritical1;
  d.critical.push_back(isMissing(critical) ? std::nullopt : std::optional<double>(critical));
  d.warning.push_back(isMissing(warning) ? std::nullopt : std::optional<double>(warning));
  if (evaluation.options.critical == precision::CriticalSet::kIso) {
    d.criticalLevel = "1 %";
    d.warningLevel = "5 %";
  }
  // One material's bars on a picture of their own width (at most a landscape A4 page's, as the
  // report draws them), so a few laboratories do not sit in a corner of a wide page.
  ChartOptions options = svgOptions();
  const double full = options.page.width;
  options.page.width = std::clamp(80.0 + 24.0 * static_cast<double>(m.cells.size()), 600.0, full);
  options.page.height = 320;
  return renderConsistencyChart(d, ChartGrouping::ByMaterial, ImageFormat::Svg, options);
}

Rendered levelSvg(const precision::Evaluation& evaluation) {
  std::vector<const precision::MaterialEvaluation*> kept;
  for (const precision::MaterialEvaluation& m : evaluation.materials) {
    if (!isMissing(m.mean) && !isMissing(m.sr) && !isMissing(m.sR)) kept.push_back(&m);
  }
  EvalData d;
  d.evalTitle = evaluation.table->title;
  d.allocate(static_cast<int>(kept.size()));
  for (size_t i = 0; i < kept.size(); ++i) {
    d.entryNo[i + 1] = static_cast<int16_t>(i + 1);
    d.evalMean[i + 1] = kept[i]->mean;
    d.evalMinSD[i + 1] = kept[i]->sr;
    d.evalReproSD[i + 1] = kept[i]->sR;
  }
  d.hasMinSD = true;
  d.dataTransferred = true;
  calculateAllModels(d);
  // The EVAL data's minimum SDs are the evaluation's s_r here, and named so.
  LevelChartData chart = levelChartData(d);
  auto rename = [](std::string& label) {
    if (label.rfind("s(min)", 0) == 0) label.replace(0, 6, "s(r)");
  };
  for (LevelSeries& s : chart.series) rename(s.label);
  for (LevelModelLine& m : chart.models) rename(m.label);
  return renderLevelChart(chart, ImageFormat::Svg, svgOptions());
}

}  // namespace ils::cli
