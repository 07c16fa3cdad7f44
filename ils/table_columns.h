// Which column of a table of results holds what, told from its header row. Names are compared
// without regard to case, blanks, '_', '-' or '.'; a column named by an option (--lab COL and
// the like) is found by that name, the others by the names users write:
//   laboratory: lab, laboratory, lab id, lab code, participant
//   material:   material, sample, level, item
//   value:      value, result, measurement (failing those, in a long table, the one column
//               no other name claims, often named after the analyte)
//   replicate:  replicate, rep, run (optional: else the order of the rows within a cell)
//   duplicate:  duplicate, dup (optional: 1 or 2)
//   analyte:    analyte, parameter, measurand, element (optional: one table per analyte)
// In a wide table (--wide material or --wide replicate) every other column with a header is
// one material or one replicate, named by its header, except columns such as unit, comment or
// remark. Columns left over are ignored (the caller says which).
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "common/platform/result.h"
#include "ils/tabular/table_row.h"

namespace ils::cli {

enum class WideLayout { kNone, kMaterial, kReplicate };

// The columns asked for by name; empty: found by the usual names.
struct ColumnNames {
  std::string lab, material, value, replicate, duplicate, analyte;
  WideLayout wide = WideLayout::kNone;
};

struct TableLayout {
  size_t lab = 0;
  std::optional<size_t> material, value, replicate, duplicate, analyte;
  // --wide: the columns holding one material or replicate each, and their header texts.
  std::vector<size_t> wideColumns;
  std::vector<std::string> wideNames;
  std::vector<size_t> ignored;  // columns with a header that nothing reads
  size_t width = 0;             // the header's fields up to the last one with a name
};

// The layout `header` describes, or why it describes none, naming the header's place:
// "results.csv:1: no column for the laboratory", "results.csv:1: two columns for the material
// (B and D); name one with --material". `roles` counts the columns recognised, so a caller
// looking for the header among several rows can tell the closest. Failures naming a column
// an option gave are bad usage.
Result<TableLayout> findTableLayout(const TableRow& header, const TableOrigin& origin,
                                    const ColumnNames& names, int* roles = nullptr);

// `"unit" (D), "remark" (F)`: the ignored columns of `layout` for a note.
std::string ignoredColumns(const TableRow& header, const TableLayout& layout);

}  // namespace ils::cli
