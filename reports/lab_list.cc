#include "reports/lab_list.h"

#include <cctype>
#include <utility>

#include "common/kit/numfmt.h"
#include "reports/page_frame.h"

namespace ils {

namespace {

// The sort key: the code of the first character; an empty name has none and sorts after
// every other name.
int firstCode(const std::string& name) {
  return name.empty() ? 256 : static_cast<unsigned char>(name[0]);
}

std::string withoutThe(const std::string& name) {
  if (name.size() < 4) return name;
  std::string head = name.substr(0, 4);
  for (char& c : head) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return head == "THE " ? name.substr(4) : name;
}

}  // namespace

std::vector<std::string> alphabeticalLabNames(const Study& s) {
  std::vector<std::string> names;
  for (int l = 1; l <= s.labCount; ++l) names.push_back(withoutThe(s.labName(l)));
  // Exchange sort: neighbours swap only when the later one's first code is strictly smaller;
  // each pass stops in front of the last pair exchanged in the pass before.
  size_t pairs = names.empty() ? 0 : names.size() - 1;
  while (pairs > 0) {
    size_t lastSwap = 0;
    for (size_t i = 0; i < pairs; ++i) {
      if (firstCode(names[i + 1]) < firstCode(names[i])) {
        std::swap(names[i], names[i + 1]);
        lastSwap = i + 1;
      }
    }
    pairs = lastSwap == 0 ? 0 : lastSwap - 1;
  }
  return names;
}

void printLabList(Printer& pr, const Study& s, bool numbered) {
  pr.newLine();
  pr.newLine();
  pr.printLine("Test Coordinator:");
  pr.newLine();
  pr.print("    ");
  pr.printLine(s.coordinator);
  pr.newLine();
  pr.printLine("Cooperating Laboratories:");
  pr.newLine();
  if (numbered) {
    for (int l = 1; l <= s.labCount; ++l) {
      pr.print(formatUsing(" ## - ", {static_cast<double>(l)}));
      pr.printLine(s.labName(l));
    }
  } else {
    for (const std::string& name : alphabeticalLabNames(s)) {
      pr.print("    ");
      pr.printLine(name);
    }
  }
  pr.newLine();
  pr.printLine("Test Materials:");
  pr.newLine();
  for (int i = 1; i <= s.matCount; ++i) {
    pr.print(materialLetter(i));
    pr.print("   ");
    pr.printLine(s.matDescription(i));
  }
  printFormFeedLine(pr);
}

}  // namespace ils
