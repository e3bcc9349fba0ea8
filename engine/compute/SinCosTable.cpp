#include "SinCosTable.h"

#include <cmath>

namespace KolvarLib {

// A named namespace: the folder's files share unity units.
namespace sincos_table {

// A double-double value hi + lo with |lo| at most half an ulp of hi.
struct DoubleDouble {
  double hi = 0.0;
  double lo = 0.0;
};

DoubleDouble Normalised(double hi, double lo) {
  const double s = hi + lo;
  return {s, lo - (s - hi)};
}

DoubleDouble Plus(DoubleDouble a, DoubleDouble b) {
  const double s = a.hi + b.hi;
  const double v = s - a.hi;
  const double e = (a.hi - (s - v)) + (b.hi - v);
  return Normalised(s, e + a.lo + b.lo);
}

// a times a double whose product with a.hi is exact to the FMA's residual.
DoubleDouble Times(DoubleDouble a, double b) {
  const double p = a.hi * b;
  const double e = std::fma(a.hi, b, -p);
  return Normalised(p, e + a.lo * b);
}

DoubleDouble DividedBy(DoubleDouble a, double d) {
  const double q = a.hi / d;
  const double r = std::fma(-q, d, a.hi) + a.lo;  // the remainder of the first quotient
  return Normalised(q, r / d);
}

// sin x and cos x for |x| <= 1 by their Taylor series: each term is the last times -x^2 / ((n + 1)(n + 2)); the
// terms fall below 2^-110 of the sum long before the fortieth.
void SeriesSinCos(double x, DoubleDouble& sine, DoubleDouble& cosine) {
  const double x2 = x * x;  // exact: x = j / 128 with |j| <= 128
  DoubleDouble sinTerm{x, 0.0};
  DoubleDouble cosTerm{1.0, 0.0};
  sine = sinTerm;
  cosine = cosTerm;
  for (int n = 1; n < 40; ++n) {
    cosTerm = DividedBy(Times(cosTerm, -x2), static_cast<double>((2 * n - 1) * (2 * n)));
    sinTerm = DividedBy(Times(sinTerm, -x2), static_cast<double>((2 * n) * (2 * n + 1)));
    cosine = Plus(cosine, cosTerm);
    sine = Plus(sine, sinTerm);
  }
}

struct Table {
  alignas(64) double values[4 * 256] = {};
  Table() {
    for (int e = 0; e < 256; ++e) {
      const int j = e < 128 ? e : e - 256;
      DoubleDouble sine;
      DoubleDouble cosine;
      SeriesSinCos(static_cast<double>(j) / 128.0, sine, cosine);
      values[4 * e] = sine.hi;
      values[4 * e + 1] = sine.lo;
      values[4 * e + 2] = cosine.hi;
      values[4 * e + 3] = cosine.lo;
    }
  }
};

}  // namespace sincos_table

const double* SinCosTable() {
  static const sincos_table::Table table;
  return table.values;
}

}  // namespace KolvarLib
