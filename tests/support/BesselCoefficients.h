#pragma once

// Reference coefficients shared by the tests and the benchmarks of the polynomial root finder.

#include "W_MathFilter.h"

namespace testsupport {

// The Bessel denominator a_0 + a_1 s + ... + s^n, a_k = (2n-k)!/(2^(n-k) k! (n-k)!): the library's exact-ratio
// recurrence, whose results the filter tests check against the exact integers.
inline TZahlVector BesselDenominator(int n) { return BesselDenominatorCoeffs(n); }

}  // namespace testsupport
