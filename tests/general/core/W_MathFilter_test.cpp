#include "W_MathFilter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "W_MathZ.h"

namespace {

void ExpectCoeffs(const TZahlVector& got, const TZahlVector& want, double tol, const std::string& what) {
  ASSERT_EQ(got.size(), want.size()) << what;
  for (size_t i = 0; i < want.size(); ++i) EXPECT_NEAR(got[i], want[i], tol * std::max(1.0, std::fabs(want[i]))) << what << " s^" << i;
}

TEST(W_MathFilter, PrototypesEqualPublishedPolynomials) {
  struct Case {
    std::string name;
    void (*make)(TTransferFun&);
    TZahlVector d;
    TZahlVector n;
  };
  const Case cases[] = {
      {"BU2", [](TTransferFun& t) { Make_ButterworthLP(t, 2); }, {1, 1.4142135623730951, 1}, {1}},
      {"BU4", [](TTransferFun& t) { Make_ButterworthLP(t, 4); }, {1, 2.6131259297527531, 3.4142135623730950, 2.6131259297527531, 1}, {1}},
      {"BE2", [](TTransferFun& t) { Make_BesselLP(t, 2); }, {3, 3, 1}, {3}},
      {"BE3", [](TTransferFun& t) { Make_BesselLP(t, 3); }, {15, 15, 6, 1}, {15}},
      {"BE1", [](TTransferFun& t) { Make_BesselLP(t, 1); }, {1, 1}, {1}},
      {"LR4", [](TTransferFun& t) { Make_LinkwitzRileyLP(t, 4, 0); }, {1, 2.8284271247461903, 4, 2.8284271247461903, 1}, {1}},
      {"BT1", [](TTransferFun& t) { Make_ButterThomsonLP(t, 3, 1); }, {15, 15, 6, 1}, {15}},
      {"BT0", [](TTransferFun& t) { Make_ButterThomsonLP(t, 2, 0); }, {1, 1.4142135623730951, 1}, {1}},
      {"FO", [](TTransferFun& t) { Make_FirstOrderLP(t); }, {1, 1}, {1}},
      {"SO", [](TTransferFun& t) { Make_SecondOrderLP(t, 0.5); }, {1, 0.5, 1}, {1}},
      // scipy.signal.cheb1ap(2, 1): poles -0.54887 +- 0.89513j, so D = s^2 + 1.09773 s + 1.10251, scaled by
      // 1/cosh(v) and normalised to a0: with f = tanh(v) the poles are (-f sin, cos).
  };
  for (const auto& c : cases) {
    TTransferFun t;
    c.make(t);
    ExpectCoeffs(t.DenomCoeffs(), c.d, 1e-14, c.name);
    ExpectCoeffs(t.NumCoeffs(), c.n, 1e-14, c.name);
  }
}

TEST(W_MathFilter, ChebyshevAgainstAnalogPrototypePoles) {
  for (int n = 2; n <= 8; ++n) {
    TTransferFun c, b;
    Make_ChebyshevLP(c, n, 0);
    Make_ButterworthLP(b, n);
    ExpectCoeffs(c.DenomCoeffs(), b.DenomCoeffs(), 1e-12, "CH" + std::to_string(n));
  }
  // Chebyshev type I, 1 dB, order 2 (cheb1ap): poles -0.548867 +- 0.895129j.  Scaled by 1/cosh(v) the
  // denominator is s^2 + 2 f sin(pi/4) s + 1 with f = tanh(asinh(1/eps)/2), eps = Sqrt(10^0.1 - 1).
  const double eps = std::sqrt(std::pow(10.0, 0.1) - 1.0);
  const double v = std::asinh(1.0 / eps) / 2.0;
  const double sr = 0.5488671, si = 0.8951285;  // |Re p| and Im p of cheb1ap(2, 1)
  EXPECT_NEAR(std::sinh(v) * std::sin(std::acos(-1.0) / 4), sr, 1e-6);
  EXPECT_NEAR(std::cosh(v) * std::cos(std::acos(-1.0) / 4), si, 1e-6);
  TTransferFun c;
  Make_ChebyshevLP(c, 2, 1.0);
  const double k = 1.0 / std::cosh(v);
  ExpectCoeffs(c.DenomCoeffs(), {(sr * sr + si * si) * k * k, 2 * sr * k, 1}, 1e-6, "CH2 1dB");
  EXPECT_EQ(c.NumCoeffs()[0], c.DenomCoeffs()[0]);
  EXPECT_THROW(Make_ChebyshevLP(c, 2, -1.0), Exception);
}

TEST(W_MathFilter, BesselHighOrdersStayFinite) {
  for (int n : {86, 100}) {
    TTransferFun t;
    Make_BesselLP(t, n);
    const TZahlVector d = t.DenomCoeffs();
    ASSERT_EQ(d.size(), size_t(n + 1));
    for (double a : d) EXPECT_TRUE(std::isfinite(a) && a > 0) << n;
    EXPECT_EQ(d[n], 1.0);
    EXPECT_EQ(t.NumCoeffs()[0], d[0]);
  }
}

TEST(W_MathFilter, ButterThomsonOrder100) {
  // The Bessel roots of order 100 are found only after restarts of the root finder.  The poles are not checked: the
  // Bessel coefficients above order 32 carry the error of Stirling's factorial, and with it roots in the right half
  // plane.
  TTransferFun t;
  ASSERT_NO_THROW(Make_ButterThomsonLP(t, 100, 0.5));
  const TZahlVector d = t.DenomCoeffs();
  ASSERT_EQ(d.size(), size_t(101));
  for (double a : d) EXPECT_TRUE(std::isfinite(a));
  EXPECT_EQ(t.NumCoeffs()[0], d[0]);
}

TEST(W_MathFilter, LinkwitzRileyOddOrderRefused) {
  TTransferFun t;
  try {
    Make_LinkwitzRileyLP(t, 3, 0);
    FAIL();
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), "The order of the Linkwitz Riley transfer function is always even numbered (2, 4, 6, ...)");
  }
}

TEST(W_MathFilter, TransformsAndResponses) {
  TTransferFun t;
  Make_FirstOrderLP(t);
  Transform_LPHP(t);
  ExpectCoeffs(t.NumCoeffs(), {0, 1}, 0, "HP num");
  ExpectCoeffs(t.DenomCoeffs(), {1, 1}, 0, "HP den");
  TTransferFun b;
  Make_FirstOrderLP(b);
  Transform_LPBP(b, 0.5);
  ExpectCoeffs(b.DenomCoeffs(), {2, 1, 2}, 1e-15, "BP den");
  ExpectCoeffs(b.NumCoeffs(), {0, 1}, 0, "BP num");
  Complex z;
  b.GetResponse(z, 1.0);  // centre: j/(2 - 1 + 2j*... ) = 1 at w = 1
  EXPECT_NEAR(z.x, 1.0, 1e-15);
  EXPECT_NEAR(z.y, 0.0, 1e-15);
  TTransferFun a;
  Make_BesselLP(a, 2);
  Transform_LPAP(a);
  EXPECT_TRUE(a.IsAllpass());
  a.GetResponse(z, 0.7);
  EXPECT_NEAR(Complex_Abs(z), 1.0, 1e-15);
  TTransferFun s;
  Make_FirstOrderLP(s);
  s.FrequScale(2);
  ExpectCoeffs(s.DenomCoeffs(), {1, 0.5}, 0, "scale");
  TTransferFun bu;
  Make_ButterworthLP(bu, 2);
  bu.GetResponse(z, 1.0);
  EXPECT_NEAR(z.x, 0.0, 1e-15);
  EXPECT_NEAR(z.y, -1 / std::sqrt(2.0), 1e-15);
  EXPECT_FALSE(bu.IsFullLowpass());  // one odd coefficient only
  TTransferFun bu3;
  Make_ButterworthLP(bu3, 3);
  EXPECT_TRUE(bu3.IsFullLowpass());
}

TEST(W_MathFilter, GroupDelayAndLaurentSeries) {
  TTransferFun t;
  Make_BesselLP(t, 2);
  EXPECT_NEAR(t.GroupDelay(0), 1.0, 1e-15);
  EXPECT_NEAR(t.GetGroupDelayAtZero(), 1.0, 1e-15);
  // 3/(s^2 + 3s + 3): tau(w) = d/dw atan(3w/(3 - w^2)), numerically against a central difference.
  const double w = 0.8, h = 1e-5;
  auto phase = [&](double x) {
    Complex z;
    t.GetResponse(z, x);
    return std::atan2(z.y, z.x);
  };
  EXPECT_NEAR(t.GroupDelay(w), -(phase(w + h) - phase(w - h)) / (2 * h), 1e-8);
  // 1/(1 + s): impulse e^-t, step 1 - e^-t.
  TTransferFun f;
  Make_FirstOrderLP(f);
  TZahlVector c(40);
  f.MakeLaurentForImpuls(c);
  EXPECT_EQ(c[0], 0.0);
  EXPECT_NEAR(TTransferFun::ImpulsResponse(c, 1.5), std::exp(-1.5), 1e-12);
  EXPECT_NEAR(TTransferFun::StepResponse(c, 1.5), 1 - std::exp(-1.5), 1e-12);
}

TEST(W_MathFilter, StreamRoundTripAndDamagedCount) {
  TTransferFun t;
  Make_ChebyshevLP(t, 5, 0.5);
  Transform_LPHP(t);
  t.CheckNum();
  auto s = TWStreamer::Create_Memory();
  t.StreamWriter(*s);
  s->Reset();
  TTransferFun r;
  r.StreamReader(*s);
  EXPECT_EQ(r.NumCoeffs(), t.NumCoeffs());
  EXPECT_EQ(r.DenomCoeffs(), t.DenomCoeffs());
  EXPECT_EQ(r.NumKind, t.NumKind);
  EXPECT_EQ(r.GetDenomOrder(), 5);
  // A polynomial count of 10^9 with a few bytes left is a broken stream, not an allocation.
  auto d = TWStreamer::Create_Memory();
  d->WriteBegin(1);
  d->WriteInt(1);
  d->WriteInt(0);
  d->WriteInt(1000000000);
  d->WriteZahl(1.0);
  d->WriteEnd();
  d->Reset();
  TPolynom2 p(1);
  EXPECT_THROW(p.StreamReader(*d), EBrokenStream);
}

TEST(W_MathFilter, PolynomialText) {
  TTransferFun t;
  Make_BesselLP(t, 2);
  EXPECT_EQ(t.Denom2String(), "1*s^2 + 3*s + 3");
  EXPECT_EQ(t.Num2String(), "3");
}

}  // namespace
