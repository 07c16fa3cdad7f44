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

// The one JSON writer of every command: members and elements appended to `out` with the
// commas between them. Numbers in their shortest exact form, null where there is none or it
// is not finite; texts as appendJsonText writes them.
class JsonWriter {
 public:
  explicit JsonWriter(std::string& out) : b_(out) {}
  void open(char c) {  // '{' or '['
    comma();
    b_ += c;
    first_ = true;
  }
  void close(char c) {
    b_ += c;
    first_ = false;
  }
  void key(const char* k) {
    comma();
    b_ += '"';
    b_ += k;
    b_ += "\":";
    first_ = true;  // the value follows without a comma
  }
  void num(const char* k, std::optional<double> v) {
    key(k);
    appendJsonNumber(b_, v);
    first_ = false;
  }
  void integer(const char* k, long v) {
    key(k);
    b_ += std::to_string(v);
    first_ = false;
  }
  void flag(const char* k, bool v) {
    key(k);
    b_ += v ? "true" : "false";
    first_ = false;
  }
  // A text; null for a null pointer.
  void text(const char* k, const char* v) {
    key(k);
    if (v) {
      appendJsonText(b_, v);
    } else {
      b_ += "null";
    }
    first_ = false;
  }
  void text(const char* k, const std::string& v) {
    key(k);
    appendJsonText(b_, v);
    first_ = false;
  }
  // A text, or null when it is empty.
  void textOrNull(const char* k, const std::string& v) { text(k, v.empty() ? nullptr : v.c_str()); }
  void element(const std::string& v) {
    comma();
    appendJsonText(b_, v);
    first_ = false;
  }
  void elementNumber(std::optional<double> v) {
    comma();
    appendJsonNumber(b_, v);
    first_ = false;
  }

 private:
  void comma() {
    if (!first_) b_ += ',';
    first_ = false;
  }
  std::string& b_;
  bool first_ = true;
};

// A table as CSV, the one dialect of every command: comma-separated, LF line ends, fields
// quoted as appendCsvText does, numbers in the shortest form that reads back, empty cells
// empty.
std::string csvOf(const XlsxSheet& t);
// One row of such a table, its line end included.
void appendCsvRow(std::string& out, const std::vector<XlsxCell>& row);

}  // namespace ils::cli
