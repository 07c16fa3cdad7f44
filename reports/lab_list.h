// The list of the test coordinator, the cooperating laboratories (numbered, or alphabetically
// without numbers) and the test materials.
#pragma once

#include <string>
#include <vector>

#include "common/console/printer.h"
#include "study/study.h"

namespace ils {

// Prints the list after the heading, ending with the form-feed line. `numbered` lists the
// laboratories by their numbers, otherwise alphabetically (alphabeticalLabNames) without them.
void printLabList(Printer& pr, const Study& s, bool numbered);

// The laboratory names in the order of the alphabetical list: a leading "THE " (any case)
// dropped, ordered by the code of the first character only, names with the same first
// character keeping their laboratory order. Empty names come last.
std::vector<std::string> alphabeticalLabNames(const Study& s);

}  // namespace ils
