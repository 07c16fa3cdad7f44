// The page's files (ils/serve/page/), built into the program by cmake/embed_files.cmake so the
// server fetches nothing from anywhere.
#pragma once

#include <string_view>

namespace ils::cli::page_assets {

std::string_view indexHtml();  // page/index.html: "@TITLE@" and "@CONTENT@" are filled in
std::string_view styleCss();   // page/review.css
std::string_view script();     // page/review.js

}  // namespace ils::cli::page_assets
