#include "ilscalc/stats/material_stats_view.h"

#include "common/kit/numfmt.h"
#include "common/kit/prompts.h"
#include "reports/stats_text.h"
#include "study/material_stats.h"

namespace ils {

namespace {

std::string intText(int v) { return freeNum(v) + " "; }

bool hasDups(const Study& s, int m) { return s.dupMode != DupMode::None && s.matDups(m) != 0; }

}  // namespace

void showMaterialStats(Console& con, const Study& s, int m) {
  const float scale = displayScale(s, m);
  const bool dups = hasDups(s, m);

  con.clear();
  con.printLine("Statistics for Material " + materialLetter(m));
  con.print("Lab  Test Results (multiply by 10^");
  printNum(con, static_cast<int>(s.scalePower(m)));
  con.printLine(" except %h & %k)");
  con.print("No.");
  if (s.repCount < 6) {
    for (int k = 1; k <= s.repCount; ++k) {
      con.moveToColumn(8 * k - 2);
      printNum(con, k);
    }
    con.printLine("    Lab mean    s        d      %h    %k");
  } else {
    con.printLine("  Lab mean    s        d      %h    %k");
  }
  con.setRegion(con.row(), kRows);

  for (int l = 1; l <= s.labCount; ++l) {
    if (s.cellMean(m, l) != kMissingValue) {
      con.printLine(statsLabRow(s, m, l, true));
    } else {
      con.print(formatUsing("##", {static_cast<double>(l)}));
      con.moveToColumn(10);
      con.printLine("No data for this laboratory");
    }
    if (l % 14 == 0) {
      con.locate(kRows, 1);
      con.print("     Touch any key to continue ...");
      con.waitKey();
      con.clear();
    }
  }

  con.print("Material Mean = " + formatStatistic(kStatTemplate, scale, s.matMean(m)));
  if (dups && s.dupMode == DupMode::DayToDay)
    con.printLine("   Statistics for a day-to-day experiment.");
  else if (dups)
    con.printLine("   Statistics with material variability removed.");
  else
    con.newLine();

  con.print("s(min) = " + formatStatistic(kStatTemplate, scale, s.sMin(m)));
  if (dups) {
    if (s.dupMode == DupMode::PlanB) {
      con.moveToColumn(25);
      con.print("s(mat) = " + formatStatistic(kStatTemplate, scale, s.sMatDay(m)));
    }
    if (s.fMatUndefined(m) != 0) {
      con.moveToColumn(50);
      con.printLine("F(mat) is undefined");
    } else if (s.dupMode == DupMode::PlanB) {
      con.moveToColumn(50);
      con.printLine("F(mat) = " + formatUsing("###.##", {s.fMat(m)}));
    }
  }
  if (dups && s.dupMode == DupMode::PlanB) {
    con.moveToColumn(46);
    con.printLine("with f(1)/f(2) = " + intText(s.fDf1(m)) + " and " + intText(s.fDf2(m)) +
                  "d.f.");
  } else {
    con.newLine();
  }

  if (s.dupMode == DupMode::DayToDay) {
    con.print("s(r) = " + formatStatistic(kStatTemplate, scale, s.sMatDay(m)));
    con.moveToColumn(25);
  }
  con.printLine("s(R) = " + formatStatistic(kStatTemplate, scale, s.sR(m)));

  if (s.dupMode == DupMode::DayToDay) {
    con.print("r    = " + formatStatistic(kStatTemplate, scale, s.sMatDay(m), kIndexFactor));
    con.moveToColumn(25);
  }
  con.print("R    = " + formatStatistic(kStatTemplate, scale, s.sR(m), kIndexFactor));
  con.printLine("; R (rel) = " + formatRelativeR("###.## %", s.sR(m), s.matMean(m), "undefined"));

  if (askYesNo(con, "Do you wish to see the comments on this material?")) {
    con.newLine();
    con.printLine(s.matComment(m));
    con.locate(kRows, 1);
    con.print("Touch any key to continue...");
    con.waitKey();
  }
  con.resetRegion();
  con.clear();
}

}  // namespace ils
