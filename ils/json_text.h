// The pieces of the JSON and CSV the commands write: numbers in their shortest exact form, null
// for a value the data cannot give, JSON texts as UTF-8 strings, CSV fields quoted when needed.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "ils/tabular/xlsx_writer.h"

namespace ils::cli {

// The shortest text that reads back as the same double.
void appendNumber(std::string& out, double v);
// A number, or null when there is none or it is not finite.
void appendJsonNumber(std::string& out, std::optional<double> v);
// A text as UTF-8: as it stands when it is UTF-8 already (read from a CSV table), otherwise
// converted from the study files' code page 437.
std::string utf8Text(std::string_view raw);
// A JSON string. A text that is not UTF-8 comes from the study files and is in the programs'
// code page (437), and is converted from it.
void appendJsonText(std::string& out, std::string_view raw);
// A CSV field: quoted (with inner quotes doubled) when it holds a comma, a quote or a line end,
// or starts or ends with a blank; as it stands otherwise.
void appendCsvText(std::string& out, std::string_view t);

// A table as CSV, the one dialect of every command: comma-separated, LF line ends, fields
// quoted as appendCsvText does, numbers in the shortest form that reads back, empty cells
// empty.
std::string csvOf(const XlsxSheet& t);

}  // namespace ils::cli
