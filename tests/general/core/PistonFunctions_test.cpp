/*
 * Compares the Struve, Bessel and piston functions with independent references: a table of fixed
 * values, a Simpson integral evaluated here, and std::cyl_bessel_j. The table sets a tight
 * relative limit at chosen points, while the integral covers the range between them with a looser
 * one. Directivity and impedance are then checked at zero and at a few known arguments.
 */
#include "PistonFunctions.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// Struve H1 from the design note's high-precision values and from mpmath.struveh(1, x) at 30 digits.
struct StruveCase {
  double x;
  double h1;
};
constexpr StruveCase kStruve[] = {
    {1, 0.198457336201944},       {2, 0.646763728283562},       {5, 0.807811945794064},
    {10, 0.891832492094538},      {20, 0.472688184291043},      {25, 0.538803621326929},
    {30, 0.721750378346990},      {40, 0.631223414711764},      {0.01, 2.1220517608263055e-5},
    {0.5, 0.05217374424234107},   {3, 1.0201095691864504},      {7, 0.34630573167866373},
    {15, 0.66048729851196597},    {24.9, 0.55163915005064559},  {25.1, 0.5270033276413161},
    {35, 0.76465093797418636},    {50, 0.5800784479454419},     {75, 0.60151910385440804},
    {99.5, 0.65583761035207786},
};

// H1(x) = (2x/pi) * integral over 0..pi/2 of cos^2(u) sin(x sin u) du, by composite Simpson in long double.
double StruveByIntegral(double x) {
  // Must stay even, since Simpson's rule pairs the intervals. For x near 100 the sine runs through
  // about 16 periods, so each still gets over 1000 samples.
  constexpr int kN = 20000;
  const long double h = (std::acos(-1.0L) / 2) / kN;
  long double sum = 0;
  for (int i = 0; i <= kN; ++i) {
    const long double u = i * h;
    const long double c = std::cos(u);
    const long double f = c * c * std::sin(x * std::sin(u));
    // Simpson weights 1, 4, 2, ..., 4, 1; the common factor h/3 is applied once, in the return.
    sum += f * ((i == 0 || i == kN) ? 1 : (i % 2 ? 4 : 2));
  }
  return static_cast<double>(2.0L * x / std::acos(-1.0L) * sum * h / 3);
}

TEST(PistonFunctions, StruveH1MatchesReferenceValues) {
  for (const auto& c : kStruve) {
    EXPECT_NEAR(Calc_StruveH1(c.x), c.h1, 2e-9 * std::fabs(c.h1)) << "x = " << c.x;
    EXPECT_NEAR(Calc_PistonReactance(c.x), 2 * c.h1 / c.x, 2e-9 * std::fabs(2 * c.h1 / c.x)) << "x = " << c.x;
  }
}

TEST(PistonFunctions, StruveH1AgreesWithIntegralOverWholeRange) {
  for (double x = 0.05; x < 100; x += 1.3) {
    const double ref = StruveByIntegral(x);
    EXPECT_NEAR(Calc_StruveH1(x), ref, 1e-8 * std::fabs(ref) + 1e-14) << "x = " << x;
  }
}

TEST(PistonFunctions, BesselJ1FollowsStdAndIsOdd) {
  for (double x = 0.0; x < 60; x += 0.173) {
    EXPECT_NEAR(Calc_BesselJ1(x), std::cyl_bessel_j(1.0, x), 1e-7) << "x = " << x;
    // Exact equality: the sign must be split off before any rounding can differ. At x = 0 this
    // compares 0.0 with -0.0, which are equal.
    EXPECT_EQ(Calc_BesselJ1(-x), -Calc_BesselJ1(x));
  }
  EXPECT_EQ(Calc_BesselJ1(-8.0), -Calc_BesselJ1(8.0));
}

TEST(PistonFunctions, DirectivityAndImpedanceAtZeroAndFirstNull) {
  // The quotient 2 J1(x)/x is 0/0 here, so the limit 1 has to come from a case of its own.
  EXPECT_EQ(Calc_PistonDirectivity(0.0), 1.0);
  // The argument is the first positive zero of J1.
  EXPECT_NEAR(Calc_PistonDirectivity(3.8317059702075125), 0.0, 1e-7);
  const Complex z0 = Calc_PistonRadImpedance(0.0);
  EXPECT_EQ(z0.x, 0.0);
  EXPECT_EQ(z0.y, 0.0);
  // ka = 0.5: x = 1, R = 1 - 2 J1(1), X = 2 H1(1) = 0.396915.
  const Complex z = Calc_PistonRadImpedance(0.5);
  EXPECT_NEAR(z.x, 1.0 - 2.0 * std::cyl_bessel_j(1.0, 1.0), 1e-7);
  EXPECT_NEAR(z.y, 0.396914672403888, 1e-12);
  // ka = 5: x = 10, X = 2 H1(10)/10 = 0.178366.
  EXPECT_NEAR(Calc_PistonRadImpedance(5.0).y, 0.178366498418908, 1e-12);
}

}  // namespace
