// The comment on each test material, a record of the changes made to its data: shown, retyped
// until accepted, and written to the study's comments file.
#pragma once

#include <string>

#include "common/console/console.h"
#include "study/study.h"

namespace ils {

// Run on leaving the Data Input Menu when the user asks to record comments.
void editComments(Console& con, Study& s);

// Puts a line break (code 13) in place of a blank near every 80th character, so that the
// comment prints as lines shorter than 80 characters: the last blank at or before each
// boundary, the boundaries 80 characters after the previous break. A word that reaches past a
// boundary from the previous break is kept whole: the break goes to the first blank after it.
std::string breakCommentLines(std::string comment);

}  // namespace ils
