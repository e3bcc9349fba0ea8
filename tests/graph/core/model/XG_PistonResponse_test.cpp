#include "XG_PistonResponse.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <numbers>

#include "W_Physics.h"

namespace {

constexpr double kPi = std::numbers::pi;

// The aperture average of the far-field phase exp(j k sin(theta) (x cos(phi) + y sin(phi))) over the A x B
// rectangle, by the midpoint rule on an N x N grid: an independent route to the directivity Da Db.
double ApertureAverage(double theta, double phi, double A, double B, double f) {
  const double k = 2.0 * kPi * f / Get_AirProps().C;
  const int n = 400;
  std::complex<double> sum = 0.0;
  for (int i = 0; i < n; ++i) {
    const double x = -0.5 * A + (i + 0.5) * A / n;
    for (int j = 0; j < n; ++j) {
      const double y = -0.5 * B + (j + 0.5) * B / n;
      const double phase = k * std::sin(theta) * (x * std::cos(phi) + y * std::sin(phi));
      sum += std::complex<double>(std::cos(phase), std::sin(phase));
    }
  }
  return (sum / double(n * n)).real();
}

class RectPistonTest : public ::testing::Test {
 protected:
  void SetUp() override { Init_AirProps(); }
};

TEST_F(RectPistonTest, NormalisedMatchesTheApertureIntegral) {
  struct Case {
    double theta, phi, f;
  };
  // Main lobe, side lobes in both planes, a diagonal direction, a near-null and the backward hemisphere.
  const Case cases[] = {{0.3, 0.0, 1000.0}, {kPi / 2, 0.0, 2000.0}, {kPi / 2, kPi / 2, 2000.0}, {1.0, kPi / 4, 1500.0},
                        {0.7, 2.5, 500.0},  {2.5, -1.0, 1800.0},    {kPi / 2, 0.0, 1715.0}};
  for (const Case& c : cases) {
    Complex p{-7.0, -7.0};
    Calc_RectPistonResponse(T3Vector{1.0, c.theta, c.phi}, true, p, 0.2, 0.1, c.f);
    EXPECT_NEAR(p.x, ApertureAverage(c.theta, c.phi, 0.2, 0.1, c.f), 1e-5)
        << "theta " << c.theta << " phi " << c.phi << " f " << c.f;
    EXPECT_EQ(p.y, 0.0);
  }
}

TEST_F(RectPistonTest, OnAxisIsOneAtEveryFrequency) {
  for (double f : {0.0, 20.0, 1000.0, 20000.0, 1e6}) {
    for (double phi : {0.0, 1.0, kPi}) {
      Complex p;
      Calc_RectPistonResponse(T3Vector{3.0, 0.0, phi}, true, p, 0.2, 0.1, f);
      EXPECT_EQ(p.x, 1.0) << f;
      EXPECT_EQ(p.y, 0.0);
    }
  }
}

TEST_F(RectPistonTest, UnnormalisedIsTheSphericalWaveTimesTheDirectivity) {
  const double A = 0.2, B = 0.1, f = 1200.0, r = 2.5, theta = 0.8, phi = 0.4;
  Complex d, p;
  Calc_RectPistonResponse(T3Vector{r, theta, phi}, true, d, A, B, f);
  Calc_RectPistonResponse(T3Vector{r, theta, phi}, false, p, A, B, f);
  const double k = 2.0 * kPi * f / Get_AirProps().C;
  const std::complex<double> expected =
      std::exp(std::complex<double>(0.0, -k * r)) / (2.0 * kPi * r) * A * B * Get_AirProps().Rho * d.x;
  EXPECT_NEAR(p.x, expected.real(), 1e-14);
  EXPECT_NEAR(p.y, expected.imag(), 1e-14);
  // The magnitude falls as 1/r.
  Complex far;
  Calc_RectPistonResponse(T3Vector{2 * r, theta, phi}, false, far, A, B, f);
  EXPECT_NEAR(std::hypot(far.x, far.y) * 2, std::hypot(p.x, p.y), 1e-15);
}

TEST_F(RectPistonTest, UnnormalisedAtTheSourceRaisesInsteadOfInfinity) {
  Complex p{5.0, 6.0};
  EXPECT_THROW(Calc_RectPistonResponse(T3Vector{0.0, 0.0, 0.0}, false, p, 0.2, 0.1, 1000.0), EMathError);
  EXPECT_EQ(p.x, 5.0);  // the out value is left as it was
  EXPECT_EQ(p.y, 6.0);
  // The normalised response needs no distance.
  Calc_RectPistonResponse(T3Vector{0.0, 0.0, 0.0}, true, p, 0.2, 0.1, 1000.0);
  EXPECT_EQ(p.x, 1.0);
}

}  // namespace
