#include "ils/study_input.h"

#include <sys/stat.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <memory>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "common/kit/records.h"
#include "common/kit/study_size.h"
#include "ils/columns.h"
#include "ils/decimal.h"
#include "ils/progress.h"
#include "ils/table_values.h"
#include "ils/text_sink.h"
#include "ils/tabular/csv_reader.h"
#include "study/hk_table.h"
#include "study/study_files.h"
#include "study/study_store.h"
#include "study/material_stats.h"
#include "study/scaled_results.h"

namespace ils::cli {

namespace {

// --- Study files ---

std::string upper(std::string_view s) {
  std::string u(s);
  for (char& c : u) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return u;
}

// `name` without one of the study's own extensions; the other extensions are kept (the
// caller refuses them).
std::string studyBase(const std::string& name, std::string& badExtension) {
  const size_t slash = name.find_last_of("/\\");
  const size_t dot = name.rfind('.');
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return name;
  const std::string ext = upper(name.substr(dot));
  if (ext == ".ADM" || ext == ".DTA" || ext == ".CMT" || ext == ".STA") return name.substr(0, dot);
  badExtension = name.substr(dot);
  return name;
}

// --- CSV tables ---

// Without blanks around; most fields have none, and those are handed back at once.
inline std::string_view trimmed(std::string_view s) {
  // Blanks and tabs are below '!': a field whose ends are above it is handed back at once.
  if (s.empty() || (static_cast<unsigned char>(s.front()) > ' ' &&
                    static_cast<unsigned char>(s.back()) > ' '))
    return s;
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return s;
}

// At most 40 characters of the input, control characters shown (ils/table_values.h).
std::string quoted(std::string_view s) { return quotedField(s); }

// The rows of one laboratory in one material: how many, and the line of the first (0 for none).
struct LabRows {
  uint32_t count = 0;
  uint32_t firstLine = 0;
};

// The results of one material as they are read, by laboratory (in order of first appearance)
// and replicate, before the counts of the whole table are known: NaN where no row gave one.
struct MaterialRows {
  std::vector<float> values;  // lab * stride + replicate - 1
  std::vector<LabRows> lab;   // as many as `values` has room for
  size_t labs = 0;            // the laboratories spanned so far; the room behind them is unused
};

// The texts of laboratories or materials, numbered in order of first appearance. Tables are
// mostly sorted, so the text of the row before is tried first, and a text seen before is found
// without making a string of it.
class Numbering {
 public:
  // The 0-based number of `text`, a new one when it was not seen before.
  [[gnu::always_inline]] size_t of(std::string_view text) {
    if (last_ < names_.size() && sameText(names_[last_], text)) return last_;
    // Tables often list the laboratories in the same order for every material.
    if (last_ + 1 < names_.size() && sameText(names_[last_ + 1], text)) return ++last_;
    return find(text);
  }
  size_t size() const { return names_.size(); }
  std::vector<std::string>& names() { return names_; }

 private:
  [[gnu::noinline]] size_t find(std::string_view text) {
    auto it = index_.find(text);
    if (it == index_.end()) it = index_.emplace(std::string(text), names_.size()).first;
    if (it->second == names_.size()) names_.emplace_back(text);
    last_ = it->second;
    return last_;
  }
  // Short texts compared in at most two loads of each, without a call: the first and the last
  // four (or eight) bytes, which overlap when the text is shorter than twice that.
  [[gnu::always_inline]] static bool sameText(const std::string& a, std::string_view b) {
    const size_t n = b.size();
    if (a.size() != n) return false;
    const char* x = a.data();
    const char* y = b.data();
    if (n >= 8) {
      if (n > 16) return std::memcmp(x, y, n) == 0;
      return load<uint64_t>(x) == load<uint64_t>(y) &&
             load<uint64_t>(x + n - 8) == load<uint64_t>(y + n - 8);
    }
    if (n >= 4) {
      return load<uint32_t>(x) == load<uint32_t>(y) &&
             load<uint32_t>(x + n - 4) == load<uint32_t>(y + n - 4);
    }
    for (size_t i = 0; i < n; ++i)
      if (x[i] != y[i]) return false;
    return true;
  }
  template <class T>
  static T load(const char* p) {
    T v;
    std::memcpy(&v, p, sizeof v);
    return v;
  }
  struct Hash {
    using is_transparent = void;
    size_t operator()(std::string_view s) const { return std::hash<std::string_view>()(s); }
  };
  std::unordered_map<std::string, size_t, Hash, std::equal_to<>> index_;
  std::vector<std::string> names_;
  size_t last_ = std::numeric_limits<size_t>::max();
};

// A table spans at most this many results (materials x laboratories x replicates), missing
// ones included: some 400 MB of tables. Counts beyond it come from a mistyped laboratory or
// replicate rather than from a study.
constexpr long long kMaxTableResults = 50'000'000;

constexpr float kUnplaced = std::numeric_limits<float>::quiet_NaN();

bool isMissingText(std::string_view v) {
  return v.empty() || ((v.size() == 2) && (v[0] == 'N' || v[0] == 'n') && (v[1] == 'A' || v[1] == 'a'));
}

// The critical values the statistics flag against, as set up for every study.
void setCriticalValues(Study& s) {
  for (int p = kHkMinLabs; p <= kHkMaxLabs; ++p) {
    s.hCrit[p] = hCritical(p);
    for (int n = kHkMinReps; n <= kHkMaxReps; ++n) s.kCrit[p][n] = kCritical(p, n);
  }
}

// The tables of a study of the counts of `s` that the statistics read and write (no result
// texts, no duplicates), `result` left to the caller.
void setUpStatisticsTables(Study& s) {
  const int m = s.matCount, l = s.labCount, k = s.repCount;
  s.matComment = Table<std::string, 1>({m}, kNoComment);
  s.matDups = Table<int16_t, 1>({m}, 0);
  s.scalePower = Table<int16_t, 1>({m}, 0);
  s.labsUsed = Table<int16_t, 1>({m}, 0);
  s.matMean = Table<double, 1>({m}, 0.0);
  s.sCellMeans = Table<double, 1>({m}, 0.0);
  s.sMin = Table<double, 1>({m}, 0.0);
  s.sR = Table<double, 1>({m}, 0.0);
  s.hPct = Table<int16_t, 2>({m, l}, 0);
  s.kPct = Table<int16_t, 2>({m, l}, 0);
  s.hFlag = Table<int16_t, 2>({m, l}, 0);
  s.kFlag = Table<int16_t, 2>({m, l}, 0);
  s.cellMean = Table<double, 2>({m, l}, 0.0);
  s.cellSD = Table<double, 2>({m, l}, 0.0);
  s.cellDev = Table<double, 2>({m, l}, 0.0);
  s.scaledResult = Table<float, 3>({m, l, k}, 0.0f);
  setCriticalValues(s);
}

off_t fileSize(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 ? st.st_size : 0;
}

// Reads the rows of a long table, as the CSV reader hands them over, into the results of each
// material. A row as most tables hold it (every field there, none with blanks around, a plain
// replicate number and value) takes a short path; any other row, and every refusal, the full
// one, which reads every row.
class TableLoader {
 public:
  explicit TableLoader(const std::string& fileName) : origin_{fileName, ""} {}

  // The sink of the CSV reader: false, with `refused` set, when the row is refused.
  [[gnu::always_inline]] bool row(const TableRow& row) {
    if (!cols) [[unlikely]]
      return header(row);
    const std::string_view* f = row.fields.data();
    if (row.fields.size() != cols->width) return anyRow(row);
    const std::string_view lab = f[labCol_], mat = f[matCol_], val = f[valCol_];
    if (!plain(lab) || !plain(mat) || val.empty()) return anyRow(row);
    size_t rep = 0;
    if (hasRep_) {
      // One to five digits: a number that cannot overflow, with no blanks around it.
      const std::string_view text = f[repCol_];
      if (text.empty() || text.size() > 5) return anyRow(row);
      unsigned r = 0;
      for (const char c : text) {
        const unsigned d = static_cast<unsigned char>(c) - 0x30u;
        if (d > 9) return anyRow(row);
        r = r * 10 + d;
      }
      if (r < 1 || r > 32767) return anyRow(row);
      rep = r;
    }
    float value = 0;
    if (!plainNumber(val, value)) return anyRow(row);
    return place(lab, mat, rep, value, row.line);
  }

  Status refused = Status::success();
  std::optional<ResultColumns> cols;
  Numbering labs, mats;
  std::vector<MaterialRows> rows;
  size_t stride = 0;  // replicate slots per laboratory in every MaterialRows
  uint32_t maxRep = 0;

  std::string cellName(size_t m, size_t l) {
    return "laboratory " + quoted(labs.names()[l]) + ", material " + quoted(mats.names()[m]);
  }

 private:
  // Not empty, and no blank or tab at either end (both are below '!').
  static bool plain(std::string_view s) {
    return !s.empty() && static_cast<unsigned char>(s.front()) > ' ' &&
           static_cast<unsigned char>(s.back()) > ' ';
  }

  // `v` read whole as a number that starts with a digit or a point, after its sign ("inf" and
  // "nan" do not). Most values stand without blanks around them and are read as they are.
  [[gnu::always_inline]] static bool plainNumber(std::string_view v, float& value) {
    if (parsePlainDecimal(v.data(), v.data() + v.size(), value)) return true;
    const std::from_chars_result r = parseFloat(v.data(), v.data() + v.size(), value);
    const char lead = v.size() > 1 && v.front() == '-' ? v[1] : v.front();
    return r.ec == std::errc() && r.ptr == v.data() + v.size() &&
           ((lead >= '0' && lead <= '9') || lead == '.');
  }

  [[gnu::cold]] [[gnu::noinline]] bool refuse(long line, const std::string& message) {
    refused = Status::failure(placeOf(origin_, line) + ": " + message);
    return false;
  }

  [[gnu::cold]] [[gnu::noinline]] bool tooLarge(long line) {
    return refuse(line, "materials x laboratories x replicates come to more than " +
                            std::to_string(kMaxTableResults) + " results");
  }

  [[gnu::cold]] [[gnu::noinline]] bool header(const TableRow& row) {
    Result<ResultColumns> found = findResultColumns(row, origin_);
    if (!found) {
      refused = found.status();
      return false;
    }
    if (found->duplicate) {
      return refuse(row.line, "a duplicate column: a study with duplicates is brought in "
                              "with ils import and its --plan-b or --day-to-day");
    }
    cols = *found;
    labCol_ = cols->laboratory;
    matCol_ = cols->material;
    valCol_ = cols->value;
    hasRep_ = cols->replicate.has_value();
    repCol_ = cols->replicate.value_or(0);
    return true;
  }

  // Any row below the header: its fields trimmed, missing ones empty, each refused with its
  // reason.
  [[gnu::noinline]] bool anyRow(const TableRow& row) {
    const std::string_view* fields = row.fields.data();
    const size_t count = row.fields.size();
    auto field = [&](size_t i) { return i < count ? trimmed(fields[i]) : std::string_view(); };
    if (count > cols->width) {
      // Fields past the header's are only trailing delimiters when they are empty; otherwise
      // the row was split where it should not be (a decimal comma, say).
      size_t used = count;
      while (used > cols->width && trimmed(fields[used - 1]).empty()) --used;
      if (used > cols->width) {
        return refuse(row.line, std::to_string(used) + " fields where the header has " +
                                    std::to_string(cols->width));
      }
    }
    const std::string_view lab = field(labCol_);
    const std::string_view mat = field(matCol_);
    if (lab.empty() || mat.empty()) {
      // A row of empty fields (a spreadsheet's trailing rows) holds nothing.
      bool blank = true;
      for (size_t i = 0; i < count; ++i) blank = blank && trimmed(fields[i]).empty();
      if (blank) return true;
      return refuse(row.line, lab.empty() ? "no laboratory" : "no material");
    }
    size_t rep = 0;
    if (hasRep_) {
      const std::string_view text = field(repCol_);
      // At most five digits, so the number cannot overflow.
      int r = 0;
      bool digits = !text.empty() && text.size() <= 5;
      for (size_t i = 0; digits && i < text.size(); ++i) {
        digits = text[i] >= '0' && text[i] <= '9';
        r = r * 10 + (text[i] - '0');
      }
      if (!digits || r < 1 || r > 32767) {
        return refuse(row.line,
                      "replicate " + quoted(text) + " is not a whole number from 1 to 32767");
      }
      rep = static_cast<size_t>(r);
    }
    const std::string_view rawVal = valCol_ < count ? fields[valCol_] : std::string_view();
    float value = 0;
    if (rawVal.empty() || !plainNumber(rawVal, value)) {
      const std::string_view val = trimmed(rawVal);
      if (isMissingText(val)) {
        value = kMissingValue;
      } else {
        const char* first = val.data();
        if (*first == '+') ++first;
        auto [end, ec] = parseFloat(first, val.data() + val.size(), value);
        if (ec == std::errc::result_out_of_range) {
          return refuse(row.line, "value " + quoted(val) + " is out of range");
        }
        if (ec != std::errc() || end != val.data() + val.size() || !std::isfinite(value)) {
          return refuse(row.line, "value " + quoted(val) + " is not a number");
        }
      }
    }
    return place(lab, mat, rep, value, row.line);
  }

  // The result `value` of laboratory `lab`, material `mat` in its slot: replicate `rep`, or
  // without a replicate column (rep 0) the one after the cell's results so far.
  [[gnu::always_inline]] bool place(std::string_view lab, std::string_view mat, size_t rep,
                                    float value, long line) {
    const size_t before = labs.size() + mats.size();
    const size_t l = labs.of(lab);
    if (l >= 32767) return refuse(line, "more than 32767 laboratories");
    const size_t m = mats.of(mat);
    if (labs.size() + mats.size() != before && !checkNewNames(l, m, line)) return false;
    if (m >= static_cast<size_t>(kMaxMaterials)) {
      return refuse(line, "more than " + std::to_string(kMaxMaterials) +
                              " materials (the material letters end there)");
    }
    if (m == rows.size()) newMaterial();
    MaterialRows& r = rows[m];
    if (l >= r.labs) {
      // Mostly the next laboratory, within the room held and the limit.
      const size_t more = (l + 1 - r.labs) * stride;
      if (l < r.lab.size() && spanned_ + more <= static_cast<size_t>(kMaxTableResults)) {
        spanned_ += more;
        r.labs = l + 1;
      } else if (!spanLaboratory(r, l, line)) {
        return false;
      }
    }
    LabRows& cell = r.lab[l];
    if (cell.count == 0) cell.firstLine = static_cast<uint32_t>(line);
    if (!hasRep_) rep = cell.count + 1u;
    if (rep > 32767) return refuse(line, "more than 32767 results for " + cellName(m, l));
    if (rep > stride && !widen(rep, line)) return false;
    float& slot = r.values[l * stride + rep - 1];
    if (!std::isnan(slot)) {
      return refuse(line, "a second result for " + cellName(m, l) + ", replicate " +
                              std::to_string(rep));
    }
    slot = value;
    ++cell.count;
    maxRep = std::max(maxRep, static_cast<uint32_t>(rep));
    return true;
  }

  // A laboratory or material seen for the first time: one with a control character in its
  // name is refused, as ils import refuses it.
  [[gnu::cold]] [[gnu::noinline]] bool checkNewNames(size_t l, size_t m, long line) {
    const auto control = [](const std::string& t) {
      for (const unsigned char c : t) {
        if (c < 32 || c == 127) return true;
      }
      return false;
    };
    if (control(labs.names()[l])) {
      return refuse(line, "laboratory " + quoted(labs.names()[l]) + " holds a control character");
    }
    if (m < mats.size() && control(mats.names()[m])) {
      return refuse(line, "material " + quoted(mats.names()[m]) + " holds a control character");
    }
    return true;
  }

  // A material with room for as many laboratories as the one before spans (most tables name
  // the same laboratories for every material), when that would not pass the limit.
  [[gnu::noinline]] void newMaterial() {
    const size_t room = rows.empty() ? 0 : rows.back().labs;
    MaterialRows& r = rows.emplace_back();
    if (spanned_ + room * stride <= static_cast<size_t>(kMaxTableResults)) {
      r.lab.resize(room);
      r.values.resize(room * stride, kUnplaced);
    }
  }

  // Material `r` spans laboratories up to `l`. The slots held count only the laboratories
  // spanned; the room behind them grows by doubling, so that a table of many laboratories is
  // not grown (and copied) one laboratory at a time.
  [[gnu::noinline]] bool spanLaboratory(MaterialRows& r, size_t l, long line) {
    spanned_ += (l + 1 - r.labs) * stride;
    if (spanned_ > static_cast<size_t>(kMaxTableResults)) return tooLarge(line);
    r.labs = l + 1;
    if (r.labs > r.lab.size()) {
      const size_t room = std::max({r.labs, 2 * r.lab.size(), size_t{16}});
      r.lab.resize(room);
      r.values.resize(room * stride, kUnplaced);
    }
    return true;
  }

  // Room for replicate `rep` in every material: the slots of each laboratory spread out.
  [[gnu::noinline]] bool widen(size_t rep, long line) {
    size_t wider = stride == 0 ? 2 : stride;
    while (wider < rep) wider *= 2;
    spanned_ = 0;
    for (const MaterialRows& r : rows) spanned_ += r.labs * wider;
    if (spanned_ > static_cast<size_t>(kMaxTableResults)) return tooLarge(line);
    for (MaterialRows& r : rows) {
      // Only the laboratories spanned: the room behind them is given up.
      r.lab.resize(r.labs);
      std::vector<float> v(r.labs * wider, kUnplaced);
      for (size_t l = 0; l < r.labs; ++l)
        std::copy_n(r.values.begin() + static_cast<ptrdiff_t>(l * stride), stride,
                    v.begin() + static_cast<ptrdiff_t>(l * wider));
      r.values = std::move(v);
    }
    stride = wider;
    return true;
  }

  const TableOrigin origin_;
  size_t labCol_ = 0, matCol_ = 0, valCol_ = 0, repCol_ = 0;
  bool hasRep_ = false;
  size_t spanned_ = 0;  // slots held over all materials
};

}  // namespace

Status loadStudyFiles(FileSystem& files, const std::string& name, Study& s,
                      std::ostream* notes) {
  std::string badExtension;
  const std::string base = studyBase(name, badExtension);
  if (!badExtension.empty()) {
    return Status::failure(name + ": a study is named without extension (or with .ADM), "
                                  "a table of results by its .csv file");
  }
  Study st;
  st.baseName = base;
  st.admFile = base + ".ADM";
  st.dtaFile = base + ".DTA";
  st.cmtFile = base + ".CMT";
  st.staFile = base + ".STA";

  // Put back first when a replace of the study was interrupted, and held so that no writer
  // replaces the files while they are read.
  StudyStoreOptions store;
  store.owner = "ils";
  Result<StudyReading> reading = StudyReading::open(files, base, store);
  if (!reading) return reading.status();
  if (notes != nullptr && !reading->notice().empty()) *notes << "ils: " << reading->notice() << '\n';

  // A file of the study: nullopt when there is none; refused when it is there but is no
  // file (a FIFO, a device, a directory) or cannot be read.
  Status problem = Status::success();
  const auto readStudyFile = [&](const std::string& path) -> std::optional<std::string> {
    const FileKind kind = files.kind(path);
    if (kind == FileKind::kNone) return std::nullopt;
    Result<std::string> bytes = files.readFile(path);
    if (!bytes) {
      problem = bytes.status();
      return std::nullopt;
    }
    return std::move(*bytes);
  };

  std::optional<std::string> adm = readStudyFile(st.admFile);
  if (!problem.ok()) return problem;
  if (!adm) return Status::failure("no study " + base + ": " + st.admFile + " not found");
  RecordReader header(*adm, st.admFile);
  if (Status ok = parseAdmHeader(header, st); !ok) return ok;
  if (st.repCount < 2) {
    return Status::failure(st.admFile + ":1: at least 2 replicates per laboratory expected");
  }
  st.setUp();
  if (Status ok = parseAdmRest(*adm, st.admFile, st); !ok) return ok;
  if (std::optional<std::string> cmt = readStudyFile(st.cmtFile)) {
    if (Status ok = parseComments(*cmt, st.cmtFile, st); !ok) return ok;
  }
  if (!problem.ok()) return problem;
  if (std::optional<std::string> dta = readStudyFile(st.dtaFile)) {
    if (Status ok = parseData(*dta, st.dtaFile, st); !ok) return ok;
    st.dataEntered = true;
  }
  if (!problem.ok()) return problem;
  if (std::optional<std::string> sta = readStudyFile(st.staFile)) {
    if (parseStatistics(*sta, st.staFile, st).ok()) st.statsAvailable = true;
  }
  if (!problem.ok()) return problem;
  s = std::move(st);
  return Status::success();
}

Status loadResultsCsv(const std::string& path, const std::string& fileName, Study& s,
                      const ProgressFn& progress) {
  const TableOrigin origin{fileName, ""};
  TableLoader loader(fileName);
  if (Status read = readCsvFile(
          path, fileName, [&](const TableRow& row) { return loader.row(row); }, progress);
      !read) {
    return loader.refused.ok() ? read : loader.refused;
  }
  if (!loader.cols) return Status::failure(fileName + ": no header row and no results");
  if (loader.maxRep == 0) return Status::failure(fileName + ": no results below the header");
  if (progress) progress(1.0);

  Numbering& labs = loader.labs;
  Numbering& mats = loader.mats;
  std::vector<MaterialRows>& rows = loader.rows;
  const size_t stride = loader.stride;
  const size_t M = mats.size(), L = labs.size(), K = loader.maxRep;
  if (K < 2) {
    return Status::failure(fileName + ": at least 2 replicates per laboratory expected, " +
                           "every cell has 1");
  }
  if (static_cast<long long>(M) * static_cast<long long>(L) * static_cast<long long>(K) >
      kMaxTableResults) {
    return Status::failure(fileName + ": " + std::to_string(M) + " materials x " +
                           std::to_string(L) + " laboratories x " + std::to_string(K) +
                           " replicates is more than the " + std::to_string(kMaxTableResults) +
                           " results a table may span");
  }

  // The table of the study's counts; every cell complete or missing.
  Study st;
  st.matCount = static_cast<int16_t>(M);
  st.labCount = static_cast<int16_t>(L);
  st.repCount = static_cast<int16_t>(K);
  st.result = Table<float, 3>({st.matCount, st.labCount, st.repCount}, kMissingValue);
  float* res = st.result.raw().data();
  for (size_t m = 0; m < M; ++m) {
    MaterialRows& r = rows[m];
    for (size_t l = 0; l < r.labs; ++l) {
      const uint32_t count = r.lab[l].count;
      if (count == 0) continue;
      const float* x = r.values.data() + l * stride;
      size_t missing = 0;
      for (size_t k = 0; k < K; ++k) missing += x[k] == kMissingValue;
      if (missing == count) continue;  // only missing results: a missing cell
      const long line = r.lab[l].firstLine;
      if (count < K) {
        return Status::failure(placeOf(origin, line) + ": " + loader.cellName(m, l) + " has " +
                               std::to_string(count) + " results, the study " +
                               std::to_string(K));
      }
      if (missing > 0) {
        return Status::failure(placeOf(origin, line) + ": " + loader.cellName(m, l) +
                               " has a missing result among its results (a cell is given whole "
                               "or left out)");
      }
      std::copy_n(x, K, res + (m * L + l) * K);
    }
    r = MaterialRows();
  }

  // Names, descriptions and the statistics tables.
  st.studyTitle = fileName.substr(fileName.find_last_of("/\\") + 1);
  st.labName = Table<std::string, 1>({st.labCount}, "");
  st.matDescription = Table<std::string, 1>({st.matCount}, "");
  for (size_t l = 0; l < L; ++l) st.labName(l + 1) = std::move(labs.names()[l]);
  for (size_t m = 0; m < M; ++m) st.matDescription(m + 1) = std::move(mats.names()[m]);
  setUpStatisticsTables(st);
  st.dataEntered = true;
  s = std::move(st);
  return Status::success();
}

Status loadStudyInput(CommandIo& io, const std::string& arg, Study& s) {
  const size_t slash = arg.find_last_of("/\\");
  const std::string leaf = slash == std::string::npos ? arg : arg.substr(slash + 1);
  if (leaf.size() > 4 && upper(leaf.substr(leaf.size() - 4)) == ".CSV") {
    // A bar for tables that take a while to read.
    constexpr double kLargeBytes = 8 << 20;
    if (io.errIsTerminal && static_cast<double>(fileSize(arg)) >= kLargeBytes) {
      ProgressBar bar(io.terminalErr != nullptr ? *io.terminalErr : io.err,
                      "reading " + visibleControls(leaf));
      Status st = loadResultsCsv(arg, leaf, s, [&](double f) { bar.show(f); });
      bar.finish();
      return st;
    }
    return loadResultsCsv(arg, leaf, s);
  }
  return loadStudyFiles(io.files, arg, s, &io.err);
}

void calculateAllMaterials(Study& s) {
  const std::vector<int16_t> before(s.scalePower.raw());
  prepareScaledResults(s);
  for (int m = 1; m <= s.matCount; ++m) rescaleStatistics(s, m, before[m - 1]);
  for (int m = 1; m <= s.matCount; ++m) computeMaterialStats(s, m);
}

}  // namespace ils::cli
