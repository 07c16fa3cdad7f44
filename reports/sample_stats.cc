#include "reports/sample_stats.h"

#include <string>

#include "common/kit/numfmt.h"
#include "reports/page_frame.h"
#include "reports/stats_text.h"
#include "study/material_stats.h"

namespace ils {

namespace {

std::string intText(int v) { return freeNum(v) + " "; }

bool hasDups(const Study& s, int m) { return s.dupMode != DupMode::None && s.matDups(m) != 0; }

}  // namespace

void printMaterialStatsBlock(Printer& pr, const Study& s, int m) {
  const float scale = displayScale(s, m);
  const bool dups = hasDups(s, m);

  pr.printLine("          Material " + materialLetter(m));
  pr.printLine("Description: " + s.matDescription(m));
  pr.printLine();
  pr.printLine("Lab  Test Results (multiply by 10^" + intText(s.scalePower(m)) +
               "except %h & %k)");
  if (s.repCount < 6) {
    pr.printLine("No.");
    for (int k = 1; k <= s.repCount; ++k) {
      pr.moveToColumn(8 * k - 2);
      pr.print(intText(k));
    }
    pr.printLine("    Lab mean    s        d      %h    %k");
  } else {
    pr.printLine("No.  Print the ILS data table for individual replicate values.");
    pr.printLine("     Lab mean    s        d      %h    %k");
  }

  for (int l = 1; l <= s.labCount; ++l) {
    if (s.cellMean(m, l) != kMissingValue) {
      pr.printLine(statsLabRow(s, m, l, false));
    } else {
      pr.print(formatUsing("##", {static_cast<double>(l)}));
      pr.moveToColumn(10);
      pr.printLine("No data for this laboratory");
    }
  }

  std::string line = "Material Mean = " + formatStatistic(kStatTemplate, scale, s.matMean(m));
  if (dups && s.dupMode == DupMode::DayToDay)
    line += "     Statistics for a day-to-day experiment.";
  else if (dups)
    line += "     Statistics to remove material variability.";
  pr.printLine(line);

  pr.print("s(min) = " + formatStatistic(kStatTemplate, scale, s.sMin(m)));
  if (s.dupMode == DupMode::PlanB) {
    pr.moveToColumn(25);
    pr.print("s(mat) = " + formatStatistic(kStatTemplate, scale, s.sMatDay(m)));
    pr.moveToColumn(50);
    if (s.fMatUndefined(m) != 0)
      pr.print("F-ratio is undefined");
    else
      pr.print("F(mat) = " + formatUsing("###.##", {s.fMat(m)}));
  }
  pr.newLine();

  if (s.dupMode == DupMode::DayToDay) {
    pr.print("s(r) = " + formatStatistic(kStatTemplate, scale, s.sMatDay(m)));
    pr.moveToColumn(25);
  }
  pr.print("s(R) = " + formatStatistic(kStatTemplate, scale, s.sR(m)));
  if (s.dupMode == DupMode::PlanB) {
    pr.moveToColumn(44);
    pr.print("with f(1)/f(2) = " + intText(s.labCount * (s.repCount - 1)) + " and " +
             intText(s.repCount * s.labCount) + "d.f.");
  }
  pr.newLine();

  if (s.dupMode == DupMode::DayToDay) {
    pr.print("r    = " + formatStatistic(kStatTemplate, scale, s.sMatDay(m), kIndexFactor));
    pr.moveToColumn(25);
  }
  pr.print("R    = " + formatStatistic(kStatTemplate, scale, s.sR(m), kIndexFactor));
  pr.printLine("; R (rel) = " + formatRelativeR("###.## %", s.sR(m), s.matMean(m), "Undefined"));
}

int blocksPerPage(const Study& s) {
  const int blockLines = s.labCount + 11;
  if (blockLines <= 0) return 1;
  const int perPage = (s.pageLength - 6) / blockLines;
  return perPage < 1 ? 1 : perPage;
}

void printSampleStats(Printer& pr, const Study& s) {
  const int perPage = blocksPerPage(s);
  for (int m = 1; m <= s.matCount; ++m) {
    printMaterialStatsBlock(pr, s, m);
    if (m % perPage == 0 && m < s.matCount) printPageBreak(pr);
  }
  printFormFeedLine(pr);
}

}  // namespace ils
