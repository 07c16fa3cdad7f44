#include "ilscalc/stats/material_stats_view.h"

#include "common/kit/numfmt.h"
#include "common/kit/prompts.h"
#include "ilscalc/stats/material_stats.h"

namespace ils {

namespace {

constexpr const char* kStatTemplate = "####.########";

// One laboratory's row of the table (lab number, replicates when fewer than six, mean, s, d,
// then 100h and 100k). With five replicates the row comes to one or two characters beyond the
// 80 columns, all of them blanks or the dashes of an unevaluated k: they are dropped so that
// the row stays on its line. A row widened by a value too large for its template (marked "%")
// is kept whole and runs on to the next line.
std::string labRow(const Study& s, int m, int l, bool screen) {
  std::string row = formatUsing("##", {static_cast<double>(l)});
  if (s.repCount < 6)
    for (int k = 1; k <= s.repCount; ++k)
      row += formatUsing("####.###", {static_cast<double>(s.scaledResult(m, l, k))});
  row += formatUsing("####.####", {s.cellMean(m, l), s.cellSD(m, l), s.cellDev(m, l)});
  const double h = s.hPct(m, l), k = s.kPct(m, l);
  if (!screen)
    row += formatUsing("##### ", {h, k});
  else if (s.hFlag(m, l) == -1)
    row += " - - -  - - -";
  else
    row += formatUsing(" #### ", {h, k});
  if (row.size() > static_cast<size_t>(kCols) && row.find('%') == std::string::npos)
    row.resize(kCols);
  return row;
}

std::string intText(int v) { return freeNum(v) + " "; }

bool hasDups(const Study& s, int m) { return s.dupMode != 0 && s.matDups(m) != 0; }

}  // namespace

float displayScale(const Study& s, int m) {
  return singlePowerOfTen(s.scalePower(m));
}

std::string formatStatistic(std::string_view tmpl, float scale, double value, double factor) {
  if (isUndefinedStat(value)) {
    std::string t = "undefined";
    if (t.size() < tmpl.size()) t.insert(0, tmpl.size() - t.size(), ' ');
    return t;
  }
  return formatUsing(tmpl, {static_cast<double>(scale) * value * factor});
}

std::string formatRelativeR(std::string_view tmpl, double sR, double matMean,
                            std::string_view undefinedText) {
  if (matMean == 0 || isUndefinedStat(matMean) || isUndefinedStat(sR))
    return std::string(undefinedText);
  return formatUsing(tmpl, {sR / matMean * kRelFactor});
}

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
      con.printLine(labRow(s, m, l, true));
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
  if (dups && s.dupMode == 1)
    con.printLine("   Statistics for a day-to-day experiment.");
  else if (dups)
    con.printLine("   Statistics with material variability removed.");
  else
    con.newLine();

  con.print("s(min) = " + formatStatistic(kStatTemplate, scale, s.sMin(m)));
  if (dups) {
    if (s.dupMode == -1) {
      con.moveToColumn(25);
      con.print("s(mat) = " + formatStatistic(kStatTemplate, scale, s.sMatDay(m)));
    }
    if (s.fMatUndefined(m) != 0) {
      con.moveToColumn(50);
      con.printLine("F(mat) is undefined");
    } else if (s.dupMode == -1) {
      con.moveToColumn(50);
      con.printLine("F(mat) = " + formatUsing("###.##", {s.fMat(m)}));
    }
  }
  if (dups && s.dupMode == -1) {
    con.moveToColumn(46);
    con.printLine("with f(1)/f(2) = " + intText(s.fDf1(m)) + " and " + intText(s.fDf2(m)) +
                  "d.f.");
  } else {
    con.newLine();
  }

  if (s.dupMode == 1) {
    con.print("s(r) = " + formatStatistic(kStatTemplate, scale, s.sMatDay(m)));
    con.moveToColumn(25);
  }
  con.printLine("s(R) = " + formatStatistic(kStatTemplate, scale, s.sR(m)));

  if (s.dupMode == 1) {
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

void printMaterialStats(Console& con, const Study& s, int m) {
  Printer& pr = con.printer();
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
      pr.printLine(labRow(s, m, l, false));
    } else {
      pr.print(formatUsing("##", {static_cast<double>(l)}));
      pr.moveToColumn(10);
      pr.printLine("No data for this laboratory");
    }
  }

  std::string line = "Material Mean = " + formatStatistic(kStatTemplate, scale, s.matMean(m));
  if (dups && s.dupMode == 1)
    line += "     Statistics for a day-to-day experiment.";
  else if (dups)
    line += "     Statistics to remove material variability.";
  pr.printLine(line);

  pr.print("s(min) = " + formatStatistic(kStatTemplate, scale, s.sMin(m)));
  if (s.dupMode == -1) {
    pr.moveToColumn(25);
    pr.print("s(mat) = " + formatStatistic(kStatTemplate, scale, s.sMatDay(m)));
    pr.moveToColumn(50);
    if (s.fMatUndefined(m) != 0)
      pr.print("F-ratio is undefined");
    else
      pr.print("F(mat) = " + formatUsing("###.##", {s.fMat(m)}));
  }
  pr.newLine();

  if (s.dupMode == 1) {
    pr.print("s(r) = " + formatStatistic(kStatTemplate, scale, s.sMatDay(m)));
    pr.moveToColumn(25);
  }
  pr.print("s(R) = " + formatStatistic(kStatTemplate, scale, s.sR(m)));
  if (s.dupMode == -1) {
    pr.moveToColumn(44);
    pr.print("with f(1)/f(2) = " + intText(s.labCount * (s.repCount - 1)) + " and " +
             intText(s.repCount * s.labCount) + "d.f.");
  }
  pr.newLine();

  if (s.dupMode == 1) {
    pr.print("r    = " + formatStatistic(kStatTemplate, scale, s.sMatDay(m), kIndexFactor));
    pr.moveToColumn(25);
  }
  pr.print("R    = " + formatStatistic(kStatTemplate, scale, s.sR(m), kIndexFactor));
  pr.printLine("; R (rel) = " + formatRelativeR("###.## %", s.sR(m), s.matMean(m), "Undefined"));
}

}  // namespace ils
