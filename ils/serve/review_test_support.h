// A small study for the review server's tests: three materials, five laboratories with two
// results a cell, one laboratory far from the others in material M1, and laboratory codes
// that hold the characters a page must escape.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "common/platform/files.h"
#include "ils/serve/review_server.h"
#include "ils/serve/review_state.h"
#include "precision/result_table.h"

namespace ils::cli::testing {

// The codes of the five laboratories, in table order.
inline const std::vector<std::string> kReviewLabs = {"L1", "L2", "<script>", "A&B \"q\" 'x'",
                                                     "L5"};

inline precision::ResultTable reviewTable() {
  precision::ResultTable t;
  t.title = "Review <test> & \"study\"";
  t.source = "review.csv";
  t.laboratories = kReviewLabs;
  t.materials = {"M1", "M2", "M3"};
  t.replicates = {"1", "2"};
  // values[material][laboratory][replicate]; laboratory L5 is high in M1.
  const double values[3][5][2] = {
      {{10.1, 10.3}, {9.9, 10.0}, {10.2, 10.1}, {10.0, 9.8}, {11.6, 11.9}},
      {{20.4, 20.1}, {19.8, 20.2}, {20.0, 20.3}, {20.5, 20.6}, {19.7, 19.9}},
      {{40.2, 39.6}, {40.8, 40.1}, {39.5, 39.9}, {40.4, 40.9}, {40.0, 39.7}},
  };
  uint32_t line = 2;
  for (uint32_t m = 0; m < 3; ++m) {
    for (uint32_t l = 0; l < 5; ++l) {
      for (uint32_t r = 0; r < 2; ++r) {
        t.rows.push_back({l, m, r, 0, values[m][l][r], line++});
      }
    }
  }
  return t;
}

}  // namespace ils::cli::testing

namespace ils::cli::testing {

// The review of `table` served on a free loopback port in this process, from construction to
// destruction; `exclusionsFile` (may be empty) as --exclusions names it.
class ServedReview {
 public:
  explicit ServedReview(precision::ResultTable table, std::string exclusionsFile = "",
                        std::vector<precision::Exclusion> start = {}) {
    precision::EvaluationOptions options;
    options.exclusions = std::move(start);
    auto opened = ReviewState::open(std::move(table), options, files_, std::move(exclusionsFile));
    if (!opened) {
      ADD_FAILURE() << opened.message();
      return;
    }
    state_ = std::move(opened).value();
    server_ = std::make_unique<ReviewServer>(*state_);
    if (Status bound = server_->bind("127.0.0.1", 0); !bound) {
      ADD_FAILURE() << bound.message();
      server_.reset();
      return;
    }
    thread_ = std::thread([this] { server_->run(); });
  }
  ~ServedReview() {
    if (server_) server_->stop();
    if (thread_.joinable()) thread_.join();
  }
  ServedReview(const ServedReview&) = delete;
  ServedReview& operator=(const ServedReview&) = delete;

  bool ok() const { return server_ != nullptr; }
  int port() const { return server_ ? server_->port() : 0; }
  std::string url() const { return server_ ? server_->url() : ""; }
  ReviewState& state() { return *state_; }

 private:
  DiskFileSystem files_;
  std::unique_ptr<ReviewState> state_;
  std::unique_ptr<ReviewServer> server_;
  std::thread thread_;
};

}  // namespace ils::cli::testing
