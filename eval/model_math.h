// Arithmetic shared by the three precision models: the index factor, the signed square root
// and the marking of values that the data leave undefined.
#pragma once

#include <cmath>
#include <limits>

namespace ils {

// Turns a standard deviation into a limit or index (R = 2.8 x s). Held as a 32-bit float;
// where it multiplies 64-bit values it is that float widened (2.799999952316284).
inline constexpr float kIndexFactor = 2.8f;
inline constexpr double kIndexFactorWide = static_cast<double>(kIndexFactor);

// A model value that the data leave undefined (a zero divisor, too few materials). It is a
// quiet NaN, so anything computed from it is undefined as well; displays show "undefined".
inline constexpr double kUndefined = std::numeric_limits<double>::quiet_NaN();

inline bool isDefined(double v) { return std::isfinite(v); }

// The square root of v when v is 0 or more, otherwise minus the square root of -v.
// Every square root of the models is taken this way, so a negative fitted constant shows.
double signedSqrt(double v);

// The value of the general analytical model at content c: signedSqrt(a*a + (c*b)*(c*b)).
double modelSD(double c, double a, double b);

// A standard error converted to single precision for printing; a magnitude beyond the range
// of a 32-bit float becomes infinite (shown as undefined) instead of an undefined conversion.
float toSingle(double v);

}  // namespace ils
