#include "ils/study_input.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string_view>
#include <vector>

#include "common/kit/records.h"
#include "ils/table_values.h"
#include "ils/text_sink.h"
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

Status loadStudyInput(CommandIo& io, const std::string& arg, Study& s) {
  return loadStudyFiles(io.files, arg, s, &io.err);
}

void calculateAllMaterials(Study& s) {
  const std::vector<int16_t> before(s.scalePower.raw());
  prepareScaledResults(s);
  for (int m = 1; m <= s.matCount; ++m) rescaleStatistics(s, m, before[m - 1]);
  for (int m = 1; m <= s.matCount; ++m) computeMaterialStats(s, m);
}

}  // namespace ils::cli
