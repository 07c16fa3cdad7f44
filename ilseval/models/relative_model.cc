#include "ilseval/models/relative_model.h"

#include <vector>

#include "common/kit/numfmt.h"
#include "ilseval/models/model_math.h"
#include "ilseval/models/model_text.h"
#include "ilseval/models/relative_fit.h"

namespace ils {

std::string percentText(double percent) { return numOrUndefined("####.## %", percent); }

std::string relativeRow(int entry, double mean, double sd, double calc) {
  // The row template " ###  ####.########  ####.########  ####.########" field by field, so
  // that an undefined value shows as such in its own field.
  return " " + formatUsing("###", {static_cast<double>(entry)}) + "  " +
         numOrUndefined(kValueTemplate, mean) + "  " + numOrUndefined(kValueTemplate, sd) + "  " +
         numOrUndefined(kValueTemplate, calc);
}

namespace {

// Lists the rows in the area of rows 5 to 24. The first page holds rows 1 to 19, each later
// page 20 rows (20 to 39, 40 to 59, ...); every row has a screen row of its own, so none is
// scrolled away before the user has seen it.
void listRows(Console& con, const EvalData& d, const std::vector<double>& sd, double frac) {
  con.setRegion(5, 24);
  con.clear();
  for (int i = 1; i <= d.evalCount; ++i) {
    if (i % 20 == 0) {
      con.waitKey();
      con.clear();
    }
    const int row = i < 20 ? 4 + i : 5 + (i - 20) % 20;
    const size_t at = static_cast<size_t>(i);
    con.locate(row, 1);
    con.print(relativeRow(d.entryNo[at], d.evalMean[at], sd[at], d.evalMean[at] * frac));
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
  d.relDone = -1;
}

}  // namespace ils
