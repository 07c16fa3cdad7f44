// A stored study as the long table of results the companion evaluates: every result from
// its .DTA text as typed (so 0.52 is the double nearest 0.52, not a 32-bit float's value),
// laboratories and materials named by the study's names and descriptions (UTF-8 from the
// files' code page 437) where all are non-empty and distinct, else by their numbers and
// letters; replicates "1".."n"; duplicates 1 and 2 for a material with duplicates.
#pragma once

#include <string>

#include "precision/result_table.h"
#include "study/study.h"
#include "common/kit/table.h"

namespace ils::cli {

precision::ResultTable studyTable(const Study& s);

// A stored result text as the user typed it: the normalisation's leading blank and the
// alignment's blanks after the sign position taken out ("     12.5   " -> "12.5",
// "-  3" -> "-3"). A text that starts with a digit or a point (a file edited by hand) has no
// sign position and is kept whole.
std::string typedText(const std::string& stored);

// The number a stored result stands for: its typed text read as a double, or the 32-bit
// value widened when there is no text; kMissing for the missing value.
double typedValue(float value, const std::string& stored);

// Whether the texts 1..count are all non-empty (blanks aside) and distinct, so they can name
// the rows.
bool tellApart(const Table<std::string, 1>& texts, int count);

}  // namespace ils::cli
