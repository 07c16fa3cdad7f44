#include "ilseval/shell/file_names.h"

#include <gtest/gtest.h>

#include "common/console/scripted_console.h"

namespace ils {
namespace {

TEST(EnterFileName, UpperCaseWithoutExtensionAfterTheDirectory) {
  ScriptedConsole con({"mydata.xyz", Key::Enter});
  EvalData d;
  d.dataDir = "C:\\EVAL\\";
  EXPECT_EQ(enterFileName(con, d), "C:\\EVAL\\MYDATA");
  EXPECT_EQ(con.screen().rowTrimmed(4),
            "   Enter diskfile name (less than 9 characters): mydata.xyz");

  const std::pair<const char*, const char*> cases[] = {
      {"Study1", "STUDY1"}, {"a.b.c", "A"}, {"longer than eight", "LONGER THAN EIGHT"},
      {"\"x.y\"", "X"}, {"mIxEd9", "MIXED9"}};
  for (const auto& [typed, name] : cases) {
    ScriptedConsole c({typed, Key::Enter});
    EvalData e;
    EXPECT_EQ(enterFileName(c, e), name) << typed;
  }
}

TEST(EnterFileName, AnEmptyNameIsAskedAgain) {
  ScriptedConsole con({Key::Enter, ".dtm", Key::Enter, "ok", Key::Enter});
  EvalData d;
  EXPECT_EQ(enterFileName(con, d), "OK");
  EXPECT_EQ(con.screen().rowTrimmed(5), "Redo from start");
  EXPECT_EQ(con.screen().rowTrimmed(6), "Enter diskfile name (less than 9 characters): .dtm");
  EXPECT_EQ(con.screen().rowTrimmed(8), "Enter diskfile name (less than 9 characters): ok");
}

TEST(ListFiles, EntriesOfTheDataDirectoryMatchingThePattern) {
  ScriptedConsole con;
  con.memFiles().put("C:/EVAL/ONE.DTM", "");
  con.memFiles().put("C:/EVAL/two.dtm", "");
  con.memFiles().put("C:/EVAL/THREE.STA", "");
  con.memFiles().put("OTHER.DTM", "");
  EvalData d;
  d.dataDir = "C:\\EVAL\\";
  try {
    listFiles(con, d, "*.DTM");
  } catch (const ScriptEnded&) {
  }
  std::string all;
  for (int r = 1; r <= kRows; ++r) all += con.screen().rowTrimmed(r) + "\n";
  EXPECT_NE(all.find("ONE.DTM"), std::string::npos);
  EXPECT_NE(all.find("two.dtm"), std::string::npos);
  EXPECT_EQ(all.find("THREE"), std::string::npos);
  EXPECT_EQ(all.find("OTHER"), std::string::npos);
  EXPECT_EQ(con.screen().text(con.screen().cursorRow(), 1, 28), "Touch any key to continue.  ");
  EXPECT_EQ(con.screen().cursorCol(), 29);
}

}  // namespace
}  // namespace ils
