#include "ilscalc/shell/startup.h"

#include "common/kit/data_dir.h"
#include "common/kit/listing.h"
#include "common/kit/menu.h"
#include "common/kit/prompts.h"
#include "ilscalc/main_menu.h"
#include "ilscalc/shell/new_study.h"
#include "ilscalc/shell/study_io.h"

namespace ils {

void normaliseDataDir(const std::string& entry, std::string& dirDisplay, std::string& prefix) {
  if (entry.empty()) {
    dirDisplay = "current directory";
    prefix.clear();
    return;
  }
  // A directory typed with "/" separators keeps them, so names read as the user wrote them.
  const char sep = entry.find('\\') == std::string::npos && entry.find('/') != std::string::npos
                       ? '/'
                       : '\\';
  dirDisplay = entry;
  if (dirDisplay.back() == '\\' || dirDisplay.back() == '/') dirDisplay.pop_back();
  prefix = dirDisplay + sep;
}

void setStudyFileNames(Study& s, const std::string& prefix, const std::string& typedName) {
  s.baseName = prefix + typedName.substr(0, typedName.find('.'));
  s.admFile = s.baseName + ".ADM";
  s.dtaFile = s.baseName + ".DTA";
  s.cmtFile = s.baseName + ".CMT";
  s.staFile = s.baseName + ".STA";
}

void runIlscalc(Console& con, Study& s) {
  // 1. Program state.
  s.fileOk = true;
  s.statsAvailable = false;
  s.dataEntered = false;
  s.pageLength = 66;

  // 2-3. Data directory.
  s.dataDir = askDataDirectory(con, "CALCULATION of STATISTICS from ILS DATA", 16);
  std::string prefix;
  normaliseDataDir(s.dataDir, s.dirDisplay, prefix);
  con.printerSink().setDataDir(prefix);

  // 4-5. Optional listing of the stored studies.
  con.newLine();
  con.print("Do you wish to view the ILS filenames in ");
  if (askYesNo(con, s.dirDisplay)) {
    showDirectoryListing(con, prefix, s.dirDisplay, "*.ADM");
    con.print("Touch any key to continue.  ");
    // The key is printed as any text is: Enter is a line end, any other key shows its
    // character(s) at the cursor.
    con.print(con.waitKey());
  }

  // 6-7. File name.
  con.newLine();
  con.newLine();
  con.printLine("You may enter an existing filename to recall data and statistics from a");
  con.printLine("previous study or enter new ILS data into a file with a different filename:");
  con.printLine();
  const std::string name = readText(con, "Enter diskfile name (less than 9 characters): ");
  setStudyFileNames(s, prefix, name);
  recoverInterruptedSave(con, s);

  // 8. Initial Menu.
  con.clear();
  s.listBuilt = false;
  s.menuTitle = "Initial Menu";
  const int choice =
      menuChoice(con, s.menuTitle, {"create new ILS data files", "recall old ILS data files"});
  if (choice == 1) {
    createStudy(con, s);
    s.newStudy = true;
  } else {
    recallStudy(con, s);
    s.newStudy = false;
  }

  // 9. At least two replicates.
  if (s.repCount < 2) {
    con.clear();
    con.printLine("The ILS must have at least two replicates per lab.");
    endProgram();
  }

  // 10. Study tables and critical values.
  showPleaseWait(con);
  s.setUp();

  // 11-12. Identities of a new study, or the rest of a stored one.
  if (s.newStudy) {
    enterIdentities(con, s);
  } else {
    readAdmRest(con, s);
    loadComments(con, s);
    loadData(con, s);
    loadStatistics(con, s);
    con.clear();
  }

  // 13. Verification of data entry.
  s.verifyEntry =
      askYesNo(con, "Do you wish to verify each lab-material data set before it is entered?") != 0;
  con.clear();

  mainMenu(con, s);
}

}  // namespace ils
