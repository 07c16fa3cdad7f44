#include "ilscalc/shell/new_study.h"

#include <optional>
#include <string>

#include "common/kit/fold_text.h"
#include "common/kit/numfmt.h"
#include "common/kit/printout.h"
#include "common/kit/prompts.h"
#include "common/kit/records.h"
#include "ilscalc/shell/study_io.h"

namespace ils {

namespace {

const std::string kMaterialCountRefusal = "The number of test materials must be from 1 to " +
                                          std::to_string(kMaxMaterials) + ".";

// A count entry that refuses values above `max` (and below `min`, when given) with `refusal`
// and asks again. `lead` is printed on its own line before each prompt.
int16_t readCount(Console& con, const char* lead, const char* prompt, int min, int max,
                  const std::string& refusal) {
  for (;;) {
    if (lead != nullptr) con.printLine(lead);
    int16_t n = readInt(con, prompt);
    if (n >= min && n <= max) return n;
    con.printLine(refusal);
  }
}

}  // namespace

void createStudy(Console& con, Study& s) {
  // 1-3. An existing study of this name is never overwritten.
  s.fileOk = true;
  if (fileTest(con, s.admFile, s.fileOk)) {
    con.clear();
    con.locate(4, 1);
    printFolded(con, "A file with the name <" + s.baseName + "> exists on the disc.");
    con.printLine("You cannot create another file with the same name. Please restart");
    con.printLine("the program and use another filename or recall the data from this file.");
    con.pause(4);
    endProgram();
  }
  s.fileOk = true;

  // 4-5. Title and counts.
  con.clear();
  con.locate(4, 1);
  const std::string title =
      readStorableLine(con, "     counting spaces): ",
                       "Enter a descriptive title of the ILS test (limit is 45 characters,");
  // Counts are asked again, all three, while the tables they call for would not fit in memory.
  for (;;) {
    s.matCount = readCount(con, nullptr, "Enter the number of test materials: ", 1,
                           kMaxMaterials, kMaterialCountRefusal);
    s.labCount = readCount(con, nullptr, "Enter the number of participating laboratories: ", 1,
                           32767, "The number of laboratories must be at least 1.");
    // Fewer than two replicates pass here: the start-up ends the program on them.
    s.repCount = readCount(con, "Enter the number of replicate results a laboratory",
                           "                      submits on one material: ", -32768, 32767,
                           "");
    const std::string problem = studySizeProblem(s.matCount, s.labCount, s.repCount);
    if (problem.empty()) break;
    con.printLine("The study is too large:");
    printFolded(con, problem + ".");
    con.printLine("Enter smaller numbers.");
  }

  // 6. Title without surrounding blanks, at most 45 characters.
  s.studyTitle = trimBlanks(title).substr(0, 45);

  // 7-8. Duplicates mode.
  s.dupMode = askYesNo(con,
                       "At least one material with duplicate results for each replicate? (Plan B Test)")
                  ? DupMode::PlanB
                  : DupMode::None;
  if (s.dupMode != DupMode::None &&
      askYesNo(con, "Was data obtained from each lab on more than one day? (Repeatability Test)")) {
    s.dupMode = DupMode::DayToDay;
  }
  s.admUnsaved = true;  // until enterIdentities writes the .ADM file
}

void recallStudy(Console& con, Study& s) {
  con.clear();
  std::optional<std::string> bytes = con.files().read(s.admFile);
  if (!bytes) {
    s.fileOk = false;
    con.clear();
    con.locate(4, 1);
    printFolded(con, "No file " + s.baseName + " has been found.");
    con.printLine("Restart program.");
    endProgram();
  }

  // The whole file is checked now, so a damaged study stops before anything else happens.
  RecordReader r(*bytes, s.admFile);
  if (Status read = parseAdmHeader(r, s); !read) endUnreadableAdm(con, s, read.message());
  Study trial;
  trial.matCount = s.matCount;
  trial.labCount = s.labCount;
  trial.repCount = s.repCount;
  trial.dupMode = s.dupMode;
  trial.setUp();
  if (Status read = parseAdmRest(*bytes, s.admFile, trial); !read) {
    endUnreadableAdm(con, s, read.message());
  }
  s.admHeld = std::move(*bytes);

  con.locate(4, 1);
  con.printLine("You have recalled the disk file for " + s.studyTitle);
  con.printLine();
  con.printLine("If this is not the correct file, answer `N` at the prompt to halt");
  con.printLine("the program, get the correct filename, and restart the program.");
  con.printLine();
  if (askYesNo(con, "Is this the correct ILS filename?") == 0) {
    con.clear();
    endProgram();
  }
  con.clear();
}

void enterIdentities(Console& con, Study& s) {
  con.clear();
  con.locate(8, 1);
  if (askYesNo(con, "Do you want to identify labs and test materials by names?") == 0) {
    con.newLine();
    con.printLine("The program assigns sequential numbers to labs (1,2,...) and letters ");
    con.printLine("to test materials (A, B,...). It is your responsibility to establish");
    con.printLine("the sequence of labs and materials you wish to use and to adhere to it");
    con.printLine("strictly during data entry and statistics interpretation.");
    touchAnyKeyToContinue(con);
    showPleaseWait(con);
    for (int l = 1; l <= s.labCount; ++l) s.labName(l).clear();
    for (int m = 1; m <= s.matCount; ++m) {
      s.matDescription(m).clear();
      if (s.dupMode != DupMode::None) {
        con.clear();
        con.locate(4, 1);
        con.print("Material " + materialLetter(m) + " - ");
        s.matDups(m) = askYesNo(con, "Duplicate results for each replicate?");
        con.newLine();
      }
    }
    s.coordinator.clear();
  } else {
    do {
      con.clear();
      con.locate(4, 1);
      con.printLine("Enter the identity of each test material in the order you wish to");
      con.printLine("enter the ILS test data submitted by each lab. The program assigns");
      con.printLine("sequential labels (A, B,...) to identify the materials in");
      con.printLine("printed tables. Identifiers may include names, types, etc.");
      con.printLine();
      for (int m = 1; m <= s.matCount; ++m) {
        s.matDescription(m) = readStorableLine(con, formatUsing("####", {double(m)}) + "- ");
        if (s.dupMode != DupMode::None) {
          s.matDups(m) = askYesNo(con, "Duplicate results for each replicate?");
          con.newLine();
        }
      }
    } while (askYesNo(con, "Are these names and information correct?") == 0);

    do {
      con.clear();
      con.locate(4, 1);
      con.printLine("Enter names of cooperating laboratories. The program");
      con.printLine("assigns sequential labels (1, 2,...) to identify the");
      con.printLine("laboratories in printed tables.");
      con.printLine();
      for (int l = 1; l <= s.labCount; ++l) {
        s.labName(l) = readStorableLine(con, formatUsing("####", {double(l)}) + "- ");
      }
    } while (askYesNo(con, "Are these names correct?") == 0);

    do {
      con.clear();
      con.locate(4, 1);
      s.coordinator =
          readStorableLine(con, "", "Enter the name and address of the test coordinator:");
    } while (askYesNo(con, "Is the above satisfactory?") == 0);
  }
  // A failed write has been told; the next save writes the .ADM file.
  (void)writeAdmFile(con, s);
  con.clear();
}

}  // namespace ils
