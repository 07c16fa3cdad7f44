#include "ils/study_input.h"

#include <sys/stat.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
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
  if (s.empty() || (s.front() != ' ' && s.front() != '\t' && s.back() != ' ' && s.back() != '\t'))
    return s;
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return s;
}

std::string quoted(std::string_view s) { return "\"" + std::string(s) + "\""; }

// One result as read, until the counts are known and the tables can be made.
struct Entry {
  uint16_t mat;  // 0-based, in order of first appearance
  uint16_t lab;
  uint16_t rep;  // 1-based; 0 until numbered when the table has no replicate column
  float value;   // kMissingValue for a missing result
  uint32_t line;
};

// Entries in blocks of fixed size, so the store never copies what it holds while it grows.
class EntryStore {
 public:
  void push(const Entry& e) {
    if (next_ == end_) grow();
    *next_++ = e;
  }
  size_t size() const {
    return blocks_.empty() ? 0 : (blocks_.size() - 1) * kBlock + (next_ - blocks_.back().get());
  }
  template <class F>
  void forEach(F&& f) {
    for (size_t b = 0; b < blocks_.size(); ++b) {
      Entry* block = blocks_[b].get();
      Entry* stop = b + 1 == blocks_.size() ? next_ : block + kBlock;
      for (Entry* e = block; e < stop; ++e) f(*e);
    }
  }
  void clear() {
    blocks_.clear();
    next_ = end_ = nullptr;
  }

 private:
  [[gnu::noinline]] void grow() {
    blocks_.push_back(std::make_unique_for_overwrite<Entry[]>(kBlock));
    next_ = blocks_.back().get();
    end_ = next_ + kBlock;
  }
  static constexpr size_t kBlock = 65536;
  std::vector<std::unique_ptr<Entry[]>> blocks_;
  Entry* next_ = nullptr;
  Entry* end_ = nullptr;
};

// The texts of laboratories or materials, numbered in order of first appearance. Tables are
// mostly sorted, so the text of the row before is tried first, and a text seen before is found
// without making a string of it.
class Numbering {
 public:
  // The 0-based number of `text`, a new one when it was not seen before.
  size_t of(std::string_view text) {
    if (last_ < names_.size() && sameText(names_[last_], text)) return last_;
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
  // Short texts compared byte by byte, without a call.
  static bool sameText(const std::string& a, std::string_view b) {
    if (a.size() != b.size()) return false;
    const char* x = a.data();
    const char* y = b.data();
    for (size_t i = 0; i < b.size(); ++i)
      if (x[i] != y[i]) return false;
    return true;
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
  EntryStore entries;
  Numbering labs, mats;
  uint16_t maxRep = 0;

  // Progress from the position of the row's first field in the mapped file.
  const double size = static_cast<double>(fileSize(path));
  const char* base = nullptr;
  long rows = 0;

  auto refuse = [&](long line, std::string message) {
    refused = Status::failure(placeOf(origin, line) + ": " + message);
    return false;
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
    if ((++rows & 0xFFFF) == 0 && progress && base && size > 0 && !row.fields.empty()) {
      const char* at = row.fields[0].data();
      if (at >= base && at <= base + static_cast<size_t>(size)) progress((at - base) / size);
    }
    if (row.fields.size() > cols->width) {
      // Fields past the header's are only trailing delimiters when they are empty; otherwise
      // the row was split where it should not be (a decimal comma, say).
      size_t used = row.fields.size();
      while (used > cols->width && trimmed(row.fields[used - 1]).empty()) --used;
      if (used > cols->width) {
        return refuse(row.line, std::to_string(used) + " fields where the header has " +
                                    std::to_string(cols->width));
      }
    }
    const std::string_view lab = field(cols->laboratory);
    const std::string_view mat = field(cols->material);
    // Most values stand without blanks around them: they are read as they are first.
    const std::string_view rawVal = cols->value < count ? fields[cols->value] : std::string_view();
    if (lab.empty() || mat.empty()) {
      // A row of empty fields (a spreadsheet's trailing rows) holds nothing.
      bool blank = true;
      for (std::string_view f : row.fields) blank = blank && trimmed(f).empty();
      if (blank) return true;
      return refuse(row.line, lab.empty() ? "no laboratory" : "no material");
    }
    Entry e{};
    e.line = static_cast<uint32_t>(row.line);
    if (cols->replicate) {
      const std::string_view rep = field(*cols->replicate);
      int r = 0;
      bool digits = !rep.empty() && rep.size() <= 5;
      for (char c : rep) {
        digits = digits && c >= '0' && c <= '9';
        r = r * 10 + (c - '0');
      }
      if (!digits || r < 1 || r > 32767) {
        return refuse(row.line, "replicate " + quoted(rep) + " is not a whole number from 1 to 32767");
      }
      e.rep = static_cast<uint16_t>(r);
      maxRep = std::max(maxRep, e.rep);
    }
    float quick = 0;
    const std::from_chars_result direct =
        rawVal.empty() ? std::from_chars_result{rawVal.data(), std::errc::invalid_argument}
                       : parseFloat(rawVal.data(), rawVal.data() + rawVal.size(), quick);
    if (direct.ec == std::errc() && direct.ptr == rawVal.data() + rawVal.size() &&
        rawVal.front() != '+' && std::isfinite(quick)) {
      e.value = quick;
    } else if (const std::string_view val = trimmed(rawVal); isMissingText(val)) {
      e.value = kMissingValue;
    } else {
      const char* first = val.data();
      if (*first == '+') ++first;
      float v = 0;
      auto [end, ec] = parseFloat(first, val.data() + val.size(), v);
      if (ec == std::errc::result_out_of_range) {
        return refuse(row.line, "value " + quoted(val) + " is out of range");
      }
      if (ec != std::errc() || end != val.data() + val.size() || !std::isfinite(v)) {
        return refuse(row.line, "value " + quoted(val) + " is not a number");
      }
      e.value = v;
    }
    const size_t l = labs.of(lab);
    if (l >= 32767) return refuse(row.line, "more than 32767 laboratories");
    const size_t m = mats.of(mat);
    if (m >= static_cast<size_t>(kMaxMaterials)) {
      return refuse(row.line, "more than " + std::to_string(kMaxMaterials) +
                                  " materials (the material letters end there)");
    }
    e.lab = static_cast<uint16_t>(l);
    e.mat = static_cast<uint16_t>(m);
    entries.push(e);
    return true;
  };

  std::string error;
  if (!readCsvFile(path, fileName, sink, error)) {
    return refused.ok() ? Status::failure(error) : refused;
  }
  if (!cols) return Status::failure(fileName + ": no header row and no results");
  if (entries.size() == 0) return Status::failure(fileName + ": no results below the header");
  if (progress) progress(1.0);

  // Results per cell, and the replicates of a cell numbered in row order when the table does
  // not number them.
  const size_t M = mats.size(), L = labs.size();
  std::vector<uint32_t> count(M * L, 0);
  entries.forEach([&](Entry& e) {
    uint32_t& c = count[static_cast<size_t>(e.mat) * L + e.lab];
    ++c;
    if (!cols->replicate) e.rep = static_cast<uint16_t>(std::min<uint32_t>(c, 65535));
  });
  uint32_t K = maxRep;
  if (!cols->replicate) K = *std::max_element(count.begin(), count.end());
  auto cellName = [&](size_t m, size_t l) {
    return "laboratory " + quoted(labs.names()[l]) + ", material " + quoted(mats.names()[m]);
  };
  auto firstLineOf = [&](size_t m, size_t l) {
    long line = 0;
    entries.forEach([&](const Entry& e) {
      if (line == 0 && e.mat == m && e.lab == l) line = e.line;
    });
    return line;
  };
  if (K > 32767) {
    const size_t at = static_cast<size_t>(std::max_element(count.begin(), count.end()) - count.begin());
    return Status::failure(placeOf(origin, firstLineOf(at / L, at % L)) +
                           ": more than 32767 results for " + cellName(at / L, at % L));
  }
  if (K < 2) {
    return Status::failure(fileName + ": at least 2 replicates per laboratory expected, " +
                           "every cell has 1");
  }
  if (static_cast<long long>(M) * static_cast<long long>(L) * K > kMaxTableResults) {
    return Status::failure(fileName + ": " + std::to_string(M) + " materials x " +
                           std::to_string(L) + " laboratories x " + std::to_string(K) +
                           " replicates is more than the " + std::to_string(kMaxTableResults) +
                           " results a table may span");
  }

  Study st;
  st.matCount = static_cast<int16_t>(M);
  st.labCount = static_cast<int16_t>(L);
  st.repCount = static_cast<int16_t>(K);
  st.result = Table<float, 3>({st.matCount, st.labCount, st.repCount}, kUnplaced);
  float* res = st.result.raw().data();
  long secondRow = 0;
  size_t dupAt = 0;
  entries.forEach([&](const Entry& e) {
    if (secondRow != 0 || e.rep > K) return;
    const size_t at = (static_cast<size_t>(e.mat) * L + e.lab) * K + (e.rep - 1u);
    if (!std::isnan(res[at])) {
      secondRow = e.line;
      dupAt = at;
      return;
    }
    res[at] = e.value;
  });
  if (secondRow != 0) {
    const size_t cell = dupAt / K;
    return Status::failure(placeOf(origin, secondRow) + ": a second result for " +
                           cellName(cell / L, cell % L) + ", replicate " +
                           std::to_string(dupAt % K + 1));
  }

  // Every cell complete or missing.
  for (size_t m = 0; m < M; ++m) {
    for (size_t l = 0; l < L; ++l) {
      float* x = res + (m * L + l) * K;
      size_t given = 0, missing = 0;
      for (size_t k = 0; k < K; ++k) {
        if (std::isnan(x[k])) continue;
        ++given;
        if (x[k] == kMissingValue) ++missing;
      }
      if (given == missing) {
        std::fill(x, x + K, kMissingValue);  // no row, or only missing results: a missing cell
        continue;
      }
      if (given < K) {
        return Status::failure(placeOf(origin, firstLineOf(m, l)) + ": " + cellName(m, l) +
                               " has " + std::to_string(given) + " results, the study " +
                               std::to_string(K));
      }
      if (missing > 0) {
        return Status::failure(placeOf(origin, firstLineOf(m, l)) + ": " + cellName(m, l) +
                               " has a missing result among its results (a cell is given whole "
                               "or left out)");
      }
    }
  }
  entries.clear();

  // Names, descriptions and the statistics tables.
  std::string title = fileName.substr(fileName.find_last_of("/\\") + 1);
  st.studyTitle = title;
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
