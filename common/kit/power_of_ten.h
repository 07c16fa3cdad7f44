// Powers of ten for the scaled units of a study: each material's statistics are held as the
// entered value x 10^-E, with E its 16-bit exponent.
#pragma once

namespace ils {

// 10 raised to the whole number e, in double precision: exact for |e| <= 22 (the quotient
// 1 / 10^-e, correctly rounded, for negative e).
double powerOfTen(int e);

// 10^e as the single-precision constant 10 raised to the exponent: the 32-bit float nearest
// 10^e (0 or infinity beyond the range of 32-bit floats). Statistics in scaled units are
// brought back to entered units by this factor, widened, on ILSCALC's screens and reports and
// in ILSEVAL's transfer, so both programs show the same digits for the same material.
float singlePowerOfTen(int e);

}  // namespace ils
