#include "reports/eval_sorted_data.h"

#include <string>
#include <string_view>

#include "common/kit/numfmt.h"
#include "common/kit/study_size.h"
#include "eval/model_math.h"
#include "reports/eval_text.h"

namespace ils {

bool showsMaterialLetter(const EvalData& d, int entry) {
  return d.dataTransferred && entry >= 1 && entry <= 191;
}

void printSortedData(Printer& pr, const EvalData& d) {
  PrinterOut out(pr);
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
    out.print(showsMaterialLetter(d, entry) ? "  " + materialLetter(entry) + "   "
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
}

}  // namespace ils
