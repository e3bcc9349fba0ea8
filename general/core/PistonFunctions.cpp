#include "PistonFunctions.h"

#include <cmath>
#include <numbers>

double Calc_BesselJ1(double x) {
  // Rational and asymptotic approximations of bessj1 (Numerical Recipes), abs error about 1e-8.
  const double ax = std::fabs(x);
  if (ax < 8.0) {
    const double y = x * x;
    const double a1 = x * (72362614232.0 +
                           y * (-7895059235.0 +
                                y * (242396853.1 + y * (-2972611.439 + y * (15704.48260 + y * (-30.16036606))))));
    const double a2 =
        144725228442.0 + y * (2300535178.0 + y * (18583304.74 + y * (99447.43394 + y * (376.9991397 + y * 1.0))));
    return a1 / a2;
  }
  const double z = 8.0 / ax;
  const double y = z * z;
  const double xx = ax - 2.356194491;
  const double p1 =
      1.0 + y * (0.183105e-2 + y * (-0.3516396496e-4 + y * (0.2457520174e-5 + y * (-0.240337019e-6))));
  const double p2 =
      0.04687499995 + y * (-0.2002690873e-3 + y * (0.8449199096e-5 + y * (-0.88228987e-6 + y * 0.105787412e-6)));
  const double r = std::sqrt(0.636619772 / ax) * (std::cos(xx) * p1 - z * std::sin(xx) * p2);
  return x < 0.0 ? -r : r;
}

double Calc_PistonDirectivity(double x) {
  if (x == 0.0) return 1.0;
  return 2.0 * Calc_BesselJ1(x) / x;
}

double Calc_StruveH1(double x) {
  if (x < 0.0) return -Calc_StruveH1(-x);
  if (x == 0.0) return 0.0;
  if (x <= 25.0) {
    // H1(x) = sum (-1)^k (x/2)^(2k+2) / (Gamma(k+3/2) Gamma(k+5/2)).  The alternating terms grow to about
    // e^x/(2 pi x) before they fall; extended precision keeps the cancellation below 1e-10 at x = 25.
    const long double h = static_cast<long double>(x) / 2.0L;
    const long double h2 = h * h;
    // k = 0: (x/2)^2 / (Gamma(3/2) Gamma(5/2)) = (x/2)^2 / (3 pi / 8).
    long double term = h2 / (3.0L * std::numbers::pi_v<long double> / 8.0L);
    long double sum = term;
    for (int k = 1; k < 200; ++k) {
      term *= -h2 / ((k + 0.5L) * (k + 1.5L));
      sum += term;
      if (std::fabs(term) < 1e-21L * std::fabs(sum) && k > h) break;
    }
    return static_cast<double>(sum);
  }
  // H1(x) - Y1(x) ~ (2/pi)(1 + 1/x^2 - 3/x^4 + 45/x^6 - 1575/x^8); the next term is below 1e-9 from x = 25 on.
  const double s = 1.0 / (x * x);
  const double tail = (2.0 / std::numbers::pi) * (1.0 + s * (1.0 + s * (-3.0 + s * (45.0 + s * (-1575.0)))));
  return std::cyl_neumann(1.0, x) + tail;
}

double Calc_PistonReactance(double x) {
  if (x == 0.0) return 0.0;
  return 2.0 * Calc_StruveH1(x) / x;
}

Complex Calc_PistonRadImpedance(double ka) {
  const double x = 2.0 * ka;
  return Complex{1.0 - Calc_PistonDirectivity(x), Calc_PistonReactance(x)};
}
