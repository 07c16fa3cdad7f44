#include "precision/youden.h"

#include <gtest/gtest.h>

namespace ils::precision {
namespace {

// Berthouex and Brown, Statistics for Environmental Engineers (2nd ed., 2002), Table 9.1 and
// Figure 9.1: eight laboratories' Youden pairs (ug/L) of a 2.0 and a 6.2 specimen; s = 0.55
// from the differences, the circle's radius 0.55 x t(7) 2.365 = 1.3, and laboratory 2
// (3.6, 6.6) the one outside it.
const std::vector<YoudenPair> kPairs = {{"1", 2.0, 6.3}, {"2", 3.6, 6.6}, {"3", 1.8, 6.8},
                                        {"4", 1.1, 6.8}, {"5", 2.5, 7.4}, {"6", 2.4, 6.9},
                                        {"7", 1.8, 6.1}, {"8", 1.7, 6.3}};

TEST(Youden, ReproducesThePublishedCircleAndItsLaboratory) {
  YoudenStatistics s = youdenStatistics(kPairs);
  ASSERT_TRUE(s.evaluated) << s.note;
  EXPECT_TRUE(s.circle);
  EXPECT_NEAR(s.meanX, 2.11, 0.005);
  EXPECT_NEAR(s.meanY, 6.65, 0.005);
  EXPECT_NEAR(s.differenceSd, 0.55, 0.005);
  EXPECT_NEAR(s.radius, 1.3, 0.05);
  EXPECT_NEAR(s.medianX, 1.9, 1e-12);
  EXPECT_NEAR(s.medianY, 6.7, 1e-12);
  for (size_t i = 0; i < kPairs.size(); ++i) {
    EXPECT_EQ(s.outsideCircle[i], kPairs[i].code == "2") << kPairs[i].code;
  }
  EXPECT_NEAR(s.ellipseChi2, 5.991, 0.0005);  // chi-square, 2 degrees of freedom, 95 %
}

TEST(Youden, TheEllipseHoldsAboutNineteenInTwenty) {
  // A far point leaves the ellipse; the ones near the centre stay in.
  std::vector<YoudenPair> pairs = kPairs;
  pairs.push_back({"9", 2.1, 9.5});
  YoudenStatistics s = youdenStatistics(pairs);
  ASSERT_TRUE(s.evaluated);
  EXPECT_TRUE(s.outsideEllipse.back());
  EXPECT_FALSE(s.outsideEllipse[0]);
  EXPECT_FALSE(youdenStatistics({{"1", 1, 2}, {"2", 2, 3}}).evaluated);
  // A second material at a hundred times the level and scatter: no circle, the ellipse judges.
  std::vector<YoudenPair> scaled = kPairs;
  for (YoudenPair& p : scaled) p.y *= 100;
  YoudenStatistics sc = youdenStatistics(scaled);
  ASSERT_TRUE(sc.evaluated);
  EXPECT_FALSE(sc.circle);
  EXPECT_FALSE(sc.circleNote.empty());
  for (bool out : sc.outsideCircle) EXPECT_FALSE(out);
  EXPECT_FALSE(youdenStatistics({{"1", 1, 2}, {"2", 2, 3}, {"3", 3, 4}}).evaluated);  // a line
}

}  // namespace
}  // namespace ils::precision
