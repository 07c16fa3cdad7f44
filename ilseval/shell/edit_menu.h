// The Edit Menu: changing, adding and deleting materials of the EVAL data. Materials are
// addressed by their index number IN (their position in the current order); each keeps its
// entry number EN as it moves.
#pragma once

#include "common/console/console.h"
#include "eval/eval_data.h"

namespace ils {

// Main Menu "edit input data".
void editMenu(Console& con, EvalData& d);

// The list screen the edit operations share: pages of the materials with IN, EN, mean and SDs,
// a key awaited after each page. Leaves rows 6 to 25 as the text area.
void listForEdit(Console& con, const EvalData& d);

// Changes the values of materials chosen by IN until 0 is entered, then sorts by mean.
void changeData(Console& con, EvalData& d);
// Adds materials, numbered after the largest entry number in use, then sorts by mean.
void addData(Console& con, EvalData& d);
// Deletes materials chosen by IN until 0 is entered; at least three materials always remain.
void deleteData(Console& con, EvalData& d);

// Reads one number on the current line, the cursor staying there; `old` when it is 0 (an
// empty entry reads as 0).
double inputOrKeep(Console& con, double old);

// Materials shown on one page of the list: the rows 6 to 24 that the list area holds.
inline constexpr int kEditPageRows = 19;

}  // namespace ils
