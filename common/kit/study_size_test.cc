#include "common/kit/study_size.h"

#include <gtest/gtest.h>

#include <cmath>

#include "common/kit/power_of_ten.h"

namespace ils {
namespace {

TEST(MaterialLetter, TheCharacterOfCode64PlusTheIndex) {
  EXPECT_EQ(materialLetter(1), "A");
  EXPECT_EQ(materialLetter(26), "Z");
  EXPECT_EQ(materialLetter(27), "[");
  EXPECT_EQ(materialLetter(30), "^");
  EXPECT_EQ(materialLetter(33), "a");
  EXPECT_EQ(materialLetter(63), "\x7f");
  EXPECT_EQ(materialLetter(kMaxMaterials), "\xff");
}

TEST(MaterialOfKey, LowerCaseFoldsOnlyWhileNoMaterialHasALowerCaseLetter) {
  struct Case {
    char key;
    int count, material;
  };
  const Case cases[] = {
      {'b', 4, 2},   {'B', 4, 2},  {'e', 4, 0},  {'[', 4, 0},  {'@', 4, 0}, {'\0', 4, 0},
      {'[', 27, 27}, {'`', 32, 32}, {'a', 32, 1}, {'z', 32, 26}, {'{', 32, 0},
      // From 33 materials on, "a" is material 33: each key is its own material's letter.
      {'a', 33, 33}, {'A', 33, 1}, {'c', 40, 35}, {'h', 40, 40}, {'i', 40, 0}, {'z', 58, 58},
      {'{', 59, 59}, {'\x7f', 63, 63}, {'\xff', kMaxMaterials, kMaxMaterials},
  };
  for (const Case& c : cases)
    EXPECT_EQ(materialOfKey(c.key, c.count), c.material) << c.key << " of " << c.count;
}

TEST(StudySize, OnlyCountsWithoutALetterOrBeyondMemoryAreRefused) {
  EXPECT_EQ(studySizeProblem(30, 150, 12), "");
  EXPECT_EQ(studySizeProblem(191, 5, 10), "");
  EXPECT_EQ(studySizeProblem(1, 32767, 30), "");       // 983010 results
  EXPECT_EQ(studySizeProblem(100, 1000, 10), "");      // exactly the bound
  EXPECT_EQ(studySizeProblem(0, -5, 1), "");           // below the ranges: each program's test
  EXPECT_EQ(studySizeProblem(192, 1, 2), "192 test materials: at most 191 have a letter");
  EXPECT_EQ(studySizeProblem(100, 1000, 11),
            "100 materials x 1000 laboratories x 11 replicates are 1100000 results, more than "
            "the 1000000 a study can hold in memory");
}

TEST(SinglePowerOfTen, TheNearest32BitFloat) {
  EXPECT_EQ(singlePowerOfTen(0), 1.0f);
  EXPECT_EQ(singlePowerOfTen(3), 1000.0f);
  EXPECT_EQ(singlePowerOfTen(-1), 0.1f);
  EXPECT_EQ(static_cast<double>(singlePowerOfTen(-1)), 0.100000001490116119384765625);
  EXPECT_EQ(singlePowerOfTen(-2), 0.01f);
  EXPECT_EQ(singlePowerOfTen(38), 1e38f);
  EXPECT_EQ(singlePowerOfTen(39), HUGE_VALF);
  EXPECT_EQ(singlePowerOfTen(-46), 0.0f);
}

}  // namespace
}  // namespace ils
