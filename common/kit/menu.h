// The boxed menu of both programs.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "common/console/console.h"

namespace ils {

using MenuItems = std::vector<std::string>;

struct MenuLayout {
  int n = 0;             // number of items
  int left = 0;          // the box's left column
  std::string prompt;    // the key prompt, " C  R  -> "
  std::string keys;      // the selection keys, "CR"
};

// Draws a double-line box with its corners at the four given positions.
void drawBox(Console& con, int left, int right, int top, int bottom);
// Draws the menu under `title` (the menuTitle of the caller) and leaves the cursor after "-> ".
MenuLayout drawMenu(Console& con, std::string_view title, const MenuItems& items);
// Draws the menu, lets the user pick an item by its key and confirm with Enter (Esc redoes),
// clears the screen and returns the item number 1..n. The screen is not cleared first.
int menuChoice(Console& con, std::string_view title, const MenuItems& items);

// The column at which a title of length `len` starts when centred: 40 - len/2, an exact half
// going to the even neighbour.
int centreColumn(int len);
// The column of a title line centred as 40 - (len + 1)/2 (the same rounding), at least 1.
int titleColumn(std::string_view title);

}  // namespace ils
