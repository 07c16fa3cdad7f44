// The general analytical model: item "general analytical model" of the Calculation Menu, its
// screens, and the parts of them that the printed results repeat.
#pragma once

#include <string_view>

#include "common/console/console.h"
#include "eval/eval_data.h"
#include "eval/general_fit.h"
#include "ilseval/models/model_text.h"

namespace ils {

// Fits and shows "reproSD", "reproR" and, when hasMinSD, "minSD"; sets genDone.
void generalModel(Console& con, EvalData& d);

// The screens of one fit: the observed and calculated values in pages of 16 rows, then the
// equations and precision characteristics.
void showGeneralFit(Console& con, EvalData& d, std::string_view key);

// The dashed rule under the title lines, printed again under the printed list.
inline constexpr std::string_view kGeneralRule =
    "          ----------------------------------------------------------";

// The six title lines, down to the dashed rule, that open the screen and the printed section.
void emitGeneralTitle(ReportOut& out);

// The column heading "     EN       Mean    ..." (one line).
void emitGeneralColumns(ReportOut& out);

// Row i of the list as parts at their columns: index, entry number, mean, observed, sC, sR.
std::vector<RowPart> generalRowParts(const EvalData& d, std::string_view key, const GeneralFit& f,
                                     int i);

// Row i of the list as printed, without a line end: index, entry number, mean, observed, sC, sR.
void emitGeneralRow(ReportOut& out, const EvalData& d, std::string_view key, const GeneralFit& f,
                    int i);

// From "The equations of the model for estimates of the ..." to the relative values.
void emitGeneralEquations(ReportOut& out, const GeneralKey& k, const GeneralFit& f);

}  // namespace ils
