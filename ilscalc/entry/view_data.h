// The on-screen table of every typed result: laboratories down the screen, up to five
// materials across, paged with any key.
#pragma once

#include <string>
#include <vector>

#include "common/console/console.h"
#include "study/study.h"

namespace ils {

// Data Input Menu item 4.
void viewIlsData(Console& con, Study& s);

// Pieces of the view, exposed for tests.
// Laboratories per page: 21 lines divided by the lines one laboratory takes, at least 1.
int labsPerPage(const Study& s);
// The screen lines of laboratory c for the materials first..last.
std::vector<std::string> labLines(const Study& s, int c, int first, int last);

}  // namespace ils
