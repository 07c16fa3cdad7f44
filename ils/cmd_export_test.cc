#include "ils/cmd_export.h"

#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "common/console/scripted_console.h"
#include "ils/app.h"
#include "ils/tabular/csv_reader.h"
#include "ils/tabular/xlsx_reader.h"
#include "study/material_stats.h"
#include "study/scaled_results.h"
#include "study/study_files.h"
#include "ils/test_study.h"
#include "tests/reference_study.h"

namespace ils::cli {
namespace {

namespace ref = reference;

// The reference study as a short table without a replicate column, every name quoted, LF line
// ends.
std::string quotedCsv() {
  std::string csv = "lab,material,value\n";
  for (int l = 0; l < ref::kLabs; ++l) {
    for (int m = 0; m < ref::kMats; ++m) {
      if (std::string(ref::kTyped[l][m][0]) == "999999") continue;
      for (int k = 0; k < ref::kReps; ++k) {
        csv += std::string("\"") + ref::kLabNames[l] + "\",\"" + ref::kMaterials[m] + "\"," +
               ref::kTyped[l][m][k] + "\n";
      }
    }
  }
  return csv;
}


// Rows of a CSV text as fields.
std::vector<std::vector<std::string>> rowsOf(const std::string& csv) {
  std::vector<std::vector<std::string>> rows;
  const Status read = readCsv(csv, "out.csv", [&](const TableRow& r) {
    rows.emplace_back(r.fields.begin(), r.fields.end());
    return true;
  });
  EXPECT_TRUE(read.ok()) << read.message();
  return rows;
}

double num(const std::string& s) {
  double v = std::nan("");
  std::from_chars(s.data(), s.data() + s.size(), v);
  return v;
}

TEST(IlsExport, ResultsReadBackByImportToTheSameFiles) {
  MemFileSystem files;
  files.put("waxes.csv", quotedCsv());
  IlsRun r = runArgs(files, {"import", "waxes.csv", "--title", ref::kTitle, "--coordinator",
                             ref::kCoordinator});
  ASSERT_EQ(r.status, 0) << r.err;

  r = runArgs(files, {"export", "WAXES"});  // found without regard to case
  ASSERT_EQ(r.status, 0) << r.err;
  const std::vector<std::vector<std::string>> rows = rowsOf(r.out);
  ASSERT_EQ(rows.size(), 1u + 8 * 5 * 2);
  EXPECT_EQ(rows[0], (std::vector<std::string>{"laboratory", "material", "replicate", "value"}));
  // The typed forms come back: ".52" as 0.52, "146.0" keeps its decimal, the missing cell of
  // laboratory 8 on material E has empty values.
  EXPECT_EQ(rows[1], (std::vector<std::string>{"The Alpha Lab", "Light oil", "1", "0.52"}));
  EXPECT_EQ(rows[3], (std::vector<std::string>{"The Alpha Lab", "Heavy oil, batch 7", "1",
                                               "12.1"}));
  EXPECT_EQ(rows[5 * 10 + 5][3], "146.0");
  EXPECT_EQ(rows[7 * 10 + 9], (std::vector<std::string>{"Hotel Analytics", "Bitumen", "1", ""}));
  EXPECT_EQ(rows[7 * 10 + 10][3], "");

  files.put("back.csv", r.out);
  r = runArgs(files, {"import", "back.csv", "--name", "waxes", "--dir", "again", "--title",
                      ref::kTitle, "--coordinator", ref::kCoordinator});
  ASSERT_EQ(r.status, 0) << r.err;
  expectSameFiles(filesOf(files, "again/waxes"), filesOf(files, "waxes"));
}

TEST(IlsExport, PlanBAndUnnamedStudiesReadBackToTheSameFiles) {
  // Names that do not tell the laboratories apart are replaced by numbers, descriptions by
  // letters; the duplicate column is written for every material of a study with duplicates.
  const std::string csv =
      "lab,material,duplicate,value\n"
      "1,A,1,5\n1,A,2,5.5\n1,A,1,-6\n1,A,2,6.5\n1,B,,3\n1,B,,3.25\n"
      "2,A,1,4\n2,A,2,4.5\n2,A,1,5\n2,A,2,5.25\n2,B,,NA\n2,B,,\n";
  MemFileSystem files;
  files.put("p.csv", csv);
  ASSERT_EQ(runArgs(files, {"import", "p.csv", "--day-to-day"}).status, 0);
  const IlsRun r = runArgs(files, {"export", "p.ADM", "-o", "p-out.csv"});
  ASSERT_EQ(r.status, 0) << r.err;
  const std::string out = *files.read("p-out.csv");
  EXPECT_EQ(out.substr(0, out.find('\n', out.find('\n') + 1) + 1),
            "laboratory,material,replicate,duplicate,value\n1,A,1,1,5\n");
  EXPECT_NE(out.find("\n1,A,2,1,-6\n"), std::string::npos) << out;
  EXPECT_NE(out.find("\n1,B,2,,3.25\n"), std::string::npos) << out;
  EXPECT_NE(out.find("\n2,B,1,,\n"), std::string::npos) << out;
  ASSERT_EQ(runArgs(files, {"import", "p-out.csv", "--name", "p", "--dir", "b", "--title", "p",
                            "--day-to-day"})
                .status,
            0);
  expectSameFiles(filesOf(files, "b/p"), filesOf(files, "p"));

  // An existing output file is replaced only with -f or --force, found without regard to case.
  files.put("P-OUT.CSV", "earlier table");
  const IlsRun refused = runArgs(files, {"export", "p", "-o", "p-out.csv"});
  EXPECT_EQ(refused.status, 1);
  EXPECT_EQ(refused.err, "ils: p-out.csv already exists; give --force to replace it\n");
  EXPECT_EQ(*files.read("p-out.csv"), "earlier table");
  for (const char* force : {"-f", "--force"}) {
    files.put("P-OUT.CSV", "earlier table");
    const IlsRun forced = runArgs(files, {"export", "p", "-o", "p-out.csv", force});
    ASSERT_EQ(forced.status, 0) << forced.err;
    EXPECT_EQ(*files.read("p-out.csv"), out) << force;
  }
}

TEST(IlsExport, TextsWithoutTheSignPositionKeepEveryDigit) {
  // A .DTA file edited by hand may hold its texts from the first column on ("12.1", ".52"),
  // without the sign position the entry screen puts in front. No digit and no point is lost.
  MemFileSystem files;
  files.put("h.csv", "lab,material,value\n1,A,12.1\n1,A,-3\n2,A,.52\n2,A,12.25\n");
  ASSERT_EQ(runArgs(files, {"import", "h.csv"}).status, 0);
  files.put("h.DTA", std::string("12.1,\"12.1        \"\r\n-3,\"-3          \"\r\n"
                                 ".52,\".52         \"\r\n12.25,\"  12.25     \"\r\n\x1a"));
  const IlsRun r = runArgs(files, {"export", "h"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, "laboratory,material,replicate,value\n1,A,1,12.1\n1,A,2,-3\n2,A,1,.52\n"
                   "2,A,2,12.25\n");
}

// The cell and material statistics of the reference study against its independent analysis
// of variance: one evaluation in double precision of the results as typed.
TEST(IlsExport, CellsAndSummaryAreTheEvaluations) {
  MemFileSystem files;
  files.put("waxes.csv", quotedCsv());
  ASSERT_EQ(runArgs(files, {"import", "waxes.csv"}).status, 0);

  IlsRun r = runArgs(files, {"export", "waxes", "--what", "summary"});
  ASSERT_EQ(r.status, 0) << r.err;
  std::vector<std::vector<std::string>> rows = rowsOf(r.out);
  ASSERT_EQ(rows.size(), 6u);
  auto column = [&](const std::string& name) {
    for (size_t i = 0; i < rows[0].size(); ++i)
      if (rows[0][i] == name) return i;
    ADD_FAILURE() << "no column " << name;
    return size_t{0};
  };
  for (int m = 0; m < ref::kMats; ++m) {
    const ref::MaterialFigures f = ref::figures(m);
    const std::vector<std::string>& row = rows[m + 1];
    const double tol = 1e-12 * f.mean;
    EXPECT_EQ(row[column("material")], ref::kMaterials[m]);
    EXPECT_EQ(num(row[column("p")]), f.labs);
    EXPECT_NEAR(num(row[column("mean")]), f.mean, tol) << m;
    EXPECT_NEAR(num(row[column("s_r")]), f.sMin, tol) << m;
    EXPECT_NEAR(num(row[column("s_R")]), f.sR, tol) << m;
    EXPECT_NEAR(num(row[column("r")]), 2.8 * f.sMin, 3 * tol) << m;
    EXPECT_NEAR(num(row[column("R")]), 2.8 * f.sR, 3 * tol) << m;
    EXPECT_NEAR(num(row[column("RSD_R")]), 100 * f.sR / f.mean, 1e-10) << m;
    EXPECT_EQ(row[column("critical")], "programs");
  }

  r = runArgs(files, {"export", "waxes", "--what", "cells"});
  ASSERT_EQ(r.status, 0) << r.err;
  rows = rowsOf(r.out);
  ASSERT_EQ(rows.size(), 1u + 5 * 8);
  for (int m = 0; m < ref::kMats; ++m) {
    const ref::MaterialFigures f = ref::figures(m);
    const double tol = 1e-12 * f.mean;
    for (int l = 0; l < ref::kLabs; ++l) {
      const std::vector<std::string>& row = rows[1 + m * 8 + l];
      EXPECT_EQ(row[column("laboratory")], ref::kLabNames[l]);
      if (!f.present[l]) {
        for (const char* c : {"cell_mean", "cell_s", "cell_d", "h", "k", "h_flag", "k_flag"})
          EXPECT_EQ(row[column(c)], "") << m << " " << l << " " << c;
        continue;
      }
      EXPECT_NEAR(num(row[column("cell_mean")]), f.cellMean[l], tol);
      EXPECT_NEAR(num(row[column("cell_s")]), f.cellSD[l], tol);
      EXPECT_NEAR(num(row[column("cell_d")]), f.cellDev[l], tol);
      // The reference keeps 100h and 100k rounded, as the programs do.
      EXPECT_NEAR(num(row[column("h")]), f.h[l] / 100.0, 0.005 + 1e-12);
      EXPECT_NEAR(num(row[column("k")]), f.k[l] / 100.0, 0.005 + 1e-12);
    }
  }
}

// A stored .STA (the Calculate Menu's single-precision figures) does not change what export
// gives: the figures are those of ils stats.
TEST(IlsExport, StoredStatisticsDoNotChangeTheFigures) {
  MemFileSystem files;
  files.put("waxes.csv", quotedCsv());
  ASSERT_EQ(runArgs(files, {"import", "waxes.csv"}).status, 0);
  const IlsRun before = runArgs(files, {"export", "waxes", "--what", "summary"});
  Study s;
  bool staRead = false;
  ASSERT_TRUE(loadStoredStudy(files, "waxes", s, staRead).ok());
  prepareScaledResults(s);
  computeMaterialStats(s, 1);
  s.matMean(1) = 60;
  files.put("waxes.STA", staBytes(s));
  const IlsRun after = runArgs(files, {"export", "waxes", "--what", "summary"});
  ASSERT_EQ(after.status, 0) << after.err;
  EXPECT_EQ(after.out, before.out);
}

TEST(IlsExport, WorkbookOfThreeSheetsWithNumbers) {
  const std::string dir = ::testing::TempDir() + "ils_export_xlsx";
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  DiskFileSystem disk;
  ASSERT_TRUE(disk.write(dir + "/waxes.csv", quotedCsv()).ok());
  ASSERT_EQ(runArgs(disk, {"import", dir + "/waxes.csv", "--dir", dir, "--force"}).status, 0);
  IlsRun r = runArgs(disk, {"export", dir + "/waxes", "-o", dir + "/waxes.xlsx"});
  ASSERT_EQ(r.status, 0) << r.err;
  const std::string book = *disk.read(dir + "/waxes.xlsx");
  std::map<std::string, std::vector<std::vector<std::string>>> sheets;
  for (const char* name : {"results", "cells", "summary"}) {
    XlsxOptions o;
    o.sheet = name;
    TableOrigin origin{"waxes.xlsx", ""};
    const Status read = readXlsx(book, o, origin, [&](const TableRow& row) {
      sheets[name].emplace_back(row.fields.begin(), row.fields.end());
      return true;
    });
    EXPECT_TRUE(read) << read.message();
  }
  ASSERT_EQ(sheets["results"].size(), 81u);
  EXPECT_EQ(sheets["results"][1][3], "0.52");  // a number cell, read back in shortest form
  EXPECT_EQ(sheets["results"][5 * 10 + 5][3], "146");
  ASSERT_EQ(sheets["cells"].size(), 41u);
  ASSERT_EQ(sheets["summary"].size(), 6u);
  EXPECT_NEAR(num(sheets["summary"][3][3]), ref::figures(2).mean, 1e-3);

  // An existing workbook is replaced only with --force.
  ASSERT_TRUE(disk.write(dir + "/old.xlsx", "earlier workbook").ok());
  r = runArgs(disk, {"export", dir + "/waxes", "-o", dir + "/old.xlsx"});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, "ils: " + dir + "/old.xlsx already exists; give --force to replace it\n");
  EXPECT_EQ(*disk.read(dir + "/old.xlsx"), "earlier workbook");
  r = runArgs(disk, {"export", dir + "/waxes", "-o", dir + "/old.xlsx", "--force"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(disk.read(dir + "/old.xlsx")->substr(0, 2), "PK");
  // Named in another letter case, the existing workbook is the one replaced.
  r = runArgs(disk, {"export", dir + "/waxes", "-o", dir + "/OLD.XLSX", "--force"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_TRUE(std::filesystem::exists(dir + "/old.xlsx"));
  EXPECT_FALSE(std::filesystem::exists(dir + "/OLD.XLSX"));

  // One sheet when asked for; refusals.
  r = runArgs(disk, {"export", dir + "/waxes", "-o", dir + "/s.xlsx", "--what", "summary"});
  ASSERT_EQ(r.status, 0) << r.err;
  r = runArgs(disk, {"export", dir + "/nothere"});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, "ils: no study " + dir + "/nothere: " + dir + "/nothere.ADM not found\n");
  r = runArgs(disk, {"export", dir + "/waxes", "-o", dir + "/w.txt"});
  EXPECT_EQ(r.status, 2);
  r = runArgs(disk, {"export", dir + "/waxes", "--what", "everything"});
  EXPECT_EQ(r.status, 2);
}

}  // namespace
}  // namespace ils::cli
