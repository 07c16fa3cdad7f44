#include "ilscalc/entry/field_input.h"

#include <gtest/gtest.h>

#include "common/console/scripted_console.h"
#include "ilscalc/entry/entry_test_util.h"

namespace ils {
namespace {

struct TextCase {
  const char* typed;
  ResultFault fault;
  const char* normalised;
};

TEST(ResultText, CheckAndNormalise) {
  const TextCase cases[] = {
      {"12.5", ResultFault::None, " 12.5"},
      {".5", ResultFault::None, " 0.5"},
      {"-.5", ResultFault::None, "-0.5"},
      {"+.25", ResultFault::None, "+0.25"},
      {"-3", ResultFault::None, "-3"},
      {" 7", ResultFault::None, " 7"},
      {"+", ResultFault::None, "+"},
      {"-", ResultFault::None, "-"},
      {".", ResultFault::None, " 0."},
      {"   ", ResultFault::None, "   "},
      {"1 000", ResultFault::None, " 1 000"},
      {"999999", ResultFault::None, " 999999"},
      {"5-", ResultFault::MisplacedSign, nullptr},
      {"--5", ResultFault::MisplacedSign, nullptr},
      {" -3", ResultFault::MisplacedSign, nullptr},
      {"1..2", ResultFault::SecondPoint, nullptr},
      {"1,5", ResultFault::Forbidden, nullptr},
      {"1e3", ResultFault::Forbidden, nullptr},
      {"12a", ResultFault::Forbidden, nullptr},
      // The first fault counts: the sign comes before the letter, so no tune.
      {"1-a", ResultFault::MisplacedSign, nullptr},
      {"a1-", ResultFault::Forbidden, nullptr},
  };
  for (const TextCase& c : cases) {
    EXPECT_EQ(checkResultText(c.typed), c.fault) << c.typed;
    if (c.normalised) {
      EXPECT_EQ(normaliseResultText(c.typed), c.normalised) << c.typed;
    }
  }
}

TEST(ResultText, ValueIsThe32BitNumber) {
  EXPECT_EQ(resultValue(" 12.5"), 12.5f);
  EXPECT_EQ(resultValue("-0.5"), -0.5f);
  EXPECT_EQ(resultValue("+"), 0.0f);
  EXPECT_EQ(resultValue("   "), 0.0f);
  EXPECT_TRUE(isMissing(resultValue(" 999999")));
  EXPECT_TRUE(isMissing(resultValue(" 999999.01")));
  EXPECT_FALSE(isMissing(resultValue(" 999999.1")));
  EXPECT_EQ(resultValue(" 999999.1"), 999999.125f);
}

TEST(ReadResultText, ForbiddenCharacterPlaysTuneAndAsksAgainInPlace) {
  ScriptedConsole con({"1,5", Key::Enter, "2.5", Key::Enter});
  con.locate(10, 20);
  std::string t;
  EXPECT_TRUE(runUntilSpent([&] { t = readResultText(con); }));
  EXPECT_EQ(t, " 2.5");
  EXPECT_EQ(con.tunes(), 1);
  EXPECT_EQ(con.beeps(), 0);
  // The refused text is blanked and the new one typed after the prompt blank at column 20.
  EXPECT_EQ(con.screen().rowTrimmed(10), std::string(20, ' ') + "2.5");
  EXPECT_EQ(con.row(), 11);
  EXPECT_EQ(con.column(), 1);
}

TEST(ReadResultText, SilentFaultsAskAgainWithoutTune) {
  for (const char* bad : {"--5", "5-", "1..2"}) {
    ScriptedConsole con({bad, Key::Enter, "7", Key::Enter});
    con.locate(5, 19);
    std::string t;
    EXPECT_TRUE(runUntilSpent([&] { t = readResultText(con); })) << bad;
    EXPECT_EQ(t, " 7") << bad;
    EXPECT_EQ(con.tunes(), 0) << bad;
    EXPECT_EQ(con.beeps(), 0) << bad;
    EXPECT_EQ(con.screen().rowTrimmed(5), std::string(19, ' ') + "7") << bad;
  }
}

TEST(ReadResultText, EmptyLineReturnsAtOnceOnTheLine) {
  ScriptedConsole con({Key::Enter});
  con.locate(7, 30);
  std::string t = "x";
  EXPECT_TRUE(runUntilSpent([&] { t = readResultText(con); }));
  EXPECT_EQ(t, "");
  EXPECT_EQ(con.row(), 7);
  EXPECT_EQ(con.column(), 31);
}

TEST(ReadResultText, BackspaceAndTheTwelveCharacterLimit) {
  {
    ScriptedConsole con({"12", Key::Backspace, "3", Key::Enter});
    std::string t;
    EXPECT_TRUE(runUntilSpent([&] { t = readResultText(con); }));
    EXPECT_EQ(t, " 13");
    EXPECT_EQ(con.screen().rowTrimmed(1), " 13");
  }
  {
    // A leading digit takes a blank in front, so eleven digits fill the field; three more
    // keys beep and are not taken.
    ScriptedConsole con({"12345678901234", Key::Enter});
    std::string t;
    EXPECT_TRUE(runUntilSpent([&] { t = readResultText(con); }));
    EXPECT_EQ(t, " 12345678901");
    EXPECT_EQ(con.beeps(), 3);
  }
  {
    // A leading point takes " 0": ten typed characters fill the field.
    ScriptedConsole con({".12345678901", Key::Enter});
    std::string t;
    EXPECT_TRUE(runUntilSpent([&] { t = readResultText(con); }));
    EXPECT_EQ(t, " 0.123456789");
    EXPECT_EQ(t.size(), 12u);
    EXPECT_EQ(con.beeps(), 2);
  }
  {
    // A blank or sign first is kept as typed: twelve characters.
    ScriptedConsole con({"-1234567890123", Key::Enter});
    std::string t;
    EXPECT_TRUE(runUntilSpent([&] { t = readResultText(con); }));
    EXPECT_EQ(t, "-12345678901");
    EXPECT_EQ(con.beeps(), 2);
  }
}

TEST(ReadResultText, SpecialKeysBeep) {
  ScriptedConsole con({Key::Up, Key::F1, "4", Key::Enter});
  std::string t;
  EXPECT_TRUE(runUntilSpent([&] { t = readResultText(con); }));
  EXPECT_EQ(t, " 4");
  EXPECT_EQ(con.beeps(), 2);
}

TEST(ReadNumberInRange, RangeIsTestedBeforeRounding) {
  struct Case {
    const char* typed;
    int expected;  // 0: refused
  };
  const Case cases[] = {{"0", 0},    {"13", 0},  {"abc", 0}, {"", 0},     {"-1", 0},
                        {"0.6", 0},  {"12.4", 0}, {"12", 12}, {"3.5", 4},  {"2.5", 2},
                        {"2.6", 3},  {"11.6", 12}, {" 5", 5},  {"1", 1},   {"7abc", 7}};
  for (const Case& c : cases) {
    ScriptedConsole con({c.typed, Key::Enter, "1", Key::Enter});
    int16_t v = 0;
    EXPECT_TRUE(runUntilSpent([&] { v = readNumberInRange(con, 12); })) << c.typed;
    if (c.expected == 0) {
      EXPECT_EQ(v, 1) << c.typed;
      EXPECT_EQ(con.beeps(), 1) << c.typed;
    } else {
      EXPECT_EQ(v, c.expected) << c.typed;
      EXPECT_EQ(con.beeps(), 0) << c.typed;
      EXPECT_FALSE(con.scriptDone()) << c.typed;
    }
  }
}

TEST(ReadNumberInRange, RefusalPrintsArrowAndContinuesOnTheLine) {
  ScriptedConsole con({"0", Key::Enter, "13", Key::Enter, "12", Key::Enter});
  con.locate(6, 43);
  int16_t v = 0;
  EXPECT_TRUE(runUntilSpent([&] { v = readNumberInRange(con, 12); }));
  EXPECT_EQ(v, 12);
  EXPECT_EQ(con.beeps(), 2);
  EXPECT_EQ(con.screen().text(6, 43, 7), "0\x1a" "13\x1a" "12");
  EXPECT_EQ(con.row(), 6);
  EXPECT_EQ(con.column(), 50);
}

TEST(ReadMaterialLetter, RefusesKeysOutsideTheMaterials) {
  ScriptedConsole con({"e", "[", "@", Key::Left, "b"});
  con.locate(3, 10);
  int16_t m = 0;
  EXPECT_TRUE(runUntilSpent([&] { m = readMaterialLetter(con, 4); }));
  EXPECT_EQ(m, 2);
  EXPECT_EQ(con.beeps(), 4);
  EXPECT_EQ(con.screen().rowTrimmed(3), std::string(9, ' ') + "B");
  EXPECT_EQ(con.row(), 4);
  EXPECT_EQ(con.column(), 1);
}

TEST(ReadMaterialLetter, UpperCaseAndLastMaterial) {
  ScriptedConsole con({"D"});
  int16_t m = 0;
  EXPECT_TRUE(runUntilSpent([&] { m = readMaterialLetter(con, 4); }));
  EXPECT_EQ(m, 4);
}

TEST(EntryHeader, ListOfLabsAndMaterials) {
  Study s = smallStudy(2, 3, 2);
  s.labName(1) = "Central Laboratory";
  s.labName(2) = std::string(40, 'x');  // cut to 35
  s.labName(3) = "Lab three";
  s.matDescription(1) = "Crude oil";
  s.matDescription(2) = std::string(45, 'y');  // cut to 37
  ScriptedConsole con;
  const int top = showEntryHeader(con, s);
  EXPECT_TRUE(s.listBuilt);
  EXPECT_EQ(con.screen().rowTrimmed(1), "LAB                                    Material");
  EXPECT_EQ(con.screen().row(2),
            " 1 Central Laboratory" + std::string(19, ' ') + "A Crude oil" + std::string(29, ' '));
  EXPECT_EQ(con.screen().row(3), " 2 " + std::string(35, 'x') + "  B " + std::string(37, 'y') + " ");
  EXPECT_EQ(con.screen().rowTrimmed(4), " 3 Lab three");
  EXPECT_EQ(con.screen().row(5), std::string(79, '-') + " ");
  EXPECT_EQ(top, 6);
  EXPECT_EQ(con.screen().regionTop(), 6);
  EXPECT_EQ(con.screen().regionBottom(), 24);
  EXPECT_EQ(con.row(), 6);
  EXPECT_EQ(con.column(), 1);
}

TEST(EntryHeader, MoreMaterialsThanLabs) {
  Study s = smallStudy(4, 2, 2);
  for (int m = 1; m <= 4; ++m) s.matDescription(m) = "Mat " + std::to_string(m);
  ScriptedConsole con;
  const int top = showEntryHeader(con, s);
  EXPECT_EQ(con.screen().row(4), std::string(40, ' ') + "C Mat 3" + std::string(33, ' '));
  EXPECT_EQ(con.screen().rowTrimmed(5), std::string(40, ' ') + "D Mat 4");
  EXPECT_EQ(con.screen().rowTrimmed(6), std::string(79, '-'));
  EXPECT_EQ(top, 7);
}

TEST(EntryHeader, TooManyLabsShowsTheNoticeEveryTime) {
  Study s = smallStudy(3, 16, 2);
  ScriptedConsole con;
  for (int pass = 0; pass < 2; ++pass) {
    const int top = showEntryHeader(con, s);
    EXPECT_EQ(con.screen().rowTrimmed(1), "");
    EXPECT_EQ(con.screen().rowTrimmed(2), "");
    EXPECT_EQ(con.screen().rowTrimmed(3), "You have specified more than 15 labs or test materials.");
    EXPECT_EQ(con.screen().rowTrimmed(4), "This is too many to display on the screen at one time.");
    EXPECT_EQ(con.screen().rowTrimmed(5),
              "You must keep track of the lab or material corresponding to");
    EXPECT_EQ(con.screen().rowTrimmed(6),
              "a lab number or material letter without the on-screen list.");
    EXPECT_EQ(con.screen().rowTrimmed(7), "");
    EXPECT_EQ(con.screen().rowTrimmed(8), std::string(79, '-'));
    EXPECT_EQ(top, 9);
  }
}

TEST(EntryHeader, ListIsBuiltOncePerRun) {
  Study s = smallStudy(1, 1, 2);
  s.labName(1) = "First";
  ScriptedConsole con;
  showEntryHeader(con, s);
  s.labName(1) = "Renamed";
  showEntryHeader(con, s);
  EXPECT_EQ(con.screen().text(2, 1, 8), " 1 First");
}

struct AlignCase {
  std::vector<std::string> before;  // lab 1..n, one replicate each
  std::vector<std::string> after;
};

TEST(AlignDecimalPoints, TableOfCases) {
  const AlignCase cases[] = {
      // The example: points in column 4, the whole number's last digit there too.
      {{" 1.5", " 12.25", " 100"}, {"  1.5", " 12.25", " 100"}},
      // The sign position never moves.
      {{"-1.5", " 12.25"}, {"- 1.5", " 12.25"}},
      {{"+.5", " 10.5"}, {"+  .5", " 10.5"}},
      // Texts with neither digit nor point stay as they are.
      {{" 1.5", "   ", "+", " 123.4"}, {"   1.5", "   ", "+", " 123.4"}},
      // Already aligned.
      {{" 2.0", " 3.5"}, {" 2.0", " 3.5"}},
      // A shift never pushes typed characters out of the field.
      {{" 1.234567890", " 100.5"}, {" 1.234567890", " 100.5"}},
      {{" 1.2345678", " 100.5"}, {"   1.2345678", " 100.5"}},
      {{" 1.23456789", " 100.5"}, {"  1.23456789", " 100.5"}},
  };
  for (const AlignCase& c : cases) {
    const int n = static_cast<int>(c.before.size());
    Study s = smallStudy(1, n, 2);
    for (int l = 1; l <= n; ++l) {
      s.resultText(1, l, 1) = text12(c.before[l - 1]);
      s.resultText(1, l, 2) = text12(c.before[l - 1]);
    }
    alignDecimalPoints(s, 1);
    for (int l = 1; l <= n; ++l) {
      EXPECT_EQ(s.resultText(1, l, 1), text12(c.after[l - 1])) << c.before[l - 1];
      EXPECT_EQ(s.resultText(1, l, 2), text12(c.after[l - 1])) << c.before[l - 1];
    }
  }
}

TEST(AlignDecimalPoints, MissingFirstReplicateSkipsTheRestOfTheLab) {
  Study s = smallStudy(2, 2, 2);
  s.resultText(1, 1, 1) = text12(kMissingText);
  s.resultText(1, 1, 2) = text12(" 1000.5");  // not looked at: its lab is skipped
  s.resultText(1, 2, 1) = text12(" 1.5");
  s.resultText(1, 2, 2) = text12(" 10.5");
  s.resultText(2, 1, 1) = text12(" 999.5");  // other material: not touched
  alignDecimalPoints(s, 1);
  EXPECT_EQ(s.resultText(1, 1, 1), kMissingText);
  EXPECT_EQ(s.resultText(1, 1, 2), text12(" 1000.5"));
  EXPECT_EQ(s.resultText(1, 2, 1), text12("  1.5"));
  EXPECT_EQ(s.resultText(1, 2, 2), text12(" 10.5"));
  EXPECT_EQ(s.resultText(2, 1, 1), text12(" 999.5"));
  EXPECT_TRUE(s.dataChanged);
}

TEST(AlignDecimalPoints, DuplicatesAlignBothTextsTogether) {
  Study s = smallStudy(2, 2, 1, -1);
  s.matDups(1) = -1;
  s.dupResultText(1, 1, 1, 1) = text12(" 1.25");
  s.dupResultText(1, 1, 1, 2) = text12(" 100.5");
  s.dupResultText(1, 2, 1, 1) = text12(kMissingText);
  s.dupResultText(1, 2, 1, 2) = text12(" 7");
  s.resultText(1, 1, 1) = text12(" 5.5");  // the plain table is not the material's texts
  alignDecimalPoints(s, 1);
  EXPECT_EQ(s.dupResultText(1, 1, 1, 1), text12("   1.25"));
  EXPECT_EQ(s.dupResultText(1, 1, 1, 2), text12(" 100.5"));
  EXPECT_EQ(s.dupResultText(1, 2, 1, 2), text12(" 7"));
  EXPECT_EQ(s.resultText(1, 1, 1), text12(" 5.5"));
}

TEST(AlignDecimalPoints, NothingToAlignChangesNothing) {
  Study s = smallStudy(1, 2, 2);
  alignDecimalPoints(s, 1);
  EXPECT_EQ(s.resultText(1, 1, 1), kMissingText);
  EXPECT_FALSE(s.dataChanged);
}

}  // namespace
}  // namespace ils
