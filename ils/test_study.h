// Test helpers of the companion's tests: the reference study as study files and as a CSV
// table, the published co-operative trial as a study, running ils in-process, the bytes of a
// study's files, SOURCE_DATE_EPOCH for a test, and a temporary directory for files on disk.
#pragma once

#include <gtest/gtest.h>
#include <sys/time.h>

#include <cstdlib>
#include <optional>
#include <sstream>
#include <vector>
#include <string>

#include "common/console/scripted_console.h"
#include "ils/app.h"
#include "render/test_support.h"
#include "study/study.h"
#include "study/study_files.h"
#include "tests/data/coop.h"
#include "tests/reference_study.h"

namespace ils::cli {

// The reference study as ILSCALC holds it once typed: names, results (the cell of laboratory
// 8, material E missing), a comment on material B, no statistics.
inline Study referenceStudy(const std::string& base) {
  namespace ref = ils::reference;
  Study s;
  s.matCount = ref::kMats;
  s.labCount = ref::kLabs;
  s.repCount = ref::kReps;
  s.setUp();
  s.studyTitle = ref::kTitle;
  s.coordinator = ref::kCoordinator;
  for (int m = 1; m <= ref::kMats; ++m) s.matDescription(m) = ref::kMaterials[m - 1];
  for (int l = 1; l <= ref::kLabs; ++l) s.labName(l) = ref::kLabNames[l - 1];
  s.matComment(2) = "Checked twice";
  for (int l = 1; l <= ref::kLabs; ++l) {
    for (int m = 1; m <= ref::kMats; ++m) {
      const char* first = ref::kTyped[l - 1][m - 1][0];
      if (std::string(first) == "999999") continue;
      for (int k = 1; k <= ref::kReps; ++k) {
        const char* typed = ref::kTyped[l - 1][m - 1][k - 1];
        s.result(m, l, k) = static_cast<float>(ref::value(typed));
        s.resultText(m, l, k) = text12(typed);
      }
    }
  }
  s.baseName = base;
  s.admFile = base + ".ADM";
  s.dtaFile = base + ".DTA";
  s.cmtFile = base + ".CMT";
  s.staFile = base + ".STA";
  s.dataEntered = true;
  return s;
}

// Its .ADM, .DTA and .CMT files under `base`.
inline void putReferenceStudy(MemFileSystem& files, const std::string& base) {
  const Study s = referenceStudy(base);
  files.put(s.admFile, admBytes(s));
  files.put(s.dtaFile, dtaBytes(s));
  files.put(s.cmtFile, cmtBytes(s));
}

// The same results as a long table, laboratory by laboratory; the missing cell has no rows.
inline std::string referenceCsv() {
  namespace ref = ils::reference;
  std::string csv = "Laboratory,Material,Replicate,Value\r\n";
  for (int l = 0; l < ref::kLabs; ++l) {
    for (int m = 0; m < ref::kMats; ++m) {
      if (std::string(ref::kTyped[l][m][0]) == "999999") continue;
      for (int k = 0; k < ref::kReps; ++k) {
        csv += std::string(ref::kLabNames[l]) + ",\"" + ref::kMaterials[m] + "\"," +
               std::to_string(k + 1) + "," + ref::kTyped[l][m][k] + "\r\n";
      }
    }
  }
  return csv;
}

// The published co-operative trial as a study: seven materials, six laboratories, the six
// results of each cell (three batches in duplicate) as six replicates; no result texts.
inline Study coopStudy() {
  Study s;
  s.matCount = coop::kSpecimens;
  s.labCount = coop::kLabs;
  s.repCount = coop::kBatches * coop::kAnalyses;
  s.studyTitle = "Co-operative trial";
  s.setUp();
  int next[coop::kSpecimens + 1][coop::kLabs + 1] = {};
  for (const auto& a : coop::kAnalysesTable)
    s.result(a.specimen, a.lab, ++next[a.specimen][a.lab]) = std::strtof(a.conc, nullptr);
  s.dataEntered = true;
  return s;
}

// One run of the program in-process on `files`, or on the disk.
struct IlsRun {
  int status;
  std::string out, err;
};
inline IlsRun runArgs(FileSystem& files, std::vector<std::string> args) {
  args.insert(args.begin(), "ils");
  std::ostringstream out, err;
  CommandIo io{out, err, files};
  const int status = runIls(args, io);
  return {status, out.str(), err.str()};
}
inline IlsRun runArgs(std::vector<std::string> args) {
  DiskFileSystem disk;
  return runArgs(disk, std::move(args));
}

// A command line ils refuses: its exit status and all it writes on standard error.
struct Refusal {
  std::vector<std::string> args;
  int status;
  std::string err;
};
inline std::string joined(const std::vector<std::string>& args) {
  std::string s;
  for (const std::string& a : args) s += (s.empty() ? "" : " ") + a;
  return s;
}
// Runs each on `files`: the exit status and the error text given, nothing on standard output.
inline void expectRefusals(FileSystem& files, const std::vector<Refusal>& refusals) {
  for (const Refusal& c : refusals) {
    const IlsRun r = runArgs(files, c.args);
    EXPECT_EQ(r.status, c.status) << joined(c.args);
    EXPECT_EQ(r.err, c.err);
    EXPECT_EQ(r.out, "");
  }
}
// Runs each on `files`: bad usage (exit status 2), said on standard error.
inline void expectBadUsage(FileSystem& files, const std::vector<std::vector<std::string>>& lines) {
  for (const std::vector<std::string>& args : lines) {
    const IlsRun r = runArgs(files, args);
    EXPECT_EQ(r.status, kExitBadUsage) << joined(args);
    EXPECT_NE(r.err, "");
  }
}

// The bytes of a study's four files under `base`, "(absent)" for a file that is not there.
struct StudyBytes {
  std::string adm, dta, cmt, sta;
  bool operator==(const StudyBytes&) const = default;
};
inline StudyBytes filesOf(FileSystem& files, const std::string& base) {
  auto get = [&](const char* ext) { return files.read(base + ext).value_or("(absent)"); };
  return {get(".ADM"), get(".DTA"), get(".CMT"), get(".STA")};
}
// Compares them file by file, so a failure shows the file that differs.
inline void expectSameFiles(const StudyBytes& want, const StudyBytes& got) {
  EXPECT_EQ(want.adm, got.adm);
  EXPECT_EQ(want.dta, got.dta);
  EXPECT_EQ(want.cmt, got.cmt);
  EXPECT_EQ(want.sta, got.sta);
}

// SOURCE_DATE_EPOCH set to `value` (unset for nullptr) while the guard lives, then put back.
class EpochGuard {
 public:
  explicit EpochGuard(const char* value) {
    if (const char* old = std::getenv("SOURCE_DATE_EPOCH")) saved_ = old;
    if (value != nullptr) {
      ::setenv("SOURCE_DATE_EPOCH", value, 1);
    } else {
      ::unsetenv("SOURCE_DATE_EPOCH");
    }
  }
  ~EpochGuard() {
    if (saved_) {
      ::setenv("SOURCE_DATE_EPOCH", saved_->c_str(), 1);
    } else {
      ::unsetenv("SOURCE_DATE_EPOCH");
    }
  }
  EpochGuard(const EpochGuard&) = delete;
  EpochGuard& operator=(const EpochGuard&) = delete;

 private:
  std::optional<std::string> saved_;
};

// The date the tests' reports carry: 23 December 2026, noon UTC, for ils as SOURCE_DATE_EPOCH.
inline constexpr const char* kEpoch = "1798027200";
inline constexpr Date kDate{12, 23, 2026};

// The printer's bytes as a terminal shows them: line feeds; a form-feed line an empty line
// between sheets, none at the end.
inline std::string onTerminal(const std::string& printed) {
  std::string out;
  size_t start = 0;
  bool sheetEnded = false;
  while (start < printed.size()) {
    size_t end = printed.find("\r\n", start);
    if (end == std::string::npos) end = printed.size();
    const std::string line = printed.substr(start, end - start);
    if (line == "\f") {
      sheetEnded = true;
    } else {
      out += (sheetEnded ? "\n" : "") + line + "\n";
      sheetEnded = false;
    }
    start = end + 2;
  }
  return out;
}

using render_test::TempDir;

// The reference study's .ADM, .DTA and .CMT files as STUDY1 in `dir`, last changed on
// 15 June 2023 (the day the report headings show without a date given); returns the base name.
inline std::string putReferenceStudy(const TempDir& dir) {
  const std::string base = dir.path() + "/STUDY1";
  const Study s = referenceStudy(base);
  for (const auto& [path, bytes] : {std::pair{s.admFile, admBytes(s)}, {s.dtaFile, dtaBytes(s)},
                                    {s.cmtFile, cmtBytes(s)}}) {
    EXPECT_TRUE(DiskFileSystem().write(path, bytes).ok()) << path;
    const timeval times[2] = {{1686830400, 0}, {1686830400, 0}};  // 2023-06-15 12:00 UTC
    ::utimes(path.c_str(), times);
  }
  return base;
}

}  // namespace ils::cli
