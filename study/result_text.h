// A result as the entry screen takes it: the check and normalisation of a typed result text,
// its 32-bit value, storing it into a cell, and the alignment of a material's result texts on
// their decimal points. No screen: the entry dialogues and the import of tables share these.
#pragma once

#include <string>
#include <string_view>

#include "study/study.h"

namespace ils {

// Whether material m has two results for each replicate.
inline bool hasDuplicates(const Study& s, int m) { return s.dupMode != DupMode::None && s.matDups(m) != 0; }
// Stores a field's text and its value as replicate k (duplicate d, for a material with
// duplicates) of the cell of material m and laboratory l.
void storeResult(Study& s, int m, int l, int k, int d, const std::string& t);
// Sets every replicate of the cell (both duplicates, where the material has them) to missing.
void markCellMissing(Study& s, int m, int l);

enum class ResultFault { None, Forbidden, SecondPoint, MisplacedSign };
// The first fault of a typed result text, checked from its first character to its last.
ResultFault checkResultText(std::string_view t);
// A leading point gets " 0" in front, a leading digit a blank, a sign followed by a point a
// "0" after the sign; anything else is returned as typed.
std::string normaliseResultText(std::string_view t);
// The number of a result text, as stored: its numeric value as a 32-bit float.
float resultValue(std::string_view t);
inline bool isMissing(float v) { return v == kMissingValue; }

// Moves the point of every result text of material m into one column.
void alignDecimalPoints(Study& s, int m);

}  // namespace ils
