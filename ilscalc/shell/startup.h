// ILSCALC from start to end: data directory and file name, the Initial Menu, the study set-up,
// identities or the stored files, the verification question, then the Main Menu.
#pragma once

#include <string>

#include "common/console/console.h"
#include "study/study.h"

namespace ils {

// Runs the whole program on `con`; returns when the user exits (or throws ProgramEnd on a stop).
void runIlscalc(Console& con, Study& s);

// Steps of the start-up, exposed for tests.
// Turns the typed directory into its display form and the prefix of every file name:
// "C:\ILSWORK\" and "C:\ILSWORK" both give "C:\ILSWORK" and "C:\ILSWORK\".
void normaliseDataDir(const std::string& entry, std::string& dirDisplay, std::string& prefix);
// Sets baseName (prefix + name cut before its first ".") and the four file names.
void setStudyFileNames(Study& s, const std::string& prefix, const std::string& typedName);

}  // namespace ils
