// The state of a review in the browser, held once on the server: the table, the evaluation
// options, the exclusions the reviewer decided and the evaluation after them. Every browser
// sees this one state; every call takes its lock, so requests from several browsers change it
// one at a time. With an exclusions file, the file is rewritten after each change, and a change
// whose file cannot be written is taken back.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "common/platform/files.h"
#include "common/platform/result.h"
#include "precision/evaluation.h"
#include "precision/result_table.h"

namespace ils::cli {

// What a reader of the state sees, valid while it holds the lock.
struct ReviewView {
  const precision::ResultTable& table;
  const precision::Evaluation& evaluation;
  // Counts the changes since the start, so a page can tell that another browser changed it.
  uint64_t revision = 0;
};

class ReviewState {
 public:
  // Evaluates `table` with `options`, whose exclusions are those read at start. With a
  // non-empty `exclusionsFile`, every change rewrites that file through `files`. An exclusion
  // the table refuses fails here as it fails every command.
  static Result<std::unique_ptr<ReviewState>> open(precision::ResultTable table,
                                                   precision::EvaluationOptions options,
                                                   FileSystem& files, std::string exclusionsFile);

  // Adds an exclusion and evaluates again. Bad usage (the state unchanged) for an unknown
  // laboratory, material or replicate, a missing reason or an exclusion already made; a
  // failure when the exclusions file cannot be written.
  Status add(precision::Exclusion exclusion);
  // Takes back the exclusion of the same laboratory, material and replicate (the reason is
  // not compared); bad usage when there is none.
  Status remove(const precision::Exclusion& exclusion);

  // Calls `f(const ReviewView&)` under the lock and returns what it returns.
  template <class F>
  auto read(F&& f) const {
    std::lock_guard<std::mutex> lock(mutex_);
    return f(ReviewView{*table_, evaluation_, revision_});
  }

 private:
  ReviewState(std::unique_ptr<precision::ResultTable> table, FileSystem& files,
              std::string exclusionsFile);
  // Evaluates with `exclusions`, then writes the file; on success the state takes both over.
  Status change(std::vector<precision::Exclusion> exclusions);

  mutable std::mutex mutex_;
  std::unique_ptr<precision::ResultTable> table_;  // the evaluation points into it
  FileSystem& files_;
  std::string exclusionsFile_;
  precision::Evaluation evaluation_;
  uint64_t revision_ = 0;
};

// The exclusions as the file holds them: the header line "laboratory,material,replicate,reason"
// and a line each, an empty field for every material or replicate.
std::string exclusionsCsv(const std::vector<precision::Exclusion>& exclusions);

}  // namespace ils::cli
