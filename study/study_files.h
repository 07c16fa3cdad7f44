// The four files of a study (.ADM, .CMT, .DTA, .STA) as bytes: what each holds for a study, and
// the parsers that read them back. No console and no file system: the dialogues that write and
// read the files (ilscalc/shell/study_io.h) and ILSEVAL's transfer build on these.
//
// Readers parse the records the study's counts call for into a fresh copy and take it over
// only when all of them parsed; anything after the last of them is ignored.
#pragma once

#include <string>
#include <string_view>

#include "common/kit/records.h"
#include "common/platform/result.h"
#include "study/study.h"

namespace ils {

// The bytes of each file, exactly as stored.
std::string admBytes(const Study& s);
std::string cmtBytes(const Study& s);
std::string dtaBytes(const Study& s);
std::string staBytes(const Study& s);

// The study header of an .ADM file (title, counts, duplicates mode) into `s`. Counts below one
// material or laboratory, or that studySizeProblem refuses, are refused like a malformed
// record. On failure `s` is unchanged and the message says where the file is wrong.
Status parseAdmHeader(RecordReader& r, Study& s);

// Parsers of the rest of each file into the tables of `s` (set up for its counts). Each reads
// the records the counts call for and takes the tables over only when all of them parsed;
// otherwise `s` is unchanged and the message says where the file is wrong, for example
// "STUDY1.STA:12: number expected". Records after the last expected one are not read.
Status parseAdmRest(std::string_view bytes, const std::string& fileName, Study& s);
Status parseComments(std::string_view bytes, const std::string& fileName, Study& s);
Status parseData(std::string_view bytes, const std::string& fileName, Study& s);
Status parseStatistics(std::string_view bytes, const std::string& fileName, Study& s);

}  // namespace ils
