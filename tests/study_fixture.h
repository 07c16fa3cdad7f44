// The study the tests start from: counts and duplicates mode given, tables created, nothing
// entered. Header-only, so every test binary can use it whatever it links.
#pragma once

#include <cstdint>
#include <string>

#include "study/study.h"

namespace ils::testing {

// A study of mats materials, labs laboratories and reps replicates in duplicates mode dupMode
// (0 none, -1 Plan B, 1 day-to-day), its tables created by setUp, without title or files.
inline Study makeStudy(int mats, int labs, int reps, int dupMode = 0) {
  Study s;
  s.matCount = static_cast<int16_t>(mats);
  s.labCount = static_cast<int16_t>(labs);
  s.repCount = static_cast<int16_t>(reps);
  s.dupMode = static_cast<DupMode>(dupMode);
  s.setUp();
  return s;
}

// The same study titled "STUDY", the title the report tests' heading lines show.
inline Study makeTitledStudy(int mats, int labs, int reps, int dupMode = 0) {
  Study s = makeStudy(mats, labs, reps, dupMode);
  s.studyTitle = "STUDY";
  return s;
}

// The same study with the base name C:\ILSWORK\STUDY1 and its four file names, as a study
// created or recalled there has them.
inline Study makeStoredStudy(int mats, int labs, int reps, int dupMode = 0) {
  Study s = makeStudy(mats, labs, reps, dupMode);
  s.baseName = "C:\\ILSWORK\\STUDY1";
  s.admFile = s.baseName + ".ADM";
  s.dtaFile = s.baseName + ".DTA";
  s.cmtFile = s.baseName + ".CMT";
  s.staFile = s.baseName + ".STA";
  return s;
}

}  // namespace ils::testing
