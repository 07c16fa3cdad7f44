#include "ils/report_document.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "eval/model_test_data.h"
#include "ils/eval_input.h"
#include "ils/report_test_support.h"
#include "ils/study_charts.h"
#include "ils/test_study.h"

namespace ils::cli {
namespace {


TEST(ReportDocument, PrintoutsComeInTheMenuOrderAndNeedWhatTheMenuNeeds) {
  Study s = testing::smallStudy();
  auto names = [](const std::vector<NamedPrintout>& ps) {
    std::vector<std::string> out;
    for (const auto& p : ps) out.push_back(p.name);
    return out;
  };
  const std::vector<std::string> all = {"list of labs & samples", "ILS data printout",
                                        "test material comments", "sample stats",
                                        "consistency stats",      "precision data summary"};
  EXPECT_EQ(names(ilscalcPrintouts(s, Date{3, 1, 2024})), all);
  s.statsAvailable = false;
  EXPECT_EQ(names(ilscalcPrintouts(s, Date{3, 1, 2024})),
            (std::vector<std::string>{all[0], all[1], all[2]}));
  s.dataEntered = false;
  EXPECT_EQ(names(ilscalcPrintouts(s, Date{3, 1, 2024})),
            (std::vector<std::string>{all[0], all[2]}));
}

TEST(ReportDocument, EveryPrintoutStartsWithTheHeadingOfTheGivenDate) {
  Study s = testing::smallStudy();
  for (const NamedPrintout& p : ilscalcPrintouts(s, Date{3, 1, 2024})) {
    const std::string heading = std::string(59, ' ') + "03-01-2024\r\n" +
                                std::string(25, ' ') + "An Interlaboratory Study of\r\n";
    EXPECT_EQ(p.bytes.substr(0, heading.size()), heading) << p.name;
  }
}

// Four materials typed out of order, with minimum SDs.
EvalData evalData() {
  return ils::testing::makeEvalData({40.0, 10.0, 80.0, 20.0}, {2.0, 0.8, 3.6, 1.2},
                                    {1.0, 0.4, 1.8, 0.6}, "Sulfur in gasoline");
}

TEST(ReportDocument, EvalDataAreSortedByMeanAndEveryModelCalculated) {
  EvalData d = evalData();
  calculateAllModels(d);
  EXPECT_EQ(d.evalMean, (std::vector<double>{0, 10.0, 20.0, 40.0, 80.0}));
  EXPECT_EQ(d.evalReproSD, (std::vector<double>{0, 0.8, 1.2, 2.0, 3.6}));
  EXPECT_EQ(d.entryNo, (std::vector<int16_t>{0, 2, 4, 1, 3}));
  EXPECT_TRUE(d.constDone && d.relDone && d.genDone);
  // The constant model: the root mean square of the SDs; the relative one: of SD / mean.
  EXPECT_NEAR(d.constReproSD, std::sqrt((0.64 + 1.44 + 4.0 + 12.96) / 4), 1e-12);
  EXPECT_NEAR(d.relReproFrac, std::sqrt((0.0064 + 0.0036 + 0.0025 + 0.002025) / 4), 1e-12);

  const LevelChartData c = levelChartData(d);
  ASSERT_EQ(c.series.size(), 2u);
  EXPECT_EQ(c.series[0].label, "s(R)");
  EXPECT_EQ(c.series[0].means, (std::vector<double>{10.0, 20.0, 40.0, 80.0}));
  EXPECT_EQ(c.series[1].sds, (std::vector<double>{0.4, 0.6, 1.0, 1.8}));
  std::vector<std::string> labels;
  for (const auto& m : c.models) labels.push_back(m.label);
  EXPECT_EQ(labels, (std::vector<std::string>{"s(R), constant", "s(min), constant",
                                              "s(R), relative", "s(min), relative",
                                              "s(R), general", "s(min), general",
                                              "s(R), ISO 5725-2 II", "s(min), ISO 5725-2 II"}));
  EXPECT_DOUBLE_EQ(c.models[0].a, d.constReproSD);
  EXPECT_DOUBLE_EQ(c.models[2].b, d.relReproFrac);
  EXPECT_DOUBLE_EQ(c.models[4].a, d.genReproSD.aC);
  EXPECT_DOUBLE_EQ(c.models[4].b, d.genReproSD.bC);
  // Both series lie on s = a + b m (0.4 + 0.04 m, 0.2 + 0.02 m): relationship II, exactly.
  EXPECT_NEAR(c.models[6].a, 0.4, 1e-9);
  EXPECT_NEAR(c.models[6].b, 0.04, 1e-12);
  EXPECT_NEAR(c.models[7].a, 0.2, 1e-9);
}

TEST(ReportDocument, IlsevalPrintsTheModelResultsAndSummariesOfCalculatedModelsOnly) {
  EvalData d = evalData();
  EXPECT_TRUE(ilsevalPrintouts(d, Date{3, 1, 2024}).empty());
  calculateAllModels(d);
  const std::vector<NamedPrintout> eval = ilsevalPrintouts(d, Date{3, 1, 2024});
  ASSERT_EQ(eval.size(), 2u);
  EXPECT_EQ(eval[0].name, "model results");
  EXPECT_EQ(eval[1].name, "model summaries");
  EXPECT_NE(eval[1].bytes.find("SUMMARY OF MODEL CONSTANTS"), std::string::npos);
}

TEST(ReportDocument, DateOfEpochIsTheUtcDay) {
  Date d = dateOfEpoch(1709294400);  // 2024-03-01 12:00 UTC
  EXPECT_EQ(d.month, 3);
  EXPECT_EQ(d.day, 1);
  EXPECT_EQ(d.year, 2024);
}

}  // namespace
}  // namespace ils::cli
