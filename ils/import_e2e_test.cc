// A study imported by `ils` goes on as if it had been typed: ILSCALC recalls it, calculates
// every material and stores the statistics, and ILSEVAL's transfer takes them over; the
// figures agree with the reference study's independent analysis of variance.
#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "common/console/scripted_console.h"
#include "eval/eval_data.h"
#include "ils/app.h"
#include "ilscalc/shell/startup.h"
#include "ilseval/shell/transfer.h"
#include "tests/reference_study.h"

namespace ils::cli {
namespace {

namespace ref = reference;

TEST(IlsImportEndToEnd, RecalledByIlscalcAndTransferredByIlseval) {
  std::string csv = "Laboratory,Material,Replicate,Value\n";
  for (int l = 0; l < ref::kLabs; ++l) {
    for (int m = 0; m < ref::kMats; ++m) {
      for (int k = 0; k < ref::kReps; ++k) {
        const std::string typed = ref::kTyped[l][m][k];
        csv += std::string("\"") + ref::kLabNames[l] + "\",\"" + ref::kMaterials[m] + "\"," +
               std::to_string(k + 1) + "," + (typed == "999999" || typed.empty() ? "NA" : typed) +
               "\n";
      }
    }
  }
  // ILSCALC: recall STUDY7, no verification, calculate all materials without viewing them,
  // store the statistics on leaving the Calculate Menu, exit.
  ScriptedConsole con({Key::Enter, "n", "study7", Key::Enter, "r", Key::Enter, "y", "n", "c",
                       Key::Enter, " ", "a", Key::Enter, "n", "x", Key::Enter, "y", "x",
                       Key::Enter});
  MemFileSystem& files = con.memFiles();
  files.put("results.csv", csv);
  std::ostringstream out, err;
  CommandIo io{out, err, files};
  ASSERT_EQ(runIls({"ils", "import", "results.csv", "--name", "STUDY7", "--title", ref::kTitle},
                   io),
            0)
      << err.str();
  const std::string zeros = *files.read("STUDY7.STA");

  Study s;
  try {
    runIlscalc(con, s);
  } catch (const ProgramEnd&) {
  } catch (const ScriptEnded&) {
    ADD_FAILURE() << "ILSCALC waited for more keys";
  }
  EXPECT_TRUE(con.scriptDone());
  EXPECT_EQ(s.studyTitle, ref::kTitle);
  EXPECT_EQ(s.labName(5), ref::kLabNames[4]);
  EXPECT_EQ(s.resultText(1, 1, 1), " 0.52       ");
  const std::string sta = *files.read("STUDY7.STA");
  EXPECT_NE(sta, zeros);

  EvalData d;
  const std::string why =
      readStudyFiles(*files.read("STUDY7.ADM"), "STUDY7.ADM", sta, "STUDY7.STA", d);
  ASSERT_EQ(why, "");
  EXPECT_EQ(d.evalTitle, ref::kTitle);
  ASSERT_EQ(d.evalCount, ref::kMats);
  for (int m = 0; m < ref::kMats; ++m) {
    const ref::MaterialFigures f = ref::figures(m);
    const double tol = 1e-5 * std::pow(10.0, f.exponent + 1);
    EXPECT_NEAR(d.evalMean[m + 1], f.mean, tol) << m;
    EXPECT_NEAR(d.evalReproSD[m + 1], f.sR, tol) << m;
    EXPECT_NEAR(d.evalMinSD[m + 1], f.sMin, tol) << m;
  }
}

}  // namespace
}  // namespace ils::cli
