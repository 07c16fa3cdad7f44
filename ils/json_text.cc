#include "ils/json_text.h"

#include <charconv>
#include <cmath>
#include <cstdio>

#include "common/platform/cp437.h"

namespace ils::cli {

namespace {

bool isUtf8(std::string_view t) {
  for (size_t i = 0; i < t.size();) {
    const auto c = static_cast<unsigned char>(t[i]);
    const size_t n = c < 0x80 ? 0 : (c & 0xE0) == 0xC0 ? 1 : (c & 0xF0) == 0xE0 ? 2
                   : (c & 0xF8) == 0xF0                 ? 3
                                                        : 4;
    if (n == 4) return false;
    for (size_t k = 1; k <= n; ++k) {
      if (i + k >= t.size() || (static_cast<unsigned char>(t[i + k]) & 0xC0) != 0x80) return false;
    }
    i += n + 1;
  }
  return true;
}

}  // namespace

std::string utf8Text(std::string_view raw) {
  return isUtf8(raw) ? std::string(raw) : cp437ToUtf8(raw);
}

void appendJsonText(std::string& out, std::string_view raw) {
  const std::string text = utf8Text(raw);
  out += '"';
  for (char c : text) {
    switch (c) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      default:
        if (static_cast<unsigned char>(c) < 0x20) {
          char buf[8];
          std::snprintf(buf, sizeof buf, "\\u%04x", static_cast<unsigned char>(c));
          out += buf;
        } else {
          out += c;
        }
    }
  }
  out += '"';
}

void appendNumber(std::string& out, double v) {
  char buf[32];
  auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v);
  out.append(buf, ec == std::errc() ? end : buf);
}

void appendJsonNumber(std::string& out, std::optional<double> v) {
  if (v && std::isfinite(*v)) {
    appendNumber(out, *v);
  } else {
    out += "null";
  }
}

void appendCsvText(std::string& out, std::string_view t) {
  const bool quote = t.find_first_of(",\"\r\n") != std::string_view::npos ||
                     (!t.empty() && (t.front() == ' ' || t.back() == ' '));
  if (!quote) {
    out += t;
    return;
  }
  out += '"';
  for (char c : t) {
    if (c == '"') out += '"';
    out += c;
  }
  out += '"';
}

namespace {

void appendCsvField(std::string& out, const XlsxCell& c) {
  if (const double* d = std::get_if<double>(&c)) {
    appendNumber(out, *d);
  } else if (const std::string* t = std::get_if<std::string>(&c)) {
    appendCsvText(out, *t);
  }
}

}  // namespace

std::string csvOf(const XlsxSheet& t) {
  std::string out;
  for (size_t i = 0; i < t.header.size(); ++i) {
    if (i > 0) out += ',';
    appendCsvText(out, t.header[i]);
  }
  out += '\n';
  for (const std::vector<XlsxCell>& row : t.rows) appendCsvRow(out, row);
  return out;
}

void appendCsvRow(std::string& out, const std::vector<XlsxCell>& row) {
  for (size_t i = 0; i < row.size(); ++i) {
    if (i > 0) out += ',';
    appendCsvField(out, row[i]);
  }
  out += '\n';
}

}  // namespace ils::cli
