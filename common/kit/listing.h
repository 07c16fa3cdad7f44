// The paged directory listing of both programs: the entries of one directory that match a
// pattern, a screen at a time. The directory is only ever a directory to list.
#pragma once

#include <string>

#include "common/console/console.h"

namespace ils {

// Lists the entries of `dir` ("" = current directory) matching `pattern` (for example "*.ADM")
// under the heading " Directory of " + `shownDir`, pausing with a key wait whenever the screen
// is full. Returns with the cursor on the line after the listing.
void showDirectoryListing(Console& con, const std::string& dir, const std::string& shownDir,
                          const std::string& pattern);

}  // namespace ils
