#include "ilseval/models/general_model.h"

#include <string>
#include <vector>

#include "common/kit/list_area.h"
#include "common/kit/row_layout.h"
#include "ilseval/models/model_text.h"
#include "reports/eval_model_parts.h"

namespace ils {

namespace {

void generalFitFor(Console& con, EvalData& d, GeneralStat stat) {
  d.*generalKey(stat).record = fitGeneralModel(d, stat);
  showGeneralFit(con, d, stat);
}

}  // namespace

void showGeneralFit(Console& con, EvalData& d, GeneralStat stat) {
  const GeneralKey& k = generalKey(stat);
  const GeneralFit& f = d.*k.record;
  ConsoleOut out(con);

  con.clear();
  emitGeneralTitle(out);
  // A long title is cut at the screen's edge so that the list keeps its rows.
  con.print((std::string(k.heading) + d.evalTitle).substr(0, kCols));
  con.locate(8, 1);
  emitGeneralColumns(out);
  con.locate(25, 5);
  con.print("Touch any key to continue ...         EN = entry number");

  // Pages of up to 16 materials; a row that wide values make take two screen rows counts
  // both, and a material that no longer fits starts the next page.
  con.setRegion(9, 24);
  con.clear();
  ListArea area(con, 9, 24);
  for (int i = 1; i <= d.evalCount; ++i) {
    area.writePaged(layOutRow(generalRowParts(d, stat, f, i)), 16);
  }
  if (d.evalCount > 0) {
    con.waitKey();
    con.clear();
  }

  con.setRegion(8, 25);
  con.clear();
  con.locate(25, 5);
  con.print("Touch any key to continue ...                          ");
  con.setRegion(8, 24);
  con.locate(8, 1);
  out.printLine();
  emitGeneralEquations(out, k, f);
  con.waitKey();
  con.resetRegion();
  con.clear();
}

void generalModel(Console& con, EvalData& d) {
  generalFitFor(con, d, GeneralStat::ReproSD);
  generalFitFor(con, d, GeneralStat::ReproR);
  if (d.hasMinSD) generalFitFor(con, d, GeneralStat::MinSD);
  d.genDone = true;
}

}  // namespace ils
