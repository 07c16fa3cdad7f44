// A progress bar on a terminal's standard error: one line redrawn in place, cleared when done.
#pragma once

#include <ostream>
#include <string>

namespace ils::cli {

class ProgressBar {
 public:
  ProgressBar(std::ostream& out, std::string label) : out_(out), label_(std::move(label)) {}
  ~ProgressBar() { finish(); }
  ProgressBar(const ProgressBar&) = delete;
  ProgressBar& operator=(const ProgressBar&) = delete;

  // Draws the bar at `fraction` (0..1) when it has moved on by a whole percent.
  void show(double fraction);
  // Clears the bar's line, so the command's own output starts on a clean line.
  void finish();

 private:
  std::ostream& out_;
  std::string label_;
  int shown_ = -1;
  bool done_ = false;
};

}  // namespace ils::cli
