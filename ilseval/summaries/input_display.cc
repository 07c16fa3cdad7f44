#include "ilseval/summaries/input_display.h"

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "common/kit/menu.h"
#include "common/kit/numfmt.h"
#include "common/kit/printout.h"
#include "common/kit/prompts.h"
#include "ilseval/models/model_math.h"
#include "ilseval/models/model_text.h"
#include "ilseval/shell/sort_by_mean.h"
#include "ilseval/shell/transfer.h"

namespace ils {

namespace {

const std::string kScreenRule(78, '-');
constexpr std::string_view kPrintQuestion = "Want to print input data on printer?";

// A study's materials are known by their letters, typed or recalled data by entry numbers.
// An entry number that has no letter (below A or beyond the character set) shows as a number.
bool showsLetter(const EvalData& d, int entry) { return d.dataTransferred && entry >= 1 && entry <= 191; }

// sd / mean in percent; a mean of 0 leaves it undefined.
double relativePercent(double sd, double mean) { return mean != 0 ? sd / mean * 100 : kUndefined; }

// One list of the display, `sd` beside the means, in pages of the list area's 19 rows. Every
// row but a page's last ends its line, so the area never scrolls and the whole page stays in
// view while the key is awaited.
void listPages(Console& con, const EvalData& d, const std::vector<double>& sd) {
  for (int i = 1; i <= d.evalCount; ++i) {
    const size_t at = static_cast<size_t>(i);
    const int onPage = (i - 1) % kDisplayPageRows;
    if (onPage > 0) con.newLine();
    con.print(formatUsing("##", {static_cast<double>(i)}));
    con.moveToColumn(6);
    const int entry = d.entryNo[at];
    if (showsLetter(d, entry)) {
      con.print("  " + studyMaterialLetter(entry) + "  ");
    } else {
      con.print(formatUsing("##", {static_cast<double>(entry)}));
      con.moveToColumn(12);
    }
    con.print(formatUsing(kValueTemplate, {d.evalMean[at]}));
    con.moveToColumn(28);
    con.print(formatUsing(kValueTemplate, {sd[at]}));
    con.moveToColumn(44);
    con.print(numOrUndefined("###.##", relativePercent(sd[at], d.evalMean[at])));
    if (onPage == kDisplayPageRows - 1 || i == d.evalCount) {
      con.waitKey();
      con.clear();
    }
  }
}

void listHeading(Console& con, std::string_view line1, std::string_view line2) {
  con.locate(3, 1);
  con.printLine(line1);
  con.printLine(line2);
  con.printLine(kScreenRule);
  con.setRegion(6, 24);
}

}  // namespace

void displayInputData(Console& con, EvalData& d) {
  if (!d.hasData()) {
    con.print("Input data is not available.");
    con.pause(6);
    con.clear();
    return;
  }
  sortByMean(con, d);
  con.clear();
  con.locate(25, 1);
  con.print("Touch any key to continue -           EN. = Entry No., IN. = Index No.");
  con.locate(1, 32);
  con.print("Input Data for");
  con.locate(2, titleColumn(d.evalTitle));
  con.print(d.evalTitle);
  listHeading(con, "            Sample          Reproduc-      Rel. %",
              "IN.  EN.     Mean           ability SD       SD");
  listPages(con, d, d.evalReproSD);

  if (d.hasMinSD) {
    con.setRegion(3, 25);
    con.clear();
    con.locate(5, 1);
    if (!askYesNo(con, "Do you want to display Minimum SD data now?")) {
      con.newLine();
      const bool print = askYesNo(con, kPrintQuestion);
      con.resetRegion();
      con.clear();
      if (print) printSortedData(con, d);
      return;
    }
    con.clear();
    // Without a line end: on the bottom row of the band it would move the hint up into the
    // list area, where the first page overwrites it.
    con.locate(25, 5);
    con.print("Touch any key to continue.");
    listHeading(con, "            Sample           Minimum      Rel. %",
                "IN.  EN.     Mean              SD            SD");
    listPages(con, d, d.evalMinSD);
  }

  con.resetRegion();
  con.clear();
  con.locate(5, 12);
  if (askYesNo(con, kPrintQuestion)) printSortedData(con, d);
  con.clear();
}

void printSortedData(Console& con, EvalData& d) {
  startPrintout(con, d.evalTitle);
  PrinterOut out(con.printer());
  out.printLine();
  out.moveToColumn(28);
  out.printLine("SORTED DATA FROM THE ILS");
  out.printLine();
  out.printLine(std::string("INDEX TEST    MATERIAL    ") + (d.hasMinSD ? "    MINIMUM    " : "") +
                "REPRODUCIBILITY REPRODUCIBILITY");
  out.printLine(std::string(" NO.  MAT.      MEAN      ") + (d.hasMinSD ? "      SD       " : "") +
                "      SD           INDEX, R    R(rel%)");
  out.printLine(std::string(80, '_'));

  static constexpr std::string_view kField = " ####.######## ";
  for (int i = 1; i <= d.evalCount; ++i) {
    const size_t at = static_cast<size_t>(i);
    out.print(formatUsing("###", {static_cast<double>(i)}));
    out.moveToColumn(6);
    const int entry = d.entryNo[at];
    out.print(showsLetter(d, entry) ? "  " + studyMaterialLetter(entry) + "   "
                                    : formatUsing("###", {static_cast<double>(entry)}));
    const double mean = d.evalMean[at];
    const double r = d.evalReproSD[at] * kIndexFactorWide;
    out.print(formatUsing(kField, {mean}));
    if (d.hasMinSD) out.print(formatUsing(kField, {d.evalMinSD[at]}));
    out.print(formatUsing(kField, {d.evalReproSD[at]}));
    out.print(formatUsing(kField, {r}));
    out.print(numOrUndefined(" ###.##", mean != 0 ? 100 / mean * r : kUndefined));
    out.newLine();
  }
  out.printLine("\f");
  finishPrintout(con);
  con.clear();
}

}  // namespace ils
