#include "W_MathMuller.h"

#include <gtest/gtest.h>

#include <Eigen/Eigenvalues>
#include <algorithm>
#include <cmath>
#include <complex>
#include <random>
#include <string>

#include "BesselCoefficients.h"

namespace {

using Roots = std::vector<std::complex<double>>;

Roots Solve(const TZahlVector& a, bool scale) {
  const int32_t n = static_cast<int32_t>(a.size()) - 1;
  TZahlVector re(a.size()), im(a.size());
  Poly_RootsMuller(scale, n, a, im, re);
  Roots r;
  for (int32_t i = 0; i < n; ++i) r.emplace_back(re[i], im[i]);
  return r;
}

// Eigenvalues of the companion matrix of a[0] + ... + a[n] x^n, formed for x = s y with s = abs(a0/an)^(1/n) so
// that the matrix is balanced (the Bessel coefficients span 20 decades and more).
Roots CompanionRoots(const TZahlVector& a) {
  const int n = static_cast<int>(a.size()) - 1;
  const double s = a[0] != 0.0 ? std::pow(std::fabs(a[0] / a[n]), 1.0 / n) : 1.0;
  Eigen::MatrixXd m = Eigen::MatrixXd::Zero(n, n);
  for (int i = 1; i < n; ++i) m(i, i - 1) = 1.0;
  for (int i = 0; i < n; ++i) m(i, n - 1) = -a[i] / a[n] / std::pow(s, n - i);
  Eigen::EigenSolver<Eigen::MatrixXd> es(m);
  Roots r;
  for (int i = 0; i < n; ++i) r.push_back(es.eigenvalues()[i] * s);
  return r;
}

// Largest relative distance from each root of a to its nearest root of b (each b root used once).
double MaxRelMismatch(Roots a, Roots b) {
  double worst = 0.0;
  for (const auto& z : a) {
    auto it = std::min_element(b.begin(), b.end(), [&](auto p, auto q) { return std::abs(p - z) < std::abs(q - z); });
    worst = std::max(worst, std::abs(*it - z) / std::max(1.0, std::abs(z)));
    b.erase(it);
  }
  return worst;
}

using testsupport::BesselDenominator;

TEST(W_MathMuller, CubeRootsOfUnityAsNeighbouringConjugatePair) {
  const Roots r = Solve({-1, 0, 0, 1}, false);
  int realIndex = -1;
  for (int i = 0; i < 3; ++i)
    if (r[i].imag() == 0.0) realIndex = i;
  ASSERT_GE(realIndex, 0);
  EXPECT_NEAR(r[realIndex].real(), 1.0, 1e-14);
  const int p = realIndex == 0 ? 1 : 0;
  EXPECT_NEAR(r[p].real(), -0.5, 1e-14);
  EXPECT_NEAR(std::abs(r[p].imag()), 0.8660254037844386, 1e-14);
  EXPECT_EQ(r[p + 1].real(), r[p].real());
  EXPECT_EQ(r[p + 1].imag(), -r[p].imag());
}

TEST(W_MathMuller, SpecialDegreesAndErrors) {
  // x^3: three zero roots without iterating.
  for (const auto& z : Solve({0, 0, 0, 1}, false)) EXPECT_EQ(z, std::complex<double>(0, 0));
  // n = 1 clears a garbage imaginary part.
  TZahlVector re(2, 7.0), im(2, 7.0);
  Poly_RootsMuller(false, 1, {3, 2}, im, re);
  EXPECT_EQ(re[0], -1.5);
  EXPECT_EQ(im[0], 0.0);
  // n = 2: the root of smaller modulus first.
  const Roots q = Solve({6, -5, 1}, false);
  EXPECT_NEAR(q[0].real(), 2.0, 1e-14);
  EXPECT_NEAR(q[1].real(), 3.0, 1e-14);
  struct Bad {
    int32_t n;
    TZahlVector a;
    std::string text;
  };
  const Bad bad[] = {{0, {1}, "Degree of polynom is zero"},
                     {4, {1, 2, 3, 4, 0}, "Highest coefficient of polynom is zero"}};
  for (const auto& b : bad) {
    TZahlVector r(8), i(8);
    try {
      Poly_RootsMuller(false, b.n, b.a, i, r);
      FAIL() << b.text;
    } catch (const Exception& e) {
      EXPECT_EQ(e.Message(), b.text);
    }
  }
  TZahlVector shortRe(3), shortIm(3);
  EXPECT_THROW(Poly_RootsMuller(false, 3, {1, 0, 0, 1}, shortIm, shortRe), ERangeError);
}

TEST(W_MathMuller, AcceptedStartPointDeflatesLikeAnyRoot) {
  // (x - 0.125)(x - 2)(x - 3)(x + 1): 0.125 is the first start point.
  Roots r = Solve({-0.75, 5.875, 1.5, -4.125, 1}, false);
  const Roots want{{0.125, 0}, {2, 0}, {3, 0}, {-1, 0}};
  EXPECT_LT(MaxRelMismatch(r, want), 1e-12);
}

TEST(W_MathMuller, BesselDenominatorThree) {
  const Roots r = Solve({15, 15, 6, 1}, false);
  EXPECT_LT(MaxRelMismatch(r, {{-2.32218535462608559, 0},
                               {-1.83890732268695721, 1.75438095978372166},
                               {-1.83890732268695721, -1.75438095978372166}}),
            1e-12);
}

TEST(W_MathMuller, AgreesWithCompanionEigenvalues) {
  for (int n : {4, 10, 15}) {
    const TZahlVector a = BesselDenominator(n);
    for (bool scale : {false, true}) EXPECT_LT(MaxRelMismatch(Solve(a, scale), CompanionRoots(a)), 1e-6) << n << scale;
  }
  // Degree 20: the companion eigenvalues are off by about 1e-6 themselves there, so the reference is
  // mpmath.polyroots of the exact coefficients (50 digits); the upper half-plane roots and their conjugates.
  const Roots upper{{-13.567424283153313, 0.86773625495579828}, {-13.412597143606602, 2.6054001471794975},
                    {-13.098822474577163, 4.3498649117914624},  {-12.617281316609852, 6.1064798700523965},
                    {-11.953090802499987, 7.8820584342474499},  {-11.082580333731152, 9.6860932418285785},
                    {-9.9677624788603911, 11.533114728516247},  {-8.5438957268500319, 13.4480452734197},
                    {-6.6855268782951902, 15.481306187923619},  {-4.0710185618163173, 17.771869068885456}};
  Roots exact20 = upper;
  for (const auto& z : upper) exact20.push_back(std::conj(z));
  EXPECT_LT(MaxRelMismatch(Solve(BesselDenominator(20), false), exact20), 1e-6);
  std::mt19937 gen(7);
  std::uniform_real_distribution<double> u(-3.0, 3.0);
  for (int n : {6, 12, 30, 50}) {
    // Conjugate pairs at distinct angles with random radii in 0.7 .. 1.3, multiplied out.
    TZahlVector a{1.0};
    for (int k = 0; k < n / 2; ++k) {
      const double phi = std::acos(-1.0) * (k + 0.5) / (n / 2), rad = 1.0 + 0.1 * u(gen);
      const double c1 = -2 * rad * std::cos(phi), c0 = rad * rad;
      TZahlVector b(a.size() + 2, 0.0);
      for (size_t i = 0; i < a.size(); ++i) {
        b[i] += c0 * a[i];
        b[i + 1] += c1 * a[i];
        b[i + 2] += a[i];
      }
      a = b;
    }
    EXPECT_LT(MaxRelMismatch(Solve(a, false), CompanionRoots(a)), 1e-6) << n;
  }
}

TEST(W_MathMuller, HighDegreeBesselCompletes) {
  // Beyond degree 20 the coefficient form is too ill-conditioned for accurate roots in double: rounding the
  // coefficients to double alone moves the roots by up to 3% at degree 30 and by their own size at degree 50
  // (mpmath).  So only the structure is checked: the run completes, every root is finite, complex roots come as
  // conjugate pairs in neighbouring elements, the scaled run gives no false roots 0 (every true root has a modulus
  // above n/2), and the roots stay in the left half plane up to degree 80.  The rounded coefficients of degree 100
  // have 20 roots in the right half plane themselves.
  struct Case {
    int n;
    bool leftHalfPlane;
  };
  const Case cases[] = {{30, true}, {50, true}, {80, true}, {100, false}};
  for (const Case& c : cases) {
    const TZahlVector a = BesselDenominator(c.n);
    for (bool scale : {false, true}) {
      Roots r;
      ASSERT_NO_THROW(r = Solve(a, scale)) << c.n << scale;
      for (int i = 0; i < c.n; ++i) {
        ASSERT_TRUE(std::isfinite(r[i].real()) && std::isfinite(r[i].imag())) << c.n << scale << i;
        EXPECT_GT(std::abs(r[i]), 1e-3 * c.n / 2) << c.n << scale << i;
        if (c.leftHalfPlane) {
          EXPECT_LT(r[i].real(), 0.0) << c.n << scale << i;
        }
        if (r[i].imag() != 0.0) {
          ASSERT_LT(i + 1, c.n);
          EXPECT_EQ(r[i + 1], std::conj(r[i])) << c.n << scale << i;
          ++i;
        }
      }
    }
  }
}

}  // namespace
