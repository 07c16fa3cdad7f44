#include "ils/youden_plot.h"

#include <gtest/gtest.h>

namespace ils::cli {
namespace {

// Berthouex and Brown, Statistics for Environmental Engineers (2nd ed., 2002), Table 9.1:
// eight laboratories' results (ug/L) on a 2.0 and a 6.2 ug/L specimen; their Figure 9.1 puts
// laboratory 2 outside Youden's circle.
precision::ResultTable berthouexBrown() {
  precision::ResultTable t;
  t.title = "Youden pairs";
  t.source = "pairs.csv";
  t.materials = {"Low", "High"};
  t.replicates = {"1"};
  const double low[] = {2.0, 3.6, 1.8, 1.1, 2.5, 2.4, 1.8, 1.7};
  const double high[] = {6.3, 6.6, 6.8, 6.8, 7.4, 6.9, 6.1, 6.3};
  for (uint32_t l = 0; l < 8; ++l) {
    t.laboratories.push_back(std::to_string(l + 1));
    t.rows.push_back({l, 0, 0, 0, low[l], 2 + 2 * l});
    t.rows.push_back({l, 1, 0, 0, high[l], 3 + 2 * l});
  }
  return t;
}

TEST(YoudenPlot, MarksTheLaboratoryThePublishedStudyCallsOut) {
  precision::ResultTable t = berthouexBrown();
  auto e = precision::evaluate(t, {});
  ASSERT_TRUE(e.ok()) << e.message();
  auto m = youdenMaterials(*e, "low, HIGH");
  ASSERT_TRUE(m.ok()) << m.message();
  precision::YoudenStatistics s;
  YoudenChartData d = youdenChartData(*e, m->first, m->second, &s);
  ASSERT_EQ(d.points.size(), 8u);
  for (const YoudenPoint& p : d.points) EXPECT_EQ(p.marked, p.label == "2") << p.label;
  EXPECT_NEAR(s.radius, 1.3, 0.05);
  EXPECT_EQ(d.xLabel, "Material Low, laboratory mean");
}

TEST(YoudenPlot, MaterialsOptionRefusals) {
  precision::ResultTable t = berthouexBrown();
  auto e = precision::evaluate(t, {});
  ASSERT_TRUE(e.ok());
  for (const char* bad : {"Low", "Low,High,Low", "Low,Low", "Low,Mid"}) {
    auto m = youdenMaterials(*e, bad);
    ASSERT_FALSE(m.ok()) << bad;
    EXPECT_EQ(m.status().kind(), StatusKind::kBadUsage);
  }
  EXPECT_EQ(youdenMaterials(*e, "Low,Mid").message(),
            "no material 'Mid' (the materials are Low, High)");
}

}  // namespace
}  // namespace ils::cli
