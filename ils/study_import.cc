#include "ils/study_import.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <numeric>
#include <optional>
#include <unordered_map>
#include <vector>

#include "common/kit/study_size.h"
#include "common/platform/cp437.h"
#include "study/result_text.h"
#include "ils/table_input.h"
#include "ils/tabular/table_row.h"

namespace ils::cli {

namespace {

constexpr size_t kResultWidth = 12;
constexpr size_t kTitleWidth = 45;
constexpr size_t kMaxLineText = 255;  // what a whole-line entry takes
constexpr int kMaxCount = std::numeric_limits<int16_t>::max();
// Excel shows and keeps at most 15 significant digits; longer expansions of a double are
// artefacts of binary arithmetic (0.1 + 0.2 is 0.30000000000000004).
constexpr int kSignificantDigits = 15;

std::string_view trimmed(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return s;
}

std::string quoted(std::string_view s) { return "\"" + std::string(s) + "\""; }

// Digits with at most one point and at least one digit, after an optional sign: the decimal
// numbers std::from_chars reads whole in fixed form.
bool isPlainNumber(std::string_view t) {
  if (!t.empty() && (t[0] == '+' || t[0] == '-')) t.remove_prefix(1);
  if (t.empty() || t[0] == '-' || t[0] == '+') return false;
  double v = 0;
  const auto [end, ec] =
      std::from_chars(t.data(), t.data() + t.size(), v, std::chars_format::fixed);
  return ec == std::errc() && end == t.data() + t.size();
}

int significantDigits(std::string_view t) {
  int n = 0;
  bool leading = true;
  for (char c : t) {
    if (c == 'e' || c == 'E') break;
    if (c < '0' || c > '9') continue;
    if (leading && c == '0') continue;
    leading = false;
    ++n;
  }
  return n;
}

// A number in exponent form, or with more significant digits than a spreadsheet keeps, as the
// plain decimal a user would type: rounded to 15 significant digits, in the shortest fixed
// form that reads back to that. Anything else is returned unchanged.
std::string plainDecimal(std::string_view t) {
  const bool exponent = t.find_first_of("eE") != std::string_view::npos;
  if (!exponent && significantDigits(t) <= kSignificantDigits) return std::string(t);
  std::string_view body = t;
  if (!body.empty() && body[0] == '+') body.remove_prefix(1);
  double v = 0;
  const auto [end, ec] = std::from_chars(body.data(), body.data() + body.size(), v);
  if (ec != std::errc() || end != body.data() + body.size() || !std::isfinite(v)) {
    return std::string(t);  // not a number: the entry check says so
  }
  char rounded[40];
  std::snprintf(rounded, sizeof rounded, "%.*g", kSignificantDigits, v);
  double w = 0;
  std::from_chars(rounded, rounded + std::strlen(rounded), w);
  char fixed[400];
  const auto res = std::to_chars(fixed, fixed + sizeof fixed, w, std::chars_format::fixed);
  return std::string(fixed, res.ptr);
}

// Decodes one UTF-8 character at `i`; false on a malformed sequence.
bool nextUtf8(std::string_view s, size_t& i, char32_t& u) {
  const auto b = [&](size_t j) { return static_cast<unsigned char>(s[j]); };
  const unsigned char c = b(i);
  int extra = 0;
  if (c < 0x80) {
    u = c;
  } else if ((c & 0xE0) == 0xC0) {
    u = c & 0x1F;
    extra = 1;
  } else if ((c & 0xF0) == 0xE0) {
    u = c & 0x0F;
    extra = 2;
  } else if ((c & 0xF8) == 0xF0) {
    u = c & 0x07;
    extra = 3;
  } else {
    return false;
  }
  if (i + extra >= s.size()) return false;
  for (int k = 1; k <= extra; ++k) {
    if ((b(i + k) & 0xC0) != 0x80) return false;
    u = (u << 6) | (b(i + k) & 0x3F);
  }
  // Overlong forms, surrogates and values past Unicode are malformed too.
  static constexpr char32_t kLeast[] = {0, 0x80, 0x800, 0x10000};
  if (u < kLeast[extra] || (u >= 0xD800 && u <= 0xDFFF) || u > 0x10FFFF) return false;
  i += extra + 1;
  return true;
}

// A name, description, title or coordinator as the study files hold it: code page 437, no
// double quote (the files have no escape for it), no control characters (a whole-line entry
// cannot type them), at most 255 characters. Empty on success, else why not.
std::string storableText(std::string_view utf8, std::string& out) {
  Result<std::string> t = utf8ToCp437(utf8);
  if (!t) return t.message();
  for (unsigned char c : *t) {
    if (c == '"') return "holds a double quote, which the study files cannot store";
    if (c < 32 || c == 127) return "holds a control character";
  }
  if (t->size() > kMaxLineText) return "is longer than the 255 characters of a name";
  out = std::move(*t);
  return "";
}

// One result row of the table, as read.
struct Entry {
  int lab = 0, mat = 0;  // 0-based, in order of first appearance
  int rep = 0;           // 1-based: the place of the replicate's label among the table's
  int dup = 1;           // 1 or 2
  bool missing = false;
  bool leftOff = false;  // missing because the CSV row ends before the value column
  long line = 0;         // the row's line (CSV) or row number (worksheet)
  size_t column = 0;     // the value's column
  // The stored text, normalised, when not missing; when missing, the value as written
  // (empty, NA, 999999).
  std::string text;
};

}  // namespace

std::string enteredResultText(std::string_view typed, std::string& stored) {
  // The entry screen refuses the characters, points and signs checkResultText names; a text
  // it accepts must still be one number, and it takes no more than fits the 12 characters.
  if (checkResultText(typed) != ResultFault::None || !isPlainNumber(typed)) {
    return "is not a number";
  }
  stored = normaliseResultText(typed);
  if (stored.size() > kResultWidth) return "does not fit the 12 characters of a result";
  return "";
}

Result<std::string> utf8ToCp437(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size();) {
    const size_t start = i;
    char32_t u = 0;
    if (!nextUtf8(text, i, u)) return Status::failure("is not UTF-8 text");
    if (u < 0x80) {
      out.push_back(static_cast<char>(u));
      continue;
    }
    const std::optional<uint8_t> b = unicodeToCp437(u);
    if (!b || *b < 128) {
      return Status::failure("holds \"" + std::string(text.substr(start, i - start)) +
                             "\", which the study files cannot store");
    }
    out.push_back(static_cast<char>(*b));
  }
  return out;
}

Result<Study> studyFromTable(const ReadTables& readTables, const std::string& fileName,
                             const ImportOptions& options, MissingCellNotes* notes) {
  const ReadTables* read = &readTables;
  if (read->tables.size() > 1) {
    std::string names;
    for (size_t i = 0; i < read->tables.size() && i < 12; ++i) {
      names += (i == 0 ? "" : ", ") + quoted(read->tables[i].analyte);
    }
    return Status::badUsage(fileName + ": " + std::to_string(read->tables.size()) +
                            " analytes (" + names + "); a study holds one: give --only ANALYTE");
  }
  const precision::ResultTable& table = read->tables.front();
  const std::vector<WrittenValue>& written = read->written.front();
  TableOrigin origin{fileName, read->sheet};
  const auto rowPlace = [&](long line, std::optional<size_t> column) {
    return column ? placeOf(origin, line, *column) : placeOf(origin, line);
  };
  if (table.rows.size() >= 2 * static_cast<size_t>(kMaxStudyResults)) {
    return Status::failure(placeOf(origin, table.rows[2 * static_cast<size_t>(kMaxStudyResults)].line) +
                           ": more results than a study can hold (" +
                           std::to_string(kMaxStudyResults) + ")");
  }
  // Codes in the study files' character set, each refused at its first row.
  std::vector<std::string> labNames(table.laboratories.size()), matNames(table.materials.size());
  {
    std::vector<bool> labSeen(labNames.size(), false), matSeen(matNames.size(), false);
    for (const precision::ResultRow& row : table.rows) {
      if (!labSeen[row.laboratory]) {
        labSeen[row.laboratory] = true;
        if (row.laboratory >= static_cast<uint32_t>(kMaxCount)) {
          return Status::failure(rowPlace(row.line, read->labColumn) + ": more than " +
                                 std::to_string(kMaxCount) + " laboratories");
        }
        const std::string& text = table.laboratories[row.laboratory];
        const std::string why = storableText(text, labNames[row.laboratory]);
        if (!why.empty()) {
          return Status::failure(rowPlace(row.line, read->labColumn) + ": laboratory " +
                                 quoted(text) + " " + why);
        }
      }
      if (!matSeen[row.material]) {
        matSeen[row.material] = true;
        if (row.material >= static_cast<uint32_t>(kMaxMaterials)) {
          return Status::failure(rowPlace(row.line, read->materialColumn) + ": more than " +
                                 std::to_string(kMaxMaterials) +
                                 " materials, the most that have a letter");
        }
        const std::string& text = table.materials[row.material];
        const std::string why = storableText(text, matNames[row.material]);
        if (!why.empty()) {
          return Status::failure(rowPlace(row.line, read->materialColumn) + ": material " +
                                 quoted(text) + " " + why);
        }
      }
    }
  }
  std::vector<Entry> entries;
  entries.reserve(table.rows.size());
  for (size_t i = 0; i < table.rows.size(); ++i) {
    const precision::ResultRow& row = table.rows[i];
    const WrittenValue& w = written[i];
    Entry e;
    e.lab = static_cast<int>(row.laboratory);
    e.mat = static_cast<int>(row.material);
    e.rep = static_cast<int>(row.replicate) + 1;
    e.dup = row.duplicate == 0 ? 1 : row.duplicate;
    e.line = row.line;
    e.column = w.column;
    if (precision::isMissing(row.value)) {
      e.missing = true;
      e.leftOff = w.leftOff;
      e.text = w.text;
    } else {
      const std::string typed = plainDecimal(w.text);
      const std::string why = enteredResultText(typed, e.text);
      if (!why.empty()) {
        return Status::failure(placeOf(origin, row.line, w.column) + ": value " + quoted(w.text) +
                               " " + why);
      }
      // A value the study files' single precision takes for 999999 marks the cell missing, as
      // on the entry screen.
      if (isMissing(resultValue(e.text))) {
        e.missing = true;
        e.text = w.text;
      }
    }
    entries.push_back(std::move(e));
  }

  const int mats = static_cast<int>(matNames.size());
  const int labs = static_cast<int>(labNames.size());
  const auto cellOf = [labs](const Entry& e) { return static_cast<size_t>(e.mat) * labs + e.lab; };
  const size_t cells = static_cast<size_t>(mats) * labs;

  std::vector<bool> cellMissing(cells, false), matDups(mats, false);
  std::vector<long> cellLine(cells, 0);
  for (const Entry& e : entries) {
    const size_t c = cellOf(e);
    if (e.missing) cellMissing[c] = true;
    if (cellLine[c] == 0) cellLine[c] = e.line;
    if (e.dup == 2) matDups[e.mat] = true;
  }

  const auto cellName = [&](const Entry& e) {
    return "laboratory " + quoted(table.laboratories[e.lab]) + ", material " +
           quoted(table.materials[e.mat]);
  };
  // The rows of each cell together, by duplicate and replicate (the reader refused a second
  // row for the same result).
  std::vector<uint32_t> order(entries.size());
  std::iota(order.begin(), order.end(), 0u);
  std::sort(order.begin(), order.end(), [&](uint32_t a, uint32_t b) {
    const Entry& x = entries[a];
    const Entry& y = entries[b];
    const size_t cx = cellOf(x), cy = cellOf(y);
    if (cx != cy) return cx < cy;
    if (x.dup != y.dup) return x.dup < y.dup;
    if (x.rep != y.rep) return x.rep < y.rep;
    return a < b;
  });

  // The replicates of the study: the most any cell with results has.
  int reps = 0;
  bool anyPresent = false;
  for (const Entry& e : entries) {
    if (!cellMissing[cellOf(e)]) {
      reps = std::max(reps, e.rep);
      anyPresent = true;
    }
  }
  if (!anyPresent) {
    for (const Entry& e : entries) reps = std::max(reps, e.rep);
  }
  if (reps < 2) {
    return Status::failure(fileName + ": every cell holds one result; a study needs at least 2 " +
                           "replicates per laboratory and material");
  }
  const std::string tooLarge = studySizeProblem(mats, labs, reps);
  if (!tooLarge.empty()) return Status::failure(fileName + ": " + tooLarge);

  // Every cell with results has all of them: each replicate, and both duplicates where the
  // material has them. The cell that starts first in the table is named.
  {
    std::optional<std::pair<long, std::string>> gap;
    size_t i = 0;
    while (i < order.size()) {
      const Entry& first = entries[order[i]];
      const size_t c = cellOf(first);
      size_t j = i;
      while (j < order.size() && cellOf(entries[order[j]]) == c) ++j;
      if (!cellMissing[c] && (!gap || cellLine[c] < gap->first)) {
        const int dups = matDups[first.mat] ? 2 : 1;
        std::vector<bool> has(static_cast<size_t>(reps) * 2, false);
        for (size_t q = i; q < j; ++q) {
          const Entry& e = entries[order[q]];
          has[static_cast<size_t>(e.rep - 1) * 2 + (e.dup - 1)] = true;
        }
        int count = 0;
        std::string lacks;
        for (int k = 1; k <= reps; ++k) {
          for (int d = 1; d <= dups; ++d) {
            if (has[static_cast<size_t>(k - 1) * 2 + (d - 1)]) {
              ++count;
            } else if (lacks.empty()) {
              lacks = "replicate " + table.replicates[static_cast<size_t>(k - 1)] +
                      (dups == 2 ? ", duplicate " + std::to_string(d) : "");
            }
          }
        }
        if (!lacks.empty()) {
          const int all = reps * dups;
          gap = std::make_pair(
              cellLine[c], placeOf(origin, cellLine[c]) + ": " + cellName(first) + " has " +
                               std::to_string(count) + (count == 1 ? " result" : " results") +
                               " where a cell has " + std::to_string(all) + " (no " + lacks +
                               "); a study holds as many results in every cell: ils "
                               "stats/outliers/report " + fileName + " evaluate the table "
                               "directly, or leave a value empty or NA to mark the whole "
                               "cell missing");
        }
      }
      i = j;
    }
    if (gap) return Status::failure(gap->second);
  }

  Study s;
  s.matCount = static_cast<int16_t>(mats);
  s.labCount = static_cast<int16_t>(labs);
  s.repCount = static_cast<int16_t>(reps);
  const bool someDups = std::find(matDups.begin(), matDups.end(), true) != matDups.end();
  s.dupMode = options.dupMode ? *options.dupMode : someDups ? DupMode::PlanB : DupMode::None;
  s.setUp();
  std::string title;
  {
    const std::string why = storableText(trimmed(options.title), title);
    if (!why.empty()) return Status::failure("the title " + why);
    if (title.size() > kTitleWidth) title.resize(kTitleWidth);
    const std::string whyC = storableText(options.coordinator, s.coordinator);
    if (!whyC.empty()) return Status::failure("the coordinator " + whyC);
  }
  s.studyTitle = title;
  for (int m = 1; m <= mats; ++m) {
    s.matDescription(m) = matNames[m - 1];
    if (s.dupMode != DupMode::None && matDups[m - 1]) s.matDups(m) = -1;
  }
  for (int l = 1; l <= labs; ++l) s.labName(l) = labNames[l - 1];
  for (const Entry& e : entries) {
    if (cellMissing[cellOf(e)] || e.rep > reps) continue;  // a missing cell stays as set up
    storeResult(s, e.mat + 1, e.lab + 1, e.rep, e.dup, e.text);
  }
  // Cells with results that one missing value marks missing, in the order of those rows.
  if (notes != nullptr) {
    std::vector<bool> hasResult(cells, false), noted(cells, false);
    for (const Entry& e : entries) {
      if (!e.missing) hasResult[cellOf(e)] = true;
    }
    for (const Entry& e : entries) {
      const size_t c = cellOf(e);
      if (!e.missing || !hasResult[c] || noted[c]) continue;
      noted[c] = true;
      if (notes->first.size() >= MissingCellNotes::kShown) {
        ++notes->more;
        continue;
      }
      const std::string why = e.leftOff       ? "its row ends before the value column"
                              : e.text.empty() ? "an empty value among its results"
                                               : e.text + " among its results";
      notes->first.push_back(placeOf(origin, e.line, e.column) + ": " +
                             cellName(e) + " marked missing (" + why + ")");
    }
  }
  // Sequential entry aligns every material once all results are in.
  for (int m = 1; m <= mats; ++m) alignDecimalPoints(s, m);
  s.dataChanged = s.commentsChanged = s.statsChanged = false;
  return s;
}

}  // namespace ils::cli
