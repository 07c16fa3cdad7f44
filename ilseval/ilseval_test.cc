#include "ilseval/ilseval.h"

#include <gtest/gtest.h>

#include "common/console/scripted_console.h"

namespace ils {
namespace {

// Runs a session until the script is spent; true when the program ended instead.
bool run(ScriptedConsole& con, EvalData& d) {
  try {
    runIlseval(con, d);
  } catch (const ScriptEnded&) {
    return false;
  } catch (const ProgramEnd&) {
    return true;
  }
}

std::vector<Typed> script(std::initializer_list<Typed> steps) {
  std::vector<Typed> out = {Key::Enter, "k"};  // current directory, introduction
  out.insert(out.end(), steps);
  return out;
}

const std::string kThree = "\"Three\",0,3\r\n1,5,.5\r\n2,1,.1\r\n3,3,.3\r\n\x1a";

const std::string kAdm =
    "\"Copper\",3,2,2,0\r\n\"a\"\r\n\"b\"\r\n\"c\"\r\n\"L1\"\r\n\"L2\"\r\n\"C\"\r\n\x1a";
std::string labBlocks() { return "0,0,0,0\r\n1,1,1\r\n1\r\n1\r\n0,0,0,0\r\n1,1,1\r\n1\r\n1\r\n"; }
const std::string kSta = "0,2,10\r\n1,2\r\n" + labBlocks() + "1,2,2\r\n.1,.2\r\n" + labBlocks() +
                         "1,2,3\r\n.1,.2\r\n" + labBlocks() + "\x1a";

TEST(Ilseval, FirstScreen) {
  ScriptedConsole con;
  EvalData d;
  d.dataSaved = false;
  d.hasMinSD = true;
  EXPECT_FALSE(run(con, d));
  const Screen& s = con.screen();
  EXPECT_EQ(s.rowTrimmed(2), std::string(26, ' ') + "EVALUATION of ILS STATISTICS");
  EXPECT_EQ(s.rowTrimmed(4),
            "    If you wish to to store and retrieve data files from a device or");
  EXPECT_EQ(s.rowTrimmed(5), "directory other than the one that contains this program, please");
  EXPECT_EQ(s.rowTrimmed(6), "enter the complete path (example: C:\\ILSWORK\\). <ENTER> alone");
  EXPECT_EQ(s.rowTrimmed(7), "retains the current directory for data storage:");
  EXPECT_EQ(s.cursorCol(), 49);
  EXPECT_TRUE(d.dataSaved);
  EXPECT_FALSE(d.hasMinSD);
  EXPECT_EQ(d.pageLength, 66);
}

TEST(Ilseval, DataDirectoryEndsInOneSeparator) {
  const std::pair<const char*, const char*> cases[] = {
      {"C:\\ILSWORK", "C:\\ILSWORK\\"},
      {"C:\\ILSWORK\\", "C:\\ILSWORK\\"},
      {"", ""},
      {"/home/lab/ils", "/home/lab/ils/"},
      {"data", "data\\"},
  };
  for (const auto& [typed, dir] : cases) {
    ScriptedConsole con({typed, Key::Enter});
    EvalData d;
    run(con, d);
    EXPECT_EQ(d.dataDir, dir) << typed;
  }
}

TEST(Ilseval, IntroductionThenInitialMenu) {
  ScriptedConsole con({Key::Enter});
  EvalData d;
  run(con, d);
  const Screen& s = con.screen();
  EXPECT_EQ(s.rowTrimmed(8), "");
  EXPECT_EQ(s.rowTrimmed(9), "You may: Transfer statistics from an existing ILS data file,");
  EXPECT_EQ(s.rowTrimmed(10),
            "         Create an EVAL file and enter statistics from the keyboard, or");
  EXPECT_EQ(s.rowTrimmed(11), "         Recall statistics from an existing EVAL data file.");
  EXPECT_EQ(s.rowTrimmed(12), "");
  EXPECT_EQ(s.text(13, 1, 28), "Touch any key to continue.  ");

  ScriptedConsole menu(script({}));
  run(menu, d);
  EXPECT_EQ(menu.screen().text(5, 34, 12), "Initial Menu");
  EXPECT_NE(menu.screen().rowTrimmed(8).find("T)ransfer stats from ILSCALC file"),
            std::string::npos);
  EXPECT_NE(menu.screen().rowTrimmed(11).find("X) exit program"), std::string::npos);

  ScriptedConsole leave(script({"x", Key::Enter}));
  EXPECT_TRUE(run(leave, d));
  EXPECT_TRUE(leave.scriptDone());
}

TEST(Ilseval, ExitAfterTransferOffersToStore) {
  ScriptedConsole con(script({"t", Key::Enter, "copper", Key::Enter, "y", "x", Key::Enter}));
  con.memFiles().put("Copper.ADM", kAdm);
  con.memFiles().put("Copper.STA", kSta);
  EvalData d;
  EXPECT_FALSE(run(con, d));
  EXPECT_TRUE(d.dataTransferred);
  EXPECT_FALSE(d.dataSaved);
  EXPECT_EQ(d.evalMean, (std::vector<double>{0, 10, 20, 30}));
  EXPECT_EQ(con.screen().rowTrimmed(3),
            "   Data may be lost if it is not saved before exiting program!");
  EXPECT_EQ(con.screen().rowTrimmed(4),
            "   Do you wish to store the current EVAL data? (Y or N) ->");

  // Storing under the study's name writes the EVAL data file and ends the program.
  ScriptedConsole store(
      script({"t", Key::Enter, "copper", Key::Enter, "y", "x", Key::Enter, "y", "n", "k"}));
  store.memFiles().put("Copper.ADM", kAdm);
  store.memFiles().put("Copper.STA", kSta);
  EvalData e;
  EXPECT_TRUE(run(store, e));
  EXPECT_EQ(*store.memFiles().read("COPPER.DTM"),
            "\"Copper\",-1,3\r\n1,10,2\r\n1\r\n2,20,2\r\n1\r\n3,30,2\r\n1\r\n\x1a");
}

TEST(Ilseval, ExitAfterRecallOrStoreEndsAtOnce) {
  ScriptedConsole con(script({"r", Key::Enter, "three", Key::Enter, "k", "x", Key::Enter}));
  con.memFiles().put("THREE.DTM", kThree);
  EvalData d;
  EXPECT_TRUE(run(con, d));
  EXPECT_TRUE(con.scriptDone());

  ScriptedConsole stored(script({"t", Key::Enter, "copper", Key::Enter, "y", "s", Key::Enter,
                                 "y", "n", "k", "x", Key::Enter}));
  stored.memFiles().put("Copper.ADM", kAdm);
  stored.memFiles().put("Copper.STA", kSta);
  EXPECT_TRUE(run(stored, d));
  EXPECT_TRUE(stored.scriptDone());
}

TEST(Ilseval, FewerThanThreeMaterialsEndTheProgram) {
  ScriptedConsole con(script({"c", Key::Enter, "two", Key::Enter, "y", "n", "T", Key::Enter, "2",
                              Key::Enter, "1", Key::Enter, "1", Key::Enter, "2", Key::Enter, "2",
                              Key::Enter}));
  EvalData d;
  EXPECT_TRUE(run(con, d));
  EXPECT_TRUE(con.scriptDone());
  EXPECT_EQ(con.screen().rowTrimmed(1), "Data for at least three test materials are required.");
}

TEST(Ilseval, TypedDataAreOfferedForStoringOnExit) {
  ScriptedConsole con(script({"c", Key::Enter, "typed", Key::Enter, "y", "n", "T", Key::Enter,
                              "3", Key::Enter, "1", Key::Enter, "1", Key::Enter, "2", Key::Enter,
                              "2", Key::Enter, "3", Key::Enter, "3", Key::Enter, "x", Key::Enter,
                              "y", "n", "k"}));
  EvalData d;
  EXPECT_TRUE(run(con, d));
  EXPECT_TRUE(con.scriptDone());
  EXPECT_EQ(*con.memFiles().read("TYPED.DTM"),
            "\"T\",0,3\r\n1,1,1\r\n2,2,2\r\n3,3,3\r\n\x1a");
}

TEST(Ilseval, FailedStoreOnExitReturnsToTheMainMenu) {
  ScriptedConsole con(script({"t", Key::Enter, "copper", Key::Enter, "y", "x", Key::Enter, "y",
                              "n", "k"}));
  con.memFiles().put("Copper.ADM", kAdm);
  con.memFiles().put("Copper.STA", kSta);
  con.memFiles().failWrites = "Read-only file system";
  EvalData d;
  EXPECT_FALSE(run(con, d));
  EXPECT_TRUE(con.scriptDone());
  EXPECT_EQ(con.screen().text(5, 36, 9), "Main Menu");
  EXPECT_FALSE(d.dataSaved);
  EXPECT_EQ(d.evalCount, 3);
}

TEST(Ilseval, FailedOptionsReturnToTheInitialMenuWithFlagsUnchanged) {
  ScriptedConsole con(script({"r", Key::Enter, "none", Key::Enter, "n",          // no such file
                              "t", Key::Enter, "bad", Key::Enter, "k",           // unreadable
                              "c", Key::Enter, "fresh", Key::Enter, "n"}));      // not continued
  con.memFiles().put("BAD.ADM", kAdm);
  con.memFiles().put("BAD.STA", "0,2\r\n");
  EvalData d;
  EXPECT_FALSE(run(con, d));
  EXPECT_TRUE(con.scriptDone());
  EXPECT_EQ(con.screen().text(5, 34, 12), "Initial Menu");
  EXPECT_TRUE(d.dataSaved);
  EXPECT_FALSE(d.dataEntered);
  EXPECT_FALSE(d.dataTransferred);
  EXPECT_FALSE(d.hasMinSD);
}

TEST(Ilseval, MainMenuAndEditing) {
  ScriptedConsole con(script({"r", Key::Enter, "three", Key::Enter, "k", "e", Key::Enter, "c",
                              Key::Enter, "k", "0", Key::Enter, "x", Key::Enter}));
  con.memFiles().put("THREE.DTM", kThree);
  EvalData d;
  EXPECT_FALSE(run(con, d));
  EXPECT_TRUE(con.scriptDone());
  // Leaving the change operation sorts the data, which opens the Calculation Menu.
  EXPECT_EQ(d.evalMean, (std::vector<double>{0, 1, 3, 5}));
  EXPECT_TRUE(d.dataSorted);
  EXPECT_EQ(d.menuTitle, "Main Menu");
  const Screen& s = con.screen();
  EXPECT_EQ(s.text(5, 36, 9), "Main Menu");
  const char* items[] = {"D)isplay input data",         "E)dit input data",
                         "C)alculate method constants", "M)odel constants summaries",
                         "T)able of precision estimates", "P)rint results on printer",
                         "S)tore data",                 "X) exit program"};
  for (int i = 0; i < 8; ++i) {
    EXPECT_NE(s.rowTrimmed(8 + i).find(items[i]), std::string::npos) << items[i];
  }
}

}  // namespace
}  // namespace ils
