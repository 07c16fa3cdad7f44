#include "common/kit/prompts.h"

#include <cctype>

#include "common/kit/numfmt.h"

namespace ils {

namespace {

constexpr size_t kMaxLine = 255;
const char* kRedo = "Redo from start";

// Erases the character before the cursor, which may sit at the end of the previous row.
void eraseBack(Console& con) {
  int row = con.row(), col = con.column();
  if (col > 1) {
    --col;
  } else if (row > 1) {
    --row;
    col = kCols;
  } else {
    return;
  }
  con.locate(row, col);
  con.print(" ");
  con.locate(row, col);
}

}  // namespace

std::string trimBlanks(std::string_view s) {
  const size_t b = s.find_first_not_of(' ');
  if (b == std::string_view::npos) return "";
  const size_t e = s.find_last_not_of(' ');
  return std::string(s.substr(b, e - b + 1));
}

int16_t askYesNo(Console& con, std::string_view question) {
  con.print(question);
  con.print(" (Y or N) -> ");
  con.showCursor(true);
  for (;;) {
    const std::string key = con.waitKey();
    if (key.size() == 1) {
      const char c = static_cast<char>(std::toupper(static_cast<unsigned char>(key[0])));
      if (c == 'Y' || c == 'N') {
        con.print(std::string(1, c));
        return c == 'Y' ? -1 : 0;
      }
    }
    con.beep();
  }
}

void showPleaseWait(Console& con) {
  con.clear();
  con.locate(4, 10);
  con.printLine("PLEASE WAIT");
}

void touchAnyKeyToContinue(Console& con) {
  con.printLine();
  con.print("Touch any key to continue.");
  con.waitKey();
  con.clear();
}

std::string editLine(Console& con, bool sameLine) {
  return editLine(con, sameLine, [](const std::string& t) { return t.size() <= kMaxLine; });
}

std::string editLine(Console& con, bool sameLine,
                     const std::function<bool(const std::string&)>& accept) {
  con.showCursor(true);
  std::string line;
  for (;;) {
    const std::string key = con.waitKey();
    if (key == "\r") break;
    if (key == "\b") {
      if (line.empty()) {
        con.beep();
      } else {
        line.pop_back();
        eraseBack(con);
      }
      continue;
    }
    const bool printable = key.size() == 1 && static_cast<unsigned char>(key[0]) >= 32 &&
                           key[0] != '\x7f';
    if (!printable || !accept(line + key)) {
      con.beep();
      continue;
    }
    line += key;
    con.print(key);
  }
  if (!sameLine) con.newLine();
  return line;
}

std::string readLine(Console& con, std::string_view prompt, bool sameLine) {
  con.print(prompt);
  return editLine(con, sameLine);
}

std::optional<std::string> parseTextEntry(std::string_view line) {
  const std::string t = trimBlanks(line);
  if (!t.empty() && t[0] == '"') {
    const size_t close = t.find('"', 1);
    if (close == std::string::npos) return t.substr(1);
    if (!trimBlanks(std::string_view(t).substr(close + 1)).empty()) return std::nullopt;
    return t.substr(1, close - 1);
  }
  if (t.find(',') != std::string::npos) return std::nullopt;
  return t;
}

namespace {

void redo(Console& con, bool sameLine) {
  if (sameLine) con.newLine();
  con.printLine(kRedo);
}

}  // namespace

std::string readText(Console& con, std::string_view prompt, bool sameLine) {
  for (;;) {
    con.print(prompt);
    const std::string line = editLine(con, sameLine);
    if (auto t = parseTextEntry(line)) return *t;
    redo(con, sameLine);
  }
}

double readNumber(Console& con, std::string_view prompt, NumType type, bool sameLine) {
  for (;;) {
    con.print(prompt);
    const std::string line = editLine(con, sameLine);
    if (auto v = parseNumberEntry(line, type)) return *v;
    redo(con, sameLine);
  }
}

void printNum(Console& con, int v) { con.print(freeNum(v) + " "); }
void printNum(Console& con, float v) { con.print(freeNum(v) + " "); }
void printNum(Console& con, double v) { con.print(freeNum(v) + " "); }

}  // namespace ils
