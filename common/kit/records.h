// The common text form of every data file of both programs: one record per line ending in
// CR LF, comma-separated fields, texts in double quotes, numbers in the file form of the free
// format, and one byte 26 after the last record.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace ils {

class RecordWriter {
 public:
  void text(std::string_view s);  // written between double quotes, exactly as held
  void integer(int v);
  void single(float v);
  void dbl(double v);
  void endRecord();     // CR LF
  std::string finish();  // the bytes, with the end-of-file byte appended

 private:
  void sep();
  std::string out_;
  bool fieldInRecord_ = false;
};

// Reads fields one at a time by the reading rules, whatever the line boundaries: blanks and
// line feeds before a field are skipped; a quoted text ends at the next quote; an unquoted text
// at a comma or CR, trailing blanks dropped; a number (either exponent letter) at a comma,
// blank or line end; a byte 26 or the end of the bytes ends the data.
// Each read returns false on a field that is missing or not in the expected form, and error()
// then says where, for example "STUDY1.STA:12: number expected".
class RecordReader {
 public:
  RecordReader(std::string_view bytes, std::string fileName);

  bool text(std::string& out);
  bool integer(int16_t& out);  // rounds half to even; refuses values outside 16 bits
  bool single(float& out);
  bool dbl(double& out);
  // True when only blanks, line ends and the end-of-file byte remain.
  bool atEnd();
  const std::string& error() const { return error_; }

 private:
  bool number(double& out);
  bool fail(const char* what);
  void skipLeading();
  void skipToFieldEnd();

  std::string_view data_;
  size_t pos_ = 0;
  size_t end_;
  std::string name_;
  std::string error_;
};

}  // namespace ils
