// Helpers of the report and plot tests: a small study whose statistics come from the engine,
// and the text of PDF pages as pdftotext reads them.
#pragma once

#include <cstdio>
#include <string>

#include "study/study.h"
#include "study/material_stats.h"
#include "study/scaled_results.h"
#include "render/pdf_text_test_support.h"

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
  s.dataEntered = true;
  prepareScaledResults(s);
  computeMaterialStats(s, 1);
  computeMaterialStats(s, 2);
  return s;
}

using render_test::pdfPages;
using render_test::pdfSheets;
using render_test::pdfToolsPresent;
using render_test::printerSheets;
using render_test::qpdfChecks;
using render_test::Sheets;

}  // namespace ils::cli::testing
