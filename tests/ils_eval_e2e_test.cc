// ils eval against ILSEVAL itself: the printed model results of the same study.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "common/console/scripted_console.h"
#include "ils/eval_test_data.h"
#include "ils/test_study.h"
#include "ilseval/ilseval.h"

namespace ils::cli {
namespace {

// ILSEVAL transfers COPPER, sorts it (by a change that changes nothing), calculates the three
// models and prints the results.
std::string ilsevalPrintout() {
  ScriptedConsole con({Key::Enter, "k", "t", Key::Enter, "copper", Key::Enter, "y",
                       "e", Key::Enter, "c", Key::Enter, "k", "0", Key::Enter, "x", Key::Enter,
                       "c", Key::Enter, "c", Key::Enter, " ", "r", Key::Enter, " ", " ", "g",
                       Key::Enter, " ", " ", " ", " ", " ", " ", "x", Key::Enter, "p",
                       Key::Enter, " "});
  con.setDate(kDate);
  putCopper(con.memFiles());
  EvalData d;
  try {
    runIlseval(con, d);
  } catch (const ScriptEnded&) {
  } catch (const ProgramEnd&) {
  }
  EXPECT_TRUE(con.scriptDone());
  EXPECT_TRUE(d.constDone && d.relDone && d.genDone);
  return con.printed().bytes;
}

TEST(IlsEvalAgainstIlseval, TextAsIlsevalPrintsTheModelResults) {
  const std::string printed = ilsevalPrintout();
  ASSERT_NE(printed.find("Constant Precision Model for method precision."), std::string::npos);
  MemFileSystem files;
  putCopper(files);
  ::setenv("SOURCE_DATE_EPOCH", kEpoch, 1);
  IlsRun r = runArgs(files, {"eval", "Copper"});
  ::unsetenv("SOURCE_DATE_EPOCH");
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(r.out, onTerminal(printed));
  EXPECT_NE(r.out.find("\nCAUTION!\n"), std::string::npos);
}

}  // namespace
}  // namespace ils::cli
