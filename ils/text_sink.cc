#include "ils/text_sink.h"

#include <charconv>
#include <cstdlib>
#include <cstring>
#include <sstream>

#include "common/console/printer.h"
#include "common/kit/report_heading.h"

namespace ils::cli {

Status StreamPrinterSink::write(std::string_view bytes) {
  for (char c : bytes) {
    if (c == '\n') {
      endLine();
    } else {
      line_.push_back(c);
    }
  }
  return out_.good() ? Status::success() : Status::failure("the output could not be written");
}

void StreamPrinterSink::endLine() {
  if (!line_.empty() && line_.back() == '\r') line_.pop_back();
  if (line_ == "\f") {
    sheetEnded_ = true;
  } else {
    if (sheetEnded_) out_ << '\n';
    sheetEnded_ = false;
    out_ << line_ << '\n';
  }
  line_.clear();
}

Status StreamPrinterSink::close() {
  if (!line_.empty()) {
    if (line_ != "\f" && line_ != "\r") out_ << (sheetEnded_ ? "\n" : "") << line_;
    line_.clear();
  }
  out_.flush();
  return out_.good() ? Status::success() : Status::failure("the output could not be written");
}

Status writeHeadedReport(std::ostream& out, const Date& date, std::string_view title,
                         const std::function<void(Printer&)>& body) {
  StreamPrinterSink sink(out);
  Printer pr(sink);
  if (Status begun = pr.begin(); !begun) return begun;
  pr.moveToColumn(60);
  printReportHeading(pr, date, title);
  body(pr);
  return pr.end();  // the printout's first failure: a write or the close
}

VisibleControlsBuf::~VisibleControlsBuf() { settle(); }

void VisibleControlsBuf::emit(std::string_view s) {
  if (failed_) return;
  if (to_->sputn(s.data(), static_cast<std::streamsize>(s.size())) !=
      static_cast<std::streamsize>(s.size())) {
    failed_ = true;
  }
}

void VisibleControlsBuf::settle() {
  if (heldCr_) emit("\\r");
  if (heldC2_) emit("\xC2");
  heldCr_ = heldC2_ = false;
}

void VisibleControlsBuf::put(unsigned char c) {
  static constexpr char kHex[] = "0123456789abcdef";
  if (heldC2_) {
    heldC2_ = false;
    if (c >= 0x80 && c <= 0x9F) {
      const char code[] = {'\\', 'u', '0', '0', kHex[c >> 4], kHex[c & 15]};
      emit({code, sizeof code});
      return;
    }
    emit("\xC2");
  }
  if (heldCr_) {
    heldCr_ = false;
    if (c == '\n') {
      emit("\r\n");
      return;
    }
    emit("\\r");
  }
  if (c == '\r') {
    heldCr_ = true;
  } else if (c == 0xC2) {
    heldC2_ = true;
  } else if ((c < 0x20 && c != '\n' && c != '\t') || c == 0x7F) {
    const char code[] = {'\\', 'x', kHex[c >> 4], kHex[c & 15]};
    emit({code, sizeof code});
  } else {
    const char b = static_cast<char>(c);
    emit({&b, 1});
  }
}

VisibleControlsBuf::int_type VisibleControlsBuf::overflow(int_type c) {
  if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
  put(static_cast<unsigned char>(traits_type::to_char_type(c)));
  return failed_ ? traits_type::eof() : c;
}

std::streamsize VisibleControlsBuf::xsputn(const char* s, std::streamsize n) {
  for (std::streamsize i = 0; i < n; ++i) put(static_cast<unsigned char>(s[i]));
  return failed_ ? 0 : n;
}

int VisibleControlsBuf::sync() {
  // A CR or C2 held back stays held: the next write may complete it.
  if (failed_) return -1;
  return to_->pubsync();
}

std::string visibleControls(std::string_view text) {
  std::stringbuf out;
  {
    VisibleControlsBuf buf(&out);
    buf.sputn(text.data(), static_cast<std::streamsize>(text.size()));
  }
  return out.str();
}

Date reportDate() {
  std::time_t t = std::time(nullptr);
  bool utc = false;
  if (const char* epoch = std::getenv("SOURCE_DATE_EPOCH")) {
    long long v = 0;
    const char* end = epoch + std::strlen(epoch);
    auto [p, ec] = std::from_chars(epoch, end, v);
    if (ec == std::errc() && p == end && *epoch != '\0') {
      t = static_cast<std::time_t>(v);
      utc = true;
    }
  }
  std::tm tm{};
  if (utc) {
    gmtime_r(&t, &tm);
  } else {
    localtime_r(&t, &tm);
  }
  return Date{tm.tm_mon + 1, tm.tm_mday, tm.tm_year + 1900};
}

}  // namespace ils::cli
