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
#include "ils/tabular/csv_reader.h"
#include "study/hk_table.h"
#include "study/study_files.h"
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

std::string quoted(std::string_view s) { return "\"" + std::string(s) + "\""; }

// The results of one material as they are read, by laboratory (in order of first appearance)
// and replicate, before the counts of the whole table are known: NaN where no row gave one.
struct MaterialRows {
  std::vector<float> values;        // lab * stride + replicate - 1
  std::vector<uint32_t> count;      // rows per laboratory
  std::vector<uint32_t> firstLine;  // the line of each laboratory's first row, 0 for none
};

// The texts of laboratories or materials, numbered in order of first appearance. Tables are
// mostly sorted, so the text of the row before is tried first, and a text seen before is found
// without making a string of it.
class Numbering {
 public:
  // The 0-based number of `text`, a new one when it was not seen before.
  size_t of(std::string_view text) {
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
  static bool sameText(const std::string& a, std::string_view b) {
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

}  // namespace

Status loadStudyFiles(FileSystem& files, const std::string& name, Study& s) {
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

  std::optional<std::string> adm = files.read(st.admFile);
  if (!adm) return Status::failure("no study " + base + ": " + st.admFile + " not found");
  RecordReader header(*adm, st.admFile);
  if (Status ok = parseAdmHeader(header, st); !ok) return ok;
  if (st.repCount < 2) {
    return Status::failure(st.admFile + ":1: at least 2 replicates per laboratory expected");
  }
  st.setUp();
  if (Status ok = parseAdmRest(*adm, st.admFile, st); !ok) return ok;
  if (std::optional<std::string> cmt = files.read(st.cmtFile)) {
    if (Status ok = parseComments(*cmt, st.cmtFile, st); !ok) return ok;
  }
  if (std::optional<std::string> dta = files.read(st.dtaFile)) {
    if (Status ok = parseData(*dta, st.dtaFile, st); !ok) return ok;
    st.dataEntered = true;
  }
  if (std::optional<std::string> sta = files.read(st.staFile)) {
    if (parseStatistics(*sta, st.staFile, st).ok()) st.statsAvailable = true;
  }
  s = std::move(st);
  return Status::success();
}

Status loadResultsCsv(const std::string& path, const std::string& fileName, Study& s,
                      const ProgressFn& progress) {
  const TableOrigin origin{fileName, ""};
  std::optional<ResultColumns> cols;
  Status refused = Status::success();
  Numbering labs, mats;
  std::vector<MaterialRows> rows;
  size_t stride = 0;   // replicate slots per laboratory in every MaterialRows
  size_t spanned = 0;  // slots held over all materials
  uint32_t maxRep = 0;
  bool anyResult = false;

  // Progress from the position of the row's first field in the mapped file.
  const double size = static_cast<double>(fileSize(path));
  const char* base = nullptr;
  long rowCount = 0;

  auto refuse = [&](long line, std::string message) {
    refused = Status::failure(placeOf(origin, line) + ": " + message);
    return false;
  };
  auto cellName = [&](size_t m, size_t l) {
    return "laboratory " + quoted(labs.names()[l]) + ", material " + quoted(mats.names()[m]);
  };
  auto tooLarge = [&](long line) {
    return refuse(line, "materials x laboratories x replicates come to more than " +
                            std::to_string(kMaxTableResults) + " results");
  };
  // Room for replicate `rep` in every material: the slots of each laboratory spread out.
  auto widen = [&](size_t rep, long line) {
    size_t wider = stride == 0 ? 2 : stride;
    while (wider < rep) wider *= 2;
    spanned = 0;
    for (MaterialRows& r : rows) spanned += r.count.size() * wider;
    if (spanned > static_cast<size_t>(kMaxTableResults)) return tooLarge(line);
    for (MaterialRows& r : rows) {
      std::vector<float> v(r.count.size() * wider, kUnplaced);
      for (size_t l = 0; l < r.count.size(); ++l)
        std::copy_n(r.values.begin() + static_cast<ptrdiff_t>(l * stride), stride,
                    v.begin() + static_cast<ptrdiff_t>(l * wider));
      r.values = std::move(v);
    }
    stride = wider;
    return true;
  };

  auto sink = [&](const TableRow& row) -> bool {
    if (!cols) {
      Result<ResultColumns> found = findResultColumns(row, origin);
      if (!found) {
        refused = found.status();
        return false;
      }
      if (found->duplicate) {
        return refuse(row.line, "a duplicate column: a study with duplicates is brought in "
                                "with ils import and its --plan-b or --day-to-day");
      }
      cols = *found;
      if (!row.fields.empty()) base = row.fields[0].data();
      return true;
    }
    const std::string_view* fields = row.fields.data();
    const size_t count = row.fields.size();
    auto field = [&](size_t i) { return i < count ? trimmed(fields[i]) : std::string_view(); };
    if ((++rowCount & 0xFFFF) == 0 && progress && base && size > 0 && count > 0) {
      const char* at = fields[0].data();
      if (at >= base && at <= base + static_cast<size_t>(size)) progress((at - base) / size);
    }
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
    const std::string_view lab = field(cols->laboratory);
    const std::string_view mat = field(cols->material);
    if (lab.empty() || mat.empty()) {
      // A row of empty fields (a spreadsheet's trailing rows) holds nothing.
      bool blank = true;
      for (size_t i = 0; i < count; ++i) blank = blank && trimmed(fields[i]).empty();
      if (blank) return true;
      return refuse(row.line, lab.empty() ? "no laboratory" : "no material");
    }
    size_t rep = 0;
    if (cols->replicate) {
      const std::string_view text = field(*cols->replicate);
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
    // Most values stand without blanks around them: they are read as they are first.
    const std::string_view rawVal = cols->value < count ? fields[cols->value] : std::string_view();
    float value = 0;
    const std::from_chars_result direct =
        rawVal.empty() ? std::from_chars_result{rawVal.data(), std::errc::invalid_argument}
                       : parseFloat(rawVal.data(), rawVal.data() + rawVal.size(), value);
    // A number starts with a digit or a point, after its sign; "inf" and "nan" do not, so the
    // value itself need not be waited for.
    const char lead = rawVal.empty() ? '\0' : rawVal.size() > 1 && rawVal.front() == '-' ? rawVal[1] : rawVal.front();
    if (direct.ec != std::errc() || direct.ptr != rawVal.data() + rawVal.size() ||
        !((lead >= '0' && lead <= '9') || lead == '.')) {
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

    const size_t l = labs.of(lab);
    if (l >= 32767) return refuse(row.line, "more than 32767 laboratories");
    const size_t m = mats.of(mat);
    if (m >= static_cast<size_t>(kMaxMaterials)) {
      return refuse(row.line, "more than " + std::to_string(kMaxMaterials) +
                                  " materials (the material letters end there)");
    }
    if (m == rows.size()) rows.emplace_back();
    MaterialRows& r = rows[m];
    if (l >= r.count.size()) {
      spanned += (l + 1 - r.count.size()) * stride;
      if (spanned > static_cast<size_t>(kMaxTableResults)) return tooLarge(row.line);
      r.count.resize(l + 1, 0);
      r.firstLine.resize(l + 1, 0);
      r.values.resize((l + 1) * stride, kUnplaced);
    }
    if (r.count[l] == 0) r.firstLine[l] = static_cast<uint32_t>(row.line);
    if (!cols->replicate) rep = r.count[l] + 1u;
    if (rep > 32767) return refuse(row.line, "more than 32767 results for " + cellName(m, l));
    if (rep > stride && !widen(rep, row.line)) return false;
    float& slot = r.values[l * stride + rep - 1];
    if (!std::isnan(slot)) {
      return refuse(row.line, "a second result for " + cellName(m, l) + ", replicate " +
                                  std::to_string(rep));
    }
    slot = value;
    ++r.count[l];
    maxRep = std::max(maxRep, static_cast<uint32_t>(rep));
    anyResult = true;
    return true;
  };

  if (Status read = readCsvFile(path, fileName, sink); !read) {
    return refused.ok() ? read : refused;
  }
  if (!cols) return Status::failure(fileName + ": no header row and no results");
  if (!anyResult) return Status::failure(fileName + ": no results below the header");
  if (progress) progress(1.0);

  const size_t M = mats.size(), L = labs.size(), K = maxRep;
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
    for (size_t l = 0; l < r.count.size(); ++l) {
      if (r.count[l] == 0) continue;
      const float* x = r.values.data() + l * stride;
      size_t missing = 0;
      for (size_t k = 0; k < K; ++k) missing += x[k] == kMissingValue;
      if (missing == r.count[l]) continue;  // only missing results: a missing cell
      const long line = r.firstLine[l];
      if (r.count[l] < K) {
        return Status::failure(placeOf(origin, line) + ": " + cellName(m, l) + " has " +
                               std::to_string(r.count[l]) + " results, the study " +
                               std::to_string(K));
      }
      if (missing > 0) {
        return Status::failure(placeOf(origin, line) + ": " + cellName(m, l) +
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
      ProgressBar bar(io.err, "reading " + leaf);
      Status st = loadResultsCsv(arg, leaf, s, [&](double f) { bar.show(f); });
      bar.finish();
      return st;
    }
    return loadResultsCsv(arg, leaf, s);
  }
  return loadStudyFiles(io.files, arg, s);
}

void calculateAllMaterials(Study& s) {
  const std::vector<int16_t> before(s.scalePower.raw());
  prepareScaledResults(s);
  for (int m = 1; m <= s.matCount; ++m) rescaleStatistics(s, m, before[m - 1]);
  for (int m = 1; m <= s.matCount; ++m) computeMaterialStats(s, m);
}

}  // namespace ils::cli
