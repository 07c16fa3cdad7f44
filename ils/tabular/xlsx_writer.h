// Workbooks of plain tables written as .xlsx: named sheets, each a header row of texts and rows
// of cells that hold numbers (stored as numbers, so a spreadsheet calculates with them), texts,
// or nothing.
#pragma once

#include <string>
#include <variant>
#include <vector>

#include "common/platform/result.h"

namespace ils {

// An empty cell, a number or a text. A number that is not finite is written as the text
// "NaN", "Infinity" or "-Infinity", which std::from_chars reads back to the same value.
using XlsxCell = std::variant<std::monostate, double, std::string>;

struct XlsxSheet {
  std::string name;  // 1 to 31 characters, none of []:*?/\ , not starting or ending with '
  std::vector<std::string> header;
  std::vector<std::vector<XlsxCell>> rows;
};

// Writes the sheets, in order, as a workbook at `path`: first to a temporary file beside it,
// then renamed over `path`, so a failed write leaves an earlier file untouched. A failure names
// the file (and the sheet whose name a workbook cannot hold).
Status writeXlsx(const std::string& path, const std::vector<XlsxSheet>& sheets);

}  // namespace ils
