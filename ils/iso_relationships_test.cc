#include "ils/iso_relationships.h"

#include <gtest/gtest.h>

namespace ils::cli {
namespace {

// BRE's total sulfur cross-testing (projects.bre.co.uk, Tables 1 and 2): s_R at three levels,
// published as s_R = 0.022 + 0.073 X; the converged weighted fit, computed independently
// (Python, ISO 5725-2's formulas), is 0.02166 + 0.07330 X.
const std::vector<precision::LevelPoint> kSulfur = {{0.539, 0.057}, {1.140, 0.137}, {1.521, 0.102}};

TEST(IsoRelationships, TextNamesTheConstantsAndTheBestFit) {
  const std::string t = isoRelationshipsText("s(R)", kSulfur);
  EXPECT_NE(t.find("ISO 5725-2 relationships of s(R) with the level m"), std::string::npos) << t;
  EXPECT_NE(t.find("a = 0.02166, b = 0.0733"), std::string::npos) << t;
  EXPECT_NE(t.find("lg s = c + d lg m"), std::string::npos);
  EXPECT_NE(t.find("Best fit: "), std::string::npos);
  for (size_t b = 0, e; (e = t.find('\n', b)) != std::string::npos; b = e + 1) {
    EXPECT_LE(e - b, 80u) << t.substr(b, e - b);
  }
  const std::string few = isoRelationshipsText("s(r)", {{1, 0.1}});
  EXPECT_NE(few.find("not fitted: needs 2 levels"), std::string::npos) << few;
  EXPECT_NE(few.find("No relationship has a residual check"), std::string::npos);
}

TEST(IsoRelationships, JsonAndChartLines) {
  const std::string j = isoRelationshipsJson(kSulfur);
  EXPECT_EQ(j.front(), '{');
  EXPECT_NE(j.find("\"II\":{\"formula\":\"s = a + b m\",\"evaluated\":true"), std::string::npos)
      << j;
  EXPECT_NE(j.find("\"best\":\""), std::string::npos);
  LevelChartData c;
  c.series.push_back({"s(R)", {0.539, 1.140, 1.521}, {0.057, 0.137, 0.102}, {"A", "B", "C"}});
  addIsoRelationshipLines(c);
  ASSERT_EQ(c.models.size(), 1u);
  EXPECT_EQ(c.models[0].label.rfind("s(R), ISO 5725-2 ", 0), 0u);
}

}  // namespace
}  // namespace ils::cli
