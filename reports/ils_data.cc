#include "reports/ils_data.h"

#include <algorithm>

#include "common/kit/numfmt.h"
#include "reports/page_frame.h"

namespace ils {

namespace {

constexpr int kBlockSize = 5;

int resultColumn(int m) { return (m - 1) % kBlockSize * 14 + 5; }

void printPageLine(Printer& pr, int page, int part) {
  pr.moveToColumn(50);
  pr.print("Page ");
  pr.print(freeNum(page) + " ");
  pr.print(" - Part ");
  pr.print(freeNum(part) + " ");
  pr.newLine();
}

void printMaterialHeader(Printer& pr, int f, int t) {
  pr.printLine("LAB                MATERIALS");
  for (int m = f; m <= t; ++m) {
    pr.moveToColumn((m - 1) % kBlockSize * 14 + 8);
    pr.print(materialLetter(m));
  }
  pr.newLine();
}

void printLab(Printer& pr, const Study& s, int l, int f, int t) {
  pr.newLine();
  pr.print(formatUsing("###", {static_cast<double>(l)}));
  for (int k = 1; k <= s.repCount; ++k) {
    if (s.dupMode == DupMode::None) {
      for (int m = f; m <= t; ++m) {
        pr.moveToColumn(resultColumn(m));
        pr.print(s.resultText(m, l, k));
      }
      pr.newLine();
      continue;
    }
    for (int d = 1; d <= 2; ++d) {
      if (d == 1) {
        pr.moveToColumn(4);
        pr.print("\xAF");
      }
      for (int m = f; m <= t; ++m) {
        pr.moveToColumn(resultColumn(m));
        if (s.matDups(m) != 0) {
          pr.print(s.dupResultText(m, l, k, d));
        } else if (d == 1) {
          pr.print(s.resultText(m, l, k));
        }
      }
      pr.newLine();
    }
  }
}

}  // namespace

void printIlsData(Printer& pr, const Study& s) {
  // Only the laboratory lines are counted. A page too short for one laboratory (a page length
  // of 0 or less included) breaks before every laboratory and still ends.
  const int limit = s.pageLength - 6;
  const int labLines = s.dupMode != DupMode::None ? 2 * s.repCount + 1 : s.repCount + 1;
  int page = 1, part = 0, used = 0;
  for (int f = 1; f <= s.matCount; f += kBlockSize) {
    const int t = std::min<int>(f + kBlockSize - 1, s.matCount);
    ++part;
    if (f > 1) {
      ++page;
      printPageLine(pr, page, part);
      pr.print("          ILS Data - ");
      pr.printLine(s.studyTitle);
    }
    printMaterialHeader(pr, f, t);
    for (int l = 1; l <= s.labCount; ++l) {
      used += labLines;
      if (used > limit - 1) {
        used = 1;
        ++part;
        printFormFeedLine(pr);
        printPageLine(pr, page, part);
        printMaterialHeader(pr, f, t);
      }
      printLab(pr, s, l, f, t);
    }
    used = 0;
    part = 0;
    printFormFeedLine(pr);
  }
  if (s.matCount < 1) printFormFeedLine(pr);
}

}  // namespace ils
