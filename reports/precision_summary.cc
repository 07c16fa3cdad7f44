#include "reports/precision_summary.h"

#include <algorithm>
#include <array>
#include <string>

#include "common/kit/numfmt.h"
#include "reports/page_frame.h"
#include "reports/stats_text.h"
#include "study/material_stats.h"

namespace ils {

namespace {

// Template t has t - 1 decimals; all are 12 characters wide.
constexpr std::array<const char*, 11> kSummaryTemplates = {
    "",             " #########. ", "  #####.#   ", "   ####.##  ", "    ###.### ", "    ##.#### ",
    "    #.##### ", "   #.###### ", "  #.####### ", " #.######## ", " .######### "};

// A statistic in entered units in its 12-character column. One the data could not give reads
// "undefined", keeping the column's closing blank so that it stays apart from the next column.
std::string cell(const char* tmpl, float scale, double stat, double factor = 1.0) {
  if (isMissingValue(stat)) return "  undefined ";
  return formatStatistic(tmpl, scale, stat, factor);
}

}  // namespace

void printPrecisionSummary(Printer& pr, const Study& s) {
  const bool dayToDay = s.dupMode == DupMode::DayToDay;
  pr.newLine();
  pr.newLine();
  pr.moveToColumn(18);
  pr.printLine("SUMMARY of STATISTICAL DATA");
  pr.newLine();
  pr.newLine();
  if (dayToDay) {
    pr.printLine("MATERIAL  #LABS     MEAN       s(min)      s(r)/r      s(R)/R     /R(rel)");
    pr.printLine("--------  -----  ----------  ----------  ----------  ----------  ---------");
  } else {
    pr.printLine("MATERIAL  #LABS     MEAN       s(min)      s(R)          R        R (rel)");
    pr.printLine("________  _____  __________  __________  __________  __________  _________");
  }
  pr.newLine();

  for (int i = 1; i <= s.matCount; ++i) {
    const int e = s.scalePower(i);
    const float scale = displayScale(s, i);
    const int q = std::clamp(e, -5, 2);
    const char* meanTmpl = kSummaryTemplates[static_cast<size_t>(3 - q)];
    const char* spreadTmpl = kSummaryTemplates[static_cast<size_t>(5 - q)];
    // The spread `stat` in entered units, times `factor` for a limit.
    auto spread = [&](double stat, double factor = 1.0) {
      pr.print(cell(spreadTmpl, scale, stat, factor));
    };

    pr.moveToColumn(4);
    pr.print(materialLetter(i));
    pr.moveToColumn(11);
    pr.print(formatUsing(" ##", {static_cast<double>(s.labsUsed(i))}));
    pr.moveToColumn(16);
    pr.print(cell(meanTmpl, scale, s.matMean(i)));
    spread(s.sMin(i));
    if (dayToDay) {
      spread(s.sMatDay(i));
      spread(s.sR(i));
      pr.newLine();
      pr.moveToColumn(40);
      spread(s.sMatDay(i), kIndexFactor);
      spread(s.sR(i), kIndexFactor);
    } else {
      spread(s.sR(i));
      spread(s.sR(i), kIndexFactor);
    }
    pr.printLine(formatRelativeR("  ###.## %", s.sR(i), s.matMean(i), "undefined"));
  }
  printFormFeedLine(pr);
}

}  // namespace ils
