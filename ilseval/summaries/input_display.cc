#include "ilseval/summaries/input_display.h"

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "common/kit/menu.h"
#include "common/kit/numfmt.h"
#include "common/kit/printout.h"
#include "common/kit/list_area.h"
#include "common/kit/prompts.h"
#include "common/kit/row_layout.h"
#include "common/kit/study_size.h"
#include "eval/model_math.h"
#include "ilseval/models/model_text.h"
#include "ilseval/shell/sort_by_mean.h"
#include "reports/eval_sorted_data.h"

namespace ils {

namespace {

const std::string kScreenRule(78, '-');
constexpr std::string_view kPrintQuestion = "Want to print input data on printer?";

// sd / mean in percent; a mean of 0 leaves it undefined.
double relativePercent(double sd, double mean) { return mean != 0 ? sd / mean * 100 : kUndefined; }

// Row i of a list of the display, `sd` beside the mean. A letter takes the columns 6 to 10 and
// the mean follows it directly.
std::vector<RowPart> displayRow(const EvalData& d, const std::vector<double>& sd, int i) {
  const size_t at = static_cast<size_t>(i);
  const int entry = d.entryNo[at];
  std::vector<RowPart> parts{{1, formatUsing("##", {static_cast<double>(i)})}};
  if (showsMaterialLetter(d, entry)) {
    parts.push_back({6, "  " + materialLetter(entry) + "  "});
    parts.push_back({0, formatUsing(kValueTemplate, {d.evalMean[at]})});
  } else {
    parts.push_back({6, formatUsing("##", {static_cast<double>(entry)})});
    parts.push_back({12, formatUsing(kValueTemplate, {d.evalMean[at]})});
  }
  parts.push_back({28, formatUsing(kValueTemplate, {sd[at]})});
  parts.push_back({44, numOrUndefined("###.##", relativePercent(sd[at], d.evalMean[at]))});
  return parts;
}

// One list of the display, `sd` beside the means, in pages of the list area's 19 rows. Each
// row is written on rows of its own (two when wide values carry it past the screen's edge,
// both counted), so the area never scrolls and the whole page stays in view while the key is
// awaited.
void listPages(Console& con, const EvalData& d, const std::vector<double>& sd) {
  ListArea area(con, 6, 24);
  for (int i = 1; i <= d.evalCount; ++i) {
    area.writePaged(layOutRow(displayRow(d, sd, i)), kDisplayPageRows);
  }
  if (d.evalCount > 0) {
    con.waitKey();
    con.clear();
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
      if (print) (void)printSortedData(con, d);  // a failed printout has been told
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
  if (askYesNo(con, kPrintQuestion)) (void)printSortedData(con, d);  // a failure is told
  con.clear();
}

Status printSortedData(Console& con, EvalData& d) {
  startPrintout(con, d.evalTitle);
  printSortedData(con.printer(), d);
  Status printed = finishPrintout(con);
  con.clear();
  return printed;
}

}  // namespace ils
