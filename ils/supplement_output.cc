#include "ils/supplement_output.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "ils/json_text.h"
#include "precision/supplement.h"

namespace ils::cli {

namespace {

using precision::Interval;
using precision::isMissing;
using precision::MaterialEvaluation;
using precision::RobustPrecision;

bool given(double v) { return !isMissing(v) && std::isfinite(v); }

std::string figure(double v) {
  if (!given(v)) return "-";
  char buf[40];
  std::snprintf(buf, sizeof buf, "%.8g", v);  // as the classical figures are printed
  return buf;
}

std::string signedPercent(double v) {
  if (!given(v)) return "-";
  char buf[40];
  std::snprintf(buf, sizeof buf, "%+.1f %%", v);
  return buf;
}

std::string pad(std::string s, size_t w, bool left = false) {
  if (s.size() >= w) return s;
  return left ? std::string(w - s.size(), ' ') + s : s + std::string(w - s.size(), ' ');
}

std::string code(const precision::Evaluation& e, const MaterialEvaluation& m) {
  return utf8Text(e.table->materials[m.material]);
}

// Columns a UTF-8 text takes (one per character).
size_t utf8Width(const std::string& s) {
  size_t n = 0;
  for (unsigned char c : s) n += (c & 0xC0) != 0x80;
  return n;
}

XlsxCell number(double v) { return given(v) ? XlsxCell(v) : XlsxCell(); }

// The width of the material column: the longest code, at most 20 (a longer code stands on
// a line of its own above its figures).
size_t codeWidth(const precision::Evaluation& e) {
  size_t w = 8;
  for (const MaterialEvaluation& m : e.materials) w = std::max(w, utf8Width(code(e, m)));
  return std::min<size_t>(w, 20) + 3;
}

// "  CODE" padded to the column, or the code on its own line and the column blank.
std::string codeCell(const precision::Evaluation& e, const MaterialEvaluation& m, size_t width) {
  const std::string c = code(e, m);
  const size_t w = utf8Width(c);
  if (w + 3 <= width) return "  " + c + std::string(width - 2 - w, ' ');
  return "  " + c + "\n" + std::string(width, ' ');
}

std::string intervalText(const Interval& i) {
  if (!i.evaluated) return "- (" + i.note + ")";
  return figure(i.lower) + " to " + figure(i.upper);
}

void jsonNumber(std::string& j, const char* key, double v, bool first = false) {
  if (!first) j += ',';
  j += '"';
  j += key;
  j += "\":";
  appendJsonNumber(j, given(v) ? std::optional<double>(v) : std::nullopt);
}

void jsonText(std::string& j, const char* key, const std::string& v) {
  j += ",\"";
  j += key;
  j += "\":";
  appendJsonText(j, v);
}

void jsonInterval(std::string& j, const char* key, const Interval& i, bool first) {
  if (!first) j += ',';
  j += '"';
  j += key;
  j += "\":";
  if (!i.evaluated) {
    j += "null";
    return;
  }
  j += '[';
  appendJsonNumber(j, i.lower);
  j += ',';
  appendJsonNumber(j, i.upper);
  j += ']';
}

}  // namespace

const char* const kIntervalMethods =
    "s(r): chi-square with the pooled degrees of freedom; s(R): Graybill and Wang's modified "
    "large-sample interval";

std::string robustText(const precision::Evaluation& e) {
  std::string out;
  out += "\nRobust figures (ISO 5725-5: Algorithm A on the cell means, Algorithm S on the\n"
         "cell standard deviations; outliers are pulled in, none needs excluding)\n";
  for (const MaterialEvaluation& m : e.materials) {
    const RobustPrecision r = precision::robustOf(m);
    out += "  Material " + code(e, m);
    if (!r.evaluated) {
      out += ": not given (" + r.note + ")\n";
      continue;
    }
    const int df = static_cast<int>(r.sds.df);
    out += ": " + std::to_string(r.p) + " laboratories, Algorithm S for " + std::to_string(df) +
           (df == 1 ? " degree" : " degrees") + " of freedom\n";
    out += "          " + pad("classical", 16, true) + pad("robust", 16, true) +
           pad("difference", 14, true) + "\n";
    const struct {
      const char* name;
      double classical, robust;
    } rows[] = {{"mean", m.mean, r.mean}, {"s(r)", m.sr, r.sr}, {"s(L)", m.sL, r.sL},
                {"s(R)", m.sR, r.sR}};
    for (const auto& row : rows) {
      out += "    " + pad(row.name, 6) + pad(figure(row.classical), 16, true) +
             pad(figure(row.robust), 16, true) +
             pad(signedPercent(precision::percentDifference(row.robust, row.classical)), 14,
                 true) +
             "\n";
    }
  }
  return out;
}

std::string supplementText(const precision::Evaluation& e, const Supplements& s) {
  std::string out =
      "\n95 % confidence intervals; s(r): chi-square with the pooled degrees of freedom;\n"
      "s(R): Graybill and Wang's modified large-sample interval\n";
  const size_t width = codeWidth(e);
  for (const MaterialEvaluation& m : e.materials) {
    out += codeCell(e, m, width) + "s(r) " + pad(figure(m.sr), 14) +
           intervalText(precision::srIntervalOf(m)) + "\n";
    out += std::string(width, ' ') + "s(R) " + pad(figure(m.sR), 14) +
           intervalText(precision::sRIntervalOf(m)) + "\n";
  }
  if (s.robust) out += robustText(e);
  out += "\n";
  if (!s.massFactor) {
    out += std::string(kNoUnitNote) + ".\n";
    return out;
  }
  out += "HorRat (results in " + s.unit + "; PRSD(R): Horwitz with Thompson's limits)\n";
  out += pad("  Material", width) + pad("mass fraction", 13, true) + pad("RSD(R) %", 10, true) +
         pad("PRSD(R) %", 11, true) + pad("HorRat", 8, true) + "\n";
  for (const MaterialEvaluation& m : e.materials) {
    const precision::HorRat h = precision::horratOf(m, *s.massFactor);
    std::string line = codeCell(e, m, width);
    if (!h.evaluated) {
      out += line + "  not given (" + h.note + ")\n";
      continue;
    }
    char mf[40], rsd[40], prsd[40], hr[40];
    std::snprintf(mf, sizeof mf, "%.3g", h.massFraction);
    std::snprintf(rsd, sizeof rsd, "%.2f", m.rsdR);
    std::snprintf(prsd, sizeof prsd, "%.2f", h.prsdR);
    std::snprintf(hr, sizeof hr, "%.2f", h.value);
    line += pad(mf, 13, true) + pad(rsd, 10, true) + pad(prsd, 11, true) + pad(hr, 8, true);
    if (h.flagged) line += "  outside 0.5 to 2";
    out += line + "\n";
  }
  return out;
}

void supplementColumns(std::vector<std::string>& header, const Supplements& s) {
  for (const char* c : {"s_r_lower", "s_r_upper", "s_R_lower", "s_R_upper"}) header.push_back(c);
  if (s.robust) {
    for (const char* c : {"robust_mean", "robust_s_r", "robust_s_L", "robust_s_R",
                          "robust_mean_diff_pct", "robust_s_r_diff_pct", "robust_s_L_diff_pct",
                          "robust_s_R_diff_pct"}) {
      header.push_back(c);
    }
  }
  if (s.massFactor) {
    for (const char* c : {"unit", "mass_fraction", "PRSD_R", "HorRat", "HorRat_flag"}) {
      header.push_back(c);
    }
  }
}

void supplementFields(std::vector<XlsxCell>& row, const MaterialEvaluation& m,
                      const Supplements& s) {
  for (const Interval& i : {precision::srIntervalOf(m), precision::sRIntervalOf(m)}) {
    row.push_back(i.evaluated ? number(i.lower) : XlsxCell());
    row.push_back(i.evaluated ? number(i.upper) : XlsxCell());
  }
  if (s.robust) {
    const RobustPrecision r = precision::robustOf(m);
    const double robust[] = {r.mean, r.sr, r.sL, r.sR};
    const double classical[] = {m.mean, m.sr, m.sL, m.sR};
    for (double v : robust) row.push_back(r.evaluated ? number(v) : XlsxCell());
    for (int i = 0; i < 4; ++i) {
      row.push_back(r.evaluated ? number(precision::percentDifference(robust[i], classical[i]))
                                : XlsxCell());
    }
  }
  if (s.massFactor) {
    const precision::HorRat h = precision::horratOf(m, *s.massFactor);
    row.push_back(s.unit);
    if (h.evaluated) {
      row.push_back(number(h.massFraction));
      row.push_back(number(h.prsdR));
      row.push_back(number(h.value));
      row.push_back(std::string(h.flagged ? "outside" : "within"));
    } else {
      for (int i = 0; i < 4; ++i) row.push_back(XlsxCell());
    }
  }
}

std::string supplementJson(const MaterialEvaluation& m, const Supplements& s) {
  std::string j = ",\"intervals\":{\"level\":0.95";
  jsonInterval(j, "s_r", precision::srIntervalOf(m), false);
  jsonInterval(j, "s_R", precision::sRIntervalOf(m), false);
  j += '}';
  if (s.robust) {
    const RobustPrecision r = precision::robustOf(m);
    j += ",\"robust\":";
    if (!r.evaluated) {
      j += "{\"evaluated\":false";
      jsonText(j, "note", r.note);
      j += '}';
    } else {
      j += "{\"evaluated\":true";
      jsonNumber(j, "p", r.p);
      jsonNumber(j, "mean", r.mean);
      jsonNumber(j, "s_r", r.sr);
      jsonNumber(j, "s_L", r.sL);
      jsonNumber(j, "s_R", r.sR);
      jsonNumber(j, "s_means", r.means.sd);
      jsonNumber(j, "s_r_df", r.sds.df);
      jsonNumber(j, "mean_diff_pct", precision::percentDifference(r.mean, m.mean));
      jsonNumber(j, "s_r_diff_pct", precision::percentDifference(r.sr, m.sr));
      jsonNumber(j, "s_L_diff_pct", precision::percentDifference(r.sL, m.sL));
      jsonNumber(j, "s_R_diff_pct", precision::percentDifference(r.sR, m.sR));
      j += '}';
    }
  }
  if (!s.massFactor) {
    j += ",\"horrat\":null";
    jsonText(j, "horrat_note", kNoUnitNote);
    return j;
  }
  const precision::HorRat h = precision::horratOf(m, *s.massFactor);
  j += ",\"horrat\":{";
  j += "\"unit\":";
  appendJsonText(j, s.unit);
  if (!h.evaluated) {
    jsonText(j, "note", h.note);
  } else {
    jsonNumber(j, "mass_fraction", h.massFraction);
    jsonNumber(j, "PRSD_R", h.prsdR);
    jsonNumber(j, "HorRat", h.value);
    j += ",\"flagged\":";
    j += h.flagged ? "true" : "false";
  }
  j += '}';
  return j;
}

}  // namespace ils::cli
