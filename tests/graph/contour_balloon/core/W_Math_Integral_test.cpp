/*
 * Checks Gauss-Legendre nodes and weights against tabulated values, and two kinds of triangle rule
 * against closed-form integrals. The exactness tests go through MonomialError, which turns a
 * rule's weighted sum into an integral by multiplying by the area, so it relies on weights that
 * sum to one. Failures are tested as well as successes: a rule must miss just past its stated
 * degree, which shows that the bounds are tight.
 */
#include "W_Math_Integral.h"

#include <gtest/gtest.h>

#include <cmath>

#include "SphereTestSets.h"
#include "W_Math2.h"

namespace triangle_quadrature_test {

// Computed in double because the argument reaches 18 (degree 16 plus 2 at n = 10), far beyond a
// 32-bit int; 18! is about 6.4e15 and still exact in a double.
double Factorial(int n) { return n <= 1 ? 1.0 : n * Factorial(n - 1); }

// The rule's integral of eta1^a eta2^b over a triangle of area A against the closed form 2A a! b! / (a + b + 2)!.
double MonomialError(const TIntGauss_Tri& rule, int a, int b, double area) {
  double s = 0;
  for (int32_t k = 0; k < rule.NumPoints(); ++k) {
    const T3Vector e = rule.Get_BaryCentric(k);
    s += rule.Get_Weight(k) * std::pow(e.x, a) * std::pow(e.y, b);
  }
  return std::fabs(area * s - 2 * area * Factorial(a) * Factorial(b) / Factorial(a + b + 2));
}

}  // namespace triangle_quadrature_test

using namespace triangle_quadrature_test;

TEST(TriangleQuadrature, GaussLegendreMatchesNumpyAndTheExactRule) {
  const auto rows = sphere_test::ReadCsv("legendre_nodes.csv");
  // One row per node: 1 + 2 + ... + 20 = 210.
  ASSERT_EQ(rows.size(), 210u);
  for (int n = 1; n <= 20; ++n) {
    TZahlVector x, w;
    Calc_GaussLegendre(n, x, w);
    ASSERT_EQ(x.size(), static_cast<size_t>(n));
    double sum = 0;
    for (const auto& r : rows) {
      if (std::stoi(r[0]) != n) continue;
      const auto i = static_cast<size_t>(std::stoi(r[1]));
      // Against numpy and against the 40-digit values; numpy's own outer weights err by up to 1.6e-15.
      EXPECT_NEAR(x[i], std::stod(r[2]), 1e-15) << n << " " << i;
      EXPECT_NEAR(w[i], std::stod(r[3]), 2e-15) << n << " " << i;
      EXPECT_NEAR(x[i], std::stod(r[4]), 1e-15) << n << " " << i;
      EXPECT_NEAR(w[i], std::stod(r[5]), 1e-15) << n << " " << i;
      sum += w[i];
    }
    // The weights add up to the length of [-1, 1]; a row absent from the table would leave the sum
    // short.
    EXPECT_NEAR(sum, 2.0, 1e-14);
  }
  TZahlVector x, w;
  Calc_GaussLegendre(0, x, w);
  EXPECT_TRUE(x.empty() && w.empty());
}

TEST(TriangleQuadrature, WeightsSumToOneAndSmallOrdersAreEmpty) {
  for (int n = 1; n <= 20; ++n) {
    for (const TIntGauss_Tri_Types type : {igtt_Square, igtt_Tri}) {
      const TIntGauss_Tri rule(n, type);
      // For igtt_Tri, n = 2 gives 2 points and n = 6 gives 20, while n = 1 gives none, so the
      // weight sum is checked only for rules that have points.
      const int expected = type == igtt_Square ? n * n : (n >= 2 ? n * (n + 1) / 2 - 1 : 0);
      ASSERT_EQ(rule.NumPoints(), expected) << n << " " << type;
      double sum = 0;
      for (double w : rule.Weights()) sum += w;
      if (expected > 0) EXPECT_NEAR(sum, 1.0, 1e-14) << n << " " << type;
    }
  }
  EXPECT_EQ(TIntGauss_Tri(0, igtt_Square).NumPoints(), 0);
  EXPECT_EQ(TIntGauss_Tri(-3, igtt_Tri).NumPoints(), 0);
  EXPECT_EQ(TIntGauss_Tri(5, static_cast<TIntGauss_Tri_Types>(7)).NumPoints(), 0);
  const TIntGauss_Tri one(1, igtt_Square);
  // The single point is not the centroid (1/3, 1/3, 1/3), so this rule is exact for constants
  // only, in line with 2n - 2 = 0.
  EXPECT_EQ(one.Get_BaryCentric(0), (T3Vector{0.5, 0.25, 0.25}));
  EXPECT_EQ(one.Get_Weight(0), 1.0);
  EXPECT_THROW(one.Get_Weight(1), EMTSystem);
  EXPECT_THROW(one.Get_BaryCentric(-1), EMTSystem);
}

TEST(TriangleQuadrature, SquareRuleIsExactUpToDegreeTwoNMinusTwo) {
  const double area = 0.37;
  for (int n = 1; n <= 8; ++n) {
    const TIntGauss_Tri rule(n, igtt_Square);
    // One inexact monomial of degree 2n - 1 is enough, so only the largest error counts. For n =
    // 1, eta1 gives 0.5 instead of 1/3, an error of 0.37 / 6 = 0.062.
    double worstMiss = 0;
    for (int deg = 0; deg <= 2 * n - 1; ++deg) {
      for (int a = 0; a <= deg; ++a) {
        const double err = MonomialError(rule, a, deg - a, area);
        if (deg <= 2 * n - 2)
          EXPECT_LT(err, 1e-13) << "n " << n << " a " << a << " b " << deg - a;
        else
          worstMiss = std::max(worstMiss, err);
      }
    }
    EXPECT_GT(worstMiss, 1e-10) << n;
  }
}

TEST(TriangleQuadrature, TriRuleExactnessAndTheOrderSixRule) {
  const double area = 2.5;
  for (int n = 2; n <= 10; ++n) {
    const TIntGauss_Tri rule(n, igtt_Tri);
    for (int deg = 0; deg <= 2 * n - 4; ++deg)
      for (int b = 0; b <= std::min(deg, 3); ++b)
        EXPECT_LT(MonomialError(rule, deg - b, b, area), 1e-13) << "n " << n << " a " << deg - b << " b " << b;
    if (n >= 4) {
      for (int a = 0; a <= 3; ++a)
        for (int b = 0; a + b <= 3; ++b) EXPECT_LT(MonomialError(rule, a, b, area), 1e-13) << n;
    }
  }
  const TIntGauss_Tri six(6, igtt_Tri);
  ASSERT_EQ(six.NumPoints(), 20);
  // The total degree 4 is well within 2 * 6 - 4 = 8, yet the fourth power of the second coordinate
  // is missed; this is why b stops at 3 above.
  EXPECT_GT(MonomialError(six, 0, 4, area), 1e-10);
  for (int32_t k = 0; k < six.NumPoints(); ++k) {
    const T3Vector e = six.Get_BaryCentric(k);
    EXPECT_GT(std::min({e.x, e.y, e.z}), 0.0099) << k;
  }
  // A linear function over a triangle in space: area times its value at the centroid.
  const TTriRec t{{1, 0, 0}, {0, 2, 0}, {0, 0, 3}};
  double s = 0;
  for (int32_t k = 0; k < six.NumPoints(); ++k) {
    const T3Vector p = six.Calc_TriPoint(k, t);
    s += six.Get_Weight(k) * (2 * p.x - p.y + 0.5 * p.z + 1);
  }
  const T3Vector c = Tri_Centroid(t);
  // Here the centroid is (1/3, 2/3, 1), the function there is 1.5 and the area 3.5, so both sides
  // are 5.25.
  EXPECT_NEAR(s * Tri_Area(t), Tri_Area(t) * (2 * c.x - c.y + 0.5 * c.z + 1), 1e-13);
}
