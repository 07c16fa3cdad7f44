#include "common/kit/records.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <system_error>

#include "common/kit/number_text.h"
#include "common/kit/numfmt.h"

namespace ils {

namespace {

constexpr char kEof = 26;

// The end of a number token: a comma, a blank, a line end or the end of the data.
size_t tokenEnd(std::string_view data, size_t pos, size_t end) {
  while (pos < end && data[pos] != ',' && !isBlank(data[pos]) && data[pos] != '\r' &&
         data[pos] != '\n') {
    ++pos;
  }
  return pos;
}

}  // namespace

// --- RecordWriter ---

void RecordWriter::sep() {
  if (fieldInRecord_) out_ += ',';
  fieldInRecord_ = true;
}

void RecordWriter::text(std::string_view s) {
  sep();
  out_ += '"';
  out_ += s;
  out_ += '"';
}

void RecordWriter::integer(int v) {
  sep();
  out_ += fileNum(v);
}

void RecordWriter::single(float v) {
  sep();
  out_ += fileNum(v);
}

void RecordWriter::dbl(double v) {
  sep();
  out_ += fileNum(v);
}

void RecordWriter::endRecord() {
  out_ += "\r\n";
  fieldInRecord_ = false;
}

std::string RecordWriter::finish() {
  if (fieldInRecord_) endRecord();
  std::string bytes = std::move(out_);
  bytes += kEof;
  out_.clear();
  return bytes;
}

// --- RecordReader ---

RecordReader::RecordReader(std::string_view bytes, std::string fileName)
    : data_(bytes), end_(bytes.size()), name_(std::move(fileName)) {
  size_t eof = bytes.find(kEof);
  if (eof != std::string_view::npos) end_ = eof;
}

bool RecordReader::fail(const char* what) {
  // The record is the line the failing field starts on.
  size_t line = 1;
  for (size_t i = 0; i < pos_ && i < data_.size(); ++i) {
    if (data_[i] == '\n') ++line;
  }
  error_ = name_ + ":" + std::to_string(line) + ": " + what;
  return false;
}

void RecordReader::skipLeading() {
  while (pos_ < end_ && (isBlank(data_[pos_]) || data_[pos_] == '\n' || data_[pos_] == '\r')) {
    ++pos_;
  }
}

// After a field: blanks, then the comma or the line end that closes it (consumed). Anything
// else is left for the next field.
void RecordReader::skipToFieldEnd() {
  while (pos_ < end_ && isBlank(data_[pos_])) ++pos_;
  if (pos_ >= end_) return;
  if (data_[pos_] == ',' || data_[pos_] == '\n') {
    ++pos_;
  } else if (data_[pos_] == '\r') {
    ++pos_;
    if (pos_ < end_ && data_[pos_] == '\n') ++pos_;
  }
}

bool RecordReader::text(std::string& out) {
  skipLeading();
  if (pos_ >= end_) return fail("text expected");
  if (data_[pos_] == '"') {
    size_t close = data_.find('"', pos_ + 1);
    if (close == std::string_view::npos || close >= end_) {
      return fail("closing double quote expected");
    }
    size_t start = pos_;
    out.assign(data_.substr(pos_ + 1, close - pos_ - 1));
    pos_ = close + 1;
    while (pos_ < end_ && isBlank(data_[pos_])) ++pos_;
    if (pos_ < end_ && data_[pos_] != ',' && data_[pos_] != '\r' && data_[pos_] != '\n') {
      pos_ = start;
      return fail("comma or line end expected after a text");
    }
    skipToFieldEnd();
    return true;
  }
  size_t start = pos_;
  while (pos_ < end_ && data_[pos_] != ',' && data_[pos_] != '\r' && data_[pos_] != '\n') ++pos_;
  size_t stop = pos_;
  while (stop > start && isBlank(data_[stop - 1])) --stop;
  out.assign(data_.substr(start, stop - start));
  skipToFieldEnd();
  return true;
}

bool RecordReader::number(double& out) {
  skipLeading();
  if (pos_ >= end_) return fail("number expected");
  size_t stop = tokenEnd(data_, pos_, end_);
  std::string canon;
  bool negative = false;
  if (!scanNumberToken(data_.substr(pos_, stop - pos_), canon, negative)) {
    return fail("number expected");
  }
  double v = 0;
  auto [p, ec] = std::from_chars(canon.data(), canon.data() + canon.size(), v);
  if (ec != std::errc() || p != canon.data() + canon.size() || !std::isfinite(v)) {
    return fail("number out of range");
  }
  out = negative ? -v : v;
  pos_ = stop;
  skipToFieldEnd();
  return true;
}

bool RecordReader::integer(int16_t& out) {
  size_t start = pos_;
  double v = 0;
  if (!number(v)) return false;
  double r = std::nearbyint(v);  // the default rounding mode: half to even
  if (r < std::numeric_limits<int16_t>::min() || r > std::numeric_limits<int16_t>::max()) {
    pos_ = start;
    skipLeading();
    return fail("whole number from -32768 to 32767 expected");
  }
  out = static_cast<int16_t>(r);
  return true;
}

bool RecordReader::single(float& out) {
  skipLeading();
  size_t start = pos_;
  double wide = 0;
  if (!number(wide)) return false;
  // The token is a valid number; read its digits again straight into 32 bits, so the value is
  // the float nearest the text rather than the float nearest its 64-bit reading.
  std::string canon;
  bool negative = false;
  scanNumberToken(data_.substr(start, tokenEnd(data_, start, end_) - start), canon, negative);
  float v = 0;
  auto [p, ec] = std::from_chars(canon.data(), canon.data() + canon.size(), v);
  (void)p;
  if (ec == std::errc::result_out_of_range && std::fabs(wide) < 1.0) {
    v = 0;  // below the smallest 32-bit value
  } else if (ec != std::errc() || !std::isfinite(v)) {
    pos_ = start;
    return fail("number out of range");
  }
  out = negative ? -v : v;
  return true;
}

bool RecordReader::dbl(double& out) { return number(out); }

bool RecordReader::atEnd() {
  skipLeading();
  if (pos_ < end_) {
    fail("end of file expected");
    return false;
  }
  return true;
}

}  // namespace ils
