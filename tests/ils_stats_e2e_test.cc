#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "common/console/scripted_console.h"
#include "ils/test_study.h"
#include "ilscalc/shell/startup.h"
#include "tests/reference_study.h"

namespace ils::cli {
namespace {

namespace ref = ils::reference;


// ILSCALC recalls STUDY1, calculates all materials, stores the statistics on leaving the
// Calculate Menu, then prints the precision data summary.
struct IlscalcSession {
  std::string sta, printed;
};
IlscalcSession ilscalcCalculatesAndPrints(MemFileSystem& start) {
  ScriptedConsole con({Key::Enter, "n", "study1\r", "r", Key::Enter, "y", "n",  // recall
                       "c", Key::Enter, " ", "a", Key::Enter, "n",               // all materials
                       "x", Key::Enter, "y",                                     // store
                       "p", Key::Enter, "p", Key::Enter, " "});                  // summary
  con.setDate(kDate);
  for (const std::string& p : start.paths()) con.memFiles().put(p, *start.read(p));
  Study s;
  try {
    runIlscalc(con, s);
  } catch (const ScriptEnded&) {
  }
  EXPECT_TRUE(con.scriptDone());
  return {con.memFiles().read("STUDY1.STA").value_or(""), con.printed().bytes};
}

std::vector<std::string> split(const std::string& s, char sep) {
  std::vector<std::string> parts;
  std::string cur;
  for (char c : s) {
    if (c == sep) {
      parts.push_back(cur);
      cur.clear();
    } else if (c != '\r') {
      cur += c;
    }
  }
  parts.push_back(cur);
  return parts;
}

TEST(IlsStats, StoreAndSummaryAsIlscalcGivesThem) {
  MemFileSystem start;
  putReferenceStudy(start, "STUDY1");
  const IlscalcSession ilscalc = ilscalcCalculatesAndPrints(start);
  ASSERT_FALSE(ilscalc.sta.empty());
  ASSERT_NE(ilscalc.printed.find("SUMMARY of STATISTICAL DATA"), std::string::npos);

  MemFileSystem files;
  putReferenceStudy(files, "STUDY1");
  ::setenv("SOURCE_DATE_EPOCH", kEpoch, 1);
  IlsRun r = runArgs(files, {"stats", "Study1", "--store"});
  ::unsetenv("SOURCE_DATE_EPOCH");
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(files.read("STUDY1.STA").value_or(""), ilscalc.sta);
  EXPECT_EQ(r.out, onTerminal(ilscalc.printed));
  // The heading: the date at column 60, then the two title lines.
  EXPECT_EQ(split(r.out, '\n')[0], std::string(59, ' ') + "12-23-2026");
  EXPECT_EQ(split(r.out, '\n')[1], std::string(25, ' ') + "An Interlaboratory Study of");
  EXPECT_EQ(r.out.find('\f'), std::string::npos);
  EXPECT_EQ(r.out.find('\r'), std::string::npos);

  // A second run reads the stored statistics and stores the same bytes again.
  IlsRun again = runArgs(files, {"stats", "STUDY1", "--store"});
  ASSERT_EQ(again.status, 0) << again.err;
  EXPECT_EQ(files.read("STUDY1.STA").value_or(""), ilscalc.sta);
}

TEST(IlsStats, CsvHoldsEveryCellInEnteredUnits) {
  MemFileSystem files;
  putReferenceStudy(files, "STUDY1");
  IlsRun r = runArgs(files, {"stats", "STUDY1", "--format", "csv"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_FALSE(files.exists("STUDY1.STA"));  // only --store writes
  std::vector<std::string> lines = split(r.out, '\n');
  ASSERT_EQ(lines.size(), 1u + ref::kMats * ref::kLabs + 1);  // header, cells, final ""
  EXPECT_EQ(lines[0],
            "material,description,laboratory,laboratory_name,cell_mean,cell_s,cell_d,h,k,h_flag,"
            "k_flag,labs,exponent,mean,s_x,s_min,s_R,R,R_rel_percent");
  for (int m = 0; m < ref::kMats; ++m) {
    const ref::MaterialFigures f = ref::figures(m);
    for (int l = 0; l < ref::kLabs; ++l) {
      SCOPED_TRACE("material " + std::to_string(m) + " lab " + std::to_string(l));
      std::string line = lines[1 + m * ref::kLabs + l];
      // The one description with a comma is quoted; take it out before splitting.
      const size_t q = line.find("\"Heavy oil, batch 7\"");
      if (q != std::string::npos) line.replace(q, 20, "Heavy oil batch 7");
      std::vector<std::string> c = split(line, ',');
      ASSERT_EQ(c.size(), 19u);
      EXPECT_EQ(c[0], std::string(1, static_cast<char>('A' + m)));
      EXPECT_EQ(c[2], std::to_string(l + 1));
      EXPECT_EQ(c[3], ref::kLabNames[l]);
      EXPECT_EQ(c[11], std::to_string(f.labs));
      EXPECT_EQ(c[12], std::to_string(f.exponent));
      EXPECT_NEAR(std::stod(c[13]), f.mean, 1e-6 * f.mean);
      EXPECT_NEAR(std::stod(c[14]), f.sx, 1e-6 * f.mean);
      EXPECT_NEAR(std::stod(c[15]), f.sMin, 1e-6 * f.mean);
      EXPECT_NEAR(std::stod(c[16]), f.sR, 1e-6 * f.mean);
      EXPECT_NEAR(std::stod(c[17]), 2.8 * f.sR, 1e-6 * f.mean);
      EXPECT_NEAR(std::stod(c[18]), 280 * f.sR / f.mean, 1e-5);
      if (!f.present[l]) {
        for (int i = 4; i <= 10; ++i) EXPECT_EQ(c[i], "") << i;
        continue;
      }
      EXPECT_NEAR(std::stod(c[4]), f.cellMean[l], 1e-6 * f.mean);
      EXPECT_NEAR(std::stod(c[5]), f.cellSD[l], 1e-6 * f.mean);
      EXPECT_NEAR(std::stod(c[6]), f.cellDev[l], 1e-6 * f.mean);
      EXPECT_NEAR(std::stod(c[7]), f.h[l] / 100.0, 1e-9);
      EXPECT_NEAR(std::stod(c[8]), f.k[l] / 100.0, 1e-9);
      EXPECT_EQ(c[9], std::to_string(f.hFlag[l]));
      EXPECT_EQ(c[10], std::to_string(f.kFlag[l]));
    }
  }
}

TEST(IlsStats, JsonHoldsTheSameNumbers) {
  MemFileSystem files;
  putReferenceStudy(files, "STUDY1");
  IlsRun r = runArgs(files, {"stats", "STUDY1", "--format", "json"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out.rfind("{\"title\":\"Round robin on petroleum waxes 2024\",\"material_count\":5,"
                        "\"laboratory_count\":8,\"replicates\":2,\"duplicates\":\"none\","
                        "\"materials\":[{\"material\":\"A\",\"description\":\"Light oil\","
                        "\"labs\":8,\"exponent\":-2,",
                        0),
            0u)
      << r.out.substr(0, 300);
  // Laboratory 8 has no data for material E.
  EXPECT_NE(r.out.find("{\"laboratory\":8,\"name\":\"Hotel Analytics\",\"mean\":null,\"s\":null,"
                       "\"d\":null,\"h\":null,\"k\":null,\"h_flag\":null,\"k_flag\":null}]}]}\n"),
            std::string::npos);
  const ref::MaterialFigures c = ref::figures(2);
  const size_t at = r.out.find("\"material\":\"C\"");
  ASSERT_NE(at, std::string::npos);
  const size_t mean = r.out.find("\"mean\":", at);
  EXPECT_NEAR(std::stod(r.out.substr(mean + 7, 20)), c.mean, 1e-6 * c.mean);
}

TEST(IlsStats, CsvTableOfTheLargeStudy) {
  // 10 materials x 10,000 laboratories x 10 replicates: beyond what study files take.
  TempDir dir;
  std::string csv = "lab,material,replicate,value\n";
  csv.reserve(22u << 20);
  char buf[64];
  for (int m = 0; m < 10; ++m)
    for (int l = 1; l <= 10000; ++l)
      for (int k = 1; k <= 10; ++k) {
        const int n = std::snprintf(buf, sizeof buf, "L%05d,%c,%d,%d.%d\n", l, 'A' + m, k,
                                    (m + 1) * 10 + l % 3, k);
        csv.append(buf, static_cast<size_t>(n));
      }
  const std::string path = dir.put("big.csv", csv);
  DiskFileSystem disk;
  IlsRun r = runArgs(disk, {"stats", path});
  ASSERT_EQ(r.status, 0) << r.err;
  std::vector<std::string> lines = split(r.out, '\n');
  ASSERT_GE(lines.size(), 19u);
  EXPECT_EQ(lines[2].substr(lines[2].find_first_not_of(' ')), "big.csv");
  // The material rows follow the heading: A to J.
  int rows = 0;
  for (const std::string& line : lines) rows += line.size() > 3 && line.rfind("   ", 0) == 0 &&
                                                line[3] >= 'A' && line[3] <= 'J' && line[4] == ' ';
  EXPECT_EQ(rows, 10);
}

TEST(IlsStats, RefusalsAndTheirExitStatus) {
  MemFileSystem files;
  putReferenceStudy(files, "STUDY1");
  putReferenceStudy(files, "EMPTY");
  files.remove("EMPTY.DTA");
  TempDir dir;
  const std::string csv = dir.put("t.csv", "lab,material,value\n1,A,\"12,5\"\n");
  expectRefusals(files, {
      {{"stats", "NOSUCH"}, 1, "ils: no study NOSUCH: NOSUCH.ADM not found\n"},
      {{"stats", "EMPTY"}, 1,
       "ils: EMPTY: no results have been stored for this study (EMPTY.DTA not found)\n"},
      {{"stats", csv}, 1, "ils: t.csv:2: value \"12,5\" is not a number\n"},
      {{"stats", "w.txt"}, 2,
       "ils: w.txt: a study is named without extension (or with .ADM), a table of results by "
       "its .csv file\n"},
      {{"stats", "STUDY1.xlsx", "--store"}, 2,
       "ils: STUDY1.xlsx: a study is named without extension (or with .ADM), a table of results "
       "by its .csv file\n"},
      {{"stats", csv, "--store"}, 2,
       "ils: --store writes the statistics file of a study; " + csv +
           " is a table (bring it in with ils import, then run ils stats on the study)\n"},
  });
  expectBadUsage(files, {{"stats"}, {"stats", "STUDY1", "--format", "xml"}, {"stats", "A", "B"}});
  EXPECT_FALSE(files.exists("STUDY1.STA"));

  // A statistics file that cannot be written: said, and nothing printed.
  files.failWrites = "No space left on device";
  IlsRun r = runArgs(files, {"stats", "STUDY1", "--store"});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, "ils: STUDY1.STA: cannot be written: No space left on device\n");
  EXPECT_EQ(r.out, "");
}

}  // namespace
}  // namespace ils::cli
