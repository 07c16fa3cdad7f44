// The review page's HTML: the whole document for GET /, and the part that changes (every
// figure, verdict, table and chart reference) for the script to put in place after a change.
// Every text from the data is escaped, so a laboratory named "<script>" shows as that text.
#pragma once

#include <string>
#include <string_view>

#include "ils/serve/review_state.h"

namespace ils::cli {

// `text` with &, <, >, " and ' as character references, fit for element text and quoted
// attribute values alike; a text that is not UTF-8 is read as code page 437.
std::string htmlText(std::string_view text);

// The part of the page that follows the state: the exclusions with their reasons, the level
// chart, and per material the figures, the verdicts, the exclusions that changed them, the
// cell table with every result and the h and k charts.
std::string reviewContent(const ReviewView& view);

// The whole page: the embedded page with the title and reviewContent in place.
std::string reviewPage(const ReviewView& view);

}  // namespace ils::cli
