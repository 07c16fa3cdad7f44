#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>

#include "common/console/scripted_console.h"
#include "ils/eval_test_data.h"
#include "ils/test_study.h"

namespace ils::cli {
namespace {

TEST(IlsEval, JsonHoldsTheModelsInTheOrderOfTheMeans) {
  // An EVAL data file whose materials are not in order of their means.
  MemFileSystem files;
  files.put("WORK/NICKEL.DTM",
            "\"Nickel\",-1,4\r\n1,40,2\r\n1\r\n2,10,1.1\r\n.5\r\n3,20,1.2\r\n.6\r\n4,5,.9\r\n.4\r\n"
            "\x1a");
  IlsRun r = runArgs(files, {"eval", "work/nickel.dtm", "--format", "json"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out.rfind("{\"title\":\"Nickel\",\"material_count\":4,\"has_min_sd\":true,"
                        "\"materials\":[{\"entry\":4,\"mean\":5,\"s_R\":0.9,\"s_min\":0.4},"
                        "{\"entry\":2,\"mean\":10,\"s_R\":1.1,\"s_min\":0.5},"
                        "{\"entry\":3,\"mean\":20,\"s_R\":1.2,\"s_min\":0.6},"
                        "{\"entry\":1,\"mean\":40,\"s_R\":2,\"s_min\":1}],",
                        0),
            0u)
      << r.out.substr(0, 400);
  // The constant model: the root mean square of the SDs; the relative model: that of the
  // ratios to the means, in percent.
  const double sR[] = {0.9, 1.1, 1.2, 2}, mean[] = {5, 10, 20, 40};
  double ss = 0, rr = 0;
  for (int i = 0; i < 4; ++i) {
    ss += sR[i] * sR[i];
    rr += (sR[i] / mean[i]) * (sR[i] / mean[i]);
  }
  auto number = [&](const std::string& after) {
    const size_t at = r.out.find(after);
    EXPECT_NE(at, std::string::npos) << after;
    return at == std::string::npos ? NAN : std::stod(r.out.substr(at + after.size(), 24));
  };
  EXPECT_NEAR(number("\"constant\":{\"s_R\":"), std::sqrt(ss / 4), 1e-12);
  EXPECT_NEAR(number("\"relative\":{\"s_R_percent\":"), 100 * std::sqrt(rr / 4), 1e-10);
  // The general model's fit with weights 1/C^2 passes near the SDs: at C = 40 within 0.5.
  const double a = number("\"general\":{\"s_R\":{\"a_C\":");
  const double b = number("\"b_C\":");
  EXPECT_NEAR(std::sqrt(a * a + 40 * 40 * b * b), 2, 0.5);
  EXPECT_NE(r.out.find("\"s_R_regression\":{\"failure\":null,\"slope\":"), std::string::npos);
  EXPECT_EQ(r.out.back(), '\n');
}

TEST(IlsEval, RefusalsAndTheirExitStatus) {
  MemFileSystem files;
  putCopper(files);
  files.put("NOSTATS.ADM", kAdm);
  files.put("ZEROS.ADM", kAdm);
  const char* const zeros[5] = {"0,0,0\r\n0,0\r\n", "0,0,0\r\n0,0\r\n", "0,0,0\r\n0,0\r\n",
                                "0,0,0\r\n0,0\r\n", "0,0,0\r\n0,0\r\n"};
  files.put("ZEROS.STA", sta(zeros));
  files.put("UNDEF.ADM", kAdm);
  const char* const undefined[5] = {kCopper[0], kCopper[1], "0,1,7.95\r\n.095,999999\r\n",
                                    kCopper[3], kCopper[4]};
  files.put("UNDEF.STA", sta(undefined));
  files.put("TWO.DTM", "\"Two\",0,2\r\n1,5,.5\r\n2,10,.9\r\n\x1a");
  files.put("BAD.DTM", "\"Bad\",0,3\r\n1,5,x\r\n");
  expectRefusals(files, {
      {{"eval", "NOSUCH"}, 1, "ils: no study NOSUCH: NOSUCH.ADM not found\n"},
      {{"eval", "nostats"}, 1,
       "ils: nostats: no statistics stored (nostats.STA not found); calculate and store them "
       "with ils stats nostats --store\n"},
      {{"eval", "ZEROS"}, 1,
       "ils: ZEROS.STA: every statistic is 0 (the statistics were stored before they were "
       "calculated); calculate them with ils stats ZEROS --store\n"},
      {{"eval", "UNDEF"}, 1,
       "ils: UNDEF.STA: no statistics for material C (no laboratory with data, or only one for "
       "s(R)); the models need a mean, s(R) and s(min) for every material\n"},
      {{"eval", "TWO.DTM"}, 1,
       "ils: TWO.DTM: data for at least three test materials are required (it has 2)\n"},
      {{"eval", "BAD.DTM"}, 1, "ils: BAD.DTM:2: number expected\n"},
      {{"eval", "NONE.DTM"}, 1, "ils: NONE.DTM: no such EVAL data file\n"},
      {{"eval", "COPPER.pdf"}, 2,
       "ils: COPPER.pdf: a study is named without extension (or with .ADM), a table by its "
       ".csv or .xlsx file, EVAL data by its .DTM file\n"},
      {{"eval", "COPPER", "--exclude", "1=late"}, 2,
       "ils: COPPER: exclusions need the results (a study's .DTA file or a table); these "
       "figures are stored ones\n"},
  });
  expectBadUsage(files, {{"eval"}, {"eval", "COPPER", "--format", "csv"}});
  IlsRun ok = runArgs(files, {"eval", "copper.sta", "--format", "json"});
  EXPECT_EQ(ok.status, 0) << ok.err;
}

}  // namespace
}  // namespace ils::cli
