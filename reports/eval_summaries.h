// The summaries of the model constants: the texts the Summary Menu's screens share with the
// printed summary, and the printed summary itself.
#pragma once

#include <string>
#include <string_view>

#include "common/console/printer.h"
#include "eval/eval_data.h"
#include "reports/eval_text.h"

namespace ils {

inline constexpr std::string_view kConstantSummaryTitle =
    "CONSTANT SIGMA MODEL. Precision INDEPENDENT of analyte concentration.";
inline constexpr std::string_view kRelativeSummaryTitle =
    "RELATIVE SIGMA MODEL. Precision PROPORTIONAL to analyte concentration.";
inline constexpr std::string_view kSummarySdHeading =
    "Variability Level           std. deviation      reproducibility (R)";
inline constexpr std::string_view kGeneralSummaryTitle[] = {
    "GENERAL SIGMA MODEL. Includes a range in which precision is INDEPENDENT of,",
    "and a range in which it is PROPORTIONAL to, analyte concentration.",
    "This nonlinear precision model is discussed in detail in Practice M 2408."};
// The rule of 74 underscores under each column heading.
inline const std::string kSummaryRule(74, '_');

// Whether the constant model has a summary: calculated, and the reproducibility regression
// test raised no caution (a caution on the minimum SDs alone does not count).
bool constantSummaryCounts(const EvalData& d);

// The "Between-laboratory" and (with minimum SDs) "Minimum (Instrument)" rows of the
// constant model: the SD at column 28, R at column 50.
void emitConstantSummaryRows(ReportOut& out, const EvalData& d);

// The same rows of the relative model: percentages at columns 32 and 54.
void emitRelativeSummaryRows(ReportOut& out, const EvalData& d);

// The general-model rows of one fitting criterion (`concentration`: error minimised with
// respect to concentration, else to reproducibility): K(SD) and its relative value from the
// fit of the reproducibility SD, K(R) and its relative value from the fit of the index.
void emitGeneralSummaryRows(ReportOut& out, const EvalData& d, bool concentration);

// A K heading: placed at column 10 but too long for the rest of that line, so it starts on the
// next one and leaves a line of nine blanks above it.
void emitKHeading(ReportOut& out, std::string_view heading);

// "SUMMARY OF MODEL CONSTANTS" after the heading, then the constant model when it counts and
// the relative and the general model when calculated. Ends without a form feed, so the next
// printout continues on the same sheet.
void printModelSummaries(Printer& pr, const EvalData& d);

}  // namespace ils
