#include "ilseval/shell/keyboard_entry.h"

#include <gtest/gtest.h>

#include <functional>

#include "common/console/scripted_console.h"

namespace ils {
namespace {

void runUntilSpent(const std::function<void()>& f) {
  try {
    f();
  } catch (const ScriptEnded&) {
  }
}

std::vector<Typed> upToTheCount(bool minSDs) {
  return {"new1", Key::Enter, "y", minSDs ? "y" : "n", "Three materials", Key::Enter};
}

TEST(KeyboardEntry, ThreeMaterialsWithMinimumSDs) {
  std::vector<Typed> script = upToTheCount(true);
  for (const char* v : {"3", "5", ".5", ".05", "1", ".1", ".01", "3", ".3", ".03"}) {
    script.push_back(v);
    script.push_back(Key::Enter);
  }
  ScriptedConsole con(script);
  EvalData d;
  d.dataDir = "C:\\EVAL\\";
  keyboardEntry(con, d);
  EXPECT_TRUE(con.scriptDone());
  EXPECT_EQ(d.baseName, "C:\\EVAL\\NEW1");
  EXPECT_EQ(d.evalTitle, "Three materials");
  EXPECT_TRUE(d.hasMinSD);
  EXPECT_EQ(d.evalCount, 3);
  EXPECT_EQ(d.entryNo, (std::vector<int16_t>{0, 1, 2, 3}));
  EXPECT_EQ(d.evalMean, (std::vector<double>{0, 5, 1, 3}));
  EXPECT_EQ(d.evalReproSD, (std::vector<double>{0, .5, .1, .3}));
  EXPECT_EQ(d.evalMinSD, (std::vector<double>{0, .05, .01, .03}));
  EXPECT_TRUE(d.dataEntered);
  EXPECT_FALSE(d.dataSaved);  // typed data are offered for storing on the way out
  EXPECT_EQ(con.screen().regionTop(), 1);
  EXPECT_EQ(con.screen().rowTrimmed(8), "");
}

TEST(KeyboardEntry, ScreensOnTheWay) {
  ScriptedConsole intro({"new1", Key::Enter});
  EvalData d;
  runUntilSpent([&] { keyboardEntry(intro, d); });
  const Screen& s = intro.screen();
  EXPECT_EQ(s.rowTrimmed(1), std::string(29, ' ') + "Manual Data Entry");
  EXPECT_EQ(s.rowTrimmed(2), "The minimum data needed to calculate the constants for an equation");
  EXPECT_EQ(s.text(3, 1, 78),
            "relating a method's precision to analyte content requires the reproducibility ");
  EXPECT_EQ(s.rowTrimmed(4),
            "standard deviations and means of at least three (3) materials from an ILS.");
  EXPECT_EQ(s.rowTrimmed(5),
            "If the ILS included more materials, this evaluation gives better information.");
  EXPECT_EQ(s.rowTrimmed(6), "Do you wish to continue? (Y or N) ->");

  ScriptedConsole count(upToTheCount(false));
  runUntilSpent([&] { keyboardEntry(count, d); });
  EXPECT_EQ(count.screen().rowTrimmed(4),
            "The program eventually sorts the data in ascending order of the means.");
  EXPECT_EQ(count.screen().rowTrimmed(5),
            "As you enter the data, each material is identified by an index number.");
  EXPECT_EQ(count.screen().rowTrimmed(7), "How many materials are in this evaluation?");

  std::vector<Typed> script = upToTheCount(false);
  for (const char* v : {"4", "12.5", "1.25", "7"}) {
    script.push_back(v);
    script.push_back(Key::Enter);
  }
  ScriptedConsole entry(script);
  runUntilSpent([&] { keyboardEntry(entry, d); });
  const Screen& e = entry.screen();
  EXPECT_EQ(e.rowTrimmed(1), "   Enter the materials in the order you wish them numbered:");
  EXPECT_EQ(e.rowTrimmed(3), "Entry     Sample        Reproduc-");
  EXPECT_EQ(e.rowTrimmed(4), "Number     Mean         ability SD");
  EXPECT_EQ(e.rowTrimmed(5), std::string(78, '-'));
  EXPECT_EQ(e.rowTrimmed(8), " 1      12.5          1.25");
  EXPECT_EQ(e.rowTrimmed(9), " 2      7");
  EXPECT_EQ(e.cursorRow(), 9);
  EXPECT_EQ(e.cursorCol(), 23);
  EXPECT_EQ(e.regionTop(), 8);
}

TEST(KeyboardEntry, MinimumSDColumnHeadings) {
  std::vector<Typed> script = upToTheCount(true);
  script.push_back("3");
  script.push_back(Key::Enter);
  ScriptedConsole con(script);
  EvalData d;
  runUntilSpent([&] { keyboardEntry(con, d); });
  EXPECT_EQ(con.screen().rowTrimmed(3), "Entry     Sample        Reproduc-     Minimum");
  EXPECT_EQ(con.screen().rowTrimmed(4), "Number     Mean         ability SD      SD");
}

TEST(KeyboardEntry, ExistingFileIsRefused) {
  ScriptedConsole con({"old", Key::Enter});
  con.memFiles().put("OLD.DTM", "\"T\",0,0\r\n");
  EvalData d;
  runUntilSpent([&] { keyboardEntry(con, d); });
  const Screen& s = con.screen();
  EXPECT_EQ(s.rowTrimmed(4), "You already have a file named OLD.");
  EXPECT_EQ(s.rowTrimmed(5), "If you wish to edit that data, select Recall from the menu.");
  EXPECT_EQ(s.rowTrimmed(7), "If you wish to enter a new set of data from the keyboard,");
  EXPECT_EQ(s.rowTrimmed(8), "select a different filename for the new data.");
  EXPECT_EQ(s.rowTrimmed(10), "Do you wish to see a list of EVAL files? (Y or N) ->");

  ScriptedConsole no({"old", Key::Enter, "n"});
  no.memFiles().put("OLD.DTM", "\"T\",0,0\r\n");
  keyboardEntry(no, d);
  EXPECT_TRUE(no.scriptDone());
  EXPECT_FALSE(d.dataEntered);
}

TEST(KeyboardEntry, BackingOutLeavesEverythingAsItWas) {
  ScriptedConsole no({"new1", Key::Enter, "n"});
  EvalData d;
  keyboardEntry(no, d);
  EXPECT_FALSE(d.dataEntered);

  // A count of 0 returns without data; a negative count is asked again.
  std::vector<Typed> script = upToTheCount(true);
  for (const char* v : {"-2", "0"}) {
    script.push_back(v);
    script.push_back(Key::Enter);
  }
  ScriptedConsole zero(script);
  keyboardEntry(zero, d);
  EXPECT_TRUE(zero.scriptDone());
  EXPECT_FALSE(d.dataEntered);
  EXPECT_FALSE(d.hasMinSD);
  EXPECT_EQ(d.evalTitle, "");
  EXPECT_EQ(d.evalCount, 0);
  EXPECT_TRUE(d.dataSaved);
}

}  // namespace
}  // namespace ils
