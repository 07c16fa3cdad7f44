// One row of a table read from a CSV file or a worksheet, handed to the caller's sink while the
// file is read, and the place of a row or field for messages ("results.csv:17",
// "results.xlsx:Sheet1!D9").
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

namespace ils {

// The fields are valid only during the sink call. Rows may differ in length: a field past the
// end of a row is empty, like an empty field.
struct TableRow {
  std::span<const std::string_view> fields;
  // CSV: the physical line on which the row starts (1-based; the header is line 1).
  // XLSX: the worksheet's row number; fields[i] is column i + 1 (A, B, ...).
  long line = 0;
};

// Where a table came from: the file name as it should appear in messages and, for a
// worksheet, its name (empty for CSV).
struct TableOrigin {
  std::string file;
  std::string sheet;
};

// "results.csv:17" or, for a worksheet, "results.xlsx:Sheet1!9:9" (the whole row).
std::string placeOf(const TableOrigin& origin, long line);
// "results.csv:17" or "results.xlsx:Sheet1!D9" (field 3 of row 9).
std::string placeOf(const TableOrigin& origin, long line, size_t field);
// The column letters of a 1-based column number: 1 is "A", 27 is "AA".
std::string columnLetters(size_t column);

// A non-owning reference to the caller's callable `bool(const TableRow&)`, cheap to call once
// per row. Returning false stops the reading: the reader then returns false and leaves its
// error text empty, so the sink says what was wrong.
class RowSink {
 public:
  template <class F>
    requires(!std::is_same_v<std::remove_cvref_t<F>, RowSink>)
  RowSink(F&& f)  // NOLINT: converts from any callable, like a function reference
      : obj_(const_cast<void*>(static_cast<const void*>(&f))),
        call_([](void* o, const TableRow& r) -> bool {
          return (*static_cast<std::remove_reference_t<F>*>(o))(r);
        }) {}
  bool operator()(const TableRow& r) const { return call_(obj_, r); }

 private:
  void* obj_;
  bool (*call_)(void*, const TableRow&);
};

}  // namespace ils
