#include "ils/cmd_import.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "common/console/scripted_console.h"
#include "common/platform/test_fakes.h"
#include "ils/app.h"
#include "ils/tabular/xlsx_writer.h"
#include "ils/test_study.h"

namespace ils::cli {
namespace {

TEST(IlsImport, DayToDayModeAndDuplicatesWithoutAnOption) {
  const std::string csv =
      "lab,material,duplicate,value\n"
      "1,A,1,5\n1,A,2,5.5\n1,A,1,6\n1,A,2,6.5\n"
      "2,A,1,4\n2,A,2,4.5\n2,A,1,5\n2,A,2,5.25\n";
  for (const auto& [option, header] :
       std::vector<std::pair<std::string, std::string>>{{"", ",-1\r\n"},
                                                        {"--plan-b", ",-1\r\n"},
                                                        {"--day-to-day", ",1\r\n"}}) {
    MemFileSystem files;
    files.put("d.csv", csv);
    std::vector<std::string> args = {"import", "d.csv"};
    if (!option.empty()) args.push_back(option);
    const IlsRun r = runArgs(files, args);
    ASSERT_EQ(r.status, 0) << r.err;
    const std::string adm = *files.read("d.ADM");
    EXPECT_EQ(adm.substr(0, adm.find("\r\n") + 2), "\"d\",1,2,2" + header) << option;
    EXPECT_NE(adm.find("\"A\",-1\r\n"), std::string::npos) << option;
  }
}

// Values as the entry screen would store them, and the forms a spreadsheet or program writes
// that a user would have typed as plain decimals.
TEST(IlsImport, ValuesAsTheEntryScreenStoresThem) {
  const std::string csv =
      "lab,material,rep,value\n"
      "1,A,1, 12.5 \n1,A,2,+.25\n"
      "2,A,1,1.5e-3\n2,A,2,0.30000000000000004\n"
      "3,A,1,NA\n3,A,2,1\n"
      "4,A,1,2\n4,A,2,999999.01\n"
      "5,A,1,#N/A\n5,A,2,\n"
      "6,A,1,7\n6,A,2,8\n"
      "7,A,1,999999.1\n7,A,2,1\n";
  MemFileSystem files;
  files.put("v.csv", csv);
  const IlsRun r = runArgs(files, {"import", "v.csv"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, "v: 1 material, 7 laboratories, 2 replicates; 4 cells with results, 3 missing\n");
  // Points in one column, the 8th, where " 999999.1" has its point; whole numbers end there.
  const std::string missing = "999999,\"   - - - -  \"\r\n";
  EXPECT_EQ(*files.read("v.DTA"),
            "12.5,\"     12.5   \"\r\n"
            ".25,\"+     0.25  \"\r\n"
            ".0015,\"      0.0015\"\r\n"
            ".3,\"      0.3   \"\r\n" +
                missing + missing + missing + missing + missing + missing +
                "7,\"       7    \"\r\n"
                "8,\"       8    \"\r\n"
                "999999.1,\" 999999.1   \"\r\n"
                "1,\"       1    \"\r\n"
                "\x1a");
}

// A cell with results that one missing value marks missing is named on standard error, with
// the row that marked it, so no result drops out unseen; a cell missing whole is not.
TEST(IlsImport, CellsWithResultsMarkedMissingAreNamed) {
  MemFileSystem files;
  files.put("m.csv",
            "lab,material,rep,value\n"
            "1,A,1,5\n1,A,2,6\n"
            "2,A,1,5\n2,A,2,na\n"
            "3,A,1,\n3,A,2,6\n"
            "4,A,1,999999\n4,A,2,6\n"
            "5,A,1,NA\n5,A,2,\n"  // missing whole: nothing to say
            "6,A,1,5\n6,A,2\n"     // the value left off
            "7,A,1,5\n7,A,2,#N/A\n");
  const IlsRun r = runArgs(files, {"import", "m.csv"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err,
            "ils: m.csv:5: laboratory \"2\", material \"A\" marked missing (na among its "
            "results)\n"
            "ils: m.csv:6: laboratory \"3\", material \"A\" marked missing (an empty value "
            "among its results)\n"
            "ils: m.csv:8: laboratory \"4\", material \"A\" marked missing (999999 among its "
            "results)\n"
            "ils: m.csv:13: laboratory \"6\", material \"A\" marked missing (its row ends "
            "before the value column)\n"
            "ils: m.csv:15: laboratory \"7\", material \"A\" marked missing (#N/A among its "
            "results)\n");
  EXPECT_EQ(r.out,
            "m: 1 material, 7 laboratories, 2 replicates; 1 cell with results, 6 missing\n");

  // Ten are named, and the rest counted.
  std::string many = "lab,material,value\n";
  for (int l = 1; l <= 13; ++l) many += std::to_string(l) + ",A,5\n" + std::to_string(l) + ",A,\n";
  many += "14,A,5\n14,A,6\n";
  files.put("many.csv", many);
  const IlsRun m = runArgs(files, {"import", "many.csv"});
  ASSERT_EQ(m.status, 0) << m.err;
  EXPECT_EQ(m.err.rfind("ils: many.csv:3: laboratory \"1\", material \"A\" marked missing", 0),
            0u)
      << m.err;
  EXPECT_NE(m.err.find("\nils: many.csv:21: laboratory \"10\", material \"A\" marked missing "
                       "(an empty value among its results)\nils: ... and 3 more cells marked "
                       "missing\n"),
            std::string::npos)
      << m.err;
  EXPECT_EQ(std::count(m.err.begin(), m.err.end(), '\n'), 11);
}

TEST(IlsImport, XlsxNumbersAndPlaces) {
  const std::string dir = ::testing::TempDir() + "ils_import_xlsx";
  std::filesystem::create_directories(dir);
  XlsxSheet notes{"Notes", {"text"}, {{std::string("see the data sheet")}}};
  XlsxSheet data{"Data", {"Laboratory", "Material", "Replicate", "Value"}, {}};
  for (int l = 1; l <= 3; ++l) {
    for (int k = 1; k <= 2; ++k) {
      data.rows.push_back({std::string("Lab ") + std::to_string(l), std::string("Copper"),
                           double(k), 0.1 * l + 0.01 * k});
    }
  }
  data.rows[2][3] = std::string("NA");  // Lab 2, replicate 1
  const Status written = writeXlsx(dir + "/cu.xlsx", {notes, data});
  ASSERT_TRUE(written) << written.message();
  DiskFileSystem disk;
  IlsRun r = runArgs(disk, {"import", dir + "/cu.xlsx", "--sheet", "data", "--dir", dir,
                            "--force"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err,
            "ils: cu.xlsx:Data!D4: laboratory \"Lab 2\", material \"Copper\" marked missing (NA "
            "among its results)\n");
  // 0.1 * 3 + 0.01 * 2 is 0.32000000000000006 as a double; the spreadsheet shows 0.32.
  const std::string dta = *disk.read(dir + "/cu.DTA");
  EXPECT_NE(dta.find(".32,\" 0.32       \"\r\n"), std::string::npos) << dta;
  EXPECT_NE(dta.find(".11,\" 0.11       \"\r\n"), std::string::npos) << dta;

  data.rows[3][3] = std::string("n/d");
  const Status bad = writeXlsx(dir + "/bad.xlsx", {data});
  ASSERT_TRUE(bad) << bad.message();
  r = runArgs(disk, {"import", dir + "/bad.xlsx", "--dir", dir});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, "ils: bad.xlsx:Data!D5: value \"n/d\" is not a number\n");
  EXPECT_FALSE(disk.exists(dir + "/bad.ADM"));
}

// Refusals: each names its place, exits 1 (bad data) or 2 (bad usage), and writes nothing.
// A table whose second line is a laboratory name of a gigabyte, handed out piece by piece and
// never held: the import refuses the name at its bound, having read only a little of it.
class EndlessNameFiles : public MemFileSystem {
 public:
  class Reader : public FileReader {
   public:
    explicit Reader(size_t& handedOut) : handedOut_(handedOut) {}
    long read(char* buf, size_t n) override {
      static const std::string kHeader = "lab,material,value\n";
      size_t k = 0;
      for (; k < n && handedOut_ < kSize; ++k, ++handedOut_) {
        buf[k] = handedOut_ < kHeader.size() ? kHeader[handedOut_] : 'x';
      }
      return static_cast<long>(k);
    }
    size_t size() const override { return kSize; }

   private:
    size_t& handedOut_;
  };
  static constexpr size_t kSize = size_t{1} << 30;

  FileKind kind(const std::string& path) override {
    return path == "big.csv" ? FileKind::kRegular : MemFileSystem::kind(path);
  }
  Result<std::unique_ptr<FileReader>> openFile(const std::string& path) override {
    if (path != "big.csv") return MemFileSystem::openFile(path);
    return std::unique_ptr<FileReader>(std::make_unique<Reader>(handedOut));
  }
  size_t handedOut = 0;
};

TEST(IlsImport, AFieldPastItsBoundIsRefusedBeforeTheRestIsRead) {
  EndlessNameFiles files;
  const IlsRun run = runArgs(files, {"import", "big.csv", "--name", "BIG"});
  EXPECT_EQ(run.status, 1);
  EXPECT_NE(run.err.find("big.csv:2: a field of more than 765 bytes"), std::string::npos)
      << run.err;
  EXPECT_LT(run.err.size(), 400u);
  EXPECT_LT(files.handedOut, size_t{16} << 20);
  EXPECT_FALSE(files.exists("BIG.ADM"));
}

TEST(IlsImport, RefusalsNameThePlaceAndWriteNothing) {
  const std::string two = "1,A,1,5\n1,A,2,6\n2,A,1,5\n2,A,2,6\n";
  // Cells spanned, not rows, make a study too large.
  std::string tooLarge = "lab,material,rep,value\n";
  for (int l = 1; l <= 600; ++l) tooLarge += "L" + std::to_string(l) + ",M1,1,5\n";
  for (int k = 2; k <= 10; ++k) tooLarge += "L1,M1," + std::to_string(k) + ",5\n";
  for (int m = 2; m <= 191; ++m) tooLarge += "L1,M" + std::to_string(m) + ",1,5\n";
  struct Case {
    std::string csv;
    std::vector<std::string> options;
    int status;
    std::string message;
  };
  const std::vector<Case> cases = {
      {"lab,material,value\n1,A,5\n1,A,\"12,5\"\n", {}, 1,
       "r.csv:3: value \"12,5\" is not a number: its decimal sign is a comma where the "
       "table's is a point; give --decimal"},
      {"lab,material,value\n1,A,5\n1,A,1234567890123\n", {}, 1,
       "r.csv:3: value \"1234567890123\" does not fit the 12 characters of a result"},
      {"material,value\nA,5\n", {}, 1,
       "r.csv:1: no column for the laboratory (name it with --lab); the header has "
       "\"material\", \"value\""},
      {"lab,material,value\n", {}, 1, "r.csv:1: no results below the header"},
      {"", {}, 1, "r.csv: no header row and no results"},
      {"lab,material,rep,value\n" + two + "1,A,2,6.5\n", {}, 1,
       "r.csv:6: a second result for laboratory \"1\", material \"A\", replicate \"2\" (the "
       "first at r.csv:3)"},
      {"lab,material,rep,value\n1,A,1,5\n2,A,1,5\n2,A,2,6\n", {}, 1,
       "r.csv:2: laboratory \"1\", material \"A\" has 1 result where a cell has 2 (no "
       "replicate 2); a study holds as many results in every cell: ils stats/outliers/report "
       "r.csv evaluate the table directly, or leave a value empty or NA to mark the whole cell "
       "missing"},
      {"lab,material,duplicate,value\n1,A,1,5\n1,A,2,5\n1,A,1,6\n2,A,1,5\n2,A,2,6\n2,A,1,6\n",
       {}, 1,
       "r.csv:2: laboratory \"1\", material \"A\" has 3 results where a cell has 4 (no "
       "replicate 2, duplicate 2); a study holds as many results in every cell: ils "
       "stats/outliers/report r.csv evaluate the table directly, or leave a value empty or NA "
       "to mark the whole cell missing"},
      {"lab,material,value\n1,A,5\n2,A,6\n", {}, 1,
       "r.csv: every cell holds one result; a study needs at least 2 replicates per "
       "laboratory and material"},
      {tooLarge, {}, 1,
       "r.csv: 191 materials x 600 laboratories x 10 replicates are 1146000 results, more "
       "than the 1000000 a study can hold in memory"},
      {"lab,material,duplicate,value\n1,A,3,5\n", {}, 1,
       "r.csv:2: duplicate \"3\" is not 1 or 2"},
      {"lab,material,value\n,A,5\n", {}, 1, "r.csv:2: no laboratory"},
      {"lab,material,value\n\"Lab \"\"7\"\"\",A,5\n", {}, 1,
       "r.csv:2: laboratory \"Lab \"7\"\" holds a double quote, which the study files cannot "
       "store"},
      {"lab,material,value\nLab 1,Steel \xE2\x82\xAC,5\n", {}, 1,
       "r.csv:2: material \"Steel \xE2\x82\xAC\" holds \"\xE2\x82\xAC\", which the study files "
       "cannot store"},
      {"lab,material,value\n1,A,5,7\n", {}, 1,
       "r.csv:2: a value in a column without a header (a decimal comma? give --delimiter ';' "
       "or quote the value)"},
      {"lab,material,element,value\n1,A,Pb,5\n1,A,Cd,5\n", {}, 2,
       "r.csv: 2 analytes (\"Pb\", \"Cd\"); a study holds one: give --only ANALYTE"},
      {"lab,material,value\n1,A,\"5\n", {}, 1, ""},  // the reader's own message
      {"lab,material,rep,value\n" + two, {"--name", "TOOLONGNAME"}, 2,
       "study name \"TOOLONGNAME\" is longer than 8 characters"},
      {"lab,material,rep,value\n" + two, {"--name", "a.b"}, 2,
       "study name \"a.b\" holds \".\"; use letters, digits, _ or -"},
      // ilscalc types a file name in code page 437 and would not find a UTF-8 one.
      {"lab,material,rep,value\n" + two, {"--name", "\xC3\x96lwert"}, 2,
       "study name \"\xC3\x96lwert\" holds \"\xC3\x96\"; use letters, digits, _ or -"},
      // Only what the help names: no other punctuation, no blank, none empty.
      {"lab,material,rep,value\n" + two, {"--name", "A$B"}, 2,
       "study name \"A$B\" holds \"$\"; use letters, digits, _ or -"},
      {"lab,material,rep,value\n" + two, {"--name", "a b"}, 2,
       "study name \"a b\" holds \" \"; use letters, digits, _ or -"},
      {"lab,material,rep,value\n" + two, {"--name", ""}, 2, "a study name needs 1 to 8 characters"},
      {"lab,material,rep,value\n" + two, {"--sheet", "Data"}, 2,
       "--sheet names a worksheet of an .xlsx file, not of r.csv"},
      {"lab,material,rep,value\n" + two, {"--title", "\"Quoted\""}, 1,
       "the title holds a double quote, which the study files cannot store"},
  };
  for (const Case& c : cases) {
    MemFileSystem files;
    files.put("r.csv", c.csv);
    std::vector<std::string> args = {"import", "r.csv"};
    args.insert(args.end(), c.options.begin(), c.options.end());
    const IlsRun r = runArgs(files, args);
    EXPECT_EQ(r.status, c.status) << c.csv;
    if (c.message.empty()) {
      EXPECT_EQ(r.err.rfind("ils: r.csv:", 0), 0u) << r.err;
    } else {
      EXPECT_EQ(r.err, "ils: " + c.message + "\n") << c.csv;
    }
    EXPECT_EQ(files.paths(), std::vector<std::string>{"r.csv"}) << c.csv;
  }

  MemFileSystem files;
  files.put("r.dat", "lab,material,value\n" + two);
  IlsRun r = runArgs(files, {"import", "r.dat"});
  EXPECT_EQ(r.status, 2);
  EXPECT_EQ(r.err, "ils: r.dat: not a table (.csv, .txt, .tsv or .xlsx)\n");
  r = runArgs(files, {"import", "missing.csv"});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, "ils: missing.csv: no such file\n");
  r = runArgs(files, {"import", "r.csv", "--plan-b", "--day-to-day"});
  EXPECT_EQ(r.status, 2);
  EXPECT_EQ(files.paths(), std::vector<std::string>{"r.dat"});
}

TEST(IlsImport, TooManyMaterialsOrLaboratories) {
  std::string mats = "lab,material,value\n";
  for (int m = 1; m <= 192; ++m) mats += "1,M" + std::to_string(m) + ",5\n";
  MemFileSystem files;
  files.put("m.csv", mats);
  IlsRun r = runArgs(files, {"import", "m.csv"});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, "ils: m.csv:193: more than 191 materials, the most that have a letter\n");

  std::string labs = "lab,material,value\n";
  for (int l = 1; l <= 32768; ++l) labs += std::to_string(l) + ",A,5\n";
  files.put("l.csv", labs);
  r = runArgs(files, {"import", "l.csv"});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, "ils: l.csv:32769: more than 32767 laboratories\n");
  EXPECT_FALSE(files.exists("m.ADM"));
  EXPECT_FALSE(files.exists("l.ADM"));
}

TEST(IlsImport, AnExistingStudyIsReplacedOnlyWithForce) {
  MemFileSystem files;
  files.put("s.csv", "lab,material,value\n1,A,5\n1,A,6\n2,A,5\n2,A,6\n");
  files.put("out/S.sta", "old statistics");
  IlsRun r = runArgs(files, {"import", "s.csv", "--dir", "out"});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, "ils: out/s.STA: a study named s exists; give --force to replace it\n");
  EXPECT_EQ(*files.read("out/S.sta"), "old statistics");
  EXPECT_FALSE(files.exists("out/s.ADM"));

  r = runArgs(files, {"import", "s.csv", "--dir", "out", "--force"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_NE(*files.read("out/s.STA"), "old statistics");
  // The existing file is replaced under its own name, not written beside it.
  EXPECT_EQ(files.paths(), (std::vector<std::string>{"out/s.ADM", "out/s.CMT", "out/s.DTA",
                                                     "out/S.sta", "s.csv"}));

  // A write that fails is reported with the file and the reason.
  files.failWrites = "disk full";
  r = runArgs(files, {"import", "s.csv", "--dir", "out", "--force"});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, "ils: out/S.JNL: cannot be written: disk full; the earlier study was kept\n");
}

// A write that fails part-way puts the earlier study back whole (study/study_store.h, where
// every step is tried); when even that fails, the journal stays and the next command that
// opens the study puts it back and says so.
TEST(IlsImport, AFailedWritePutsTheEarlierStudyBack) {
  const std::string csv = "lab,material,value\n1,A,5\n1,A,6\n2,A,5\n2,A,6\n";
  const auto earlier = [](MemFileSystem& files) {
    files.put("out/s.ADM", "earlier ADM");
    files.put("out/s.DTA", "earlier DTA");
    files.put("out/S.sta", "earlier STA");  // no .CMT: the import creates one
  };
  const auto expectEarlier = [](MemFileSystem& files) {
    for (const std::string ext : {"ADM", "DTA", "STA"}) {
      EXPECT_EQ(files.read("out/s." + ext), "earlier " + ext) << ext;
    }
    EXPECT_FALSE(files.exists("out/s.CMT"));
  };
  MemFileSystem files;
  files.put("s.csv", csv);
  earlier(files);
  files.failWrites = "disk full";
  files.writesBeforeFailure = 9;  // the journal, three second names, the four new files, a rename
  files.failingWrites = 1;
  IlsRun r = runArgs(files, {"import", "s.csv", "--dir", "out", "--force"});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, "ils: out/s.CMT: cannot be written: disk full; the earlier study was kept\n");
  EXPECT_EQ(r.out, "");
  expectEarlier(files);
  EXPECT_EQ(files.paths().size(), 4u);

  // Putting back fails too: the next command puts the earlier study back.
  MemFileSystem stuck;
  stuck.put("s.csv", csv);
  earlier(stuck);
  stuck.failWrites = "disk full";
  stuck.writesBeforeFailure = 9;
  r = runArgs(stuck, {"import", "s.csv", "--dir", "out", "--force"});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err,
            "ils: out/s.CMT: cannot be written: disk full; putting the earlier study back failed "
            "(out/s.DTA: disk full); the next program to open the study puts it back\n");
  stuck.failWrites.clear();
  r = runArgs(stuck, {"export", "out/s"});  // then refuses the earlier files' bytes
  EXPECT_EQ(r.err.substr(0, r.err.find(";")),
            "ils: out/s: its files were being replaced when the writing program stopped");
  expectEarlier(stuck);

  // With no study before, nothing is left.
  MemFileSystem fresh;
  fresh.put("s.csv", csv);
  fresh.failWrites = "disk full";
  fresh.writesBeforeFailure = 2;
  fresh.failingWrites = 1;
  r = runArgs(fresh, {"import", "s.csv"});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, "ils: s.CMT: cannot be written: disk full; no study files were left\n");
  EXPECT_EQ(fresh.paths(), std::vector<std::string>{"s.csv"});
}

// A title longer than 45 characters is cut there, as the manual says and ILSCALC's entry does.
TEST(IlsImport, LongTitleIsCutTo45Characters) {
  MemFileSystem files;
  files.put("r.csv", "lab,material,value\n1,A,5\n1,A,6\n2,A,5\n2,A,6\n");
  const std::string title = "Copper in steel, second round of the year 2024 (repeated)";
  const IlsRun r = runArgs(files, {"import", "r.csv", "--title", "  " + title});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(files.read("r.ADM")->substr(0, 48), "\"" + title.substr(0, 45) + "\",");
}

TEST(IlsImport, DefaultStudyNames) {
  EXPECT_EQ(defaultStudyName("results.csv"), "results");
  EXPECT_EQ(defaultStudyName("/data/round robin 2024.xlsx"), "roundrob");
  EXPECT_EQ(defaultStudyName("a.b.csv"), "a");
  EXPECT_EQ(defaultStudyName("...csv"), "");
  EXPECT_EQ(defaultStudyName("\xC3\x96lwerte 2024.csv"), "lwerte20");  // letters ilscalc can type
  EXPECT_EQ(defaultStudyName("Cu&Zn(2).csv"), "CuZn2");
}

}  // namespace
}  // namespace ils::cli
