#include "ilseval/models/relative_model.h"

#include <string>
#include <vector>

#include "common/kit/list_area.h"
#include "common/kit/row_layout.h"
#include "eval/model_math.h"
#include "eval/relative_fit.h"
#include "ilseval/models/model_text.h"
#include "reports/eval_model_parts.h"

namespace ils {

namespace {

// Lists the rows in the area of rows 5 to 24. The first page holds rows 1 to 19, each later
// page 20 rows (20 to 39, 40 to 59, ...); every row has screen rows of its own (two when wide
// values carry it past the screen's edge, which count towards the page), so none is scrolled
// away before the user has seen it.
void listRows(Console& con, const EvalData& d, const std::vector<double>& sd, double frac) {
  con.setRegion(5, 24);
  con.clear();
  ListArea area(con, 5, 24);
  for (int i = 1; i <= d.evalCount; ++i) {
    const size_t at = static_cast<size_t>(i);
    // The first page holds 19 rows, every later one 20.
    area.writePaged(
        layOutRow({{1, relativeRow(d.entryNo[at], d.evalMean[at], sd[at], d.evalMean[at] * frac)}}),
        area.pagesTurned() == 0 ? 19 : 20);
  }
  con.waitKey();
}

}  // namespace

void relativeModel(Console& con, EvalData& d) {
  computeRelativeModel(d);
  con.clear();
  const double p = d.relReproFrac * 100;
  con.locate(2, 1);
  con.print("  ESTIMATES OF THE RELATIVE Standard Deviations");
  con.locate(3, 1);
  con.print("Between-lab Relative SD, %: " + percentText(p) +
            ";      Relative R, %: " + percentText(p * kIndexFactorWide));
  con.locate(4, 1);
  con.print("  EN.    ILS mean       ILS SD         Calc. SD");
  con.locate(25, 5);
  con.print("Touch any key to continue.    EN = order data originally entered.");
  listRows(con, d, d.evalReproSD, d.relReproFrac);
  con.setRegion(3, 24);
  con.clear();

  if (d.hasMinSD) {
    con.locate(3, 1);
    con.print("Minimum Relative SD, %: " + percentText(d.relMinFrac * 100));
    con.locate(4, 1);
    con.print("  EN.     ILS mean       ILS SD         Calc. SD");
    listRows(con, d, d.evalMinSD, d.relMinFrac);
    con.setRegion(3, 24);
    con.clear();
  }

  con.resetRegion();
  con.clear();
  d.relDone = true;
}

}  // namespace ils
