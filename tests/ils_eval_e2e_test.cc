// ils eval against ILSEVAL itself: the printed model results of the same study.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "common/console/scripted_console.h"
#include "ils/eval_test_data.h"
#include "ils/test_study.h"
#include "ilseval/ilseval.h"
#include "tests/reference_study.h"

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
  // ILSEVAL's printout exactly, then ISO 5725-2's relationships beside the models.
  const std::string models = onTerminal(printed);
  EXPECT_EQ(r.out.substr(0, models.size()), models);
  EXPECT_EQ(r.out.substr(models.size(), 56),
            "\nISO 5725-2 relationships of s(R) with the level m (weig");
  EXPECT_NE(r.out.find("\nCAUTION!\n"), std::string::npos);
}

// ils eval evaluates a study on the fly and stores the EVAL data; ILSEVAL recalls the file
// ("recall old EVAL data file") and holds the same materials, in the study's order.
TEST(IlsEvalAgainstIlseval, StoredEvalDataAreRecalledByIlseval) {
  namespace ref = ils::reference;
  MemFileSystem files;
  putReferenceStudy(files, "STUDY1");
  const IlsRun r = runArgs(files, {"eval", "STUDY1", "--store", "waxes"});
  ASSERT_EQ(r.status, 0) << r.err;
  const std::optional<std::string> dtm = files.read("WAXES.DTM");
  ASSERT_TRUE(dtm.has_value());

  ScriptedConsole con({Key::Enter, "k", "r", Key::Enter, "waxes", Key::Enter, "k"});
  con.memFiles().put("WAXES.DTM", *dtm);
  EvalData d;
  try {
    runIlseval(con, d);
  } catch (const ScriptEnded&) {
  } catch (const ProgramEnd&) {
  }
  EXPECT_TRUE(con.scriptDone());
  ASSERT_TRUE(d.dataEntered);
  EXPECT_EQ(d.evalTitle, ref::kTitle);
  ASSERT_EQ(d.evalCount, ref::kMats);
  EXPECT_TRUE(d.hasMinSD);
  for (int m = 0; m < ref::kMats; ++m) {
    const ref::MaterialFigures f = ref::figures(m);
    // The file keeps the figures to the digits its number form holds.
    EXPECT_NEAR(d.evalMean[m + 1], f.mean, 1e-6 * f.mean) << m;
    EXPECT_NEAR(d.evalReproSD[m + 1], f.sR, 1e-6 * f.mean) << m;
    EXPECT_NEAR(d.evalMinSD[m + 1], f.sMin, 1e-6 * f.mean) << m;
    EXPECT_EQ(d.entryNo[m + 1], m + 1);
  }
}

}  // namespace
}  // namespace ils::cli
