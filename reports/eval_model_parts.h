// The texts of the three precision models that their screens and the printed model results
// share, written onto a ReportOut.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "common/kit/row_layout.h"
#include "eval/eval_data.h"
#include "eval/general_fit.h"
#include "reports/eval_text.h"

namespace ils {

// Constant model: the caution blocks of the regression tests (and, when no test could be
// made, a note saying so), each starting with an empty line.
void emitConstantCautions(ReportOut& out, const EvalData& d);

// Constant model: from the empty line before the note "If caution statements appear above,
// ..." to the "Between-lab" and "Minimum" rows, under the given column heading.
void emitConstantEstimates(ReportOut& out, const EvalData& d, std::string_view columnHeading);

// Relative model: a relative SD in percent, "####.## %".
std::string percentText(double percent);

// Relative model: one listing row, " ###  ####.########  ####.########  ####.########":
// entry number, mean, observed SD and calculated SD.
std::string relativeRow(int entry, double mean, double sd, double calc);

// General model: the dashed rule under the title lines, printed again under the printed list.
inline constexpr std::string_view kGeneralRule =
    "          ----------------------------------------------------------";

// General model: the six title lines, down to the dashed rule, that open the screen and the
// printed section.
void emitGeneralTitle(ReportOut& out);

// General model: the column heading "     EN       Mean    ..." (one line).
void emitGeneralColumns(ReportOut& out);

// General model: row i of the list as parts at their columns: index, entry number, mean,
// observed, sC, sR.
std::vector<RowPart> generalRowParts(const EvalData& d, GeneralStat stat, const GeneralFit& f,
                                     int i);

// General model: row i of the list as printed, without a line end.
void emitGeneralRow(ReportOut& out, const EvalData& d, GeneralStat stat, const GeneralFit& f,
                    int i);

// General model: from "The equations of the model for estimates of the ..." to the relative
// values.
void emitGeneralEquations(ReportOut& out, const GeneralKey& k, const GeneralFit& f);

}  // namespace ils
