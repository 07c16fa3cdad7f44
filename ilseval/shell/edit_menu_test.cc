#include "ilseval/shell/edit_menu.h"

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

// n materials with entry numbers 1..n, mean i, reproducibility SD i / 10.
EvalData materials(int n, bool minSD = false) {
  EvalData d;
  d.evalTitle = "Edit test";
  d.hasMinSD = minSD;
  d.allocate(n);
  for (int i = 1; i <= n; ++i) {
    d.entryNo[i] = static_cast<int16_t>(i);
    d.evalMean[i] = i;
    d.evalReproSD[i] = i / 10.0;
    if (minSD) d.evalMinSD[i] = i / 100.0;
  }
  d.dataEntered = true;
  return d;
}

// The IN column of a list row.
std::string formatFirst(int i) { return i < 10 ? " " + std::to_string(i) : std::to_string(i); }

std::vector<Typed> entries(std::initializer_list<const char*> values) {
  std::vector<Typed> out;
  for (const char* v : values) {
    out.push_back(v);
    out.push_back(Key::Enter);
  }
  return out;
}

TEST(ListForEdit, HeadingsAndRows) {
  ScriptedConsole con;
  EvalData d = materials(3, true);
  d.entryNo = {0, 7, 2, 12};
  runUntilSpent([&] { listForEdit(con, d); });
  const Screen& s = con.screen();
  EXPECT_EQ(s.rowTrimmed(1), std::string(27, ' ') + "Editing input data for");
  EXPECT_EQ(s.rowTrimmed(2), std::string(34, ' ') + "Edit test");  // 40 - 10/2 = 35
  EXPECT_EQ(s.rowTrimmed(3), "            Sample          Reproduc-         Minimum");
  EXPECT_EQ(s.rowTrimmed(4), "IN.  EN.     Mean           ability SD           SD");
  EXPECT_EQ(s.rowTrimmed(5), std::string(78, '-'));
  EXPECT_EQ(s.rowTrimmed(6), " 1    7       1.00000000      0.10000000      0.01000000");
  EXPECT_EQ(s.rowTrimmed(8), " 3   12       3.00000000      0.30000000      0.03000000");
  EXPECT_EQ(s.rowTrimmed(25),
            "Touch any key to continue.  Note the IN of data to be changed, if any.");

  ScriptedConsole done({"k"});
  listForEdit(done, d);
  EXPECT_EQ(done.screen().rowTrimmed(25), "");
  EXPECT_EQ(done.screen().regionTop(), 6);
  EXPECT_EQ(done.screen().regionBottom(), 25);
}

TEST(ListForEdit, PagesKeepEveryRowInView) {
  const EvalData d = materials(45);
  for (int keys = 0; keys < 3; ++keys) {
    ScriptedConsole con(std::vector<Typed>(static_cast<size_t>(keys), "k"));
    runUntilSpent([&] { listForEdit(con, d); });
    const int first = 1 + keys * kEditPageRows;
    const int rows = std::min(kEditPageRows, 45 - first + 1);
    EXPECT_EQ(con.screen().text(6, 1, 2), formatFirst(first)) << keys;
    EXPECT_EQ(con.screen().text(5 + rows, 1, 2), formatFirst(first + rows - 1)) << keys;
    if (rows < kEditPageRows) {
      EXPECT_EQ(con.screen().rowTrimmed(6 + rows), "") << keys;
    }
  }
  ScriptedConsole all({"a", "b", "c"});
  listForEdit(all, d);
  EXPECT_TRUE(all.scriptDone());
}

TEST(ChangeData, ZeroKeepsAValueAndTheListIsSortedOnLeaving) {
  std::vector<Typed> script = {"k"};
  for (const Typed& t : entries({"1", "0", "2.5"})) script.push_back(t);
  for (const Typed& t : std::vector<Typed>{"k", "k"}) script.push_back(t);
  for (const Typed& t : entries({"0"})) script.push_back(t);
  ScriptedConsole con(script);
  EvalData d = materials(3);
  d.evalMean = {0, 5, 1, 3};
  changeData(con, d);
  EXPECT_TRUE(con.scriptDone());
  EXPECT_EQ(d.evalMean, (std::vector<double>{0, 1, 3, 5}));
  EXPECT_EQ(d.entryNo, (std::vector<int16_t>{0, 2, 3, 1}));
  EXPECT_EQ(d.evalReproSD[3], 2.5);
  EXPECT_FALSE(d.dataSaved);
  EXPECT_TRUE(d.dataSorted);
  EXPECT_EQ(con.screen().regionTop(), 1);
}

TEST(ChangeData, TheChangeScreen) {
  std::vector<Typed> script = {"k"};
  for (const Typed& t : entries({"2", "7.25", "0", "0.5"})) script.push_back(t);
  ScriptedConsole con(script);
  EvalData d = materials(3, true);
  runUntilSpent([&] { changeData(con, d); });
  const Screen& s = con.screen();
  EXPECT_EQ(s.rowTrimmed(11), "   2   2      2.00000000      0.20000000      0.02000000");
  EXPECT_EQ(s.rowTrimmed(13), "              7.25000000      0.20000000      0.50000000");
  EXPECT_EQ(s.rowTrimmed(14), "         Touch any key to continue.");
  EXPECT_EQ(d.evalMean[2], 7.25);
  EXPECT_EQ(d.evalMinSD[2], 0.5);
}

// Means 12, 50, 1,234,567 and 123,456,789; an SD and a minimum SD of 1,234,567.
EvalData wideValues() {
  EvalData d = materials(4, true);
  d.evalMean = {0, 12, 50, 1234567, 123456789};
  d.evalReproSD = {0, 1234567, 2, 3, 4};
  d.evalMinSD = {0, 0.5, 0.5, 1234567, 0.5};
  return d;
}

// Texts placed at their columns, each right after the one before when that reaches its column.
std::string at(std::initializer_list<std::pair<int, std::string>> parts) {
  std::string s;
  for (const auto& [col, text] : parts) {
    if (static_cast<int>(s.size()) < col - 1) s.resize(static_cast<size_t>(col - 1), ' ');
    s += text;
  }
  return s;
}

TEST(ListForEdit, TooWideValuesShowWholeAndPushTheRowRight) {
  ScriptedConsole con;
  EvalData d = wideValues();
  runUntilSpent([&] { listForEdit(con, d); });
  const Screen& s = con.screen();
  EXPECT_EQ(s.rowTrimmed(6), at({{1, " 1"}, {6, " 1"}, {12, "  12.00000000"},
                                 {28, "%1234567.00000000"}, {45, "   0.50000000"}}));
  EXPECT_EQ(s.rowTrimmed(7), at({{1, " 2"}, {6, " 2"}, {12, "  50.00000000"},
                                 {28, "   2.00000000"}, {44, "   0.50000000"}}));
  EXPECT_EQ(s.rowTrimmed(8), at({{1, " 3"}, {6, " 3"}, {12, "%1234567.00000000"},
                                 {29, "   3.00000000"}, {44, "%1234567.00000000"}}));
  EXPECT_EQ(s.rowTrimmed(9), at({{1, " 4"}, {6, " 4"}, {12, "% 123.45678900E+06"},
                                 {30, "   4.00000000"}, {44, "   0.50000000"}}));
}

TEST(ChangeData, TooWideValuesShowWholeWhereTheyAreRetyped) {
  std::vector<Typed> script = {"k"};
  for (const Typed& t : entries({"4", "", "7", ""})) script.push_back(t);
  ScriptedConsole con(script);
  EvalData d = wideValues();
  runUntilSpent([&] { changeData(con, d); });
  const Screen& s = con.screen();
  EXPECT_EQ(s.rowTrimmed(11), at({{2, "  4"}, {6, "  4"}, {12, "% 123.45678900E+06"},
                                  {30, "   4.00000000"}, {44, "   0.50000000"}}));
  // The mean kept, shown whole; the SD typed right after it; the minimum SD at its column.
  EXPECT_EQ(s.rowTrimmed(13), at({{12, "% 123.45678900E+06"}, {30, "   7.00000000"},
                                  {44, "   0.50000000"}}));
  EXPECT_EQ(s.rowTrimmed(14), "         Touch any key to continue.");
  EXPECT_EQ(d.evalMean[4], 123456789);
  EXPECT_EQ(d.evalReproSD[4], 7);
}

TEST(ChangeData, AnIndexOutsideTheListIsAskedAgain) {
  std::vector<Typed> script = {"k"};
  for (const Typed& t : entries({"4", "-1"})) script.push_back(t);
  ScriptedConsole con(script);
  EvalData d = materials(3);
  runUntilSpent([&] { changeData(con, d); });
  EXPECT_EQ(con.beeps(), 2);
  EXPECT_EQ(con.screen().rowTrimmed(25),
            "            Enter IN of data to change. (Number 0 to quit.) -");
  EXPECT_TRUE(d.dataSaved);
}

TEST(AddData, NewMaterialsFollowTheLargestEntryNumber) {
  std::vector<Typed> script = entries({"2", "7", ".7", "0.1", ".01"});
  script.push_back("k");
  script.push_back("k");
  ScriptedConsole con(script);
  EvalData d = materials(5);
  addData(con, d);
  EXPECT_TRUE(con.scriptDone());
  EXPECT_EQ(d.evalCount, 7);
  EXPECT_EQ(d.entryNo, (std::vector<int16_t>{0, 7, 1, 2, 3, 4, 5, 6}));
  EXPECT_EQ(d.evalMean[1], static_cast<double>(0.1f));  // typed in single precision
  EXPECT_EQ(d.evalMean[7], 7);
  EXPECT_EQ(d.evalReproSD[7], static_cast<double>(0.7f));
  EXPECT_FALSE(d.dataSaved);
  EXPECT_TRUE(d.dataSorted);
  EXPECT_EQ(d.evalMinSD.size(), 8u);
  EXPECT_EQ(d.relReproRatio.size(), 8u);
}

TEST(AddData, Screens) {
  ScriptedConsole con(entries({"2", "7"}));
  EvalData d = materials(5, true);
  runUntilSpent([&] { addData(con, d); });
  const Screen& s = con.screen();
  EXPECT_EQ(s.rowTrimmed(2), std::string(24, ' ') + "Adding Additional Statistics to");
  EXPECT_EQ(s.rowTrimmed(3), std::string(34, ' ') + "Edit test");
  EXPECT_EQ(s.rowTrimmed(4),
            "Each material requires a mean and a reproducibility SD and minimum SD.");
  EXPECT_EQ(s.rowTrimmed(5),
            "How many data sets do you wish to add? [Enter number 0 to abort] 2");
  EXPECT_EQ(s.rowTrimmed(6), "Data for  5  materials will be increased to  7 .");
  EXPECT_EQ(s.rowTrimmed(7), "The file currently contains data for  5  materials.");
  EXPECT_EQ(s.rowTrimmed(9), "Material mean - 7");
  EXPECT_EQ(s.rowTrimmed(10), "Reproducibility SD -");
  EXPECT_EQ(s.rowTrimmed(25), "    To end data entry at any time, enter 999999 for mean value.");

  // The list after adding shows the single-precision 0.1 with eight decimals.
  std::vector<Typed> script = entries({"1", "0.1", ".01", ".001"});
  ScriptedConsole list(script);
  runUntilSpent([&] { addData(list, d); });
  EXPECT_EQ(list.screen().rowTrimmed(6),
            " 1    6       0.10000000      0.01000000      0.00100000");
  EXPECT_EQ(list.screen().regionTop(), 6);
}

TEST(AddData, NothingAddedLeavesTheData) {
  EvalData d = materials(5);
  ScriptedConsole stop(entries({"2", "999999"}));
  addData(stop, d);
  EXPECT_TRUE(stop.scriptDone());
  EXPECT_EQ(d.evalCount, 5);
  EXPECT_EQ(d.entryNo, (std::vector<int16_t>{0, 1, 2, 3, 4, 5}));
  EXPECT_FALSE(d.dataSaved);
  EXPECT_EQ(stop.screen().regionTop(), 1);

  EvalData e = materials(5);
  ScriptedConsole abort(entries({"-1", "40000", "32763", "0"}));
  addData(abort, e);
  EXPECT_TRUE(abort.scriptDone());
  EXPECT_EQ(e.evalCount, 5);
  EXPECT_TRUE(e.dataSaved);
}

TEST(DeleteData, LaterMaterialsMoveUpWithTheirEntryNumbers) {
  std::vector<Typed> script = {"k"};
  for (const Typed& t : entries({"2"})) script.push_back(t);
  script.push_back("k");
  for (const Typed& t : entries({"0"})) script.push_back(t);
  ScriptedConsole con(script);
  EvalData d = materials(4);
  deleteData(con, d);
  EXPECT_TRUE(con.scriptDone());
  EXPECT_EQ(d.evalCount, 3);
  EXPECT_EQ(d.entryNo, (std::vector<int16_t>{0, 1, 3, 4}));
  EXPECT_EQ(d.evalMean, (std::vector<double>{0, 1, 3, 4}));
  EXPECT_EQ(d.evalReproSD, (std::vector<double>{0, .1, .3, .4}));
  EXPECT_FALSE(d.dataSaved);
}

TEST(DeleteData, ThreeMaterialsAlwaysRemain) {
  std::vector<Typed> script = {"k"};
  for (const Typed& t : entries({"1"})) script.push_back(t);
  ScriptedConsole con(script);
  EvalData d = materials(3);
  runUntilSpent([&] { deleteData(con, d); });
  EXPECT_EQ(d.evalCount, 3);
  EXPECT_TRUE(d.dataSaved);
  EXPECT_EQ(con.beeps(), 1);
  EXPECT_EQ(con.screen().rowTrimmed(11),
            "   Data for at least three test materials are required.");
}

TEST(EditMenu, WithoutDataSaysSo) {
  ScriptedConsole con;
  EvalData d;
  runUntilSpent([&] { editMenu(con, d); });
  EXPECT_EQ(con.screen().rowTrimmed(4),
            "   No data has been entered.  Touch any key to return to the menu.");
  EXPECT_EQ(con.screen().rowTrimmed(5),
            "   Exit and restart the program to enter data manually from the keyboard");
  EXPECT_EQ(con.screen().rowTrimmed(6), "   or by transfer from an existing ILS statistics file.");
}

TEST(EditMenu, ItemsAndExit) {
  ScriptedConsole con({"x", Key::Enter});
  EvalData d = materials(3);
  runUntilSpent([&] { editMenu(con, d); });
  EXPECT_TRUE(con.scriptDone());
  EXPECT_EQ(d.menuTitle, "Edit Menu");
  ScriptedConsole shown;
  runUntilSpent([&] { editMenu(shown, d); });
  EXPECT_EQ(shown.screen().text(5, 36, 9), "Edit Menu");
  EXPECT_NE(shown.screen().rowTrimmed(8).find("C)hange current data"), std::string::npos);
  EXPECT_NE(shown.screen().rowTrimmed(11).find("X) exit to main menu"), std::string::npos);
}

}  // namespace
}  // namespace ils
