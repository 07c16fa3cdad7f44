// The CSV reader on arbitrary bytes. Rows that read must have at least one field and rising
// line numbers, fields within the bounds, and, written back with every field quoted, must read
// to the same rows; read from a file, piecewise, the bytes must give the same rows or the same
// refusal.
#include <unistd.h>

#include <cstddef>
#include <fstream>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "fuzz/fuzz_support.h"
#include "ils/tabular/csv_reader.h"

namespace {

using Rows = std::vector<std::vector<std::string>>;

bool readRows(std::string_view bytes, Rows& rows, std::vector<long>& lines,
              std::string* error = nullptr) {
  const auto sink = [&](const ils::TableRow& row) {
    if (row.fields.size() > ils::kMaxCsvFields) std::abort();
    for (std::string_view f : row.fields) {
      if (f.size() > ils::kMaxCsvFieldBytes) std::abort();
    }
    rows.emplace_back(row.fields.begin(), row.fields.end());
    lines.push_back(row.line);
    return true;
  };
  const ils::Status read = ils::readCsv(bytes, "fuzz.csv", sink);
  if (!read.ok() && !read.message().starts_with("fuzz.csv:")) std::abort();
  if (error != nullptr) *error = read.message();
  return read.ok();
}

// The same bytes from a file.
void expectSameFromFile(std::string_view bytes, const Rows& rows, const std::string& error) {
  static const std::string path = "/tmp/ils-csv-fuzz-" + std::to_string(::getpid()) + ".csv";
  {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  }
  Rows fromFile;
  const ils::Status read = ils::readCsvFile(path, "fuzz.csv", [&](const ils::TableRow& row) {
    fromFile.emplace_back(row.fields.begin(), row.fields.end());
    return true;
  });
  if (read.message() != error || (read.ok() && fromFile != rows)) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Rows rows;
  std::vector<long> lines;
  std::string error;
  const bool ok = readRows(ils::fuzz::bytesOf(data, size), rows, lines, &error);
  expectSameFromFile(ils::fuzz::bytesOf(data, size), rows, error);
  if (!ok) return 0;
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
