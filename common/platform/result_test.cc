#include "common/platform/result.h"

#include <gtest/gtest.h>

namespace ils {
namespace {

Result<int> parseDigit(char c) {
  if (c < '0' || c > '9') return Status::failure(std::string("X.DTA:3: digit expected, not ") + c);
  return c - '0';
}

TEST(Result, CarriesTheValueOrTheMessage) {
  Result<int> good = parseDigit('7');
  ASSERT_TRUE(good.ok());
  EXPECT_EQ(*good, 7);
  EXPECT_EQ(good.message(), "");
  EXPECT_TRUE(good.status().ok());

  Result<int> bad = parseDigit('x');
  ASSERT_FALSE(bad.ok());
  EXPECT_EQ(bad.message(), "X.DTA:3: digit expected, not x");
  EXPECT_EQ(bad.status(), Status::failure("X.DTA:3: digit expected, not x"));
}

TEST(Status, SuccessHasNoMessage) {
  Status s = Status::success();
  EXPECT_TRUE(s.ok());
  EXPECT_TRUE(s.message().empty());
  EXPECT_FALSE(Status::failure("disk full").ok());
}

}  // namespace
}  // namespace ils
