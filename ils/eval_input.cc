#include "ils/eval_input.h"

#include <cctype>

#include "eval/constant_fit.h"
#include "eval/dtm_file.h"
#include "eval/general_fit.h"
#include "eval/relative_fit.h"
#include "eval/study_transfer.h"
#include "eval/materials.h"
#include "ils/study_import.h"

namespace ils::cli {

namespace {

std::string upperExtension(const std::string& name) {
  const size_t slash = name.find_last_of("/\\");
  const size_t dot = name.rfind('.');
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return "";
  std::string ext = name.substr(dot);
  for (char& c : ext) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return ext;
}

Status transferFromStudy(FileSystem& files, const std::string& base, EvalData& d) {
  const std::string admName = base + ".ADM", staName = base + ".STA";
  const std::optional<std::string> adm = files.read(admName);
  if (!adm) return Status::failure("no study " + base + ": " + admName + " not found");
  const std::optional<std::string> sta = files.read(staName);
  if (!sta) {
    return Status::failure(base + ": no statistics stored (" + staName +
                           " not found); calculate and store them with ils stats " + base +
                           " --store");
  }
  Result<StudyTransfer> read = ils::transferStudy(*adm, admName, *sta, staName);
  if (!read) return read.status();
  if (!read->undefinedMaterials.empty()) {
    return Status::failure(staName + ": no statistics for material " + read->undefinedMaterials +
                           " (no laboratory with data, or only one for s(R)); the models need "
                           "a mean, s(R) and s(min) for every material");
  }
  if (read->allZero) {
    return Status::failure(staName + ": every statistic is 0 (the statistics were stored before "
                                     "they were calculated); calculate them with ils stats " +
                           base + " --store");
  }
  EvalData t = std::move(read->data);
  t.baseName = base;
  t.dataTransferred = true;
  d = std::move(t);
  return Status::success();
}

}  // namespace

Status loadEvalInput(FileSystem& files, const std::string& arg, EvalData& d) {
  const std::string ext = upperExtension(arg);
  EvalData t;
  if (ext == ".DTM") {
    const std::optional<std::string> bytes = files.read(arg);
    if (!bytes) return Status::failure(arg + ": no such EVAL data file");
    const size_t slash = arg.find_last_of("/\\");
    Result<EvalData> read = parseEvalFile(*bytes, slash == std::string::npos ? arg : arg.substr(slash + 1));
    if (!read) return read.status();
    t = std::move(read.value());
    t.baseName = arg.substr(0, arg.size() - 4);
    t.dataEntered = true;
  } else if (ext.empty() || ext == ".ADM" || ext == ".STA") {
    const std::string base = ext.empty() ? arg : arg.substr(0, arg.size() - 4);
    if (Status st = transferFromStudy(files, base, t); !st) return st;
  } else {
    return Status::failure(arg + ": a study is named without extension (or with .ADM), EVAL "
                                 "data by its .DTM file");
  }
  if (t.evalCount < 3) {
    return Status::failure(arg + ": data for at least three test materials are required (it has " +
                           std::to_string(t.evalCount) + ")");
  }
  d = std::move(t);
  return Status::success();
}

void calculateAllModels(EvalData& d) {
  sortMaterials(d);
  d.dataSorted = true;
  computeConstantModel(d);
  d.constDone = true;
  computeRelativeModel(d);
  d.relDone = true;
  d.genReproSD = fitGeneralModel(d, GeneralStat::ReproSD);
  d.genReproR = fitGeneralModel(d, GeneralStat::ReproR);
  if (d.hasMinSD) d.genMinSD = fitGeneralModel(d, GeneralStat::MinSD);
  d.genDone = true;
}

Result<EvalData> evalDataOf(const precision::Evaluation& e) {
  const auto& mats = e.materials;
  if (mats.size() < 3)
    return Status::failure(e.table->source + ": data for at least three test materials are "
                           "required (it has " + std::to_string(mats.size()) + ")");
  if (mats.size() > 32767) return Status::failure(e.table->source + ": too many materials for EVAL data");
  EvalData d;
  for (unsigned char c : e.table->title) {
    // The title in the files' code page: ASCII as it stands, anything else as "?".
    if (c < 0x80) d.evalTitle += static_cast<char>(c);
    else if ((c & 0xC0) != 0x80) d.evalTitle += '?';
  }
  if (auto cp = utf8ToCp437(e.table->title); cp.ok()) d.evalTitle = *cp;
  d.allocate(static_cast<int>(mats.size()));
  d.hasMinSD = true;
  for (size_t i = 0; i < mats.size(); ++i) {
    const precision::MaterialEvaluation& m = mats[i];
    const std::string& code = e.table->materials[m.material];
    const bool defined = !precision::isMissing(m.mean) && !precision::isMissing(m.sR) &&
                         !precision::isMissing(m.sr);
    if (!defined)
      return Status::failure(e.table->source + ": material " + code + " has no " +
                             (precision::isMissing(m.mean) ? "mean (no laboratory with data)"
                              : precision::isMissing(m.sR) ? "s(R) (fewer than two laboratories)"
                                                           : "s(r) (no cell of two results)") +
                             "; the models need a mean, s(R) and s(r) for every material "
                             "(leave it out with --exclude or give its results)");
    d.evalMean[i + 1] = m.mean;
    d.evalReproSD[i + 1] = m.sR;
    d.evalMinSD[i + 1] = m.sr;
    d.entryNo[i + 1] = static_cast<int16_t>(i + 1);
  }
  d.dataEntered = true;
  return d;
}

Result<std::string> evalStoreName(const std::string& name) {
  const size_t slash = name.find_last_of('/');
  std::string dir = slash == std::string::npos ? "" : name.substr(0, slash + 1);
  std::string leaf = slash == std::string::npos ? name : name.substr(slash + 1);
  const std::string ext = upperExtension(leaf);
  if (!ext.empty() && ext != ".DTM")
    return Status::badUsage("--store " + name + ": EVAL data are stored as FILE.DTM");
  if (!ext.empty()) leaf.erase(leaf.size() - ext.size());
  if (leaf.empty()) return Status::badUsage("--store " + name + ": a file name is needed");
  for (char& c : leaf) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return dir + leaf + ".DTM";
}

}  // namespace ils::cli
