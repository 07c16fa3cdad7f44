#include "ilscalc/entry/result_entry.h"

#include <gtest/gtest.h>

#include "ilscalc/entry/entry_test_util.h"

namespace ils {
namespace {

const std::string kMiss = kMissingText;

// "REPLICATE: " k at column 5 of an entry screen, up to the field's column.
std::string replicateLabel(int k) { return "    REPLICATE:  " + std::to_string(k) + " "; }

void expectScreenCleared(const ScriptedConsole& con) {
  for (int r = 1; r <= 25; ++r) EXPECT_EQ(con.screen().rowTrimmed(r), "") << "row " << r;
  EXPECT_EQ(con.screen().regionTop(), 1);
  EXPECT_EQ(con.screen().regionBottom(), 25);
}

TEST(EnterSequential, PlainResultsAreStoredAndAligned) {
  Study s = smallStudy(2, 2, 2);
  ScriptedConsole con({"y",
                       "1.5", Key::Enter, "1.25", Key::Enter,   // lab 1, A
                       "10", Key::Enter, "20", Key::Enter,      // lab 1, B
                       "12.5", Key::Enter, "-3", Key::Enter,    // lab 2, A
                       "100", Key::Enter, ".5", Key::Enter});   // lab 2, B
  ASSERT_TRUE(runUntilSpent([&] { enterSequential(con, s); }));
  EXPECT_EQ(s.result(1, 1, 1), 1.5f);
  EXPECT_EQ(s.result(1, 1, 2), 1.25f);
  EXPECT_EQ(s.result(1, 2, 1), 12.5f);
  EXPECT_EQ(s.result(1, 2, 2), -3.0f);
  EXPECT_EQ(s.result(2, 1, 1), 10.0f);
  EXPECT_EQ(s.result(2, 1, 2), 20.0f);
  EXPECT_EQ(s.result(2, 2, 1), 100.0f);
  EXPECT_EQ(s.result(2, 2, 2), 0.5f);
  // Points (or last digits) in column 4 of each material.
  EXPECT_EQ(s.resultText(1, 1, 1), "  1.5       ");
  EXPECT_EQ(s.resultText(1, 1, 2), "  1.25      ");
  EXPECT_EQ(s.resultText(1, 2, 1), " 12.5       ");
  EXPECT_EQ(s.resultText(1, 2, 2), "-  3        ");
  EXPECT_EQ(s.resultText(2, 1, 1), "  10        ");
  EXPECT_EQ(s.resultText(2, 1, 2), "  20        ");
  EXPECT_EQ(s.resultText(2, 2, 1), " 100        ");
  EXPECT_EQ(s.resultText(2, 2, 2), "  0.5       ");
  EXPECT_TRUE(s.dataEntered);
  EXPECT_TRUE(s.dataChanged);
  // The notice pause and one accept pause per cell.
  EXPECT_EQ(con.clock(), 10.0);
  expectScreenCleared(con);
}

TEST(EnterSequential, CellScreenShowsTheNormalisedTexts) {
  Study s = smallStudy(2, 3, 2);
  s.verifyEntry = true;
  ScriptedConsole con({"y", "12.5", Key::Enter, ".5", Key::Enter});
  EXPECT_FALSE(runUntilSpent([&] { enterSequential(con, s); }));
  const Screen& sc = con.screen();
  EXPECT_EQ(sc.rowTrimmed(5), std::string(79, '-'));
  EXPECT_EQ(sc.regionTop(), 6);
  EXPECT_EQ(sc.regionBottom(), 24);
  EXPECT_EQ(sc.rowTrimmed(6), "    LAB:  1   MATERIAL: A  Enter replicate results:");
  EXPECT_EQ(sc.rowTrimmed(7), replicateLabel(1) + " 12.5");
  EXPECT_EQ(sc.rowTrimmed(8), replicateLabel(2) + " 0.5");
  EXPECT_EQ(sc.rowTrimmed(9), "Is data for this material O.K.? (Y or N) ->");
  EXPECT_EQ(con.clock(), 2.0);
}

TEST(EnterSequential, EchoIsReplacedWholeByTheText) {
  // A text kept as typed is one character shorter than its echo; nothing of the echo stays.
  Study s = smallStudy(1, 1, 2);
  s.verifyEntry = true;
  ScriptedConsole con({"y", "-3", Key::Enter, " 7", Key::Enter});
  EXPECT_FALSE(runUntilSpent([&] { enterSequential(con, s); }));
  EXPECT_EQ(con.screen().rowTrimmed(5), replicateLabel(1) + "-3");
  EXPECT_EQ(con.screen().rowTrimmed(6), replicateLabel(2) + " 7");
}

TEST(EnterSequential, MissingValueInAMiddleFieldMarksTheWholeCell) {
  Study s = smallStudy(2, 1, 3);
  s.verifyEntry = true;
  const std::vector<Typed> cellA = {"y", "5", Key::Enter, "999999", Key::Enter};
  {
    ScriptedConsole con(cellA);
    EXPECT_FALSE(runUntilSpent([&] { enterSequential(con, s); }));
    // The third field is not asked: it shows the missing text at once.
    EXPECT_EQ(con.screen().rowTrimmed(6), replicateLabel(1) + " 5");
    EXPECT_EQ(con.screen().rowTrimmed(7), replicateLabel(2) + "   - - - -");
    EXPECT_EQ(con.screen().rowTrimmed(8), replicateLabel(3) + "   - - - -");
    EXPECT_EQ(con.screen().rowTrimmed(9), "Is data for this material O.K.? (Y or N) ->");
  }
  Study t = smallStudy(2, 1, 3);
  t.verifyEntry = true;
  std::vector<Typed> all = cellA;
  for (Typed k : std::vector<Typed>{"y", "1", Key::Enter, "2", Key::Enter, "3", Key::Enter, "y"}) {
    all.push_back(k);
  }
  ScriptedConsole con(all);
  ASSERT_TRUE(runUntilSpent([&] { enterSequential(con, t); }));
  for (int k = 1; k <= 3; ++k) {
    EXPECT_EQ(t.result(1, 1, k), kMissingValue) << k;
    EXPECT_EQ(t.resultText(1, 1, k), kMiss) << k;
  }
  EXPECT_EQ(t.result(2, 1, 1), 1.0f);
  EXPECT_EQ(t.result(2, 1, 3), 3.0f);
  EXPECT_TRUE(t.dataEntered);
}

TEST(EnterSequential, DuplicatesAndTheMissingValue) {
  const std::vector<Typed> cellA = {"y", "1.5", Key::Enter, "1.75", Key::Enter,
                                    "999999.01", Key::Enter};
  {
    Study s = smallStudy(2, 1, 2, -1);
    s.matDups(1) = -1;
    s.verifyEntry = true;
    ScriptedConsole con(cellA);
    EXPECT_FALSE(runUntilSpent([&] { enterSequential(con, s); }));
    const Screen& sc = con.screen();
    EXPECT_EQ(sc.rowTrimmed(5),
              "    LAB:  1   MATERIAL: A  Enter duplicate results for each replicate:");
    EXPECT_EQ(sc.rowTrimmed(6), replicateLabel(1) + "  1.5" + std::string(11, ' ') + " 1.75");
    EXPECT_EQ(sc.rowTrimmed(7), replicateLabel(2) + " " + kMiss + "   " + "   - - - -");
  }
  Study s = smallStudy(2, 1, 2, -1);
  s.matDups(1) = -1;
  s.verifyEntry = true;
  std::vector<Typed> all = cellA;
  for (Typed k : std::vector<Typed>{"y", "3", Key::Enter, "4", Key::Enter, "y"}) all.push_back(k);
  ScriptedConsole con(all);
  ASSERT_TRUE(runUntilSpent([&] { enterSequential(con, s); }));
  for (int k = 1; k <= 2; ++k) {
    for (int d = 1; d <= 2; ++d) {
      EXPECT_EQ(s.dupResult(1, 1, k, d), kMissingValue);
      EXPECT_EQ(s.dupResultText(1, 1, k, d), kMiss);
    }
    EXPECT_EQ(s.result(1, 1, k), kMissingValue);
  }
  // Material B has no duplicates: its results go to the plain tables.
  EXPECT_EQ(s.result(2, 1, 1), 3.0f);
  EXPECT_EQ(s.resultText(2, 1, 2), " 4          ");
  EXPECT_EQ(s.dupResult(2, 1, 1, 1), kMissingValue);
}

TEST(EnterSequential, DuplicatesAreStored) {
  Study s = smallStudy(1, 1, 1, 1);
  s.matDups(1) = -1;
  ScriptedConsole con({"y", "2.5", Key::Enter, "12.75", Key::Enter});
  ASSERT_TRUE(runUntilSpent([&] { enterSequential(con, s); }));
  EXPECT_EQ(s.dupResult(1, 1, 1, 1), 2.5f);
  EXPECT_EQ(s.dupResult(1, 1, 1, 2), 12.75f);
  EXPECT_EQ(s.dupResultText(1, 1, 1, 1), "  2.5       ");
  EXPECT_EQ(s.dupResultText(1, 1, 1, 2), " 12.75      ");
  EXPECT_EQ(s.result(1, 1, 1), kMissingValue);
}

TEST(EnterSequential, AbortKeepsWhatWasTyped) {
  const std::vector<Typed> start = {"y", "7", Key::Enter, Key::Enter};
  {
    Study s = smallStudy(2, 2, 2);
    ScriptedConsole con(start);
    EXPECT_FALSE(runUntilSpent([&] { enterSequential(con, s); }));
    EXPECT_EQ(con.beeps(), 1);
    EXPECT_EQ(con.screen().rowTrimmed(22), "    Do you want to abort sequential input mode? (Y or N) ->");
  }
  Study s = smallStudy(2, 2, 2);
  s.resultText(1, 2, 1) = text12(" 100");  // would shift the typed text if aligned
  std::vector<Typed> all = start;
  all.push_back("y");
  ScriptedConsole con(all);
  ASSERT_TRUE(runUntilSpent([&] { enterSequential(con, s); }));
  EXPECT_EQ(s.result(1, 1, 1), 7.0f);
  EXPECT_EQ(s.resultText(1, 1, 1), " 7          ");
  EXPECT_EQ(s.result(1, 1, 2), kMissingValue);
  EXPECT_EQ(s.resultText(1, 1, 2), kMiss);
  EXPECT_FALSE(s.dataEntered);
  expectScreenCleared(con);
}

TEST(EnterSequential, EmptyFieldNotAbortedStoresZeroWithBlankText) {
  const std::vector<Typed> start = {"y", Key::Enter, "n", "4", Key::Enter};
  {
    Study s = smallStudy(1, 1, 2);
    s.verifyEntry = true;
    ScriptedConsole con(start);
    EXPECT_FALSE(runUntilSpent([&] { enterSequential(con, s); }));
    // The question is gone after the no; the empty field stays empty.
    EXPECT_EQ(con.screen().rowTrimmed(22), "");
    EXPECT_EQ(con.screen().rowTrimmed(5), replicateLabel(1).substr(0, 17));
    EXPECT_EQ(con.screen().rowTrimmed(6), replicateLabel(2) + " 4");
  }
  Study s = smallStudy(1, 1, 2);
  s.verifyEntry = true;
  std::vector<Typed> all = start;
  all.push_back("y");
  ScriptedConsole con(all);
  ASSERT_TRUE(runUntilSpent([&] { enterSequential(con, s); }));
  EXPECT_EQ(s.result(1, 1, 1), 0.0f);
  EXPECT_EQ(s.resultText(1, 1, 1), std::string(12, ' '));
  EXPECT_EQ(s.result(1, 1, 2), 4.0f);
  EXPECT_TRUE(s.dataEntered);
}

TEST(EnterSequential, NoToVerificationEntersTheCellAgain) {
  Study s = smallStudy(1, 1, 2);
  s.verifyEntry = true;
  ScriptedConsole con({"y", "1", Key::Enter, "2", Key::Enter, "n",
                       "3", Key::Enter, "4", Key::Enter, "y"});
  ASSERT_TRUE(runUntilSpent([&] { enterSequential(con, s); }));
  EXPECT_EQ(s.result(1, 1, 1), 3.0f);
  EXPECT_EQ(s.result(1, 1, 2), 4.0f);
  EXPECT_EQ(con.clock(), 2.0);  // no accept pause when verifying
}

TEST(EnterSequential, NoAtTheFirstQuestionChangesNothing) {
  Study s = smallStudy(1, 1, 2);
  ScriptedConsole con({"n"});
  ASSERT_TRUE(runUntilSpent([&] { enterSequential(con, s); }));
  EXPECT_EQ(con.screen().rowTrimmed(4),
            "Do you wish to input data for all materials in all labs? (Y or N) -> N");
  EXPECT_FALSE(s.dataChanged);
  EXPECT_FALSE(s.dataEntered);
}

TEST(EnterSequential, KeysTypedDuringTheAcceptPauseAreKept) {
  Study s = smallStudy(2, 1, 1);
  ScriptedConsole con({"y", "1", Key::Enter, duringPause("2"), Key::Enter});
  ASSERT_TRUE(runUntilSpent([&] { enterSequential(con, s); }));
  EXPECT_EQ(s.result(2, 1, 1), 2.0f);
}

TEST(EnterSequential, CellTallerThanTheRegionScrollsItsRows) {
  // 15 laboratories push the cell down to row 18: its 10 replicates scroll the region.
  Study s = smallStudy(2, 15, 10);
  s.verifyEntry = true;
  std::vector<Typed> keys = {"y"};
  for (int k = 1; k <= 10; ++k) {
    keys.push_back(std::to_string(k));
    keys.push_back(Key::Enter);
  }
  ScriptedConsole con(keys);
  EXPECT_FALSE(runUntilSpent([&] { enterSequential(con, s); }));
  for (int k = 1; k <= 10; ++k) EXPECT_EQ(s.result(1, 1, k), static_cast<float>(k));
  EXPECT_EQ(con.screen().rowTrimmed(17), std::string(79, '-'));  // the header stays
  EXPECT_EQ(con.screen().rowTrimmed(23), replicateLabel(10) + " 10");
  EXPECT_EQ(con.screen().rowTrimmed(22), replicateLabel(9) + " 9");
  EXPECT_EQ(con.screen().rowTrimmed(24), "Is data for this material O.K.? (Y or N) ->");
}

TEST(EnterForLab, ResultsOfOneLaboratory) {
  Study s = smallStudy(2, 3, 2);
  ScriptedConsole con({"y", "2", Key::Enter, "1.5", Key::Enter, "10.25", Key::Enter,
                       "3", Key::Enter, "4", Key::Enter, "n"});
  ASSERT_TRUE(runUntilSpent([&] { enterForLab(con, s); }));
  EXPECT_EQ(s.result(1, 2, 1), 1.5f);
  EXPECT_EQ(s.result(1, 2, 2), 10.25f);
  EXPECT_EQ(s.resultText(1, 2, 1), "  1.5       ");  // aligned after the cell
  EXPECT_EQ(s.resultText(1, 2, 2), " 10.25      ");
  EXPECT_EQ(s.result(2, 2, 2), 4.0f);
  EXPECT_EQ(s.result(1, 1, 1), kMissingValue);
  EXPECT_TRUE(s.dataEntered);
  EXPECT_EQ(con.clock(), 6.0);
  expectScreenCleared(con);
}

TEST(EnterForLab, ScreensOfTheLaboratoryNumberAndTheCell) {
  {
    Study s = smallStudy(2, 3, 2);
    ScriptedConsole con({"y", "9", Key::Enter});
    EXPECT_FALSE(runUntilSpent([&] { enterForLab(con, s); }));
    EXPECT_EQ(con.screen().rowTrimmed(6),
              "Enter the number of the laboratory whose ILS data is to be entered: 9\x1a");
    EXPECT_EQ(con.beeps(), 1);
  }
  Study s = smallStudy(2, 3, 2);
  ScriptedConsole con({"y", "3", Key::Enter, "1.5", Key::Enter});
  EXPECT_FALSE(runUntilSpent([&] { enterForLab(con, s); }));
  EXPECT_EQ(con.screen().rowTrimmed(6), "Lab:  3    Material: A  Enter replicate results:");
  EXPECT_EQ(con.screen().rowTrimmed(7), replicateLabel(1) + " 1.5");
  EXPECT_EQ(con.screen().rowTrimmed(8), replicateLabel(2).substr(0, 17));
  EXPECT_EQ(con.row(), 8);
  EXPECT_EQ(con.column(), 20);
}

TEST(EnterForLab, EmptyFieldNotAbortedSkipsAhead) {
  Study s = smallStudy(2, 1, 3, -1);
  s.matDups(1) = -1;
  s.verifyEntry = true;
  const std::vector<Typed> keys = {
      "y", "1", Key::Enter,
      Key::Enter, "n",                     // A rep 1, first duplicate: the second is skipped
      "5", Key::Enter, "6", Key::Enter,    // A rep 2
      "7", Key::Enter, Key::Enter, "n",    // A rep 3, second duplicate empty
      "y",                                 // A accepted
      Key::Enter, "n"};                    // B rep 1: the rest of the cell is skipped
  {
    ScriptedConsole con(keys);
    EXPECT_FALSE(runUntilSpent([&] { enterForLab(con, s); }));
    EXPECT_EQ(con.screen().rowTrimmed(6), replicateLabel(1).substr(0, 17));
    EXPECT_EQ(con.screen().rowTrimmed(7), "Is data for this material O.K.? (Y or N) ->");
    EXPECT_EQ(con.screen().rowTrimmed(25), "");
    EXPECT_EQ(con.beeps(), 3);
  }
  Study t = smallStudy(2, 1, 3, -1);
  t.matDups(1) = -1;
  t.verifyEntry = true;
  t.result(2, 1, 2) = 8.0f;  // kept: not asked
  std::vector<Typed> all = keys;
  all.push_back("y");
  all.push_back("n");
  ScriptedConsole con(all);
  ASSERT_TRUE(runUntilSpent([&] { enterForLab(con, t); }));
  EXPECT_EQ(t.dupResult(1, 1, 1, 1), kMissingValue);
  EXPECT_EQ(t.dupResult(1, 1, 1, 2), kMissingValue);
  EXPECT_EQ(t.dupResult(1, 1, 2, 1), 5.0f);
  EXPECT_EQ(t.dupResult(1, 1, 2, 2), 6.0f);
  EXPECT_EQ(t.dupResult(1, 1, 3, 1), 7.0f);
  EXPECT_EQ(t.dupResult(1, 1, 3, 2), kMissingValue);
  EXPECT_EQ(t.result(2, 1, 1), kMissingValue);
  EXPECT_EQ(t.result(2, 1, 2), 8.0f);
  EXPECT_TRUE(t.dataEntered);
}

TEST(EnterForLab, AbortKeepsWhatWasTyped) {
  const std::vector<Typed> start = {"y", "2", Key::Enter, "5", Key::Enter, Key::Enter};
  {
    Study s = smallStudy(1, 2, 2);
    ScriptedConsole con(start);
    EXPECT_FALSE(runUntilSpent([&] { enterForLab(con, s); }));
    EXPECT_EQ(con.screen().rowTrimmed(25), "    Do you want to abort Lab Entry Mode? (Y or N) ->");
  }
  Study s = smallStudy(1, 2, 2);
  std::vector<Typed> all = start;
  all.push_back("y");
  ScriptedConsole con(all);
  ASSERT_TRUE(runUntilSpent([&] { enterForLab(con, s); }));
  EXPECT_EQ(s.result(1, 2, 1), 5.0f);
  EXPECT_EQ(s.result(1, 2, 2), kMissingValue);
  EXPECT_FALSE(s.dataEntered);
  expectScreenCleared(con);
}

TEST(EnterForLab, AnotherLaboratory) {
  Study s = smallStudy(1, 2, 1);
  s.verifyEntry = true;
  ScriptedConsole con({"y", "2", Key::Enter, "5", Key::Enter, "y", "y",
                       "1", Key::Enter, "6", Key::Enter, "y", "n"});
  ASSERT_TRUE(runUntilSpent([&] { enterForLab(con, s); }));
  EXPECT_EQ(s.result(1, 2, 1), 5.0f);
  EXPECT_EQ(s.result(1, 1, 1), 6.0f);
}

}  // namespace
}  // namespace ils
