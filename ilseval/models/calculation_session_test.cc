// The Calculation Menu and the printed results reached from the ILSEVAL Main Menu, on a study
// transferred from its .ADM and .STA files.
#include <gtest/gtest.h>

#include <cmath>

#include "common/console/scripted_console.h"
#include "eval/model_test_data.h"
#include "ilseval/ilseval.h"

namespace ils {
namespace {

using testing::f13;

// Five materials, two laboratories, two replicates, no duplicates.
const std::string kAdm =
    "\"COPPER IN BRASS\",5,2,2,0\r\n\"a\"\r\n\"b\"\r\n\"c\"\r\n\"d\"\r\n\"e\"\r\n"
    "\"L1\"\r\n\"L2\"\r\n\"C\"\r\n\x1a";
std::string labBlocks() { return "0,0,0,0\r\n1,1,1\r\n1\r\n1\r\n0,0,0,0\r\n1,1,1\r\n1\r\n1\r\n"; }
// Per material: scale power, laboratories used, mean; then s(min), s(R); in scaled units.
std::string sta() {
  const char* materials[] = {"-1,2,5.2\r\n.21,.48\r\n", "0,2,2.31\r\n.04,.091\r\n",
                             "0,2,7.95\r\n.095,.23\r\n", "0,2,24.6\r\n.27,.61\r\n",
                             "1,2,8.13\r\n.083,.195\r\n"};
  std::string out;
  for (const char* m : materials) out += m + labBlocks();
  return out + "\x1a";
}

// Directory, introduction, transfer of COPPER and its confirmation.
std::vector<Typed> transfer(std::initializer_list<Typed> then) {
  std::vector<Typed> out = {Key::Enter, "k", "t", Key::Enter, "copper", Key::Enter, "y"};
  out.insert(out.end(), then);
  return out;
}

bool run(ScriptedConsole& con, EvalData& d) {
  con.memFiles().put("COPPER.ADM", kAdm);
  con.memFiles().put("COPPER.STA", sta());
  try {
    runIlseval(con, d);
  } catch (const ScriptEnded&) {
    return false;
  } catch (const ProgramEnd&) {
    return true;
  }
  return true;
}

TEST(CalculationSession, UnsortedDataAreRefusedUntilSorted) {
  ScriptedConsole con(transfer({"c", Key::Enter}));
  EvalData d;
  EXPECT_FALSE(run(con, d));
  EXPECT_EQ(con.screen().rowTrimmed(1),
            "The input statistical data should be arranged in order of increasing");
  EXPECT_EQ(d.evalCount, 5);
  EXPECT_FALSE(d.calcMenuUsed);
}

TEST(CalculationSession, ModelsThenPrintout) {
  // Sort by a change that changes nothing (edit, change, look at the list, IN 0), then
  // the three models and the printout.
  ScriptedConsole con(transfer({"e", Key::Enter, "c", Key::Enter, "k", "0", Key::Enter, "x",
                                Key::Enter, "c", Key::Enter, "c", Key::Enter, " ", "r",
                                Key::Enter, " ", " ", "g", Key::Enter, " ", " ", " ", " ", " ",
                                " ", "x", Key::Enter, "p", Key::Enter, " "}));
  EvalData d;
  EXPECT_FALSE(run(con, d));
  EXPECT_TRUE(con.scriptDone());
  EXPECT_EQ(con.screen().text(5, 36, 9), "Main Menu");
  EXPECT_TRUE(d.calcMenuUsed);
  EXPECT_TRUE(d.constDone && d.relDone && d.genDone);

  // The printout against sums written here, on the values the transfer produced.
  const int n = d.evalCount;
  double sum2 = 0, q = 0;
  for (int i = 1; i <= n; ++i) {
    sum2 += d.evalReproSD[i] * d.evalReproSD[i];
    q += std::pow(d.evalReproSD[i] / d.evalMean[i], 2);
  }
  const double rms = std::sqrt(sum2 / n), frac = std::sqrt(q / n);
  const std::string& bytes = con.printed().bytes;
  EXPECT_NE(bytes.find("\r\nBetween-lab   " + f13(rms) + "       " + f13(rms * 2.799999952316284)),
            std::string::npos);
  char pct[400];
  std::snprintf(pct, sizeof pct, "\r\nBetween-lab Relative SD, %%:%7.2f %%;", frac * 100);
  EXPECT_NE(bytes.find(pct), std::string::npos);
  EXPECT_NE(bytes.find("\r\nREPRODUCIBILITY SD for COPPER IN BRASS\r\n"), std::string::npos);
  EXPECT_NE(bytes.find("\r\nMINIMUM SD for COPPER IN BRASS\r\n"), std::string::npos);
  // Material A came in scaled by 10^-1: its mean is about 0.52.
  EXPECT_NEAR(d.evalMean[1], 0.52, 1e-6);
}

TEST(CalculationSession, PrintoutWithoutModelsSaysSo) {
  ScriptedConsole con(transfer({"p", Key::Enter}));
  EvalData d;
  EXPECT_FALSE(run(con, d));
  EXPECT_EQ(con.screen().rowTrimmed(4),
            "No constants have been calculated.  Press any key to return to the main menu");
  EXPECT_EQ(con.printed().opens, 0);
}

}  // namespace
}  // namespace ils
