// The results the `ils` commands compute from, brought into the study model: from a study's
// files (.ADM, .DTA, .CMT and, as the Calculate Menu loads it, an earlier .STA), or from a long
// table in CSV (laboratory, material, optional replicate, value) without study files or their
// limits. Also the calculation of every material as the Calculate Menu's "all materials" makes
// it.
#pragma once

#include <functional>
#include <ostream>
#include <string>

#include "common/platform/files.h"
#include "common/platform/result.h"
#include "ils/command.h"
#include "study/study.h"

namespace ils::cli {

// STUDY: a base name or a path without extension (one of the study's own extensions, such as
// ".ADM", given is accepted too), found without regard to case like the programs. Reads .ADM,
// .DTA, .CMT and, as the Calculate Menu does on entry, a .STA that reads (one that does not
// read is passed over, as the program goes on without it). Sets the study's file names;
// dataEntered is set when a .DTA file was read. A study without a .ADM file, with fewer than
// two replicates, or with an .ADM, .DTA or .CMT file that does not read is refused with the
// place where the file is wrong; so is a study file that is there but cannot be read or is no
// file (a FIFO, a device, a directory). A study whose replace was interrupted is put back
// first (study/study_store.h), saying so on `notes` ("ils: STUDY1: ... put back").
Status loadStudyFiles(FileSystem& files, const std::string& name, Study& s,
                      std::ostream* notes = nullptr);

// Called now and then while a large table is read, with the fraction read so far (0..1).
using ProgressFn = std::function<void(double fraction)>;

// Reads a long table of results from the CSV file at `path` (`fileName` in messages) into a
// study of its own counts, without study files or their limits on the size: laboratories and
// materials numbered in order of first appearance, their texts (without surrounding blanks) as
// laboratory names and material descriptions, the file name as the title. Columns are found by
// their headers (ils/columns.h); without a replicate column the results of a cell are numbered
// in the order of their rows. An empty value, "NA" or 999999 is a missing result; a cell no row
// names is a missing cell. Only the tables the statistics need are made: there are no result
// texts. Refused, naming the line: a value that is not a number, an empty laboratory or
// material, a replicate that is not a whole number from 1, a second row for the same
// laboratory, material and replicate, a cell with fewer results than the others, a duplicate
// column (studies with duplicates come in through `ils import`), counts beyond the study's
// 16-bit counts or its material letters, a table without results.
Status loadResultsCsv(const std::string& path, const std::string& fileName, Study& s,
                      const ProgressFn& progress = {});

// STUDY or FILE.csv (by extension, case ignored), reporting progress on io.err when it is a
// terminal and the input is large.
Status loadStudyInput(CommandIo& io, const std::string& arg, Study& s);

// The Calculate Menu's scaling pass (statistics already held are brought to the new
// exponents), then "all materials": every material's statistics, those of a material without
// data becoming undefined.
void calculateAllMaterials(Study& s);

}  // namespace ils::cli
