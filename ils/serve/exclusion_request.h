// The body of POST and DELETE /api/exclusions: one JSON object
// {"laboratory": TEXT, "material": TEXT|null, "replicate": TEXT|null, "reason": TEXT}.
// material and replicate may be null or left out (every material, every replicate); a
// replicate needs its material. Any other key, a value of another type or text that is not
// JSON is refused with a message saying what is wrong.
#pragma once

#include <string_view>

#include "common/platform/result.h"
#include "precision/evaluation.h"

namespace ils::cli {

// `needReason`: POST needs a reason; DELETE names the exclusion without one.
Result<precision::Exclusion> parseExclusionRequest(std::string_view body, bool needReason);

}  // namespace ils::cli
