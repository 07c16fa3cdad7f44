// A calendar date as the programs show and print it (month, day, year). The console gives
// today's; the printed reports take it as a value.
#pragma once

namespace ils {

struct Date {
  int month = 1, day = 1, year = 2000;
};

}  // namespace ils
