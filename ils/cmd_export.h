// `ils export STUDY`: a stored study's results, cell statistics or material statistics as a
// CSV table, or all three as the sheets of an .xlsx workbook with numbers as numbers.
#pragma once

#include <string>
#include <vector>

#include "common/platform/files.h"
#include "common/platform/result.h"
#include "ils/command.h"
#include "ils/json_text.h"
#include "ils/tabular/xlsx_writer.h"
#include "study/study.h"

namespace ils::cli {

// The study STUDY names (a base name or a path without extension; one of the study's own
// extensions is accepted too), found without regard to case: its .ADM file, and the .DTA,
// .CMT and .STA files where they exist, as ILSCALC recalls it. A .STA file that does not read
// is passed over, as the Calculate Menu goes on without it. The notice of a study put back
// after an interrupted replace goes to `notes`.
Status loadStoredStudy(FileSystem& files, const std::string& name, Study& s, bool& staRead,
                       std::ostream* notes = nullptr);

// The tables. Texts are UTF-8.
// results: laboratory, material, replicate[, duplicate], value; one row per result, missing
// results with an empty value, laboratory by laboratory and within it material by material,
// in the long form `ils import` reads back to the same study files. Laboratories are named by
// their names and materials by their descriptions when these tell them apart, otherwise by
// number and letter. Values are the texts as typed, or their numbers when `numbers`.
XlsxSheet resultsTable(const Study& s, bool numbers);
// The cells and summary sheets are the evaluation's (ils/evaluation_output.h).

}  // namespace ils::cli
