#include "ils/serve/review_charts.h"

#include <algorithm>
#include <optional>
#include <vector>

#include "eval/eval_data.h"
#include "ils/eval_input.h"
#include "ils/report_typeset.h"
#include "render/level_chart.h"

namespace ils::cli {

namespace {

ChartOptions svgOptions() {
  ChartOptions o;
  o.date = std::nullopt;
  return o;
}

// Row `m` of a per-material table of the chart data, when the data have that table.
template <class T>
void keepRow(std::vector<T>& rows, size_t m) {
  if (m < rows.size()) {
    T row = std::move(rows[m]);
    rows.assign(1, std::move(row));
  } else {
    rows.clear();
  }
}

}  // namespace

Rendered consistencySvg(const precision::Evaluation& evaluation, size_t material,
                        ConsistencyStatistic statistic) {
  // The report's chart data of every material, cut to the one shown.
  ConsistencyChartData d = consistencyChartData(evaluation, statistic);
  keepRow(d.materials, material);
  keepRow(d.values, material);
  keepRow(d.states, material);
  keepRow(d.critical, material);
  keepRow(d.warning, material);
  keepRow(d.marks, material);
  // One material's bars on a picture of their own width (at most a landscape A4 page's, as the
  // report draws them), so a few laboratories do not sit in a corner of a wide page.
  ChartOptions options = svgOptions();
  const double full = options.page.width;
  options.page.width = std::clamp(80.0 + 24.0 * static_cast<double>(d.labs.size()), 600.0, full);
  options.page.height = 320;
  return renderConsistencyChart(d, ChartGrouping::ByMaterial, ImageFormat::Svg, options);
}

Rendered levelSvg(const precision::Evaluation& evaluation) {
  // The precision models fitted to this evaluation's s_r and s_R, as the report fits them.
  EvalData models = evalDataFromEvaluation(evaluation);
  calculateAllModels(models);
  return renderLevelChart(levelChartData(evaluation, &models, true), ImageFormat::Svg,
                          svgOptions());
}

}  // namespace ils::cli
