#include "ils/stats_output.h"

#include <charconv>
#include <cmath>
#include <optional>
#include <string_view>

#include "common/console/printer.h"
#include "common/kit/power_of_ten.h"
#include "ils/json_text.h"
#include "ils/text_sink.h"
#include "study/material_stats.h"
#include "reports/precision_summary.h"

namespace ils::cli {

namespace {

using Num = std::optional<double>;

// The statistics of one material in entered units; nullopt where the data cannot give one.
struct MaterialFigures {
  Num mean, sx, sMin, sR, limitR, relR, sDay, limitDay, fMat;
};

Num entered(double stat, double scale) {
  if (isMissingValue(stat) || !std::isfinite(stat)) return std::nullopt;
  return stat * scale;
}

MaterialFigures materialFigures(const Study& s, int m) {
  const double scale = powerOfTen(s.scalePower(m));
  MaterialFigures f;
  f.mean = entered(s.matMean(m), scale);
  f.sx = entered(s.sCellMeans(m), scale);
  f.sMin = entered(s.sMin(m), scale);
  f.sR = entered(s.sR(m), scale);
  if (f.sR) f.limitR = *f.sR * kIndexFactor;
  if (f.sR && f.mean && s.matMean(m) != 0) f.relR = s.sR(m) / s.matMean(m) * kRelFactor;
  if (s.dupMode != DupMode::None && s.matDups(m) != 0) {
    f.sDay = entered(s.sMatDay(m), scale);
    if (f.sDay && s.dupMode == DupMode::DayToDay) f.limitDay = *f.sDay * kIndexFactor;
  }
  if (s.dupMode == DupMode::PlanB && s.fMatUndefined(m) == 0) f.fMat = s.fMat(m);
  return f;
}

Num cellValue(double v, double scale) {
  if (v == kMissingValue) return std::nullopt;
  return entered(v, scale);
}

Num pct(int16_t v) {
  if (v == kUndefinedPct) return std::nullopt;
  return v / 100.0;
}

Num flag(int16_t v) {
  if (v < 0) return std::nullopt;
  return static_cast<double>(v);
}

void appendCsvNumber(std::string& out, Num v) {
  if (v) appendNumber(out, *v);
}


const char* dupModeName(const Study& s) {
  switch (s.dupMode) {
    case DupMode::None: return "none";
    case DupMode::PlanB: return "plan-b";
    case DupMode::DayToDay: return "day-to-day";
  }
  return "none";
}

}  // namespace

Status writeStatsText(std::ostream& out, const Study& s, const Date& date) {
  return writeHeadedReport(out, date, s.studyTitle,
                           [&](Printer& pr) { printPrecisionSummary(pr, s); });
}

void writeStatsCsv(std::ostream& out, const Study& s) {
  std::string b;
  b += "material,description,laboratory,laboratory_name,cell_mean,cell_s,cell_d,h,k,h_flag,"
       "k_flag,labs,exponent,mean,s_x,s_min,s_R,R,R_rel_percent";
  if (s.dupMode == DupMode::DayToDay) b += ",s_r,r";
  if (s.dupMode == DupMode::PlanB) b += ",s_mat,F_mat,F_df1,F_df2";
  b += "\r\n";
  for (int m = 1; m <= s.matCount; ++m) {
    const MaterialFigures f = materialFigures(s, m);
    std::string mat;  // the material's columns, the same on each of its rows
    for (Num v : {Num(s.labsUsed(m)), Num(s.scalePower(m)), f.mean, f.sx, f.sMin, f.sR,
                  f.limitR, f.relR}) {
      mat += ',';
      appendCsvNumber(mat, v);
    }
    if (s.dupMode == DupMode::DayToDay) {
      for (Num v : {f.sDay, f.limitDay}) {
        mat += ',';
        appendCsvNumber(mat, v);
      }
    }
    if (s.dupMode == DupMode::PlanB) {
      for (Num v : {f.sDay, f.fMat, Num(s.fDf1(m)), Num(s.fDf2(m))}) {
        mat += ',';
        appendCsvNumber(mat, v);
      }
    }
    mat += "\r\n";
    std::string head;
    appendCsvText(head, materialLetter(m));
    head += ',';
    appendCsvText(head, utf8Text(s.matDescription(m)));
    head += ',';
    const double scale = powerOfTen(s.scalePower(m));
    for (int l = 1; l <= s.labCount; ++l) {
      b += head;
      appendNumber(b, l);
      b += ',';
      appendCsvText(b, utf8Text(s.labName(l)));
      const bool present = s.cellMean(m, l) != kMissingValue;
      for (Num v : {cellValue(s.cellMean(m, l), scale), cellValue(s.cellSD(m, l), scale),
                    cellValue(s.cellDev(m, l), scale), present ? pct(s.hPct(m, l)) : Num(),
                    present ? pct(s.kPct(m, l)) : Num(), flag(s.hFlag(m, l)),
                    flag(s.kFlag(m, l))}) {
        b += ',';
        appendCsvNumber(b, v);
      }
      b += mat;
      if (b.size() > (1u << 16)) {
        out << b;
        b.clear();
      }
    }
  }
  out << b;
}

void writeStatsJson(std::ostream& out, const Study& s) {
  std::string b;
  auto key = [&](const char* k) {
    b += '"';
    b += k;
    b += "\":";
  };
  auto num = [&](const char* k, Num v) {
    key(k);
    appendJsonNumber(b, v);
    b += ',';
  };
  b += '{';
  key("title");
  appendJsonText(b, s.studyTitle);
  b += ',';
  num("material_count", s.matCount);
  num("laboratory_count", s.labCount);
  num("replicates", s.repCount);
  key("duplicates");
  b += '"';
  b += dupModeName(s);
  b += "\",";
  key("materials");
  b += '[';
  for (int m = 1; m <= s.matCount; ++m) {
    const MaterialFigures f = materialFigures(s, m);
    if (m > 1) b += ',';
    b += '{';
    key("material");
    appendJsonText(b, materialLetter(m));
    b += ',';
    key("description");
    appendJsonText(b, s.matDescription(m));
    b += ',';
    num("labs", s.labsUsed(m));
    num("exponent", s.scalePower(m));
    num("mean", f.mean);
    num("s_x", f.sx);
    num("s_min", f.sMin);
    num("s_R", f.sR);
    num("R", f.limitR);
    num("R_rel_percent", f.relR);
    if (s.dupMode == DupMode::DayToDay) {
      num("s_r", f.sDay);
      num("r", f.limitDay);
    }
    if (s.dupMode == DupMode::PlanB) {
      num("s_mat", f.sDay);
      num("F_mat", f.fMat);
      num("F_df1", s.fDf1(m));
      num("F_df2", s.fDf2(m));
    }
    key("cells");
    b += '[';
    const double scale = powerOfTen(s.scalePower(m));
    for (int l = 1; l <= s.labCount; ++l) {
      if (l > 1) b += ',';
      const bool present = s.cellMean(m, l) != kMissingValue;
      b += '{';
      num("laboratory", l);
      key("name");
      appendJsonText(b, s.labName(l));
      b += ',';
      num("mean", cellValue(s.cellMean(m, l), scale));
      num("s", cellValue(s.cellSD(m, l), scale));
      num("d", cellValue(s.cellDev(m, l), scale));
      num("h", present ? pct(s.hPct(m, l)) : Num());
      num("k", present ? pct(s.kPct(m, l)) : Num());
      num("h_flag", flag(s.hFlag(m, l)));
      key("k_flag");
      appendJsonNumber(b, flag(s.kFlag(m, l)));
      b += '}';
      if (b.size() > (1u << 16)) {
        out << b;
        b.clear();
      }
    }
    b += "]}";
  }
  b += "]}\n";
  out << b;
}

}  // namespace ils::cli
