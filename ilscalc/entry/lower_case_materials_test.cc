// A study of 40 materials: materials 33 to 40 have the letters a to h, so at every material
// prompt a lower-case letter names its own material, and an upper-case one the material of
// that letter. The walk goes from the Main Menu to material 35's correction and comment.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ilscalc/entry/entry_test_util.h"
#include "ilscalc/main_menu.h"
#include "ilscalc/stats/calculate_menu.h"

namespace ils {
namespace {

constexpr int kMaterials = 40;

Study fortyMaterials() {
  Study s = smallStudy(kMaterials, 2, 2);
  for (int m = 1; m <= kMaterials; ++m) {
    for (int l = 1; l <= 2; ++l) {
      for (int k = 1; k <= 2; ++k) {
        const std::string t = " " + std::to_string(m) + "." + std::to_string(k);
        s.resultText(m, l, k) = text12(t);
        s.result(m, l, k) = std::stof(t);
      }
    }
  }
  s.dataEntered = true;
  return s;
}

std::vector<Typed> upTo(const std::vector<Typed>& keys, size_t n) {
  return {keys.begin(), keys.begin() + static_cast<long>(n)};
}

const std::string kComment = "Lab 1 replicate 1 retyped from its report";

// Main Menu -> input -> correct individual data: lab 1, material "c" (35), replicate 1 gets
// 35.25, replicate 2 is kept; then leaving the menu, a comment on material "c", and storing.
const std::vector<Typed> kWalk = {
    "i", Key::Enter,                               // Main Menu: input ILS data
    "c", Key::Enter,                               // correct individual data
    "1", Key::Enter, "c",                          // 7: lab 1, material c
    "35.25", Key::Enter, Key::Enter,               // 10: new replicate 1, keep replicate 2
    "y",                                           // 11: leave the correction
    "x", Key::Enter, "y",                          // 14: leave the menu, record comments
    "c",                                           // 15: comment on material c
    "n", kComment, Key::Enter,                     // 18: revise it
    "y", "y",                                      // 20: comment O.K., finished
    "y",                                           // 21: store the results
};

TEST(LowerCaseMaterials, CorrectionOfMaterial35) {
  Study s = fortyMaterials();
  ScriptedConsole con(upTo(kWalk, 7));
  EXPECT_FALSE(runUntilSpent([&] { mainMenu(con, s); }));
  const Screen& sc = con.screen();
  // 40 materials: the notice in place of the list, the rule on row 8, the dialogue below it.
  EXPECT_EQ(sc.rowTrimmed(3), "You have specified more than 15 labs or test materials.");
  EXPECT_EQ(sc.rowTrimmed(8), std::string(79, '-'));
  EXPECT_EQ(sc.rowTrimmed(9), "Select lab and material to correct:  Lab: 1" + std::string(7, ' ') +
                                  "Material: c");
  EXPECT_EQ(sc.rowTrimmed(10), std::string(16, ' ') + "Old Data       New Data");
  EXPECT_EQ(sc.rowTrimmed(11), "Replicate  1    35.1");
  EXPECT_EQ(sc.rowTrimmed(12), "Replicate  2    35.2");
  EXPECT_EQ(con.beeps(), 0);

  ScriptedConsole more(upTo(kWalk, 10));
  Study t = fortyMaterials();
  EXPECT_FALSE(runUntilSpent([&] { mainMenu(more, t); }));
  EXPECT_EQ(more.screen().rowTrimmed(11), "Replicate  1   " + text12(" 35.1") + "    35.25");
  EXPECT_EQ(more.screen().rowTrimmed(12), "Replicate  2   " + text12(" 35.2") + "    35.2");
  EXPECT_EQ(t.result(35, 1, 1), 35.25f);
  EXPECT_EQ(t.resultText(35, 1, 1), text12(" 35.25"));
  EXPECT_EQ(t.result(3, 1, 1), 3.1f);  // material C is untouched
}

TEST(LowerCaseMaterials, CommentOnMaterial35) {
  {
    Study s = fortyMaterials();
    ScriptedConsole con(upTo(kWalk, 15));
    EXPECT_FALSE(runUntilSpent([&] { mainMenu(con, s); }));
    // The list of 40 runs past the screen; the chosen material is dealt with from row 18.
    EXPECT_EQ(con.screen().rowTrimmed(18), "Comment on material: c");
    EXPECT_EQ(con.screen().rowTrimmed(19), "     (no comment)");
    EXPECT_EQ(con.screen().rowTrimmed(20), "Is the above comment O.K.? (Y or N) ->");
  }
  {
    Study s = fortyMaterials();
    ScriptedConsole con(upTo(kWalk, 18));
    EXPECT_FALSE(runUntilSpent([&] { mainMenu(con, s); }));
    EXPECT_EQ(con.screen().rowTrimmed(18), "Comment on material: c");
    EXPECT_EQ(con.screen().rowTrimmed(19), kComment);
    EXPECT_EQ(con.screen().rowTrimmed(21), "Is the above comment O.K.? (Y or N) ->");
  }
  Study s = fortyMaterials();
  ScriptedConsole con(kWalk);
  EXPECT_FALSE(runUntilSpent([&] { mainMenu(con, s); }));
  EXPECT_EQ(s.matComment(35), kComment);
  EXPECT_EQ(s.matComment(3), "     (no comment)");
  const std::string cmt = con.memFiles().read("STUDY1.CMT").value_or("");
  EXPECT_NE(cmt.find("\"     (no comment)\"\r\n\"" + kComment + "\"\r\n"), std::string::npos);
  // The stored results hold the corrected value of material 35, laboratory 1, replicate 1.
  const std::string dta = con.memFiles().read("STUDY1.DTA").value_or("");
  EXPECT_NE(dta.find("35.25,\"" + text12(" 35.25") + "\""), std::string::npos);
  EXPECT_EQ(con.beeps(), 0);
}

// The calculation of a selected material takes its letter the same way; so do "C" and "h",
// the first of them upper case.
TEST(LowerCaseMaterials, SelectedMaterialIsCalculatedByItsOwnLetter) {
  for (const auto& [key, letter] : {std::pair{"c", "c"}, {"C", "C"}, {"h", "h"}}) {
    Study s = fortyMaterials();
    ScriptedConsole con({key});
    EXPECT_FALSE(runUntilSpent([&] { calcSelectedMaterial(con, s); }));
    const std::string done = std::string("Statistical treatment of material ") + letter +
                             " completed.";
    bool shown = false;
    for (int r = 1; r <= 25; ++r) shown = shown || con.screen().rowTrimmed(r) == done;
    EXPECT_TRUE(shown) << key;
  }
}

}  // namespace
}  // namespace ils
