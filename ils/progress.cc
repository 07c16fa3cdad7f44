#include "ils/progress.h"

#include <algorithm>

namespace ils::cli {

namespace {
constexpr int kWidth = 40;
}

void ProgressBar::show(double fraction) {
  if (done_) return;
  const int pct = static_cast<int>(std::clamp(fraction, 0.0, 1.0) * 100);
  if (pct == shown_) return;
  shown_ = pct;
  const int filled = pct * kWidth / 100;
  out_ << '\r' << label_ << " [" << std::string(filled, '#') << std::string(kWidth - filled, ' ')
       << "] " << pct << '%' << std::flush;
}

void ProgressBar::finish() {
  if (done_) return;
  done_ = true;
  if (shown_ < 0) return;
  // Blanks over the whole bar, then back to the start of the line.
  out_ << '\r' << std::string(label_.size() + kWidth + 8, ' ') << '\r' << std::flush;
}

}  // namespace ils::cli
