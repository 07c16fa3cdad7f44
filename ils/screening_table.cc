#include "ils/screening_table.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <sstream>

#include "ils/json_text.h"
#include "reports/page_frame.h"
#include "study/critical_values.h"

namespace ils::cli {

namespace {

// The 32-bit constant 0.87 of the 87 % flag, widened, as the programs compare with it.
constexpr double kNearCritical = static_cast<double>(0.87f);

// Lines a page break leaves at the top of the next sheet: the rest of the form feed's line and
// four empty ones.
constexpr int kPageBreakLines = 5;

// x rounded to hundredths, halves to even, as 100h and 100k are held.
int percent(double x) { return static_cast<int>(std::rint(100 * x)); }

int flagFor(double value, int critical100) {
  const int a = std::abs(percent(value));
  if (a >= critical100) return 2;
  if (static_cast<double>(a) >= kNearCritical * critical100) return 1;
  return 0;
}

const char* flagMark(int flag) { return flag == 2 ? "**" : flag == 1 ? "*" : ""; }

std::string fixed(double v, int decimals) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.*f", decimals, v);
  return buf;
}

std::string general(double v) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.6g", v);
  return buf;
}

std::string labList(const std::vector<int>& labs, const char* sep) {
  std::string out;
  for (size_t i = 0; i < labs.size(); ++i) out += (i ? sep : "") + std::to_string(labs[i]);
  return out;
}

struct NamedTest {
  const char* key;
  const char* title;
  const OutlierTest* test;
};

std::vector<NamedTest> testsOf(const MaterialScreening& t) {
  return {{"cochran", "Cochran's C", &t.cochran},
          {"grubbs_highest", "Grubbs, highest", &t.grubbsHigh},
          {"grubbs_lowest", "Grubbs, lowest", &t.grubbsLow},
          {"grubbs_two_highest", "Grubbs, two highest", &t.doubleHigh},
          {"grubbs_two_lowest", "Grubbs, two lowest", &t.doubleLow}};
}

std::string pad(std::string s, size_t width) {
  if (s.size() < width) s.append(width - s.size(), ' ');
  return s;
}

std::string padLeft(const std::string& s, size_t width) {
  return s.size() < width ? std::string(width - s.size(), ' ') + s : s;
}

std::string csvField(const std::string& s) {
  std::string out;
  appendCsvText(out, s);
  return out;
}

std::string jsonString(const std::string& s) {
  std::string out;
  appendJsonText(out, s);
  return out;
}

// JSON numbers: finite values with enough digits to read back, otherwise null.
std::string jsonNumber(double v) {
  if (!std::isfinite(v)) return "null";
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.10g", v);
  return buf;
}

std::string descriptionOf(const Study& s, int m) {
  std::string d = m <= static_cast<int>(s.matDescription.raw().size()) ? s.matDescription(m) : "";
  while (!d.empty() && d.back() == ' ') d.pop_back();
  return d;
}

}  // namespace

std::vector<ScreenedMaterial> screenStudy(const Study& s) {
  std::vector<ScreenedMaterial> out;
  for (int m = 1; m <= s.matCount; ++m) {
    ScreenedMaterial sm;
    sm.material = m;
    std::vector<ScreeningCell> cells;
    for (int l = 1; l <= s.labCount; ++l) {
      double sum = 0;
      int n = 0;
      for (int k = 1; k <= s.repCount; ++k)
        if (!isMissingValue(s.result(m, l, k))) sum += s.result(m, l, k), ++n;
      if (n == 0) continue;
      const double mean = sum / n;
      double q = 0;
      for (int k = 1; k <= s.repCount; ++k)
        if (!isMissingValue(s.result(m, l, k))) {
          const double d = s.result(m, l, k) - mean;
          q += d * d;
        }
      cells.push_back({l, mean, n > 1 ? std::sqrt(q / (n - 1)) : 0.0, n});
    }
    sm.tests = screenMaterial(cells);
    const int p = static_cast<int>(cells.size());
    // The replicate count of k's critical value: the one most cells have, as for Cochran.
    const int n = sm.tests.replicates > 0 ? sm.tests.replicates : s.repCount;

    double grand = 0, pooled = 0;
    for (const auto& c : cells) grand += c.mean, pooled += c.sd * c.sd;
    double sx = 0;
    if (p > 0) {
      grand /= p;
      pooled = std::sqrt(pooled / p);
      for (const auto& c : cells) sx += (c.mean - grand) * (c.mean - grand);
      sx = p > 1 ? std::sqrt(sx / (p - 1)) : 0;
    }
    int hCrit100 = 0, kCrit100 = 0;
    if (p >= 3) {
      hCrit100 = percent(mandelHCritical(p, kHkSignificance));
      if (n >= 2) kCrit100 = percent(mandelKCritical(p, n, kHkSignificance));
    }
    sm.hCritical = hCrit100 / 100.0;
    sm.kCritical = kCrit100 / 100.0;
    for (const auto& c : cells) {
      ScreenedCell sc;
      sc.lab = c.lab;
      sc.replicates = c.replicates;
      sc.mean = c.mean;
      sc.sd = c.sd;
      sc.hDefined = sx > 0;
      sc.kDefined = pooled > 0 && c.replicates > 1;
      if (sc.hDefined) sc.h = (c.mean - grand) / sx;
      if (sc.kDefined) sc.k = c.sd / pooled;
      // An undefined h or k (no spread to divide by) is not flagged.
      if (p >= 3 && sc.hDefined) sc.hFlag = flagFor(sc.h, hCrit100);
      if (kCrit100 > 0 && sc.kDefined) sc.kFlag = flagFor(sc.k, kCrit100);
      sm.cells.push_back(sc);
    }
    out.push_back(std::move(sm));
  }
  return out;
}

ScreeningLines screeningLines(const Study& s, const std::vector<ScreenedMaterial>& screening) {
  ScreeningLines out;
  std::string title = "Outlier screening";
  if (!s.studyTitle.empty()) title += ": " + s.studyTitle;
  out.heading = {
      title,
      "Cochran and Grubbs: * straggler (past the 5 % value), ** outlier (past the 1 %).",
      "h and k: * at least 87 % of the critical value at 0.5 %, ** at least that value."};
  for (const auto& sm : screening) {
    std::vector<std::string> lines;
    std::ostringstream o;
    auto endLine = [&] {
      lines.push_back(o.str());
      o.str("");
    };
    o << "Material " << materialLetter(sm.material);
    const std::string d = descriptionOf(s, sm.material);
    if (!d.empty()) o << "  " << d;
    endLine();
    o << "  " << sm.tests.labs << (sm.tests.labs == 1 ? " laboratory" : " laboratories");
    if (sm.tests.replicates > 0) o << ", " << sm.tests.replicates << " replicates";
    endLine();
    if (sm.cells.empty()) {
      o << "  No laboratory has results for this material.";
      endLine();
      out.materials.push_back(std::move(lines));
      continue;
    }
    endLine();
    o << "  " << pad("Test", 21) << pad("Labs", 10) << padLeft("Statistic", 10)
      << padLeft("5 % value", 11) << padLeft("1 % value", 11) << "  Mark";
    endLine();
    std::vector<std::string> notes;
    for (const auto& nt : testsOf(sm.tests)) {
      const OutlierTest& t = *nt.test;
      o << "  " << pad(nt.title, 21);
      if (t.evaluated) {
        o << pad(labList(t.labs, ", "), 10) << padLeft(fixed(t.statistic, 4), 10)
          << padLeft(fixed(t.critical5, 4), 11) << padLeft(fixed(t.critical1, 4), 11);
        const std::string mark = verdictMark(t.verdict);
        if (!mark.empty()) o << "  " << mark;
      } else {
        o << "not evaluated";
      }
      endLine();
      if (!t.note.empty()) notes.push_back(std::string(nt.title) + ": " + t.note + ".");
    }
    for (const auto& n : notes) {
      o << "  " << n;
      endLine();
    }
    endLine();
    o << "  " << padLeft("Lab", 5) << padLeft("Mean", 14) << padLeft("SD", 14) << padLeft("n", 4)
      << padLeft("h", 9) << "   " << padLeft("k", 8);
    endLine();
    for (const auto& c : sm.cells) {
      o << "  " << padLeft(std::to_string(c.lab), 5) << padLeft(general(c.mean), 14)
        << padLeft(general(c.sd), 14) << padLeft(std::to_string(c.replicates), 4)
        << padLeft(c.hDefined ? fixed(c.h, 2) : "-", 9) << pad(std::string(" ") + flagMark(c.hFlag), 3)
        << padLeft(c.kDefined ? fixed(c.k, 2) : "-", 8)
        << (c.kFlag > 0 ? std::string(" ") + flagMark(c.kFlag) : std::string());
      endLine();
    }
    if (sm.hCritical > 0) {
      o << "  Critical values at 0.5 %: h " << fixed(sm.hCritical, 2);
      if (sm.kCritical > 0) o << ", k " << fixed(sm.kCritical, 2);
    } else {
      o << "  Too few laboratories for the h and k flags.";
    }
    endLine();
    out.materials.push_back(std::move(lines));
  }
  return out;
}

std::string screeningText(const Study& s, const std::vector<ScreenedMaterial>& screening) {
  const ScreeningLines lines = screeningLines(s, screening);
  std::string out;
  for (const auto& l : lines.heading) out += l + "\n";
  for (const auto& block : lines.materials) {
    out += "\n";
    for (const auto& l : block) out += l + "\n";
  }
  return out;
}

std::vector<std::string> wrapLine(const std::string& line, size_t width) {
  std::vector<std::string> out;
  if (width < 8) width = 8;
  size_t indent = line.find_first_not_of(' ');
  if (indent == std::string::npos) indent = 0;
  // Continuation lines stand two columns further in than the line they continue.
  const std::string more(std::min(indent + 2, width / 2), ' ');
  std::string rest = line;
  bool first = true;
  while (rest.size() > width) {
    const size_t lead = first ? indent : more.size();
    size_t cut = rest.rfind(' ', width);
    if (cut == std::string::npos || cut <= lead) cut = width;  // a word longer than the line
    std::string head = rest.substr(0, cut);
    while (!head.empty() && head.back() == ' ') head.pop_back();
    out.push_back(head);
    size_t next = rest.find_first_not_of(' ', cut);
    rest = more + (next == std::string::npos ? std::string() : rest.substr(next));
    first = false;
    if (rest.size() == more.size()) return out;
  }
  out.push_back(rest);
  return out;
}

void printScreening(Printer& pr, const Study& s, const std::vector<ScreenedMaterial>& screening,
                    int pageLength, int linesUsed) {
  const int perPage = pageLength > 0 ? pageLength : 66;
  int used = linesUsed;  // lines on the current sheet, as the printer counts them
  auto line = [&](const std::string& text) {
    pr.printLine(text);
    if (used >= perPage) used = 0;
    ++used;
  };
  auto wrapped = [](const std::vector<std::string>& lines) {
    std::vector<std::string> out;
    for (const auto& l : lines)
      for (auto& w : wrapLine(l, kScreeningColumns)) out.push_back(std::move(w));
    return out;
  };
  const ScreeningLines lines = screeningLines(s, screening);
  for (const auto& l : wrapped(lines.heading)) line(l);
  bool materialOnSheet = false;
  for (const auto& block : lines.materials) {
    const std::vector<std::string> b = wrapped(block);
    // A material that does not fit in the rest of the sheet starts the next one, below the top
    // margin a page break leaves (the first after the heading only when it fits there); one
    // longer than a sheet runs on as the page length gives.
    const int size = static_cast<int>(b.size());
    if (used + 1 + size > perPage && (materialOnSheet || kPageBreakLines + size <= perPage)) {
      printPageBreak(pr);
      used = kPageBreakLines;
    } else {
      line("");
    }
    for (const auto& l : b) line(l);
    materialOnSheet = true;
  }
  printFormFeedLine(pr);
}

std::string screeningCsv(const Study& /*s*/, const std::vector<ScreenedMaterial>& screening) {
  std::ostringstream o;
  o << "material,test,labs,statistic,straggler_limit,outlier_limit,mark,note\n";
  for (const auto& sm : screening) {
    const std::string letter = materialLetter(sm.material);
    for (const auto& nt : testsOf(sm.tests)) {
      const OutlierTest& t = *nt.test;
      o << letter << ',' << nt.key << ',';
      if (t.evaluated)
        o << labList(t.labs, " ") << ',' << general(t.statistic) << ',' << general(t.critical5) << ','
          << general(t.critical1) << ',' << verdictMark(t.verdict);
      else
        o << ",,,,";
      o << ',' << csvField(t.note) << '\n';
    }
    for (const auto& c : sm.cells) {
      auto row = [&](const char* key, bool defined, double v, int flag, double critical) {
        o << letter << ',' << key << ',' << c.lab << ',' << (defined ? fixed(v, 2) : "") << ',';
        if (flag >= 0) o << general(critical * kNearCritical) << ',' << general(critical);
        else o << ',';
        o << ',' << flagMark(flag) << ',';
        if (!defined) o << "undefined: no spread";
        else if (flag < 0) o << "not flagged: too few laboratories or replicates";
        o << '\n';
      };
      row("h", c.hDefined, c.h, c.hFlag, sm.hCritical);
      row("k", c.kDefined, c.k, c.kFlag, sm.kCritical);
    }
  }
  return o.str();
}

std::string screeningJson(const Study& s, const std::vector<ScreenedMaterial>& screening) {
  std::ostringstream o;
  o << "{\"title\": " << jsonString(s.studyTitle) << ", \"materials\": [";
  for (size_t i = 0; i < screening.size(); ++i) {
    const auto& sm = screening[i];
    o << (i ? ",\n" : "\n") << "  {\"material\": " << jsonString(materialLetter(sm.material))
      << ", \"description\": " << jsonString(descriptionOf(s, sm.material))
      << ", \"labs\": " << sm.tests.labs << ", \"replicates\": " << sm.tests.replicates
      << ",\n   \"tests\": [";
    const auto tests = testsOf(sm.tests);
    for (size_t j = 0; j < tests.size(); ++j) {
      const OutlierTest& t = *tests[j].test;
      o << (j ? ",\n" : "\n") << "    {\"test\": " << jsonString(tests[j].key)
        << ", \"evaluated\": " << (t.evaluated ? "true" : "false");
      if (t.evaluated) {
        o << ", \"labs\": [" << labList(t.labs, ", ") << "], \"statistic\": " << jsonNumber(t.statistic)
          << ", \"critical5\": " << jsonNumber(t.critical5) << ", \"critical1\": " << jsonNumber(t.critical1)
          << ", \"mark\": " << jsonString(verdictMark(t.verdict));
      }
      o << ", \"note\": " << jsonString(t.note) << "}";
    }
    o << "],\n   \"hCritical\": " << (sm.hCritical > 0 ? jsonNumber(sm.hCritical) : "null")
      << ", \"kCritical\": " << (sm.kCritical > 0 ? jsonNumber(sm.kCritical) : "null")
      << ",\n   \"cells\": [";
    for (size_t j = 0; j < sm.cells.size(); ++j) {
      const auto& c = sm.cells[j];
      o << (j ? ",\n" : "\n") << "    {\"lab\": " << c.lab << ", \"replicates\": " << c.replicates
        << ", \"mean\": " << jsonNumber(c.mean) << ", \"sd\": " << jsonNumber(c.sd)
        << ", \"h\": " << (c.hDefined ? jsonNumber(c.h) : "null") << ", \"hFlag\": " << c.hFlag
        << ", \"k\": " << (c.kDefined ? jsonNumber(c.k) : "null") << ", \"kFlag\": " << c.kFlag << "}";
    }
    o << "]}";
  }
  o << "\n]}\n";
  return o.str();
}

}  // namespace ils::cli
