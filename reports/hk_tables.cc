#include "reports/hk_tables.h"

#include <algorithm>

#include "common/kit/numfmt.h"
#include "reports/page_frame.h"

namespace ils {

namespace {

constexpr int kBlockSize = 11;
constexpr const char* kDashes = " - - - ";

void printHeadingLines(Printer& pr) {
  pr.moveToColumn(10);
  pr.printLine("h and k Statistics - tabulated as 100h and 100k.");
  pr.moveToColumn(4);
  pr.printLine("Flags: x___* is >= the critical value (CV),  ___* is >= 87% of CV.");
}

// One 7-character cell: mark "x" at the critical value, the four digits, "*" from 87 % of it.
std::string cell(int16_t pct, int16_t flag) {
  if (flag == -1 || pct == 9999) return kDashes;
  std::string c = flag == 2 ? "x" : " ";
  c += formatUsing("####", {static_cast<double>(pct)});
  c += (flag == 1 || flag == 2) ? "* " : "  ";
  return c;
}

// One grid (h or k) in blocks of 11 materials, each block followed by an empty line, except
// the last block of the k grid, which ends the report with the form-feed line.
void printGrid(Printer& pr, const Study& s, bool h) {
  const Table<int16_t, 2>& pct = h ? s.hPct : s.kPct;
  const Table<int16_t, 2>& flag = h ? s.hFlag : s.kFlag;
  for (int f = 1; f <= s.matCount; f += kBlockSize) {
    const int t = std::min<int>(f + kBlockSize - 1, s.matCount);
    pr.printLine("LAB            MATERIAL");
    pr.print("No.");
    for (int i = f; i <= t; ++i) {
      pr.moveToColumn((i - 1) % kBlockSize * 7 + 7);
      pr.print(materialLetter(i));
    }
    pr.newLine();
    for (int l = 1; l <= s.labCount; ++l) {
      pr.print(formatUsing("##", {static_cast<double>(l)}));
      for (int i = f; i <= t; ++i) pr.print(cell(pct(i, l), flag(i, l)));
      pr.newLine();
    }
    pr.print("CV");
    for (int i = f; i <= t; ++i) {
      const int cv = hkCriticalPct(s, i, h);
      pr.print(cv < 0 ? std::string(kDashes) : formatUsing(" ####  ", {static_cast<double>(cv)}));
    }
    pr.newLine();
    if (!h && t == s.matCount) {
      printFormFeedLine(pr);
    } else {
      pr.newLine();
    }
  }
  if (!h && s.matCount < 1) printFormFeedLine(pr);
}

}  // namespace

int hkCriticalPct(const Study& s, int m, bool h) {
  int p = s.labsUsed(m);
  if (p <= 2) return -1;
  p = std::min(p, 30);
  if (h) return s.hCrit[p];
  if (s.repCount < 2 || s.repCount > 10) return -1;
  return s.kCrit[p][s.repCount];
}

void printHKTables(Printer& pr, const Study& s) {
  printHeadingLines(pr);
  pr.printLine("*********  h Statistic -- the between-lab consistency statistic.  *********");
  printGrid(pr, s, true);
  if ((s.matCount <= kBlockSize && s.labCount > 25) || (s.matCount > kBlockSize && s.labCount > 9)) {
    printFormFeedLine(pr);
    for (int i = 0; i < 3; ++i) pr.newLine();
    printHeadingLines(pr);
  }
  pr.printLine("*********  k Statistic -- the within-lab consistency statistic.  *********");
  printGrid(pr, s, false);
}

}  // namespace ils
