#pragma once

// Reference coefficients shared by the tests and the benchmarks of the polynomial root finder.

#include "W_Utils.h"

namespace testsupport {

// The Bessel denominator a_0 + a_1 s + ... + s^n, a_k = (2n-k)!/(2^(n-k) k! (n-k)!), from a_n = 1 by the ratio
// a_(k-1)/a_k = (2n-k+1) k / (2 (n-k+1)) in long double: the integers rounded to double, also above degree 32,
// where the quotient of factorials would carry the error of Stirling's formula.
inline TZahlVector BesselDenominator(int n) {
  TZahlVector a(static_cast<std::size_t>(n) + 1);
  long double c = 1.0L;
  a[static_cast<std::size_t>(n)] = 1.0;
  for (int k = n; k >= 1; --k) {
    c = c * (2 * n - k + 1) * k / (2.0L * (n - k + 1));
    a[static_cast<std::size_t>(k) - 1] = static_cast<double>(c);
  }
  return a;
}

}  // namespace testsupport
