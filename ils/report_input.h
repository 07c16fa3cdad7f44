// What `ils report` and `ils plot` share: the name of a study checked, the EVAL data that go
// with it, the date of the output, the paper, and writing the file without replacing one by
// accident.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "common/platform/date.h"
#include "eval/eval_data.h"
#include "ils/command.h"
#include "render/document.h"
#include "study/study.h"

namespace ils::cli {

// Whether `name` can name a study (no extension, or one of the study files'); else tells io
// (bad usage).
bool checkStudyName(CommandIo& io, const std::string& name);

// The EVAL data file at `path`, read into `out`. A file that is not there is an error only
// when `required`. False after telling io why a file does not read.
bool readEvalFile(CommandIo& io, const std::string& path, bool required,
                  std::optional<EvalData>& out);

// "YYYY-MM-DD" as seconds since 1970 at midnight UTC; nullopt for anything else.
std::optional<int64_t> parseIsoDate(const std::string& text);

// The dates of the output: --date, else SOURCE_DATE_EPOCH, gives both the date the report
// headings print and the PDF's creation date. Without either the PDF has no date and the
// headings print the day the study's files were last changed, so the same study gives the
// same bytes on any day.
struct OutputDates {
  Date heading;
  std::optional<int64_t> document;
};
OutputDates outputDates(std::optional<int64_t> given, const Study& s);
// The same for a table: the day the file last changed.
OutputDates outputDatesOfFile(std::optional<int64_t> given, const std::string& path);

Paper paperByName(const std::string& name);  // "a4" or "letter", checked by the option

// Writes the bytes to `path` unless a file is there and `replace` is false. False after telling
// io why not.
bool writeOutput(CommandIo& io, const std::string& path, const Rendered& rendered, bool replace);

}  // namespace ils::cli
