#include "ils/columns.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace ils::cli {
namespace {

Result<ResultColumns> find(std::vector<std::string_view> names) {
  TableRow row{names, 1};
  return findResultColumns(row, TableOrigin{"results.csv", ""});
}

TEST(ResultColumns, NamesInAnyCaseAndOrder) {
  auto c = find({" Value ", "LAB", "Sample", "rep"});
  ASSERT_TRUE(c.ok()) << c.message();
  EXPECT_EQ(c->value, 0u);
  EXPECT_EQ(c->laboratory, 1u);
  EXPECT_EQ(c->material, 2u);
  EXPECT_EQ(c->replicate, 2u + 1);
  EXPECT_FALSE(c->duplicate);
}

TEST(ResultColumns, TheOneUnnamedColumnIsTheValue) {
  auto c = find({"laboratory", "level", "Sulfur", "duplicate", ""});
  ASSERT_TRUE(c.ok()) << c.message();
  EXPECT_EQ(c->value, 2u);
  EXPECT_EQ(c->duplicate, 3u);
  EXPECT_FALSE(c->replicate);
}

TEST(ResultColumns, RefusalsNameThePlace) {
  struct Case {
    std::vector<std::string_view> names;
    const char* message;
  } cases[] = {
      {{"material", "value"}, "results.csv:1: no column for the laboratory"},
      {{"lab", "value"}, "results.csv:1: no column for the material"},
      {{"lab", "material", "sulfur", "nitrogen"}, "results.csv:1: no column for the value"},
      {{"lab", "material", "result", "operator"},
       "results.csv:1: unknown column \"operator\" (D)"},
      {{"lab", "sample", "level", "value"},
       "results.csv:1: two columns for the material (B and C)"},
      // A table saved with semicolons or tabs between its fields has a one-field header.
      {{"Laboratory;Material;Value"},
       "results.csv:1: no column for the laboratory (the header is one field holding \";\"; "
       "the columns of a CSV table are separated by commas)"},
      {{"lab\tmaterial\tvalue"},
       "results.csv:1: no column for the laboratory (the header is one field holding a tab; "
       "the columns of a CSV table are separated by commas)"},
  };
  for (const Case& c : cases) {
    auto r = find(c.names);
    ASSERT_FALSE(r.ok()) << c.message;
    EXPECT_EQ(r.message(), c.message);
  }
}

TEST(ResultColumns, WorksheetPlace) {
  std::vector<std::string_view> names = {"lab", "value"};
  TableRow row{names, 1};
  auto r = findResultColumns(row, TableOrigin{"results.xlsx", "Sheet1"});
  ASSERT_FALSE(r.ok());
  EXPECT_EQ(r.message(), "results.xlsx:Sheet1!1:1: no column for the material");
}

}  // namespace
}  // namespace ils::cli
