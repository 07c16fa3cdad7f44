#include "common/kit/menu.h"

#include <algorithm>
#include <cctype>
#include <cmath>

namespace ils {

namespace {

char upper(char c) { return static_cast<char>(std::toupper(static_cast<unsigned char>(c))); }

const char* kConfirm = "<Enter> to confirm; <Esc> to redo.";

}  // namespace

int centreColumn(int len) {
  // 40 - len/2 with an exact half going to the even neighbour.
  return static_cast<int>(std::nearbyint(40.0 - len / 2.0));
}

int titleColumn(std::string_view title) {
  return std::max(1, centreColumn(static_cast<int>(title.size()) + 1));
}

void drawBox(Console& con, int left, int right, int top, int bottom) {
  con.locate(top, left);
  con.print("\xC9");
  con.locate(top, right);
  con.print("\xBB");
  con.locate(bottom, left);
  con.print("\xC8");
  con.locate(bottom, right);
  con.print("\xBC");
  for (int r = top + 1; r <= bottom - 1; ++r) {
    con.locate(r, left);
    con.print("\xBA");
    con.locate(r, right);
    con.print("\xBA");
  }
  const std::string edge(std::max(0, right - left - 1), '\xCD');
  con.locate(top, left + 1);
  con.print(edge);
  con.locate(bottom, left + 1);
  con.print(edge);
}

MenuLayout drawMenu(Console& con, std::string_view title, const MenuItems& items) {
  MenuLayout lay;
  lay.n = static_cast<int>(items.size());
  lay.prompt = " ";
  int w = 0;
  for (const std::string& item : items) {
    const char k = item.empty() ? ' ' : upper(item[0]);
    lay.keys += k;
    lay.prompt += k;
    lay.prompt += "  ";
    w = std::max(w, static_cast<int>(item.size()));
  }
  w += 1;
  lay.prompt += "-> ";
  if (static_cast<int>(lay.prompt.size()) >= w) w = static_cast<int>(lay.prompt.size()) + 1;
  lay.left = std::max(1, 37 - w / 2);
  const int right = 80 - lay.left, top = 4, bottom = lay.n + 11;
  drawBox(con, lay.left, right, top, bottom);
  for (int i = 1; i <= lay.n; ++i) {
    const std::string& item = items[i - 1];
    con.locate(i + 7, lay.left + 3);
    if (!item.empty()) con.print(std::string(1, upper(item[0])) + ")" + item.substr(1));
  }
  con.locate(5, centreColumn(static_cast<int>(title.size())));
  con.print(title);
  const std::string rule(w, '\xC4');
  con.locate(6, lay.left + 3);
  con.print(rule);
  con.locate(lay.n + 8, lay.left + 3);
  con.print(rule);
  con.locate(lay.n + 9, lay.left + 3);
  con.print(lay.prompt);
  return lay;
}

int menuChoice(Console& con, std::string_view title, const MenuItems& items) {
  const MenuLayout lay = drawMenu(con, title, items);
  const int echoCol = lay.left + 3 + static_cast<int>(lay.prompt.size());
  for (;;) {
    con.showCursor(true);
    size_t candidate = std::string::npos;
    std::string key;
    while (candidate == std::string::npos) {
      key = con.waitKey();
      if (key.size() == 1) candidate = lay.keys.find(upper(key[0]));
      if (candidate == std::string::npos) con.beep();
    }
    con.printLine(std::string(1, upper(key[0])));
    con.locate(lay.n + 12, 23, false);
    con.printLine(kConfirm);
    for (;;) {
      key = con.waitKey();
      if (key == "\r") {
        con.clear();
        return static_cast<int>(candidate) + 1;
      }
      if (key == "\x1b") break;
      con.beep();
    }
    con.locate(lay.n + 12, 23);
    con.print(std::string(35, ' '));
    con.locate(lay.n + 9, echoCol);
    con.print(" ");
    con.locate(lay.n + 9, echoCol);
  }
}

}  // namespace ils
