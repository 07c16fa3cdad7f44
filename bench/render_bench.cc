// Speed of the drawing layer: the h and k charts of a 26 x 99 study and 40 pages of printout
// text, each to PDF.
#include <benchmark/benchmark.h>

#include <cmath>
#include <string>

#include "render/consistency_chart.h"
#include "render/printout.h"

namespace ils {
namespace {

ConsistencyChartData largeChart(ConsistencyStatistic stat) {
  ConsistencyChartData d;
  d.statistic = stat;
  d.title = "A study of 26 materials and 99 laboratories";
  for (int m = 0; m < 26; ++m) d.materials.push_back(std::string(1, static_cast<char>('A' + m)));
  for (int l = 1; l <= 99; ++l) d.labs.push_back(std::to_string(l));
  d.values.assign(26, std::vector<std::optional<double>>(99));
  for (int m = 0; m < 26; ++m) {
    d.critical.push_back(stat == ConsistencyStatistic::H ? 2.0 : 1.6);
    for (int l = 0; l < 99; ++l) {
      double v = std::sin(m * 7.0 + l) * 2.2;
      d.values[m][l] = stat == ConsistencyStatistic::H ? v : std::fabs(v);
    }
  }
  return d;
}

std::string printoutText(int pages) {
  std::string s;
  for (int p = 0; p < pages; ++p) {
    for (int i = 0; i < 60; ++i) {
      s += " " + std::to_string(i % 99 + 1) +
           "     12.3456    0.12345   -1.234    1.23  \xBA  123*  x 234   \xAF dup\r\n";
    }
    s += "\f\r\n";
  }
  return s;
}

void BM_ReportPdf(benchmark::State& state) {
  const ConsistencyChartData h = largeChart(ConsistencyStatistic::H);
  const ConsistencyChartData k = largeChart(ConsistencyStatistic::K);
  const std::string text = printoutText(40);
  for (auto _ : state) {
    PdfDocument doc(int64_t{0});
    PrintoutOptions po;
    auto pages = paginatePrintout(text, po);
    addPrintoutPages(doc, pages, po, printoutColumns(pages));
    addConsistencyPages(doc, h, ChartGrouping::ByMaterial, ChartOptions{});
    addConsistencyPages(doc, k, ChartGrouping::ByMaterial, ChartOptions{});
    Rendered r = doc.finish();
    benchmark::DoNotOptimize(r.value().data());
    state.counters["bytes"] = static_cast<double>(r.value().size());
  }
}
BENCHMARK(BM_ReportPdf)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace ils
