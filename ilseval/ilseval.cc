#include "ilseval/ilseval.h"

#include "common/kit/data_dir.h"
#include "common/kit/menu.h"
#include "common/kit/prompts.h"
#include "ilseval/models/calculation_menu.h"
#include "ilseval/models/print_results.h"
#include "ilseval/shell/edit_menu.h"
#include "ilseval/shell/eval_file.h"
#include "ilseval/shell/keyboard_entry.h"
#include "ilseval/shell/transfer.h"
#include "ilseval/summaries/input_display.h"
#include "ilseval/summaries/prediction_table.h"
#include "ilseval/summaries/summary_menu.h"

namespace ils {

namespace {

const MenuItems kInitialItems = {"transfer stats from ILSCALC file", "create new EVAL data file",
                                 "recall old EVAL data file", "x exit program"};

const MenuItems kMainItems = {"display input data",
                              "edit input data",
                              "calculate method constants",
                              "model constants summaries",
                              "table of precision estimates",
                              "print results on printer",
                              "store data",
                              "x exit program"};

void resetState(EvalData& d) {
  d.fileOk = true;
  d.hasMinSD = false;
  d.dataSaved = true;
  d.dataTransferred = false;
  d.calcMenuUsed = false;
  d.dataEntered = false;
  d.dataSorted = false;
  d.genDone = false;
  d.constDone = false;
  d.relDone = false;
  d.pageLength = 66;
}

// The data directory: empty, or the path typed ending in one separator, a backslash unless the
// path is written with "/" only.
std::string normaliseDir(std::string dir) {
  if (dir.empty() || dir.back() == '\\' || dir.back() == '/') return dir;
  const bool slashes = dir.find('\\') == std::string::npos && dir.find('/') != std::string::npos;
  return dir + (slashes ? '/' : '\\');
}

void askDataDir(Console& con, EvalData& d) {
  d.dataDir = normaliseDir(askDataDirectory(con, "EVALUATION of ILS STATISTICS", 27));
  // Printouts without a printer of their own go to a file in the data directory.
  con.printerSink().setDataDir(d.dataDir);
}

void introduce(Console& con) {
  con.printLine();
  con.printLine("You may: Transfer statistics from an existing ILS data file,");
  con.printLine("         Create an EVAL file and enter statistics from the keyboard, or");
  con.printLine("         Recall statistics from an existing EVAL data file.");
  con.printLine();
  con.print("Touch any key to continue.  ");
  const std::string key = con.waitKey();
  if (key.size() == 1 && static_cast<unsigned char>(key[0]) >= 32 && key[0] != 127) con.print(key);
  con.clear();
}

// The Initial Menu until one of its options has produced EVAL data.
void obtainData(Console& con, EvalData& d) {
  d.menuTitle = "Initial Menu";
  for (;;) {
    switch (menuChoice(con, d.menuTitle, kInitialItems)) {
      case 1:
        if (checkStudyFiles(con, d)) {
          const bool saved = d.dataSaved;
          d.dataSaved = false;
          showPleaseWait(con);
          if (readStudy(con, d)) return;
          d.dataSaved = saved;
        }
        break;
      case 2:
        keyboardEntry(con, d);
        if (d.dataEntered) return;
        break;
      case 3:
        if (recallEvalData(con, d)) return;
        break;
      default:
        endProgram();
    }
  }
}

}  // namespace

void runIlseval(Console& con, EvalData& d) {
  resetState(d);
  askDataDir(con, d);
  introduce(con);
  obtainData(con, d);
  con.clear();
  if (d.evalCount < 3) {
    con.clear();
    con.printLine("Data for at least three test materials are required.");
    endProgram();
  }
  showPleaseWait(con);
  con.clear();

  for (;;) {
    d.menuTitle = "Main Menu";
    switch (menuChoice(con, d.menuTitle, kMainItems)) {
      case 1:
        displayInputData(con, d);
        break;
      case 2:
        editMenu(con, d);
        break;
      case 3:
        calculationMenu(con, d);
        break;
      case 4:
        summaryMenu(con, d);
        break;
      case 5:
        predictionTable(con, d);
        break;
      case 6:
        // A failed printout has been told on the screen; the results stay for another try.
        static_cast<void>(printResults(con, d));
        break;
      case 7:
        // A store that failed has been shown; the data stay for another try.
        static_cast<void>(storeEvalData(con, d));
        break;
      default:
        if (!d.dataSaved) {
          con.locate(3, 4);
          con.print("Data may be lost if it is not saved before exiting program!");
          // A store that failed keeps the program, and the data, for another try.
          if (!storeEvalData(con, d)) break;
        }
        endProgram();
    }
  }
}

}  // namespace ils
