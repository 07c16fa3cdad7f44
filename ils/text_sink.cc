#include "ils/text_sink.h"

#include <charconv>
#include <cstdlib>
#include <cstring>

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
