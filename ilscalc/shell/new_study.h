// The two items of the ILSCALC Initial Menu and the naming of a new study's parts.
#pragma once

#include "common/console/console.h"
#include "study/study.h"

namespace ils {

// A new study: ends the program when its .ADM file exists; otherwise asks the title, the
// counts and the duplicates mode. Counts without a material letter, below one material or
// laboratory, or whose tables would not fit in memory (studySizeProblem) are refused and
// asked again.
void createStudy(Console& con, Study& s);

// A stored study: reads its .ADM file (held for readAdmRest), shows the title and asks for
// confirmation. Ends the program when the file is missing or malformed, or on N.
void recallStudy(Console& con, Study& s);

// Names of the materials (with their duplicate flags), laboratories and coordinator of a new
// study, then writes its .ADM file. The study tables must exist.
void enterIdentities(Console& con, Study& s);

}  // namespace ils
