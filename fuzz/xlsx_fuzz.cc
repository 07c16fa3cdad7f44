// The xlsx reader on arbitrary bytes, with a small limit on unpacked parts so that a short
// input cannot take long: it must either fail with a message naming the file or hand over
// rows whose row numbers ascend inside a sheet, of at most 16384 fields, none longer than a
// cell's text.
#include <charconv>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "fuzz/fuzz_support.h"
#include "ils/tabular/xlsx_reader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  ils::XlsxOptions options;
  options.maxPartBytes = size_t{1} << 20;
  ils::TableOrigin origin{"fuzz.xlsx", ""};
  size_t chars = 0;
  long last = 0;
  const auto sink = [&](const ils::TableRow& row) {
    if (row.line <= last || row.line > 1048576 || row.fields.empty() || row.fields.size() > 16384)
      std::abort();
    last = row.line;
    for (std::string_view f : row.fields) {
      if (f.size() > ils::kMaxXlsxTextBytes) std::abort();
      chars += f.size();
    }
    return true;
  };
  const ils::Status read = ils::readXlsx(ils::fuzz::bytesOf(data, size), options, origin, sink);
  if (!read && !read.message().starts_with("fuzz.xlsx")) std::abort();
  return chars == SIZE_MAX ? 1 : 0;
}
