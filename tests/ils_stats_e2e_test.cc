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

TEST(IlsStats, StoreAsIlscalcGivesIt) {
  MemFileSystem start;
  putReferenceStudy(start, "STUDY1");
  const IlscalcSession ilscalc = ilscalcCalculatesAndPrints(start);
  ASSERT_FALSE(ilscalc.sta.empty());

  MemFileSystem files;
  putReferenceStudy(files, "STUDY1");
  IlsRun r = runArgs(files, {"stats", "Study1", "--store"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err, "");
  // The .STA is the Calculate Menu's, single precision and all; what is printed is the
  // evaluation in double precision.
  EXPECT_EQ(files.read("STUDY1.STA").value_or(""), ilscalc.sta);
  EXPECT_EQ(r.out.rfind("Precision statistics (ISO 5725-2", 0), 0u) << r.out.substr(0, 200);
  EXPECT_EQ(r.out, runArgs(files, {"stats", "Study1"}).out);

  // A second run stores the same bytes again.
  IlsRun again = runArgs(files, {"stats", "STUDY1", "--store"});
  ASSERT_EQ(again.status, 0) << again.err;
  EXPECT_EQ(files.read("STUDY1.STA").value_or(""), ilscalc.sta);
}

TEST(IlsStats, JsonNamesEverythingByItsCode) {
  MemFileSystem files;
  putReferenceStudy(files, "STUDY1");
  IlsRun r = runArgs(files, {"stats", "STUDY1", "--format", "json"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_FALSE(files.exists("STUDY1.STA"));  // only --store writes
  EXPECT_EQ(r.out.rfind("{\"title\":\"Round robin on petroleum waxes 2024\",\"source\":"
                        "\"STUDY1.DTA\",\"analyte\":null,\"duplicates\":\"none\",\"critical\":"
                        "{\"set\":\"programs\",",
                        0),
            0u)
      << r.out.substr(0, 300);
  EXPECT_NE(r.out.find("\"materials\":[{\"material\":\"Light oil\",\"p\":8,\"results\":16,"),
            std::string::npos);
  // Hotel Analytics has no data for Bitumen.
  EXPECT_NE(r.out.find("{\"laboratory\":\"Hotel Analytics\",\"n\":0,\"mean\":null,\"s\":null,"
                       "\"d\":null,\"h\":null,\"k\":null,\"h_flag\":null,\"k_flag\":null,"
                       "\"excluded\":false,\"exclusions\":[],\"removed\":[]}]}]}\n"),
            std::string::npos);
}

TEST(IlsStats, TableOfTheLargeStudy) {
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
  EXPECT_NE(r.out.find("\nSource: big.csv\n"), std::string::npos);
  int materials = 0;
  for (const std::string& line : split(r.out, '\n'))
    materials += line.size() == 10 && line.rfind("Material ", 0) == 0;
  EXPECT_EQ(materials, 10);
  EXPECT_NE(r.out.find("  laboratories p = 10000   results = 100000   n-bar = 10\n"),
            std::string::npos);
}

TEST(IlsStats, RefusalsAndTheirExitStatus) {
  MemFileSystem files;
  putReferenceStudy(files, "STUDY1");
  putReferenceStudy(files, "EMPTY");
  files.remove("EMPTY.DTA");
  files.put("t.csv", "lab,material,value\n1,A,x12\n");
  expectRefusals(files, {
      {{"stats", "NOSUCH"}, 1, "ils: no study NOSUCH: NOSUCH.ADM not found\n"},
      {{"stats", "EMPTY"}, 1,
       "ils: EMPTY: no results have been stored for this study (EMPTY.DTA not found)\n"},
      {{"stats", "w.pdf"}, 2,
       "ils: w.pdf: a study is named without extension (or with .ADM), a table of results by "
       "its .csv or .xlsx file\n"},
      {{"stats", "t.csv", "--store"}, 2,
       "ils: --store writes the statistics file of a study; t.csv is a table (bring it in "
       "with ils import, then run ils stats on the study)\n"},
  });
  const IlsRun bad = runArgs(files, {"stats", "t.csv"});
  EXPECT_EQ(bad.status, 1);
  EXPECT_EQ(bad.err.rfind("ils: t.csv:2", 0), 0u) << bad.err;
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
