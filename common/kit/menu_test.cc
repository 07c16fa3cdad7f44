#include "common/kit/menu.h"

#include <gtest/gtest.h>

#include "common/console/screen_expect.h"
#include "common/console/scripted_console.h"

namespace ils {
namespace {

const MenuItems kInitial = {"create new ILS data files", "recall old ILS data files"};
const MenuItems kMain = {"input ILS data",         "calculate statistics",
                         "save files to disk",     "print data or statistics",
                         "new printer parameters", "x exit program"};

// Runs the menu until the script is spent; returns the choice or 0.
int run(ScriptedConsole& con, const std::string& title, const MenuItems& items) {
  try {
    return menuChoice(con, title, items);
  } catch (const ScriptEnded&) {
    return 0;
  }
}

TEST(MenuChoice, InitialMenuLayout) {
  ScriptedConsole con({"c"});
  EXPECT_EQ(run(con, "Initial Menu", kInitial), 0);
  const Screen& s = con.screen();
  EXPECT_EQ(s.at(4, 24), 201);
  EXPECT_EQ(s.at(4, 56), 187);
  EXPECT_EQ(s.at(13, 24), 200);
  EXPECT_EQ(s.at(13, 56), 188);
  EXPECT_EQ(s.text(4, 25, 31), std::string(31, '\xCD'));
  EXPECT_EQ(s.text(13, 25, 31), std::string(31, '\xCD'));
  for (int r = 5; r <= 12; ++r) {
    EXPECT_EQ(s.at(r, 24), 186) << r;
    EXPECT_EQ(s.at(r, 56), 186) << r;
  }
  EXPECT_EQ(s.text(5, 34, 12), "Initial Menu");
  EXPECT_EQ(s.text(6, 27, 27), std::string(26, '\xC4') + " ");
  EXPECT_EQ(s.text(8, 27, 26), "C)reate new ILS data files");
  EXPECT_EQ(s.text(9, 27, 26), "R)ecall old ILS data files");
  EXPECT_EQ(s.text(10, 27, 26), std::string(26, '\xC4'));
  EXPECT_EQ(s.text(11, 27, 11), " C  R  -> C");
  EXPECT_EQ(s.at(11, 37), 'C');
  EXPECT_EQ(s.text(14, 23, 34), "<Enter> to confirm; <Esc> to redo.");
  EXPECT_FALSE(s.cursorVisible());
  // The box (columns 24 to 56, rows 4 to 13) with its texts from column 27, and nothing else.
  const std::string edge(31, '\xCD');
  auto inBox = [](std::string_view text) {
    std::string row = std::string(23, ' ') + "\xBA  " + std::string(text);
    return row + std::string(55 - row.size(), ' ') + "\xBA";
  };
  const std::string rule(26, '\xC4');
  expectScreen(con, {"", "", "",
                     std::string(23, ' ') + "\xC9" + edge + "\xBB",
                     inBox("       Initial Menu"),
                     inBox(rule),
                     inBox(""),
                     inBox("C)reate new ILS data files"),
                     inBox("R)ecall old ILS data files"),
                     inBox(rule),
                     inBox(" C  R  -> C"),
                     inBox(""),
                     std::string(23, ' ') + "\xC8" + edge + "\xBC",
                     std::string(22, ' ') + "<Enter> to confirm; <Esc> to redo.",
                     "", "", "", "", "", "", "", "", "", "", ""});
}

TEST(MenuChoice, MainMenuLayout) {
  ScriptedConsole con({"p"});
  run(con, "Main Menu", kMain);
  const Screen& s = con.screen();
  EXPECT_EQ(s.at(4, 25), 201);
  EXPECT_EQ(s.at(17, 55), 188);
  EXPECT_EQ(s.text(5, 36, 9), "Main Menu");
  EXPECT_EQ(s.text(8, 28, 15), "I)nput ILS data");
  EXPECT_EQ(s.text(13, 28, 15), "X) exit program");
  EXPECT_EQ(s.text(6, 28, 25), std::string(25, '\xC4'));
  EXPECT_EQ(s.text(14, 28, 25), std::string(25, '\xC4'));
  EXPECT_EQ(s.text(15, 28, 23), " I  C  S  P  N  X  -> P");
  EXPECT_EQ(s.at(15, 50), 'P');
  EXPECT_EQ(s.text(18, 23, 34), "<Enter> to confirm; <Esc> to redo.");
}

TEST(MenuChoice, EnterConfirmsClearsAndReturnsTheItem) {
  ScriptedConsole con({"r", Key::Enter});
  EXPECT_EQ(run(con, "Initial Menu", kInitial), 2);
  for (int r = 1; r <= kRows; ++r) EXPECT_EQ(con.screen().rowTrimmed(r), "");
  EXPECT_FALSE(con.screen().cursorVisible());
}

TEST(MenuChoice, EscRedoesInPlace) {
  ScriptedConsole con({"c", Key::Esc});
  run(con, "Initial Menu", kInitial);
  const Screen& s = con.screen();
  EXPECT_EQ(s.rowTrimmed(14), "");
  EXPECT_EQ(s.at(11, 37), ' ');
  EXPECT_EQ(s.cursorRow(), 11);
  EXPECT_EQ(s.cursorCol(), 37);
  EXPECT_EQ(s.at(13, 56), 188);
  EXPECT_EQ(s.text(9, 27, 26), "R)ecall old ILS data files");

  ScriptedConsole again({"c", Key::Esc, "r", Key::Enter});
  EXPECT_EQ(run(again, "Initial Menu", kInitial), 2);
}

TEST(MenuChoice, WrongKeysBeepAndAreIgnored) {
  ScriptedConsole con({"z", Key::F1, "R", "x", Key::Enter});
  EXPECT_EQ(run(con, "Initial Menu", kInitial), 2);
  EXPECT_EQ(con.beeps(), 3);
}

TEST(MenuChoice, KeySelectionRules) {
  struct Case {
    MenuItems items;
    std::string key;
    int expected;
  };
  const Case cases[] = {
      {{"alpha", "apple", "x exit"}, "a", 1},  // first of two with the same letter
      {{"alpha", "apple", "x exit"}, "X", 3},
      {{" blank first", "2 digit", "x"}, " ", 1},
      {{" blank first", "2 digit", "x"}, "2", 2},
  };
  for (const Case& c : cases) {
    ScriptedConsole con({c.key, Key::Enter});
    EXPECT_EQ(run(con, "T", c.items), c.expected) << c.key;
  }
}

TEST(MenuChoice, LongKeyPromptWidensTheBox) {
  ScriptedConsole con;
  const MenuLayout lay = drawMenu(con, "T", {"a", "b", "c", "d", "e", "f", "g"});
  EXPECT_EQ(lay.prompt.size(), 25u);
  EXPECT_EQ(lay.left, 37 - 26 / 2);
  EXPECT_EQ(con.screen().text(6, lay.left + 3, 27), std::string(26, '\xC4') + " ");
}

TEST(CentreColumn, ExactHalvesGoToTheEvenNeighbour) {
  EXPECT_EQ(centreColumn(12), 34);
  EXPECT_EQ(centreColumn(9), 36);   // 35.5
  EXPECT_EQ(centreColumn(15), 32);  // 32.5
  EXPECT_EQ(centreColumn(14), 33);
  EXPECT_EQ(centreColumn(16), 32);
  EXPECT_EQ(centreColumn(46), 17);
  EXPECT_EQ(centreColumn(11), 34);  // 34.5
}

}  // namespace
}  // namespace ils
