#include "ilseval/shell/eval_file.h"

#include <gtest/gtest.h>

#include <functional>

#include "common/console/scripted_console.h"
#include "eval/model_test_data.h"

namespace ils {
namespace {

using testing::kSampleEvalBytes;
using testing::sampleEvalData;

void runUntilSpent(const std::function<void()>& f) {
  try {
    f();
  } catch (const ScriptEnded&) {
  }
}

TEST(RecallEvalData, ReadsTheFileUnderTheTypedName) {
  ScriptedConsole con({"mydata.xyz", Key::Enter, "k"});
  con.memFiles().put("C:/EVAL/mydata.dtm", kSampleEvalBytes);
  EvalData d;
  d.dataDir = "C:\\EVAL\\";
  EXPECT_TRUE(recallEvalData(con, d));
  EXPECT_EQ(d.baseName, "C:\\EVAL\\MYDATA");
  EXPECT_TRUE(d.dataEntered);
  EXPECT_EQ(d.evalCount, 2);
  EXPECT_EQ(d.evalMinSD[2], 1.25);
  EXPECT_EQ(con.screen().rowTrimmed(17),
            std::string(17, ' ') + "EVAL data has been read from file C:\\EVAL\\MYDATA.DTM");
  EXPECT_EQ(con.screen().rowTrimmed(18), std::string(17, ' ') + "Touch any key to continue.");
  EXPECT_TRUE(con.scriptDone());
}

// A long directory: the message is folded at its separators within the columns from 18, and
// the request to touch a key comes on the row below it.
TEST(RecallEvalData, LongDirectoryIsFoldedWithinTheMessageColumns) {
  ScriptedConsole con({"mydata", Key::Enter});
  EvalData d;
  d.dataDir = "C:\\EVAL\\INTERLABORATORY-STUDIES\\COPPER-IN-STEEL\\";
  con.memFiles().put(d.dataDir + "MYDATA.DTM", kSampleEvalBytes);
  runUntilSpent([&] { static_cast<void>(recallEvalData(con, d)); });
  const std::string at18(17, ' ');
  EXPECT_EQ(con.screen().rowTrimmed(16), "");
  EXPECT_EQ(con.screen().rowTrimmed(17), at18 + "EVAL data has been read from file C:\\EVAL\\");
  EXPECT_EQ(con.screen().rowTrimmed(18),
            at18 + "INTERLABORATORY-STUDIES\\COPPER-IN-STEEL\\MYDATA.DTM");
  EXPECT_EQ(con.screen().rowTrimmed(19), at18 + "Touch any key to continue.");
  EXPECT_TRUE(d.dataEntered);
}

TEST(RecallEvalData, MissingFileOffersTheList) {
  ScriptedConsole con({"none", Key::Enter, "y", "k"});
  con.memFiles().put("A.DTM", kSampleEvalBytes);
  con.memFiles().put("B.STA", "");
  EvalData d;
  runUntilSpent([&] { static_cast<void>(recallEvalData(con, d)); });
  EXPECT_TRUE(con.scriptDone());
  EXPECT_FALSE(d.dataEntered);
  EXPECT_TRUE(d.fileOk);
  EXPECT_EQ(con.screen().rowTrimmed(1), "");  // cleared on the way out

  ScriptedConsole seen({"none", Key::Enter, "y"});
  seen.memFiles().put("A.DTM", kSampleEvalBytes);
  runUntilSpent([&] { static_cast<void>(recallEvalData(seen, d)); });
  EXPECT_EQ(seen.screen().rowTrimmed(2), "An EVAL data file NONE does not exist.");
  EXPECT_EQ(seen.screen().rowTrimmed(4), "Do you wish to see a list of EVAL files (Y or N) -> Y");
  std::string all;
  for (int r = 1; r <= kRows; ++r) all += seen.screen().rowTrimmed(r) + "\n";
  EXPECT_NE(all.find("A.DTM"), std::string::npos);
  EXPECT_NE(all.find("Touch any key to continue."), std::string::npos);
}

TEST(RecallEvalData, MalformedFileLeavesTheDataAsTheyWere) {
  ScriptedConsole con({"bad", Key::Enter});
  con.memFiles().put("BAD.DTM", "\"T\",0,3\r\n1,1,1\r\n2,2,2\r\n\x1a");
  EvalData d;
  runUntilSpent([&] { static_cast<void>(recallEvalData(con, d)); });
  EXPECT_FALSE(d.dataEntered);
  EXPECT_EQ(d.evalCount, 0);
  EXPECT_TRUE(d.evalMean.empty());
  EXPECT_EQ(con.screen().rowTrimmed(4), "   The EVAL data file BAD.DTM cannot be read:");
  EXPECT_EQ(con.screen().rowTrimmed(6), "   BAD.DTM:4: number expected");
}

// The same in a long directory: the headline and the reason are each folded from column 4.
TEST(RecallEvalData, MalformedFileInALongDirectoryIsNamedWithoutCuttingAWord) {
  ScriptedConsole con({"bad", Key::Enter});
  EvalData d;
  d.dataDir = "C:\\EVAL\\INTERLABORATORY-STUDIES\\COPPER-IN-STEEL\\ROUND-ROBIN-2026\\";
  con.memFiles().put(d.dataDir + "BAD.DTM", "\"T\",0,3\r\n1,1,1\r\n2,2,2\r\n\x1a");
  runUntilSpent([&] { static_cast<void>(recallEvalData(con, d)); });
  EXPECT_EQ(con.screen().rowTrimmed(4),
            "   The EVAL data file C:\\EVAL\\INTERLABORATORY-STUDIES\\COPPER-IN-STEEL\\");
  EXPECT_EQ(con.screen().rowTrimmed(5), "   ROUND-ROBIN-2026\\BAD.DTM cannot be read:");
  EXPECT_EQ(con.screen().rowTrimmed(6), "");
  // 75 characters up to "BAD.DTM:4:", then the blank: the rest goes to the next row.
  EXPECT_EQ(con.screen().rowTrimmed(7), "   " + d.dataDir + "BAD.DTM:4:");
  EXPECT_EQ(con.screen().rowTrimmed(8), "   number expected");
}

TEST(RecallEvalData, FailuresAreReturnedWithTheFileName) {
  ScriptedConsole missing({"none", Key::Enter, "n"});
  EvalData d;
  EXPECT_EQ(recallEvalData(missing, d).message(), "NONE.DTM: no such file");
  ScriptedConsole bad({"bad", Key::Enter, "k"});
  bad.memFiles().put("BAD.DTM", "\"T\",0,3\r\n1,1,1\r\n\x1a");
  EXPECT_EQ(recallEvalData(bad, d).message(), "BAD.DTM:3: number expected");
  EXPECT_TRUE(bad.scriptDone());
  EXPECT_FALSE(d.dataEntered);
}

TEST(StoreEvalData, RenumbersInMemoryAndInTheFile) {
  ScriptedConsole con({"y", "n", "k"});
  EvalData d = sampleEvalData({0, 3, 1});
  d.baseName = "C:\\EVAL\\ABC";
  d.dataSaved = false;
  con.memFiles().put("C:/EVAL/ABC.DTM", "old");  // the current name is used without asking
  EXPECT_TRUE(storeEvalData(con, d));
  EXPECT_EQ(*con.memFiles().read("C:\\EVAL\\ABC.DTM"), kSampleEvalBytes);
  EXPECT_EQ(d.entryNo, (std::vector<int16_t>{0, 1, 2}));
  EXPECT_TRUE(d.dataSaved);
  EXPECT_EQ(con.screen().rowTrimmed(1), "");
}

TEST(StoreEvalData, ScreensOfTheNameDialogue) {
  ScriptedConsole con({"y", "y", "new", Key::Enter});
  EvalData d = sampleEvalData();
  d.baseName = "OLD";
  con.memFiles().put("NEW.DTM", "x");
  runUntilSpent([&] { static_cast<void>(storeEvalData(con, d)); });
  EXPECT_EQ(con.screen().rowTrimmed(4), "");
  EXPECT_EQ(con.screen().rowTrimmed(5), "A file named NEW.DTM already exists.  CAUTION:");
  EXPECT_EQ(con.screen().rowTrimmed(6),
            "This data will overwrite it.  Want to use this filename anyway? (Y or N) ->");

  // "N" goes back to the name question with the old name.
  ScriptedConsole back({"y", "y", "new", Key::Enter, "n"});
  back.memFiles().put("NEW.DTM", "x");
  runUntilSpent([&] { static_cast<void>(storeEvalData(back, d)); });
  EXPECT_EQ(back.screen().rowTrimmed(4), "   The current file name is OLD");
  EXPECT_EQ(back.screen().rowTrimmed(5), "");
  EXPECT_EQ(back.screen().rowTrimmed(6), "Do you want to use a different filename? (Y or N) ->");
  EXPECT_EQ(*back.memFiles().read("NEW.DTM"), "x");
}

TEST(StoreEvalData, NewNameBecomesTheBaseName) {
  ScriptedConsole con({"y", "y", "fresh", Key::Enter, "k", "y", "n", "k"});
  EvalData d = sampleEvalData();
  d.baseName = "OLD";
  EXPECT_TRUE(storeEvalData(con, d));
  EXPECT_EQ(d.baseName, "FRESH");
  EXPECT_EQ(*con.memFiles().read("FRESH.DTM"), kSampleEvalBytes);
  EXPECT_FALSE(con.memFiles().read("OLD.DTM"));
  // The next store proposes the new name.
  EXPECT_TRUE(storeEvalData(con, d));
  EXPECT_TRUE(con.scriptDone());
}

TEST(StoreEvalData, LongDirectoryIsFoldedWithinTheMessageColumns) {
  ScriptedConsole con({"y", "n"});
  EvalData d = sampleEvalData();
  d.baseName = "C:\\EVAL\\INTERLABORATORY-STUDIES\\COPPER-IN-STEEL\\MYDATA";
  runUntilSpent([&] { static_cast<void>(storeEvalData(con, d)); });
  const std::string at22(21, ' ');
  EXPECT_EQ(con.screen().rowTrimmed(17),
            at22 + "EVAL data is stored in C:\\EVAL\\INTERLABORATORY-STUDIES\\");
  EXPECT_EQ(con.screen().rowTrimmed(18), at22 + "COPPER-IN-STEEL\\MYDATA.DTM");
  EXPECT_EQ(con.screen().rowTrimmed(19), at22 + "Touch any key to continue");
  EXPECT_TRUE(con.memFiles().exists(d.baseName + ".DTM"));
}

TEST(StoreEvalData, FailedWriteSaysWhy) {
  ScriptedConsole con({"y", "y", "other", Key::Enter});
  con.memFiles().failWrites = "No space left on device";
  EvalData d = sampleEvalData({0, 3, 1});
  d.baseName = "OLD";
  d.dataSaved = false;
  runUntilSpent([&] { static_cast<void>(storeEvalData(con, d)); });
  EXPECT_EQ(con.screen().rowTrimmed(4), "   The EVAL data could not be stored in OTHER.DTM:");
  EXPECT_EQ(con.screen().rowTrimmed(6), "   No space left on device");
}

TEST(StoreEvalData, FailedWriteReturnsFalseWithTheDataUnchanged) {
  ScriptedConsole con({"y", "y", "other", Key::Enter, "k"});
  con.memFiles().failWrites = "No space left on device";
  EvalData d = sampleEvalData({0, 3, 1});
  d.baseName = "OLD";
  d.dataSaved = false;
  const Status stored = storeEvalData(con, d);
  EXPECT_FALSE(stored);
  EXPECT_EQ(stored.message(), "OTHER.DTM: No space left on device");
  EXPECT_EQ(d.baseName, "OLD");
  EXPECT_FALSE(d.dataSaved);
  EXPECT_EQ(d.entryNo, (std::vector<int16_t>{0, 3, 1}));
  EXPECT_TRUE(con.memFiles().paths().empty());
  EXPECT_EQ(con.screen().rowTrimmed(1), "");
}

TEST(StoreEvalData, NothingToStore) {
  ScriptedConsole con({"k"});
  EvalData d;
  EXPECT_TRUE(storeEvalData(con, d));
  ScriptedConsole seen;
  runUntilSpent([&] { static_cast<void>(storeEvalData(seen, d)); });
  EXPECT_EQ(seen.screen().rowTrimmed(4),
            "   You have not entered or transferred statistics for evaluation yet.");
  EXPECT_EQ(seen.screen().rowTrimmed(5),
            "   You must do this before you can store this data in an EVAL file.");
  EXPECT_EQ(seen.screen().rowTrimmed(6), "   Touch any key to return to the menu.");
  EXPECT_TRUE(con.memFiles().paths().empty());
}

}  // namespace
}  // namespace ils
