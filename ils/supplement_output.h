// The figures beside the classical ones in the outputs of `ils stats` (and the report): the
// 95 % intervals of s_r and s_R (always), the robust figures with their difference from the
// classical ones (--robust) and HorRat (--unit; without it the text says why there is none).
// Text within 80 columns; CSV columns and JSON members in the writers' dialect and key style.
#pragma once

#include <string>
#include <vector>

#include "ils/supplement_options.h"
#include "ils/tabular/xlsx_writer.h"
#include "precision/evaluation.h"

namespace ils::cli {

// Which method gives each interval, for texts and help.
extern const char* const kIntervalMethods;

// The text blocks after the classical figures of `e`: intervals, then the robust figures and
// HorRat as `s` asks.
std::string supplementText(const precision::Evaluation& e, const Supplements& s);
// The robust figures' block alone.
std::string robustText(const precision::Evaluation& e);

// Extra columns of each material row: s_r_lower, s_r_upper, s_R_lower, s_R_upper; with
// --robust robust_mean, robust_s_r, robust_s_L, robust_s_R and their differences
// robust_mean_diff_pct, ...; with --unit unit, mass_fraction, PRSD_R, HorRat, HorRat_flag.
void supplementColumns(std::vector<std::string>& header, const Supplements& s);
void supplementFields(std::vector<XlsxCell>& row, const precision::MaterialEvaluation& m,
                      const Supplements& s);

// The JSON members of one material, each starting with a comma:
// ,"intervals":{...}[,"robust":{...}][,"horrat":{...}]; without a unit "horrat" is null and
// "horrat_note" says why.
std::string supplementJson(const precision::MaterialEvaluation& m, const Supplements& s);

}  // namespace ils::cli
