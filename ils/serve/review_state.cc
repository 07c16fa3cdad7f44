#include "ils/serve/review_state.h"

#include <algorithm>
#include <utility>

#include "ils/json_text.h"

namespace ils::cli {

namespace {

bool sameTarget(const precision::Exclusion& a, const precision::Exclusion& b) {
  return a.laboratory == b.laboratory && a.material == b.material && a.replicate == b.replicate;
}

std::string describe(const precision::Exclusion& e) {
  std::string d = "laboratory " + e.laboratory;
  if (!e.material.empty()) d += " in material " + e.material;
  if (!e.replicate.empty()) d += ", replicate " + e.replicate;
  return d;
}

}  // namespace

std::string exclusionsCsv(const std::vector<precision::Exclusion>& exclusions) {
  std::string out = "laboratory,material,replicate,reason\n";
  for (const precision::Exclusion& e : exclusions) {
    appendCsvText(out, e.laboratory);
    out += ',';
    appendCsvText(out, e.material);
    out += ',';
    appendCsvText(out, e.replicate);
    out += ',';
    appendCsvText(out, e.reason);
    out += '\n';
  }
  return out;
}

ReviewState::ReviewState(std::unique_ptr<precision::ResultTable> table, FileSystem& files,
                         std::string exclusionsFile)
    : table_(std::move(table)), files_(files), exclusionsFile_(std::move(exclusionsFile)) {}

Result<std::unique_ptr<ReviewState>> ReviewState::open(precision::ResultTable table,
                                                       precision::EvaluationOptions options,
                                                       FileSystem& files,
                                                       std::string exclusionsFile) {
  auto owned = std::make_unique<precision::ResultTable>(std::move(table));
  Result<precision::Evaluation> evaluation = precision::evaluate(*owned, options);
  if (!evaluation) return evaluation.status();
  std::unique_ptr<ReviewState> state(
      new ReviewState(std::move(owned), files, std::move(exclusionsFile)));
  state->evaluation_ = std::move(evaluation).value();
  return state;
}

Status ReviewState::change(std::vector<precision::Exclusion> exclusions) {
  precision::EvaluationOptions options = evaluation_.options;
  options.exclusions = std::move(exclusions);
  Result<precision::Evaluation> evaluation = precision::evaluate(*table_, options);
  if (!evaluation) return evaluation.status();
  if (!exclusionsFile_.empty()) {
    if (Status written = files_.write(exclusionsFile_, exclusionsCsv(options.exclusions));
        !written) {
      return Status::failure("could not write " + exclusionsFile_ + ": " + written.message(),
                             StatusKind::kFailure);
    }
  }
  evaluation_ = std::move(evaluation).value();
  ++revision_;
  return Status::success();
}

Status ReviewState::add(precision::Exclusion exclusion) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (exclusion.reason.empty()) {
    return Status::badUsage("a reason is needed to exclude " + describe(exclusion));
  }
  std::vector<precision::Exclusion> exclusions = evaluation_.options.exclusions;
  for (const precision::Exclusion& e : exclusions) {
    if (sameTarget(e, exclusion)) {
      return Status::badUsage(describe(exclusion) + " is excluded already (" + e.reason + ")");
    }
  }
  exclusions.push_back(std::move(exclusion));
  return change(std::move(exclusions));
}

Status ReviewState::remove(const precision::Exclusion& exclusion) {
  std::lock_guard<std::mutex> lock(mutex_);
  std::vector<precision::Exclusion> exclusions = evaluation_.options.exclusions;
  auto it = std::find_if(exclusions.begin(), exclusions.end(),
                         [&](const precision::Exclusion& e) { return sameTarget(e, exclusion); });
  if (it == exclusions.end()) {
    return Status::badUsage("there is no exclusion of " + describe(exclusion) + " to take back");
  }
  exclusions.erase(it);
  return change(std::move(exclusions));
}

}  // namespace ils::cli
