// The dialogues around the four files of a study (their bytes: study/study_files.h): the
// operations that write and read them, "save files to disk" and the question before leaving
// with unsaved work.
//
// Writers never stop the program: a failed write says which file and why, keeps the study in
// memory and leaves any earlier file intact (files are replaced through a temporary file).
// Readers parse the records the study's counts call for into a fresh copy and take it over
// only when all of them parsed; anything after the last of them is ignored.
#pragma once

#include <string>
#include <string_view>

#include "common/console/console.h"
#include "study/study_files.h"

namespace ils {

// Writers: succeed when the file was written. On failure ("FILE: reason") the user has been
// told the file and the system's reason and has touched a key; the study stays in memory.
Status writeAdmFile(Console& con, Study& s);
Status saveComments(Console& con, Study& s);
Status saveData(Console& con, Study& s);        // also sets dataEntered
Status saveStatistics(Console& con, Study& s);

// The rest of the .ADM file held since recallStudy (identities, laboratory names,
// coordinator). A malformed file ends the program with a message naming it.
void readAdmRest(Console& con, Study& s);
// That message: the .ADM file cannot be read, where it is wrong, "Restart program.".
[[noreturn]] void endUnreadableAdm(Console& con, const Study& s, const std::string& error);

// Optional files: a missing file is silent and changes nothing; a malformed one is reported
// with its name and the study goes on without it. True when the file was read and taken over.
// Each ends with fileOk set.
bool loadComments(Console& con, Study& s);
bool loadData(Console& con, Study& s);        // sets dataEntered when read
bool loadStatistics(Console& con, Study& s);  // sets statsAvailable when read

// Main Menu "save files to disk": the comments, results and statistics (and the .ADM file of
// a new study whose first write failed), replaced together: when one cannot be written none
// is, and each is listed on one screen with the reason.
void saveStudyFiles(Console& con, Study& s);

// A study whose files were being replaced when a program stopped is put back first, with a
// screen that says so and a key to go on; when it cannot be put back the program ends.
void recoverInterruptedSave(Console& con, const Study& s);

// True when something typed or computed has not been written since it changed.
bool hasUnsavedWork(const Study& s);
// "x exit program": with unsaved work, warns and offers to store the files first. Returns true
// when the program may end; false (back to the Main Menu) when the user asked to store and a
// write failed, so nothing is lost.
bool readyToExit(Console& con, Study& s);

// The study files cannot hold a double quote inside a text (the format has no escape), so
// entries refuse it with this message and ask again.
inline constexpr const char* kNoQuoteMessage =
    "A double quote (\") cannot be stored in the study files; please type ' instead.";
// A whole-line entry that refuses a typed double quote and asks again with the same prompt.
// A `heading`, when given, is printed on a line of its own before the prompt, at every ask.
std::string readStorableLine(Console& con, std::string_view prompt,
                             std::string_view heading = {});

}  // namespace ils
