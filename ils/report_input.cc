#include "ils/report_input.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <ctime>

#include "eval/dtm_file.h"
#include "ils/report_document.h"
#include "ils/results_input.h"
#include "ils/study_input.h"
#include "ils/text_sink.h"

namespace ils::cli {

namespace {

// Seconds since 1970 of the file's last change, nullopt when it is not on the disk.
std::optional<int64_t> changedAt(const std::string& path) {
  struct stat st {};
  if (::stat(DiskFileSystem::resolve(path).c_str(), &st) != 0) return std::nullopt;
  return static_cast<int64_t>(st.st_mtime);
}

}  // namespace

bool checkStudyName(CommandIo& io, const std::string& name) {
  const std::string ext = inputExtension(name);
  if (!ext.empty() && ext != ".ADM" && ext != ".DTA" && ext != ".CMT" && ext != ".STA") {
    io.fail(name + ": a study is named without extension (or with .ADM), a table as FILE.csv "
                   "or FILE.xlsx",
            kExitBadUsage);
    return false;
  }
  return true;
}

bool readEvalFile(CommandIo& io, const std::string& path, bool required,
                  std::optional<EvalData>& out) {
  std::optional<std::string> bytes = io.files.read(path);
  if (!bytes) {
    if (!required) return true;
    io.fail(path + ": no such EVAL data file");
    return false;
  }
  const size_t slash = path.find_last_of("/\\");
  Result<EvalData> d =
      parseEvalFile(*bytes, slash == std::string::npos ? path : path.substr(slash + 1));
  if (!d) {
    io.fail(d.message());
    return false;
  }
  out = std::move(d).value();
  return true;
}

std::optional<int64_t> parseIsoDate(const std::string& text) {
  int y = 0, m = 0, d = 0;
  char tail = 0;
  if (text.size() != 10 || std::sscanf(text.c_str(), "%4d-%2d-%2d%c", &y, &m, &d, &tail) != 3 ||
      text[4] != '-' || text[7] != '-') {
    return std::nullopt;
  }
  if (y < 1970 || y > 9999 || m < 1 || m > 12 || d < 1) return std::nullopt;
  static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  const bool leap = (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
  if (d > days[m - 1] + (m == 2 && leap ? 1 : 0)) return std::nullopt;
  std::tm tm{};
  tm.tm_year = y - 1900;
  tm.tm_mon = m - 1;
  tm.tm_mday = d;
  return static_cast<int64_t>(timegm(&tm));
}

OutputDates outputDates(std::optional<int64_t> given, const Study& s) {
  OutputDates out;
  out.document = documentDate(given);
  if (out.document) {
    out.heading = dateOfEpoch(*out.document);
    return out;
  }
  std::optional<int64_t> newest;
  for (const std::string* f : {&s.admFile, &s.dtaFile, &s.cmtFile, &s.staFile}) {
    if (f->empty()) continue;
    if (std::optional<int64_t> t = changedAt(*f); t && (!newest || *t > *newest)) newest = t;
  }
  out.heading = newest ? dateOfEpoch(*newest) : reportDate();
  return out;
}

OutputDates outputDatesOfFile(std::optional<int64_t> given, const std::string& path) {
  OutputDates out;
  out.document = documentDate(given);
  if (out.document) {
    out.heading = dateOfEpoch(*out.document);
    return out;
  }
  const std::optional<int64_t> t = changedAt(path);
  out.heading = t ? dateOfEpoch(*t) : reportDate();
  return out;
}

Paper paperByName(const std::string& name) { return name == "letter" ? Paper::Letter : Paper::A4; }

bool writeOutput(CommandIo& io, const std::string& path, const Rendered& rendered, bool replace) {
  if (!rendered.ok()) {
    io.fail(path + ": " + rendered.message());
    return false;
  }
  if (!replace && io.files.exists(path)) {
    io.fail(path + " already exists; give --force to replace it");
    return false;
  }
  if (Status written = io.files.write(path, *rendered); !written.ok()) {
    io.fail("could not write " + path + ": " + written.message());
    return false;
  }
  return true;
}

}  // namespace ils::cli
