#include "reports/stats_text.h"

#include "common/platform/columns.h"
#include "common/kit/numfmt.h"
#include "common/kit/power_of_ten.h"
#include "study/material_stats.h"

namespace ils {

float displayScale(const Study& s, int m) {
  return singlePowerOfTen(s.scalePower(m));
}

std::string formatStatistic(std::string_view tmpl, float scale, double value, double factor) {
  if (isMissingValue(value)) {
    std::string t = "undefined";
    if (t.size() < tmpl.size()) t.insert(0, tmpl.size() - t.size(), ' ');
    return t;
  }
  return formatUsing(tmpl, {static_cast<double>(scale) * value * factor});
}

std::string formatRelativeR(std::string_view tmpl, double sR, double matMean,
                            std::string_view undefinedText) {
  if (matMean == 0 || isMissingValue(matMean) || isMissingValue(sR))
    return std::string(undefinedText);
  return formatUsing(tmpl, {sR / matMean * kRelFactor});
}

std::string statsLabRow(const Study& s, int m, int l, bool screen) {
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

}  // namespace ils
