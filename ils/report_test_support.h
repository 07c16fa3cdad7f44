// Helpers of the report and plot tests: a small study whose statistics come from the engine,
// and the text of PDF pages as pdftotext reads them.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "study/study.h"
#include "study/material_stats.h"
#include "study/scaled_results.h"
#include "render/printout.h"
#include "render/test_support.h"

namespace ils::cli::testing {

// Material A: six laboratories, laboratory 4 high (100h = 196 against the critical 192),
// laboratory 2 widely spread (100k = 220, at least 87 % of 222). Material B: two
// laboratories only, so h and k are not evaluated.
inline Study smallStudy() {
  Study s;
  s.matCount = 2;
  s.labCount = 6;
  s.repCount = 2;
  s.studyTitle = "Sulfur in gasoline";
  s.coordinator = "J. Smith";
  s.setUp();
  const float a[6][2] = {{10.1f, 10.3f}, {9.6f, 10.6f},  {10.2f, 10.2f},
                         {10.9f, 11.3f}, {10.1f, 10.1f}, {10.3f, 10.5f}};
  for (int l = 1; l <= 6; ++l) {
    s.labName(l) = "Laboratory " + std::to_string(l);
    for (int k = 1; k <= 2; ++k) s.result(1, l, k) = a[l - 1][k - 1];
  }
  const float b[2][2] = {{250.2f, 251.0f}, {249.0f, 248.6f}};
  for (int l = 1; l <= 2; ++l) {
    for (int k = 1; k <= 2; ++k) s.result(2, l, k) = b[l - 1][k - 1];
  }
  for (int m = 1; m <= 2; ++m) {
    s.matDescription(m) = m == 1 ? "Regular" : "Premium";
    for (int l = 1; l <= 6; ++l) {
      for (int k = 1; k <= 2; ++k) {
        char buf[16];
        std::snprintf(buf, sizeof buf, "%12.1f", static_cast<double>(s.result(m, l, k)));
        if (s.result(m, l, k) != kMissingValue) s.resultText(m, l, k) = buf;
      }
    }
  }
  s.dataEntered = -1;
  prepareScaledResults(s);
  computeMaterialStats(s, 1);
  computeMaterialStats(s, 2);
  return s;
}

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
      render_test::run(std::string("pdftotext -fixed ") + pitch + " -enc UTF-8 -f " +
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
  const std::string info = render_test::run("pdfinfo '" + path + "'");
  const size_t at = info.find("Pages:");
  return at == std::string::npos ? -1 : std::stoi(info.substr(at + 6));
}

inline bool pdfToolsPresent() {
  return render_test::haveTool("pdftotext") && render_test::haveTool("pdfinfo") &&
         render_test::haveTool("qpdf");
}

inline bool qpdfChecks(const std::string& path) {
  int status = 0;
  render_test::run("qpdf --check '" + path + "' >/dev/null 2>&1", &status);
  return status == 0;
}

}  // namespace ils::cli::testing
