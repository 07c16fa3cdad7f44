// The Main Menu items "display input data", "model constants summaries" and "table of
// precision estimates" in a whole session, on data recalled from an EVAL data file.
#include <gtest/gtest.h>

#include "common/console/scripted_console.h"
#include "ilseval/ilseval.h"
#include "ilseval/summaries/summaries_test_util.h"

namespace ils {
namespace {

const std::string kThree = "\"Three\",0,3\r\n1,5,.5\r\n2,1,.1\r\n3,3,.3\r\n\x1a";

// A session with THREE.DTM recalled and the Main Menu on the screen, then `steps`.
Screen sessionAfter(std::initializer_list<Typed> steps, EvalData& d) {
  std::vector<Typed> keys = {Key::Enter, "k", "r", Key::Enter, "three", Key::Enter, "k"};
  keys.insert(keys.end(), steps);
  ScriptedConsole con(keys);
  con.memFiles().put("THREE.DTM", kThree);
  try {
    runIlseval(con, d);
  } catch (const ScriptEnded&) {
  }
  return con.screen();
}

TEST(MainMenuItems, DisplaySortsTheData) {
  EvalData d;
  const Screen s = sessionAfter({"d", Key::Enter}, d);
  EXPECT_EQ(s.text(1, 32, 14), "Input Data for");
  EXPECT_EQ(s.text(6, 1, 24), testing::at({{1, " 1"}, {6, " 2"}, {12, "   1.00000000"}}));
  EXPECT_EQ(s.text(8, 1, 24), testing::at({{1, " 3"}, {6, " 1"}, {12, "   5.00000000"}}));
  EXPECT_TRUE(d.dataSorted);

  // After the page, the print question; "N" returns to the Main Menu.
  EvalData again;
  const Screen menu = sessionAfter({"d", Key::Enter, "x", "n"}, again);
  EXPECT_EQ(menu.text(5, 36, 9), "Main Menu");
}

TEST(MainMenuItems, SummariesWaitForTheCalculationMenu) {
  EvalData d;
  const Screen s = sessionAfter({"m", Key::Enter}, d);
  EXPECT_EQ(s.rowTrimmed(5),
            "No method constants have been calculated. Please return to the Main Menu");
}

TEST(MainMenuItems, TableWaitsForTheGeneralModel) {
  EvalData d;
  const Screen s = sessionAfter({"t", Key::Enter}, d);
  EXPECT_EQ(s.rowTrimmed(4), "No constants have been calculated for the General Model. Use the");
}

}  // namespace
}  // namespace ils
