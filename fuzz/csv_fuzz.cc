// The CSV reader on arbitrary bytes. Rows that read must have at least one field and rising
// line numbers, and, written back with every field quoted, must read to the same rows.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "fuzz/fuzz_support.h"
#include "ils/tabular/csv_reader.h"

namespace {

using Rows = std::vector<std::vector<std::string>>;

bool readRows(std::string_view bytes, Rows& rows, std::vector<long>& lines) {
  const ils::Status read = ils::readCsv(bytes, "fuzz.csv", [&](const ils::TableRow& row) {
    rows.emplace_back(row.fields.begin(), row.fields.end());
    lines.push_back(row.line);
    return true;
  });
  if (!read.ok() && !read.message().starts_with("fuzz.csv:")) std::abort();
  return read.ok();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Rows rows;
  std::vector<long> lines;
  if (!readRows(ils::fuzz::bytesOf(data, size), rows, lines)) return 0;
  for (size_t i = 0; i < rows.size(); ++i) {
    if (rows[i].empty() || lines[i] < 1 || (i > 0 && lines[i] <= lines[i - 1])) std::abort();
  }
  std::string written;
  for (const auto& row : rows) {
    for (size_t f = 0; f < row.size(); ++f) {
      written += f ? ",\"" : "\"";
      for (char c : row[f]) {
        if (c == '"') written += '"';
        written += c;
      }
      written += '"';
    }
    written += "\r\n";
  }
  Rows again;
  std::vector<long> againLines;
  if (!readRows(written, again, againLines) || again != rows) std::abort();
  return 0;
}
