// The text of PDF pages as pdftotext reads it, and the sheets a line printer gives for
// printout bytes, so tests compare the two page by page.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "render/printout.h"
#include "render/test_support.h"

namespace ils::render_test {

using Sheets = std::vector<std::vector<std::string>>;

// The sheets a line printer gives for printout bytes: a new sheet at every form feed and after
// `pageLength` lines; trailing blanks and the empty lines at the ends of a sheet dropped,
// sheets left blank dropped. Code page 437 bytes above 127 do not occur in the tests' text.
inline Sheets printerSheets(const std::string& bytes, size_t pageLength = 66) {
  Sheets sheets(1);
  std::string line;
  size_t linesOnSheet = 0;
  auto endLine = [&] {
    if (linesOnSheet == pageLength) {
      sheets.emplace_back();
      linesOnSheet = 0;
    }
    sheets.back().push_back(line);
    ++linesOnSheet;
    line.clear();
  };
  for (size_t i = 0; i < bytes.size(); ++i) {
    if (bytes[i] == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') {
      ++i;
      endLine();
    } else if (bytes[i] == '\f') {
      if (!line.empty()) endLine();
      sheets.emplace_back();
      linesOnSheet = 0;
    } else {
      line += bytes[i];
    }
  }
  if (!line.empty()) endLine();
  Sheets out;
  for (auto& sheet : sheets) {
    for (auto& l : sheet) {
      while (!l.empty() && l.back() == ' ') l.pop_back();
    }
    while (!sheet.empty() && sheet.back().empty()) sheet.pop_back();
    while (!sheet.empty() && sheet.front().empty()) sheet.erase(sheet.begin());
    if (!sheet.empty()) out.push_back(sheet);
  }
  return out;
}

// The text of pages first..last of a PDF of printout pages, read by pdftotext at the pitch of
// the printout's characters, with the left margin dropped; trimmed as printerSheets does.
inline Sheets pdfSheets(const std::string& path, int first, int last,
                        const PrintoutOptions& options) {
  const PrintoutGeometry geo = printoutGeometry(options, 80);
  char pitch[32];
  std::snprintf(pitch, sizeof pitch, "%.4f", geo.charWidth);
  const std::string text =
      run(std::string("pdftotext -fixed ") + pitch + " -enc UTF-8 -f " +
                       std::to_string(first) + " -l " + std::to_string(last) + " '" + path +
                       "' -");
  const size_t margin = static_cast<size_t>(geo.marginColumns);
  std::string bytes;
  std::string cur;
  for (char c : text) {
    if (c == '\n') {
      bytes += (cur.size() >= margin ? cur.substr(margin) : std::string()) + "\r\n";
      cur.clear();
    } else if (c == '\f') {
      bytes += cur + "\f";
      cur.clear();
    } else {
      cur += c;
    }
  }
  return printerSheets(bytes, 1000);
}

inline int pdfPages(const std::string& path) {
  const std::string info = run("pdfinfo '" + path + "'");
  const size_t at = info.find("Pages:");
  return at == std::string::npos ? -1 : std::stoi(info.substr(at + 6));
}

inline bool pdfToolsPresent() {
  return haveTool("pdftotext") && haveTool("pdfinfo") &&
         haveTool("qpdf");
}

inline bool qpdfChecks(const std::string& path) {
  int status = 0;
  run("qpdf --check '" + path + "' >/dev/null 2>&1", &status);
  return status == 0;
}

}  // namespace ils::render_test
