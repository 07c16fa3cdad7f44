// The file-name entry and the directory listing that every file dialogue of ILSEVAL uses.
#pragma once

#include <string>
#include <string_view>

#include "common/console/console.h"
#include "eval/eval_data.h"

namespace ils {

// Asks at row 4, column 4 for a file name and returns it upper-cased, without any extension,
// with dataDir in front. An empty name (Enter alone, or only an extension) is asked again, so a
// file is never named by its extension alone.
std::string enterFileName(Console& con, const EvalData& d);

// The base name as typed, without dataDir and extension: the rule of enterFileName.
std::string fileNameFromEntry(std::string_view typed);

// True when `file` exists. The file test's flag fileOk is left true (no file failed) either way.
bool fileExists(Console& con, EvalData& d, const std::string& file);

// Lists the entries of dataDir (the current directory when it is empty) that match `pattern`,
// one screen at a time, then shows "Touch any key to continue.  " and waits for a key.
void listFiles(Console& con, const EvalData& d, const std::string& pattern);

// Tells the user that a file could not be read or written: clears the screen, shows the
// headline and the reason from row 4, column 4, and waits for a key. The screen is then clear.
void showFileProblem(Console& con, const std::string& headline, const std::string& reason,
                     const std::string& advice);

}  // namespace ils
