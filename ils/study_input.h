// A study brought into the study model from its files (.ADM, .DTA, .CMT and, as the
// Calculate Menu loads it, an earlier .STA), and the calculation of every material as the
// Calculate Menu's "all materials" makes it.
#pragma once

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

// The study `arg` names, read with loadStudyFiles through io.files. Tables of results are
// read by ils/table_input.h.
Status loadStudyInput(CommandIo& io, const std::string& arg, Study& s);

// The Calculate Menu's scaling pass (statistics already held are brought to the new
// exponents), then "all materials": every material's statistics, those of a material without
// data becoming undefined.
void calculateAllMaterials(Study& s);

}  // namespace ils::cli
