// The statistics of a calculated study written out: as the printed summary of statistical
// data, or every cell and material statistic as CSV or JSON in the units the results were
// entered in (statistic x 10^E, E the material's scaling exponent).
#pragma once

#include <ostream>
#include <string>

#include "common/platform/date.h"
#include "common/platform/result.h"
#include "study/study.h"

namespace ils::cli {

// The report heading (date, "An Interlaboratory Study of", the title) and the summary of
// statistical data, as the printer prints them, with line feeds and without form feeds.
// A failure when the stream failed.
Status writeStatsText(std::ostream& out, const Study& s, const Date& date);

// One row per cell (material x laboratory, laboratories without data included with empty
// statistics), the statistics of its material repeated on each of its rows. Columns:
// material, description, laboratory, laboratory_name, cell_mean, cell_s, cell_d, h, k,
// h_flag, k_flag, labs, exponent, mean, s_x, s_min, s_R, R, R_rel_percent, and in a study with
// duplicates s_r and r (day to day) or s_mat, F_mat, F_df1 and F_df2 (Plan B). A flag is 0
// below 87 % of the critical value, 1 at least 87 % of it, 2 at least the critical value, empty
// when not evaluated; a statistic the data cannot give is empty.
void writeStatsCsv(std::ostream& out, const Study& s);

// The same as one JSON object: the study's counts and a list of materials, each with its
// statistics and the list of its cells; a statistic the data cannot give is null.
void writeStatsJson(std::ostream& out, const Study& s);

}  // namespace ils::cli
