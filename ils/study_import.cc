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
#include "ils/columns.h"
#include "ils/tabular/csv_reader.h"
#include "ils/tabular/xlsx_reader.h"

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

bool equalsIgnoringCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) ==
                  std::tolower(static_cast<unsigned char>(y));
         });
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
  int rep = 0;           // the replicate column's number, or 0 when there is none
  int dup = 1;           // 1 or 2
  bool missing = false;
  bool leftOff = false;  // missing because the CSV row ends before the value column
  long line = 0;  // the row's line (CSV) or row number (worksheet)
  // The stored text, normalised, when not missing; when missing, the value as written
  // (empty, NA, 999999).
  std::string text;
};

class TableReader {
 public:
  TableReader(TableOrigin& origin) : origin_(origin) {}

  // The sink: the header, then one row at a time. Stops at the first refusal.
  bool row(const TableRow& r) {
    if (!columns_) return header(r);
    return result(r);
  }

  TableOrigin& origin_;
  std::optional<ResultColumns> columns_;
  Status failure = Status::success();
  std::vector<Entry> entries;
  std::vector<std::string> labs, mats;  // code page 437
  std::vector<long> labLine, matLine;   // where each first appears

 private:
  bool fail(const std::string& message) {
    failure = Status::failure(message);
    return false;
  }

  bool header(const TableRow& r) {
    Result<ResultColumns> c = findResultColumns(r, origin_);
    if (!c) return fail(c.message());
    columns_ = *c;
    return true;
  }

  std::string_view field(const TableRow& r, size_t i) const {
    return i < r.fields.size() ? trimmed(r.fields[i]) : std::string_view();
  }
  std::string place(const TableRow& r, size_t i) const { return placeOf(origin_, r.line, i); }

  // The number of the laboratory or material named in field `i`, numbering a new one.
  bool identity(const TableRow& r, size_t i, const char* what,
                std::unordered_map<std::string, int>& index, std::vector<std::string>& names,
                std::vector<long>& lines, int& number) {
    const std::string_view text = field(r, i);
    if (text.empty()) return fail(place(r, i) + ": no " + what);
    auto it = index.find(std::string(text));
    if (it != index.end()) {
      number = it->second;
      return true;
    }
    std::string stored;
    const std::string why = storableText(text, stored);
    if (!why.empty()) return fail(place(r, i) + ": " + what + " " + quoted(text) + " " + why);
    number = static_cast<int>(names.size());
    index.emplace(std::string(text), number);
    names.push_back(std::move(stored));
    lines.push_back(r.line);
    return true;
  }

  bool result(const TableRow& r) {
    const ResultColumns& c = *columns_;
    bool blank = true;
    for (std::string_view f : r.fields) blank = blank && trimmed(f).empty();
    if (blank) return true;  // a row of empty cells, as spreadsheets leave at the end
    for (size_t i = c.width; i < r.fields.size(); ++i) {
      if (!trimmed(r.fields[i]).empty()) {
        return fail(place(r, i) + ": a value in a column without a header");
      }
    }
    if (entries.size() >= 2 * static_cast<size_t>(kMaxStudyResults)) {
      return fail(placeOf(origin_, r.line) + ": more results than a study can hold (" +
                  std::to_string(kMaxStudyResults) + ")");
    }
    Entry e;
    e.line = r.line;
    if (!identity(r, c.laboratory, "laboratory", labIndex_, labs, labLine, e.lab)) return false;
    if (!identity(r, c.material, "material", matIndex_, mats, matLine, e.mat)) return false;
    if (labs.size() > static_cast<size_t>(kMaxCount)) {
      return fail(place(r, c.laboratory) + ": more than " + std::to_string(kMaxCount) +
                  " laboratories");
    }
    if (mats.size() > static_cast<size_t>(kMaxMaterials)) {
      return fail(place(r, c.material) + ": more than " + std::to_string(kMaxMaterials) +
                  " materials, the most that have a letter");
    }
    if (c.replicate && !wholeNumber(r, *c.replicate, "replicate", 1, kMaxCount, e.rep)) {
      return false;
    }
    if (c.duplicate) {
      if (field(r, *c.duplicate).empty()) {
        e.dup = 1;
      } else if (!wholeNumber(r, *c.duplicate, "duplicate", 1, 2, e.dup)) {
        return false;
      }
    }
    if (!value(r, c.value, e)) return false;
    entries.push_back(std::move(e));
    return true;
  }

  bool wholeNumber(const TableRow& r, size_t i, const char* what, int low, int high, int& out) {
    const std::string_view t = field(r, i);
    if (t.empty()) return fail(place(r, i) + ": no " + what);
    int v = 0;
    const auto [end, ec] = std::from_chars(t.data(), t.data() + t.size(), v);
    if (ec != std::errc() || end != t.data() + t.size() || v < low || v > high) {
      return fail(place(r, i) + ": " + what + " " + quoted(t) + " is not a whole number from " +
                  std::to_string(low) + " to " + std::to_string(high));
    }
    out = v;
    return true;
  }

  bool value(const TableRow& r, size_t i, Entry& e) {
    const std::string_view t = field(r, i);
    if (t.empty() || equalsIgnoringCase(t, "NA") || t == "#N/A") {
      e.missing = true;
      // A worksheet row simply has no cells after its last value.
      e.leftOff = i >= r.fields.size() && origin_.sheet.empty();
      e.text = t;
      return true;
    }
    const std::string typed = plainDecimal(t);
    const std::string why = enteredResultText(typed, e.text);
    if (!why.empty()) return fail(place(r, i) + ": value " + quoted(t) + " " + why);
    // 999999 in any field marks the cell missing, as on the entry screen.
    if (isMissing(resultValue(e.text))) {
      e.missing = true;
      e.text = t;
    }
    return true;
  }

  std::unordered_map<std::string, int> labIndex_, matIndex_;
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

Result<Study> studyFromTable(std::string_view bytes, const std::string& fileName, bool xlsx,
                             const ImportOptions& options, MissingCellNotes* notes) {
  TableOrigin origin{fileName, ""};
  TableReader reader(origin);
  std::string error;
  const auto sink = [&reader](const TableRow& r) { return reader.row(r); };
  bool read = false;
  if (xlsx) {
    XlsxOptions xo;
    xo.sheet = options.sheet;
    const Status st = readXlsx(bytes, xo, origin, sink);
    read = st.ok();
    error = st.message();
  } else {
    Status csv = readCsv(bytes, fileName, sink);
    read = csv.ok();
    error = csv.message();
  }
  if (!read) return Status::failure(error.empty() ? reader.failure.message() : error);
  if (!reader.columns_) return Status::failure(fileName + ": no header row");
  std::vector<Entry>& entries = reader.entries;
  if (entries.empty()) return Status::failure(placeOf(origin, 1) + ": no results below the header");

  const int mats = static_cast<int>(reader.mats.size());
  const int labs = static_cast<int>(reader.labs.size());
  const auto cellOf = [labs](const Entry& e) { return static_cast<size_t>(e.mat) * labs + e.lab; };
  const size_t cells = static_cast<size_t>(mats) * labs;

  // Replicate numbers: the column's, or the order of the rows within the cell (per duplicate).
  if (!reader.columns_->replicate) {
    std::vector<int> seen(cells * 2, 0);
    for (Entry& e : entries) e.rep = ++seen[cellOf(e) * 2 + (e.dup - 1)];
  }
  std::vector<bool> cellMissing(cells, false), matDups(mats, false);
  std::vector<long> cellLine(cells, 0);
  for (const Entry& e : entries) {
    const size_t c = cellOf(e);
    if (e.missing) cellMissing[c] = true;
    if (cellLine[c] == 0) cellLine[c] = e.line;
    if (e.dup == 2) matDups[e.mat] = true;
  }

  const auto cellName = [&](const Entry& e) {
    return "laboratory " + quoted(cp437ToUtf8(reader.labs[e.lab])) + ", material " +
           quoted(cp437ToUtf8(reader.mats[e.mat]));
  };
  const bool withDups = reader.columns_->duplicate.has_value();
  const auto resultName = [&](const Entry& e) {
    std::string s = cellName(e) + ", replicate " + std::to_string(e.rep);
    if (withDups) s += ", duplicate " + std::to_string(e.dup);
    return s;
  };

  // A second row for the same result: the first such row in the table is named.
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
  std::optional<std::pair<uint32_t, uint32_t>> twice;  // (first, second)
  for (size_t i = 1; i < order.size(); ++i) {
    const Entry& x = entries[order[i - 1]];
    const Entry& y = entries[order[i]];
    if (cellOf(x) == cellOf(y) && x.dup == y.dup && x.rep == y.rep &&
        (!twice || order[i] < twice->second)) {
      twice = std::make_pair(order[i - 1], order[i]);
    }
  }
  if (twice) {
    const Entry& e = entries[twice->second];
    return Status::failure(placeOf(origin, e.line) + ": a second row for " + resultName(e) +
                           " (the first is " + placeOf(origin, entries[twice->first].line) +
                           ")");
  }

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
              lacks = "replicate " + std::to_string(k) +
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
                               "); leave a value empty or NA to mark the whole cell missing");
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
    s.matDescription(m) = reader.mats[m - 1];
    if (s.dupMode != DupMode::None && matDups[m - 1]) s.matDups(m) = -1;
  }
  for (int l = 1; l <= labs; ++l) s.labName(l) = reader.labs[l - 1];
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
      notes->first.push_back(placeOf(origin, e.line, reader.columns_->value) + ": " +
                             cellName(e) + " marked missing (" + why + ")");
    }
  }
  // Sequential entry aligns every material once all results are in.
  for (int m = 1; m <= mats; ++m) alignDecimalPoints(s, m);
  s.dataChanged = s.commentsChanged = s.statsChanged = false;
  return s;
}

}  // namespace ils::cli
