// Which column of a long table of results holds what, found from the header row by name,
// without regard to case or surrounding blanks:
//   laboratory or lab; material, sample or level; replicate or rep (optional: otherwise the
//   order of the rows within the cell); value or result (failing both, the one column no other
//   name claims, which is often named after the analyte); duplicate (optional: 1 or 2).
#pragma once

#include <cstddef>
#include <optional>

#include "common/platform/result.h"
#include "ils/tabular/table_row.h"

namespace ils::cli {

struct ResultColumns {
  size_t laboratory = 0;
  size_t material = 0;
  size_t value = 0;
  std::optional<size_t> replicate;
  std::optional<size_t> duplicate;
  // How many fields the header row has.
  size_t width = 0;
};

// The columns of `header` (the first row of the table read from `origin`), or why they cannot
// be told: "results.csv:1: no column for the laboratory", "results.csv:1: two columns for the
// material (B and D)", "results.csv:1: unknown column "Operator" (E)".
Result<ResultColumns> findResultColumns(const TableRow& header, const TableOrigin& origin);

}  // namespace ils::cli
