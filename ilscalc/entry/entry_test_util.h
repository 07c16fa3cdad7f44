// Helpers of the entry tests: a small study and a dialogue run until its script is spent.
#pragma once

#include <string>

#include "common/console/scripted_console.h"
#include "study/study.h"

namespace ils {

inline Study smallStudy(int mats, int labs, int reps, int dupMode = 0) {
  Study s;
  s.matCount = static_cast<int16_t>(mats);
  s.labCount = static_cast<int16_t>(labs);
  s.repCount = static_cast<int16_t>(reps);
  s.dupMode = static_cast<DupMode>(dupMode);
  s.setUp();
  s.studyTitle = "ROUND ROBIN 7";
  for (int m = 1; m <= mats; ++m) s.matDescription(m) = "Material " + materialLetter(m);
  for (int l = 1; l <= labs; ++l) s.labName(l) = "Lab " + std::to_string(l);
  s.baseName = "STUDY1";
  s.admFile = "STUDY1.ADM";
  s.dtaFile = "STUDY1.DTA";
  s.cmtFile = "STUDY1.CMT";
  s.staFile = "STUDY1.STA";
  return s;
}

// Runs `f` until the script is spent; true when it returned before that.
template <class F>
bool runUntilSpent(F f) {
  try {
    f();
    return true;
  } catch (const ScriptEnded&) {
    return false;
  }
}

}  // namespace ils
