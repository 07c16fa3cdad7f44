#include "ilscalc/shell/startup.h"

#include <gtest/gtest.h>

#include "common/console/scripted_console.h"
#include "ilscalc/main_menu.h"

namespace ils {
namespace {

void runUntilSpent(ScriptedConsole& con, Study& s) {
  try {
    runIlscalc(con, s);
  } catch (const ScriptEnded&) {
  }
}

TEST(IlscalcStartup, FirstScreen) {
  ScriptedConsole con;
  Study s;
  runUntilSpent(con, s);
  const Screen& sc = con.screen();
  EXPECT_EQ(sc.rowTrimmed(2), std::string(15, ' ') + "CALCULATION of STATISTICS from ILS DATA");
  EXPECT_EQ(sc.rowTrimmed(4),
            "    If you wish to to store and retrieve data files from a device or");
  EXPECT_EQ(sc.rowTrimmed(5), "directory other than the one that contains this program, please");
  EXPECT_EQ(sc.rowTrimmed(6), "enter the complete path (example: C:\\ILSWORK\\). <ENTER> alone");
  EXPECT_EQ(sc.rowTrimmed(7), "retains the current directory for data storage:");
  EXPECT_EQ(sc.cursorRow(), 7);
  EXPECT_EQ(sc.cursorCol(), 49);
  EXPECT_EQ(s.pageLength, 66);
  EXPECT_TRUE(s.fileOk);
}

TEST(IlscalcStartup, DirectoryAndFileNameDialogue) {
  ScriptedConsole con({"C:\\ILSWORK\\", Key::Enter, "N", "STUDY1.OLD", Key::Enter});
  Study s;
  runUntilSpent(con, s);
  EXPECT_EQ(s.dirDisplay, "C:\\ILSWORK");
  EXPECT_EQ(s.baseName, "C:\\ILSWORK\\STUDY1");
  EXPECT_EQ(s.admFile, "C:\\ILSWORK\\STUDY1.ADM");
  EXPECT_EQ(s.dtaFile, "C:\\ILSWORK\\STUDY1.DTA");
  EXPECT_EQ(s.cmtFile, "C:\\ILSWORK\\STUDY1.CMT");
  EXPECT_EQ(s.staFile, "C:\\ILSWORK\\STUDY1.STA");
  // The Initial Menu is up.
  EXPECT_EQ(con.screen().text(5, 34, 12), "Initial Menu");
  EXPECT_EQ(con.screen().text(8, 27, 26), "C)reate new ILS data files");
}

TEST(IlscalcStartup, QuestionAndPromptRows) {
  ScriptedConsole con({Key::Enter, "n"});
  Study s;
  runUntilSpent(con, s);
  const Screen& sc = con.screen();
  EXPECT_EQ(sc.rowTrimmed(9),
            "Do you wish to view the ILS filenames in current directory (Y or N) -> N");
  EXPECT_EQ(sc.rowTrimmed(11),
            "You may enter an existing filename to recall data and statistics from a");
  EXPECT_EQ(sc.rowTrimmed(12),
            "previous study or enter new ILS data into a file with a different filename:");
  EXPECT_EQ(sc.rowTrimmed(13), "");
  EXPECT_EQ(sc.rowTrimmed(14), "Enter diskfile name (less than 9 characters):");
  EXPECT_EQ(s.dirDisplay, "current directory");
}

TEST(IlscalcStartup, ListingShowsTheStudiesOfTheDirectory) {
  ScriptedConsole con({"a:\\", Key::Enter, "Y"});
  con.memFiles().put("a:/STUDY1.ADM", "x");
  con.memFiles().put("a:/other.adm", "x");
  con.memFiles().put("a:/STUDY1.DTA", "x");
  con.memFiles().put("b:/STUDY9.ADM", "x");
  Study s;
  runUntilSpent(con, s);
  std::string all;
  for (int r = 1; r <= kRows; ++r) all += con.screen().rowTrimmed(r) + "\n";
  EXPECT_NE(all.find("Do you wish to view the ILS filenames in a: (Y or N) -> Y"),
            std::string::npos);
  EXPECT_NE(all.find("STUDY1.ADM"), std::string::npos);
  EXPECT_NE(all.find("other.adm"), std::string::npos);
  EXPECT_EQ(all.find("STUDY1.DTA"), std::string::npos);
  EXPECT_EQ(all.find("STUDY9"), std::string::npos);
  EXPECT_NE(all.find("Touch any key to continue."), std::string::npos);
}

// After "Touch any key to continue.  " the key is printed: a character stays at column 29 of that
// row, Enter is a line end; then two empty lines and the file-name text follow.
TEST(IlscalcStartup, KeyAfterListingIsPrinted) {
  struct Case {
    Typed key;
    std::string shown;  // what column 29 holds afterwards
    int textOffset;     // rows from the "Touch any key" row to "You may enter ..."
  };
  const Case cases[] = {
      {"q", "q", 2},
      {Key::Enter, " ", 3},
      {Key::Esc, "\x1b", 2},
  };
  for (const Case& c : cases) {
    ScriptedConsole con({"a:\\", Key::Enter, "Y", c.key});
    con.memFiles().put("a:/STUDY1.ADM", "x");
    Study s;
    runUntilSpent(con, s);
    const Screen& sc = con.screen();
    int touchRow = 0;
    for (int r = 1; r <= kRows; ++r) {
      if (sc.rowTrimmed(r).rfind("Touch any key to continue.", 0) == 0) touchRow = r;
    }
    ASSERT_GT(touchRow, 0) << c.shown;
    EXPECT_EQ(sc.text(touchRow, 29, 1), c.shown);
    EXPECT_EQ(sc.rowTrimmed(touchRow + c.textOffset),
              "You may enter an existing filename to recall data and statistics from a")
        << c.shown;
    EXPECT_EQ(sc.rowTrimmed(touchRow + c.textOffset - 1), "") << c.shown;
  }
}

TEST(IlscalcStartup, DataDirForms) {
  struct Case {
    std::string entry, display, prefix;
  };
  const Case cases[] = {
      {"", "current directory", ""},
      {"C:\\ILSWORK\\", "C:\\ILSWORK", "C:\\ILSWORK\\"},
      {"C:\\ILSWORK", "C:\\ILSWORK", "C:\\ILSWORK\\"},
      {"A:\\", "A:", "A:\\"},
      {"/home/lab/ils/", "/home/lab/ils", "/home/lab/ils/"},
  };
  for (const Case& c : cases) {
    std::string display, prefix;
    normaliseDataDir(c.entry, display, prefix);
    EXPECT_EQ(display, c.display) << c.entry;
    EXPECT_EQ(prefix, c.prefix) << c.entry;
  }
}

TEST(IlscalcMainMenu, TitleIsCentred) {
  struct Case {
    int len, col;
  };
  for (const Case c : {Case{45, 17}, Case{10, 34}}) {
    ScriptedConsole con;
    Study s;
    s.studyTitle = std::string(c.len, 'T');
    EXPECT_THROW(mainMenu(con, s), ScriptEnded);
    EXPECT_EQ(con.screen().text(2, 28, 24), "VARDA ILS STATISTICS for");
    EXPECT_EQ(con.screen().at(3, c.col), 'T') << c.len;
    EXPECT_EQ(con.screen().at(3, c.col - 1), ' ') << c.len;
    EXPECT_EQ(con.screen().text(5, 36, 9), "Main Menu");
  }
}

TEST(IlscalcMainMenu, ExitEndsTheLoopAndTitleStaysMainMenu) {
  ScriptedConsole con({"n", Key::Enter, " ", "x", Key::Enter});
  Study s;
  s.studyTitle = "T";
  mainMenu(con, s);
  EXPECT_EQ(s.menuTitle, "Main Menu");
  EXPECT_TRUE(con.scriptDone());
}

}  // namespace
}  // namespace ils
