// A study from a long table of results, one result per row, built on the study model the way
// ILSCALC builds it when the study is created with names, typed in by sequential entry and
// saved: laboratories and materials numbered in order of first appearance with their texts as
// names and descriptions, result texts normalised and aligned as the entry screen leaves them,
// values as 32-bit numbers. admBytes, dtaBytes, cmtBytes and staBytes then give the files.
#pragma once

#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "common/platform/result.h"
#include "ils/table_input.h"
#include "ils/table_options.h"
#include "study/study.h"

namespace ils::cli {

struct ImportOptions {
  std::string title;        // UTF-8; blanks around it dropped, cut to 45 characters
  std::string coordinator;  // UTF-8
  // The duplicates mode when given (--plan-b, --day-to-day); otherwise Plan B when some
  // material has a second duplicate, else none.
  std::optional<DupMode> dupMode;
};

// The stored text of a typed result, or why the entry screen would not take it: `typed` is
// the field without blanks around it, in plain decimal form. Empty on success.
std::string enteredResultText(std::string_view typed, std::string& stored);

// A text in UTF-8 as code page 437, the character set of the study files, or why it has none:
// "is not UTF-8 text", "holds "€", which the study files cannot store".
Result<std::string> utf8ToCp437(std::string_view text);

// The cells that had results but were marked missing by one empty, NA or 999999 value (or, in
// CSV, a row that ends before the value column), as the entry screen marks a whole cell
// missing: "results.csv:17: laboratory "3", material "B" marked missing (NA among its
// results)", naming the first such row of the cell, in the order of those rows.
struct MissingCellNotes {
  static constexpr size_t kShown = 10;
  std::vector<std::string> first;  // at most kShown
  long more = 0;                   // how many cells follow those
};

// The study the table `read` describes, as the table reader every command uses gives it with
// the values as written (ils/table_input.h: readTablesFromFile or readTablesFromBytes with
// keepWritten), with `fileName` in messages. Replicates are numbered in the order of their labels. Every
// refusal names its place: "results.csv:17: value "1234567890123" does not fit the 12
// characters of a result", "results.xlsx:Sheet1!D9: ...". Refused besides what the reader
// refuses: a table of several analytes (a study holds one: --only picks it), a cell with
// fewer results than the others (the evaluation of `ils stats` takes it, a study cannot),
// codes the study files cannot store, counts beyond a study's. The study's file names are
// left empty. With `notes`, the cells with results marked missing are listed there.
Result<Study> studyFromTable(const ReadTables& read, const std::string& fileName,
                             const ImportOptions& options, MissingCellNotes* notes = nullptr);

}  // namespace ils::cli
