// Tests only: the whole screen compared at once with the 25 rows a test expects, so rows nobody
// listed are checked too. Rows are compared without trailing blanks (on either side) and hold
// code page 437 bytes as the cells do ("\xC4" for a rule). A mismatch is one failure at the
// caller's line that lists every differing row, expected and shown, with the column where they
// part, and then the whole shown screen.
#pragma once

#include <gtest/gtest.h>

#include <initializer_list>
#include <source_location>
#include <sstream>
#include <string>
#include <string_view>

#include "common/console/console.h"
#include "common/console/screen.h"
#include "common/platform/cp437.h"

namespace ils {

namespace screen_expect_detail {

inline std::string_view trimmed(std::string_view s) {
  size_t end = s.find_last_not_of(' ');
  return end == std::string_view::npos ? std::string_view{} : s.substr(0, end + 1);
}

// A row as the failure message shows it: UTF-8, between quotes.
inline std::string shown(std::string_view row) { return "\"" + cp437ToUtf8(row) + "\""; }

}  // namespace screen_expect_detail

// Whether `screen` shows exactly `rows` (row 1 first); the message lists the differences.
inline ::testing::AssertionResult screenMatches(const Screen& screen,
                                                std::initializer_list<std::string_view> rows) {
  using namespace screen_expect_detail;
  if (rows.size() != static_cast<size_t>(kRows)) {
    return ::testing::AssertionFailure()
           << "expectScreen takes all " << kRows << " rows, " << rows.size() << " given";
  }
  std::ostringstream diff;
  int differing = 0;
  int r = 1;
  for (std::string_view want : rows) {
    const std::string got = screen.rowTrimmed(r);
    want = trimmed(want);
    if (got != want) {
      ++differing;
      size_t col = 0;
      while (col < got.size() && col < want.size() && got[col] == want[col]) ++col;
      diff << "row " << r << ", from column " << col + 1 << ":\n"
           << "  expected " << shown(want) << "\n"
           << "  shown    " << shown(got) << "\n";
    }
    ++r;
  }
  if (differing == 0) return ::testing::AssertionSuccess();
  ::testing::AssertionResult failure = ::testing::AssertionFailure();
  failure << differing << (differing == 1 ? " row differs" : " rows differ") << ":\n"
          << diff.str() << "the screen shown:\n";
  for (int row = 1; row <= kRows; ++row) {
    failure << (row < 10 ? " " : "") << row << "|" << cp437ToUtf8(screen.rowTrimmed(row)) << "\n";
  }
  return failure;
}

// Expects the console's screen to show exactly `rows`; the failure names the caller's line.
inline void expectScreen(const Console& con, std::initializer_list<std::string_view> rows,
                         std::source_location where = std::source_location::current()) {
  ::testing::AssertionResult result = screenMatches(con.screen(), rows);
  if (!result) {
    ADD_FAILURE_AT(where.file_name(), static_cast<int>(where.line())) << result.message();
  }
}

}  // namespace ils
