// `ils import` against the programs: its files are those of the same study typed into ILSCALC
// on a scripted console, and a study it imported goes on as if it had been typed: ILSCALC
// recalls it, calculates every material and stores the statistics, and ILSEVAL's transfer
// takes them over with the reference study's independent figures.
#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "common/console/scripted_console.h"
#include "eval/eval_data.h"
#include "eval/study_transfer.h"
#include "ils/app.h"
#include "ils/command.h"
#include "ils/test_study.h"
#include "ilscalc/shell/startup.h"
#include "tests/reference_study.h"

namespace ils::cli {
namespace {

namespace ref = reference;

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
std::string spreadsheetCsv() {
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
  files.put("waxes.csv", spreadsheetCsv());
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

  auto transfer = transferStudy(*files.read("STUDY7.ADM"), "STUDY7.ADM", sta, "STUDY7.STA");
  ASSERT_TRUE(transfer.ok()) << transfer.message();
  const EvalData& d = transfer->data;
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
