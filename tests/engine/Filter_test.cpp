/*
 * Checks polynomial evaluation and the frequency responses of FIR, IIR and analogue filters. FIR
 * responses are compared with a direct sum over the taps, where w = 2 pi f / fs, and the IIR
 * response is then compared with the FIR one. Tolerances are small multiples of the double
 * epsilon.
 */
#include "Filter.h"

#include <cmath>
#include <complex>
#include <limits>

#include <gtest/gtest.h>
#include "EngineTestConstants.h"

namespace KolvarLib {
namespace {

using Complex = std::complex<double>;
using enginetest::kEps;
using enginetest::kFs;

Eigen::VectorXd Vec(std::initializer_list<double> values) {
  Eigen::VectorXd v(static_cast<Eigen::Index>(values.size()));
  Eigen::Index i = 0;
  for (double x : values) v[i++] = x;
  return v;
}

// Independent reference: sum_k b[k] e^(-j w k).
Complex DelaySum(const Eigen::VectorXd& b, double w) {
  Complex sum(0.0, 0.0);
  for (Eigen::Index k = 0; k < b.size(); ++k) sum += b[k] * std::polar(1.0, -w * static_cast<double>(k));
  return sum;
}

TEST(PolyvalComplex, EvaluatesHighestPowerFirst) {
  // j * j - 1 = -2. Read with the lowest power first, the same coefficients would give 1 - j * j =
  // 2, so a reversed order shows.
  EXPECT_EQ(PolyvalComplex(Vec({1.0, 0.0, -1.0}), Complex(0.0, 1.0)), Complex(-2.0, 0.0));
  EXPECT_EQ(PolyvalComplex(Eigen::VectorXd(), Complex(3.0, 4.0)), Complex(0.0, 0.0));
  const Eigen::VectorXcd s = Eigen::VectorXcd::Constant(3, Complex(0.0, 1.0));
  const Eigen::VectorXcd v = PolyvalComplexVector(Vec({1.0, 0.0, -1.0}), s);
  ASSERT_EQ(v.size(), 3);
  EXPECT_EQ(v[2], Complex(-2.0, 0.0));
}

TEST(PolyvalComplex, UnrolledLoopMatchesPowerSumForEveryRemainder) {
  const Complex z(0.3, -0.7);
  // Lengths 0 to 9 include the empty polynomial and, for a loop unrolled by up to five, each
  // possible remainder after at least one full pass.
  for (int n = 0; n <= 9; ++n) {
    Eigen::VectorXd p(n);
    Complex expected(0.0, 0.0);
    for (int i = 0; i < n; ++i) {
      p[i] = 1.0 + 0.25 * i;
      expected += p[i] * std::pow(z, n - 1 - i);
    }
    EXPECT_NEAR(std::abs(PolyvalComplex(p, z) - expected), 0.0, 64 * kEps) << "n = " << n;
  }
}

TEST(FIRFilter, ResponseIsTheDelaySum) {
  const Eigen::VectorXd f = Vec({0.0, 100.0, 1000.0, 12345.0, 47999.0, 48000.0});
  {
    const Eigen::VectorXcd h = FIRFilter(Vec({2.5})).Response(f, kFs);
    // A single tap has no delay, so its response is the tap itself at any frequency and is
    // compared exactly.
    for (Eigen::Index k = 0; k < f.size(); ++k) EXPECT_EQ(h[k], Complex(2.5, 0.0));
  }
  const Eigen::VectorXd taps[] = {Vec({0.0, 1.0}), Vec({1.0, -3.0, 3.0, -1.0, 0.5, 7.0, -2.0})};
  for (const Eigen::VectorXd& b : taps) {
    const Eigen::VectorXcd h = FIRFilter(b).Response(f, kFs);
    for (Eigen::Index k = 0; k < f.size(); ++k) {
      const double w = 2.0 * M_PI * f[k] / kFs;
      // Rounding grows with the sum of the absolute taps, which is 17.5 for the longer filter, so
      // the tolerance is scaled by it.
      EXPECT_NEAR(std::abs(h[k] - DelaySum(b, w)), 0.0, 64 * kEps * b.lpNorm<1>()) << "f = " << f[k];
    }
  }
}

TEST(IIRFilter, ShorterDenominatorIsNotExtended) {
  // With denominator [1] the IIR response is the FIR response times e^(j(n-1)w).
  const Eigen::VectorXd b = Vec({1.0, 2.0, -0.5});
  const Eigen::VectorXd f = Vec({0.0, 3000.0, 20000.0});
  const Eigen::VectorXcd iir = IIRFilter(b, Vec({1.0})).Response(f, kFs);
  const Eigen::VectorXcd fir = FIRFilter(b).Response(f, kFs);
  for (Eigen::Index k = 0; k < f.size(); ++k) {
    const double w = 2.0 * M_PI * f[k] / kFs;
    // Three taps give b0 z^2 + b1 z + b2 with z = e^(jw), which is the FIR sum times z^2. The
    // denominator 1 does not cancel that factor.
    EXPECT_NEAR(std::abs(iir[k] - fir[k] * std::polar(1.0, 2.0 * w)), 0.0, 64 * kEps);
  }
}

TEST(AnalogSectionResponse, EvaluatesAtJOmega) {
  // (s^2 + 1) / (s^2 + s + 1) at s = j: 0; at s = 0: 1; at s = 2j: -3 / (-3 + 2j).
  const Eigen::VectorXcd h = AnalogSectionResponse(Vec({1.0, 0.0, 1.0}), Vec({1.0, 1.0, 1.0}), Vec({0.0, 1.0, 2.0}));
  EXPECT_EQ(h[0], Complex(1.0, 0.0));
  // s^2 + 1 vanishes at s = j while the denominator is j, so the zero comes out exactly.
  EXPECT_EQ(h[1], Complex(0.0, 0.0));
  EXPECT_NEAR(std::abs(h[2] - Complex(-3.0, 0.0) / Complex(-3.0, 2.0)), 0.0, 4 * kEps);
}

}  // namespace
}  // namespace KolvarLib
