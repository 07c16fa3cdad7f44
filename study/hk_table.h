// The critical values of the consistency statistics h and k at the 0.5 % significance level,
// x 100, as ILSCALC flags with them: h for p laboratories, k for p laboratories with n
// replicates each. The table covers p = 3..30 and n = 2..10; outside it there is no value.
#pragma once

#include <cstdint>

namespace ils {

inline constexpr int kHkMinLabs = 3, kHkMaxLabs = 30;
inline constexpr int kHkMinReps = 2, kHkMaxReps = 10;

// 100 x the critical h for p laboratories; p in kHkMinLabs..kHkMaxLabs.
int16_t hCritical(int p);
// 100 x the critical k for p laboratories of n replicates; p as above, n in
// kHkMinReps..kHkMaxReps.
int16_t kCritical(int p, int n);

}  // namespace ils
