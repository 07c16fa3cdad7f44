#include "ils/cmd_import.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "common/console/scripted_console.h"
#include "ils/app.h"
#include "ils/tabular/xlsx_writer.h"
#include "ilscalc/shell/startup.h"
#include "tests/reference_study.h"

namespace ils::cli {
namespace {

namespace ref = reference;

struct IlsRun {
  int status;
  std::string out, err;
};

IlsRun runArgs(FileSystem& files, std::vector<std::string> args) {
  args.insert(args.begin(), "ils");
  std::ostringstream out, err;
  CommandIo io{out, err, files};
  const int status = runIls(args, io);
  return {status, out.str(), err.str()};
}

struct StudyBytes {
  std::string adm, dta, cmt, sta;
  bool operator==(const StudyBytes&) const = default;
};

StudyBytes filesOf(FileSystem& files, const std::string& base) {
  auto get = [&](const char* ext) { return files.read(base + ext).value_or("(absent)"); };
  return {get(".ADM"), get(".DTA"), get(".CMT"), get(".STA")};
}

void expectSameFiles(const StudyBytes& typed, const StudyBytes& imported) {
  EXPECT_EQ(typed.adm, imported.adm);
  EXPECT_EQ(typed.dta, imported.dta);
  EXPECT_EQ(typed.cmt, imported.cmt);
  EXPECT_EQ(typed.sta, imported.sta);
}

// ILSCALC on a scripted console: the current directory, file `name`, "create", then the keys
// of `create` (title, counts, duplicates answers, names), no verification, sequential entry of
// `typed` (each result followed by Enter), leaving the Data Input Menu without comments and
// storing the results, "save files to disk" and "exit". Returns the files it wrote.
StudyBytes typedInIlscalc(const std::string& name, const std::vector<Typed>& create,
                          const std::vector<std::string>& typed) {
  std::vector<Typed> keys = {Key::Enter, "n", name, Key::Enter, "c", Key::Enter};
  keys.insert(keys.end(), create.begin(), create.end());
  keys.insert(keys.end(), {"n", "i", Key::Enter, "s", Key::Enter, "y"});
  for (const std::string& t : typed) keys.insert(keys.end(), {t, Key::Enter});
  keys.insert(keys.end(), {"x", Key::Enter, "n", "y", "s", Key::Enter, "x", Key::Enter});
  ScriptedConsole con(keys);
  Study s;
  try {
    runIlscalc(con, s);
  } catch (const ScriptEnded&) {
    std::string shown;
    for (int row = 1; row <= 25; ++row) shown += con.screen().rowTrimmed(row) + "\n";
    ADD_FAILURE() << "ILSCALC waited for more keys\n" << shown;
  } catch (const ProgramEnd&) {
  }
  EXPECT_TRUE(con.scriptDone());
  return filesOf(con.memFiles(), name);
}

// The reference study's creation with names, as typed into ILSCALC.
std::vector<Typed> referenceCreation() {
  std::vector<Typed> k = {std::string("  ") + ref::kTitle + "  \r",
                          std::to_string(ref::kMats) + "\r",
                          std::to_string(ref::kLabs) + "\r",
                          std::to_string(ref::kReps) + "\r",
                          "n",
                          "y"};
  for (const char* m : ref::kMaterials) k.push_back(std::string(m) + "\r");
  k.push_back("y");
  for (const char* l : ref::kLabNames) k.push_back(std::string(l) + "\r");
  k.push_back("y");
  k.push_back(std::string(ref::kCoordinator) + "\r");
  k.push_back("y");
  return k;
}

// Lab by lab and, within a lab, material by material; a cell ends at its first 999999.
std::vector<std::string> referenceResults() {
  std::vector<std::string> typed;
  for (int l = 0; l < ref::kLabs; ++l) {
    for (int m = 0; m < ref::kMats; ++m) {
      for (int k = 0; k < ref::kReps; ++k) {
        typed.emplace_back(ref::kTyped[l][m][k]);
        if (typed.back() == "999999") break;
      }
    }
  }
  return typed;
}

std::string csvField(const std::string& s) {
  if (s.find_first_of(",\"") == std::string::npos) return s;
  std::string q = "\"";
  for (char c : s) q += c == '"' ? std::string("\"\"") : std::string(1, c);
  return q + "\"";
}

// The reference study as a laboratory's spreadsheet saves it: a byte-order mark, CR LF, the
// results in the order the labs reported them, without a replicate column; the missing cell
// (laboratory 8 on material E) has no rows at all.
std::string referenceCsv() {
  std::string csv = "\xEF\xBB\xBFLaboratory,Sample,Result\r\n";
  for (int l = 0; l < ref::kLabs; ++l) {
    for (int m = 0; m < ref::kMats; ++m) {
      if (std::string(ref::kTyped[l][m][0]) == "999999") continue;
      for (int k = 0; k < ref::kReps; ++k) {
        csv += csvField(ref::kLabNames[l]) + "," + csvField(ref::kMaterials[m]) + "," +
               ref::kTyped[l][m][k] + "\r\n";
      }
    }
  }
  return csv;
}

TEST(IlsImport, ReferenceStudyGivesTheBytesOfTheTypedStudy) {
  const StudyBytes typed = typedInIlscalc("REF", referenceCreation(), referenceResults());
  ASSERT_NE(typed.dta, "(absent)");

  MemFileSystem files;
  files.put("waxes.csv", referenceCsv());
  const IlsRun r = runArgs(files, {"import", "waxes.csv", "--name", "REF", "--title",
                                   ref::kTitle, "--coordinator", ref::kCoordinator});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(r.out, "REF: 5 materials, 8 laboratories, 2 replicates; 39 cells with results, "
                   "1 missing\n");
  expectSameFiles(typed, filesOf(files, "REF"));
}

TEST(IlsImport, PlanBStudyWithAMissingCellGivesTheBytesOfTheTypedStudy) {
  // 2 materials (A with duplicates), 3 laboratories, 3 replicates; laboratory 2 reports
  // 999999 for its third replicate of material B, which makes the whole cell missing.
  const std::vector<Typed> create = {"Sulfur in fuel\r", "2\r", "3\r", "3\r", "y", "n", "y",
                                     "Diesel\r", "y", "Kerosene\r", "n", "y",
                                     "Lab North\r", "Lab South\r", "Lab East\r", "y",
                                     "QA office\r", "y"};
  const std::vector<std::string> typed = {
      // lab 1: A (three replicates of two duplicates), B
      "10.5", "10.7", "10.6", "10.4", "10.55", "10.65", "7", "7.25", "6.5",
      // lab 2
      "9.9", "10.1", "10", "10.2", "9.95", "10.05", "7.1", "-.5", "999999",
      // lab 3
      "11.2", "11", "11.1", "11.3", "11.15", "11.05", "6.9", "7.0", "7.05"};
  const StudyBytes fromIlscalc = typedInIlscalc("SULFUR", create, typed);

  // A long table with replicate and duplicate columns, the rows of a cell in no particular
  // order (Diesel and Lab North come first, so they are material A and laboratory 1).
  const std::string csv =
      "lab,material,rep,duplicate,Sulfur\n"
      "Lab North,Diesel,1,1,10.5\n"
      "Lab North,Kerosene,1,,7\n"
      "Lab North,Diesel,1,2,10.7\n"
      "Lab North,Diesel,2,2,10.4\n"
      "Lab North,Diesel,2,1,10.6\n"
      "Lab North,Diesel,3,1,10.55\n"
      "Lab North,Diesel,3,2,10.65\n"
      "Lab North,Kerosene,3,1,6.5\n"
      "Lab North,Kerosene,2,1,7.25\n"
      "Lab South,Diesel,1,1,9.9\n"
      "Lab South,Diesel,1,2,10.1\n"
      "Lab South,Diesel,2,1,10\n"
      "Lab South,Diesel,2,2,10.2\n"
      "Lab South,Diesel,3,1,9.95\n"
      "Lab South,Diesel,3,2,10.05\n"
      "Lab South,Kerosene,1,,7.1\n"
      "Lab South,Kerosene,2,,-.5\n"
      "Lab South,Kerosene,3,,999999\n"
      "Lab East,Diesel,1,1,11.2\n"
      "Lab East,Diesel,1,2,11\n"
      "Lab East,Diesel,2,1,11.1\n"
      "Lab East,Diesel,2,2,11.3\n"
      "Lab East,Diesel,3,1,11.15\n"
      "Lab East,Diesel,3,2,11.05\n"
      "Lab East,Kerosene,1,,6.9\n"
      "Lab East,Kerosene,2,,7.0\n"
      "Lab East,Kerosene,3,,7.05\n";
  MemFileSystem files;
  files.put("data/sulfur.csv", csv);
  const IlsRun r = runArgs(files, {"import", "data/sulfur.csv", "--title", "Sulfur in fuel",
                                   "--coordinator", "QA office", "--plan-b"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, "sulfur: 2 materials, 3 laboratories, 3 replicates; 5 cells with results, "
                   "1 missing\n");
  // The study is named after the file.
  StudyBytes imported = filesOf(files, "sulfur");
  expectSameFiles(fromIlscalc, imported);
}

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
  std::string error;
  ASSERT_TRUE(writeXlsx(dir + "/cu.xlsx", {notes, data}, error)) << error;
  DiskFileSystem disk;
  IlsRun r = runArgs(disk, {"import", dir + "/cu.xlsx", "--sheet", "data", "--dir", dir,
                            "--force"});
  ASSERT_EQ(r.status, 0) << r.err;
  // 0.1 * 3 + 0.01 * 2 is 0.32000000000000006 as a double; the spreadsheet shows 0.32.
  const std::string dta = *disk.read(dir + "/cu.DTA");
  EXPECT_NE(dta.find(".32,\" 0.32       \"\r\n"), std::string::npos) << dta;
  EXPECT_NE(dta.find(".11,\" 0.11       \"\r\n"), std::string::npos) << dta;

  data.rows[3][3] = std::string("n/d");
  ASSERT_TRUE(writeXlsx(dir + "/bad.xlsx", {data}, error)) << error;
  r = runArgs(disk, {"import", dir + "/bad.xlsx", "--dir", dir});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, "ils: bad.xlsx:Data!D5: value \"n/d\" is not a number\n");
  EXPECT_FALSE(disk.exists(dir + "/bad.ADM"));
}

// Refusals: each names its place, exits 1 (bad data) or 2 (bad usage), and writes nothing.
TEST(IlsImport, RefusalsNameThePlaceAndWriteNothing) {
  const std::string two = "1,A,1,5\n1,A,2,6\n2,A,1,5\n2,A,2,6\n";
  std::string tooLarge = "lab,material,rep,value\n";
  for (int l = 1; l <= 40; ++l) tooLarge += std::to_string(l) + ",A,1,5\n";
  tooLarge += "40,A,30000,5\n";
  struct Case {
    std::string csv;
    std::vector<std::string> options;
    int status;
    std::string message;
  };
  const std::vector<Case> cases = {
      {"lab,material,value\n1,A,5\n1,A,\"12,5\"\n", {}, 1,
       "r.csv:3: value \"12,5\" is not a number"},
      {"lab,material,value\n1,A,5\n1,A,1234567890123\n", {}, 1,
       "r.csv:3: value \"1234567890123\" does not fit the 12 characters of a result"},
      {"material,value\nA,5\n", {}, 1, "r.csv:1: no column for the laboratory"},
      {"lab,material,rep,value,operator\n", {}, 1, "r.csv:1: unknown column \"operator\" (E)"},
      {"lab,material,value\n", {}, 1, "r.csv:1: no results below the header"},
      {"", {}, 1, "r.csv: no header row"},
      {"lab,material,rep,value\n" + two + "1,A,2,6.5\n", {}, 1,
       "r.csv:6: a second row for laboratory \"1\", material \"A\", replicate 2 (the first is "
       "r.csv:3)"},
      {"lab,material,rep,value\n1,A,1,5\n2,A,1,5\n2,A,2,6\n", {}, 1,
       "r.csv:2: laboratory \"1\", material \"A\" has 1 result where a cell has 2 (no "
       "replicate 2); leave a value empty or NA to mark the whole cell missing"},
      {"lab,material,duplicate,value\n1,A,1,5\n1,A,2,5\n1,A,1,6\n2,A,1,5\n2,A,2,6\n2,A,1,6\n",
       {}, 1,
       "r.csv:2: laboratory \"1\", material \"A\" has 3 results where a cell has 4 (no "
       "replicate 2, duplicate 2); leave a value empty or NA to mark the whole cell missing"},
      {"lab,material,value\n1,A,5\n2,A,6\n", {}, 1,
       "r.csv: every cell holds one result; a study needs at least 2 replicates per "
       "laboratory and material"},
      {tooLarge, {}, 1,
       "r.csv: 1 materials x 40 laboratories x 30000 replicates are 1200000 results, more "
       "than the 1000000 a study can hold in memory"},
      {"lab,material,rep,value\n1,A,x,5\n", {}, 1,
       "r.csv:2: replicate \"x\" is not a whole number from 1 to 32767"},
      {"lab,material,duplicate,value\n1,A,3,5\n", {}, 1,
       "r.csv:2: duplicate \"3\" is not a whole number from 1 to 2"},
      {"lab,material,value\n,A,5\n", {}, 1, "r.csv:2: no laboratory"},
      {"lab,material,value\n\"Lab \"\"7\"\"\",A,5\n", {}, 1,
       "r.csv:2: laboratory \"Lab \"7\"\" holds a double quote, which the study files cannot "
       "store"},
      {"lab,material,value\nLab 1,Steel \xE2\x82\xAC,5\n", {}, 1,
       "r.csv:2: material \"Steel \xE2\x82\xAC\" holds \"\xE2\x82\xAC\", which the study files "
       "cannot store"},
      {"lab,material,value\n1,A,5,7\n", {}, 1, "r.csv:2: a value in a column without a header"},
      {"lab,material,value\n1,A,\"5\n", {}, 1, ""},  // the reader's own message
      {"lab,material,rep,value\n" + two, {"--name", "TOOLONGNAME"}, 2,
       "study name \"TOOLONGNAME\" is longer than 8 characters"},
      {"lab,material,rep,value\n" + two, {"--name", "a.b"}, 2,
       "study name \"a.b\" holds \".\"; use letters, digits, _ or -"},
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
  files.put("r.txt", "lab,material,value\n" + two);
  IlsRun r = runArgs(files, {"import", "r.txt"});
  EXPECT_EQ(r.status, 2);
  EXPECT_EQ(r.err, "ils: r.txt: not a .csv or .xlsx file\n");
  r = runArgs(files, {"import", "missing.csv"});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, "ils: missing.csv: cannot be read\n");
  r = runArgs(files, {"import", "r.csv", "--plan-b", "--day-to-day"});
  EXPECT_EQ(r.status, 2);
  EXPECT_EQ(files.paths(), std::vector<std::string>{"r.txt"});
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
  EXPECT_EQ(r.err, "ils: out/s.DTA: cannot be written: disk full\n");
}

TEST(IlsImport, DefaultStudyNames) {
  EXPECT_EQ(defaultStudyName("results.csv"), "results");
  EXPECT_EQ(defaultStudyName("/data/round robin 2024.xlsx"), "roundrob");
  EXPECT_EQ(defaultStudyName("a.b.csv"), "a");
  EXPECT_EQ(defaultStudyName("...csv"), "");
}

}  // namespace
}  // namespace ils::cli
