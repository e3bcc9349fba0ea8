#include "W_MathFilter.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <complex>
#include <cstdint>
#include <limits>
#include <random>
#include <string>

#include "ReferenceTable.h"
#include "W_MathZ.h"
#include "W_NumParser.h"

namespace {

void ExpectCoeffs(const TZahlVector& got, const TZahlVector& want, double tol, const std::string& what) {
  ASSERT_EQ(got.size(), want.size()) << what;
  for (size_t i = 0; i < want.size(); ++i) EXPECT_NEAR(got[i], want[i], tol * std::max(1.0, std::fabs(want[i]))) << what << " s^" << i;
}

TEST(W_MathFilter, TimesPow2IsLdexpBitForBit) {
  // Normal, subnormal and overflowing results, both signs, zeros, infinities, and exponents outside the range of a
  // power of two that a double holds.
  std::vector<double> xs = {1.0, -1.5, 0.7e-300, 3.3e300, std::numeric_limits<double>::min(),
                            std::numeric_limits<double>::denorm_min(), -std::numeric_limits<double>::max(),
                            0.0, -0.0, std::numeric_limits<double>::infinity(), 1.0000000000000002, 0.75};
  std::mt19937_64 rng(11);
  std::uniform_real_distribution<double> m(-2.0, 2.0);
  std::uniform_int_distribution<int> p(-1100, 1100);
  for (int i = 0; i < 2000; ++i) xs.push_back(std::ldexp(m(rng), p(rng)));
  const int es[] = {-2200, -1100, -1075, -1074, -1060, -1023, -1022, -600, -1, 0, 1, 52, 600, 1023, 1024, 2200};
  for (double x : xs) {
    for (int e : es) {
      EXPECT_EQ(std::bit_cast<uint64_t>(w_math_filter::TimesPow2(x, e)), std::bit_cast<uint64_t>(std::ldexp(x, e)))
          << x << " * 2^" << e;
    }
  }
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

using testsupport::ReadReferenceTable;
using testsupport::ReferenceNumber;

// Level and phase of every prototype and of the three transforms against mpmath at 50 digits
// (data/filter_reference.py), through the filter cache as the Filter function uses it: within 0.01 dB and 0.1 degree
// wherever the true level is above -200 dB.
TEST(W_MathFilter, ResponsesAgreeWithReferenceUpToOrder100) {
  const auto rows = ReadReferenceTable("tests/general/core/data/filter_responses.csv", ',');
  ASSERT_GT(rows.size(), 250u);
  TTransferFunExList cache;
  int compared = 0;
  for (const auto& r : rows) {
    const int type = std::stoi(r[0]), transform = std::stoi(r[1]), order = std::stoi(r[2]);
    const double p1 = ReferenceNumber(r[3]), p2 = ReferenceNumber(r[4]), w = ReferenceNumber(r[5]);
    const double level = ReferenceNumber(r[6]), phase = ReferenceNumber(r[7]);
    const std::string what = "type " + r[0] + " transform " + r[1] + " order " + r[2] + " param " + r[3] + " w " + r[5];
    Complex z;
    ASSERT_NO_THROW(cache.Calculate(w, order, type, transform, p1, p2, z)) << what;
    if (level < -200) continue;
    ++compared;
    EXPECT_NEAR(Complex_ToDB20(z), level, 0.01) << what;
    const double dphi = std::remainder(std::atan2(z.y, z.x) * 180 / M_PI - phase, 360.0);
    EXPECT_NEAR(dphi, 0.0, 0.1) << what;
  }
  EXPECT_GT(compared, 200);
}

TEST(W_MathFilter, HighOrderResponsesThroughTheFormula) {
  // The cases the quotient of polynomials got wrong: Bessel 70 at w = 10 (0.697, not 1.318), Butterworth and
  // Linkwitz-Riley 80 in the pass band, Chebyshev 1 dB order 40 at 0.9 (+0.55 dB).
  struct Case {
    const char* formula;
    int type, order;
    double p1, w;
  };
  const Case cases[] = {{"abs(Filter(10, 70, 2, 0))", 2, 70, 0, 10},
                        {"abs(Filter(0.9, 80, 1, 0))", 1, 80, 0, 0.9},
                        {"abs(Filter(0.9, 80, 3, 0))", 3, 80, 0, 0.9},
                        {"abs(Filter(0.9, 40, 4, 0, 1))", 4, 40, 1, 0.9}};
  const auto rows = ReadReferenceTable("tests/general/core/data/filter_responses.csv", ',');
  for (const Case& c : cases) {
    double level = NAN;
    for (const auto& r : rows)
      if (std::stoi(r[0]) == c.type && r[1] == "0" && std::stoi(r[2]) == c.order && ReferenceNumber(r[3]) == c.p1 &&
          ReferenceNumber(r[5]) == c.w)
        level = ReferenceNumber(r[6]);
    ASSERT_TRUE(std::isfinite(level)) << c.formula;
    TNumParser p;
    p.Interpret(c.formula, 1);
    EXPECT_NEAR(p.Eval_Real(), std::pow(10.0, level / 20), 1e-9) << c.formula;
  }
}

TEST(W_MathFilter, BesselCoefficientsAreTheExactIntegersRounded) {
  int order = 0;
  TTransferFun t;
  for (const auto& r : ReadReferenceTable("tests/general/core/data/bessel_coeffs.csv", ',')) {
    const int n = std::stoi(r[0]), k = std::stoi(r[1]);
    if (n != order) {
      t.ClearAll();
      Make_BesselLP(t, n);
      order = n;
      EXPECT_EQ(t.GetNumCoeff(0), t.GetDenomCoeff(0)) << n;  // unity gain at s = 0
    }
    // The ratio in long double rounds to the exact integer's double, within one unit in the last place.
    const double exact = ReferenceNumber(r[2]);
    EXPECT_NEAR(t.GetDenomCoeff(k), exact, std::fabs(exact) * 2.3e-16) << n << " " << k;
  }
}

TEST(W_MathFilter, BesselRootsLieInTheLeftHalfPlaneAtEveryOrder) {
  for (int n = 1; n <= 100; ++n) {
    const TComplexVector roots = BesselDenominatorRoots(n);
    ASSERT_EQ(roots.size(), size_t(n));
    const TZahlVector a = BesselDenominatorCoeffs(n);
    // Vieta: the sum of 1/root is -a1/a0 = -1, the product of -root is a0.
    std::complex<double> inverseSum = 0;
    double logProduct = 0;
    for (size_t k = 0; k < roots.size(); ++k) {
      const std::complex<double> p(roots[k].x, roots[k].y);
      EXPECT_LT(p.real(), 0) << n;
      if (k + 1 < roots.size() && p.imag() < 0) {
        EXPECT_EQ(roots[k + 1].y, -p.imag()) << n;
      }
      inverseSum += 1.0 / p;
      logProduct += std::log(std::abs(p));
    }
    EXPECT_NEAR(inverseSum.real(), -1, 1e-13) << n;
    EXPECT_NEAR(inverseSum.imag(), 0, 1e-13) << n;
    EXPECT_NEAR(logProduct, std::log(a[0]), 1e-12 * n) << n;
  }
  // Against the roots of the exact polynomial at 400 digits.
  int order = 0;
  TComplexVector roots;
  for (const auto& r : ReadReferenceTable("tests/general/core/data/bessel_roots.csv", ',')) {
    const int n = std::stoi(r[0]);
    if (n != order) roots = BesselDenominatorRoots(order = n);
    const std::complex<double> want(ReferenceNumber(r[1]), ReferenceNumber(r[2]));
    double best = HUGE_VAL;
    for (const Complex& p : roots) best = std::min(best, std::abs(std::complex<double>(p.x, p.y) - want));
    EXPECT_LT(best, 1e-14 * std::abs(want)) << n;
  }
  // The Butterworth-Thomson transition is made of them.
  for (double m : {0.25, 0.5, 0.75}) {
    TTransferFun t;
    Make_ButterThomsonLP(t, 100, m);
    const PoleZeroForm* f = t.Get_PoleZero();
    ASSERT_NE(f, nullptr);
    ASSERT_EQ(f->poles.size(), 100u);
    for (const Complex& p : f->poles) EXPECT_LT(p.x, 0) << m;
  }
}

// Impulse and step responses against scipy.signal.impulse and step (data/filter_reference.py), also far out in t
// where the Laurent series cancels to nothing, and with the double poles of Linkwitz-Riley.
TEST(W_MathFilter, TimeResponsesAgreeWithScipy) {
  const auto rows = ReadReferenceTable("tests/general/core/data/filter_time_responses.csv", ',');
  ASSERT_EQ(rows.size(), 20u);
  for (const auto& r : rows) {
    const int type = std::stoi(r[0]), order = std::stoi(r[1]);
    const double p1 = ReferenceNumber(r[2]), t = ReferenceNumber(r[3]);
    TTransferFunEx f;
    f.Setup_Standard(order, p1, 0, type, ftt_none);
    TZahlVector c(60);
    f.FTran.MakeLaurentForImpuls(c);
    EXPECT_NEAR(f.FTran.ImpulsResponse(c, t), ReferenceNumber(r[4]), 1e-9) << "type " << type << " t " << t;
    EXPECT_NEAR(f.FTran.StepResponse(c, t), ReferenceNumber(r[5]), 1e-9) << "type " << type << " t " << t;
  }
}

TEST(W_MathFilter, TimeResponsesThatCannotBeTrustedRaise) {
  // The Linkwitz-Riley denominator given by its coefficients alone: its double poles come back from the root finder
  // as close pairs with huge residues, and the series has cancelled long before t = 20.
  TTransferFun lr;
  Make_LinkwitzRileyLP(lr, 4, 0);
  TTransferFun given;
  const TZahlVector d = lr.DenomCoeffs();
  for (size_t k = 0; k < d.size(); ++k) given.InsertDenomCoeff(static_cast<int32_t>(k), d[k]);
  given.InsertNumCoeff(0, 1.0);
  ASSERT_EQ(given.Get_PoleZero(), nullptr);
  TZahlVector c(60);
  given.MakeLaurentForImpuls(c);
  EXPECT_NEAR(given.ImpulsResponse(c, 0.5), lr.ImpulsResponse(c, 0.5), 1e-12);  // the series still holds here
  try {
    given.ImpulsResponse(c, 20);
    FAIL() << "no error";
  } catch (const Exception& e) {
    EXPECT_STREQ(e.what(), "Impulse response cannot be computed accurately at t = 20");
  }
  EXPECT_THROW(given.StepResponse(c, 20), Exception);
  // Its own poles, known exactly, give the answer.
  EXPECT_TRUE(std::isfinite(lr.ImpulsResponse(c, 20)));
  // Causal: nothing before t = 0; a time that is not finite has no answer.
  EXPECT_EQ(lr.ImpulsResponse(c, -1), 0.0);
  EXPECT_EQ(lr.StepResponse(c, -1), 0.0);
  EXPECT_THROW(lr.ImpulsResponse(c, INFINITY), Exception);
  EXPECT_THROW(lr.StepResponse(c, NAN), Exception);
  // A filter given by coefficients with simple poles: the root finder's poles carry it beyond the series.
  TTransferFun bu;
  Make_ButterworthLP(bu, 3);
  TTransferFun plain;
  for (int k = 0; k <= 3; ++k) plain.InsertDenomCoeff(k, bu.GetDenomCoeff(k));
  plain.InsertNumCoeff(0, 1.0);
  TZahlVector cb(40);
  plain.MakeLaurentForImpuls(cb);
  EXPECT_NEAR(plain.ImpulsResponse(cb, 25), bu.ImpulsResponse(cb, 25), 1e-12);
  EXPECT_NEAR(plain.StepResponse(cb, 25), bu.StepResponse(cb, 25), 1e-12);
  // 1/(1 + s^8): seven of every eight Laurent coefficients vanish, yet a short series is not taken as complete.
  // h(t) = sum over the poles p (p^8 = -1) of e^(pt)/(8 p^7) = -sum p e^(pt)/8.
  TTransferFun eighth;
  for (int k = 0; k <= 8; ++k) eighth.InsertDenomCoeff(k, k == 0 || k == 8 ? 1.0 : 0.0);
  eighth.InsertNumCoeff(0, 1.0);
  for (double t : {1.0, 3.0, 6.0}) {
    std::complex<double> h = 0;
    for (int k = 0; k < 8; ++k) {
      const std::complex<double> p = std::polar(1.0, M_PI * (2 * k + 1) / 8);
      h -= p * std::exp(p * t) / 8.0;
    }
    for (size_t length : {12, 20, 60}) {
      TZahlVector ce(length);
      eighth.MakeLaurentForImpuls(ce);
      EXPECT_NEAR(eighth.ImpulsResponse(ce, t), h.real(), 1e-9 * std::max(1.0, std::abs(h))) << t << " " << length;
    }
  }
}

TEST(W_MathFilter, GroupDelayOfHighOrdersFromThePoles) {
  // The Bessel prototype is normalised to a group delay of 1 at w = 0, at every order.
  for (int n : {12, 40, 70, 100}) {
    TTransferFun t;
    Make_BesselLP(t, n);
    EXPECT_NEAR(t.GroupDelay(0), 1.0, 1e-12) << n;
  }
  // Butterworth 100 at 0.9: against the slope of the phase.
  TTransferFun b;
  Make_ButterworthLP(b, 100);
  auto phase = [&](double w) {
    Complex z;
    b.GetResponse(z, w);
    return std::atan2(z.y, z.x);
  };
  const double h = 1e-6;
  const double slope = std::remainder(phase(0.9 + h) - phase(0.9 - h), 2 * M_PI) / (2 * h);
  EXPECT_NEAR(b.GroupDelay(0.9), -slope, 1e-6 * std::fabs(slope));
}

TEST(W_MathFilter, ChangedCoefficientsDropThePoles) {
  TTransferFun t;
  Make_ButterworthLP(t, 4);
  ASSERT_NE(t.Get_PoleZero(), nullptr);
  TTransferFun copy;
  copy.Assign(t);
  EXPECT_NE(copy.Get_PoleZero(), nullptr);
  t.SetDenomCoeff(1, 3.0);
  EXPECT_EQ(t.Get_PoleZero(), nullptr);
  // The response now follows the coefficients: 1/(1 + 3s + 3.414s^2 + 2.613s^3 + s^4) at s = j.
  Complex z;
  t.GetResponse(z, 1.0);
  const std::complex<double> s(0, 1);
  const std::complex<double> want =
      1.0 / (1.0 + 3.0 * s + t.GetDenomCoeff(2) * s * s + t.GetDenomCoeff(3) * s * s * s + s * s * s * s);
  EXPECT_NEAR(z.x, want.real(), 1e-15);
  EXPECT_NEAR(z.y, want.imag(), 1e-15);
  // A streamed function is its coefficients.
  auto st = TWStreamer::Create_Memory();
  copy.StreamWriter(*st);
  st->Reset();
  TTransferFun read;
  read.StreamReader(*st);
  EXPECT_EQ(read.Get_PoleZero(), nullptr);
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
  EXPECT_NEAR(f.ImpulsResponse(c, 1.5), std::exp(-1.5), 1e-12);
  EXPECT_NEAR(f.StepResponse(c, 1.5), 1 - std::exp(-1.5), 1e-12);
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

TEST(W_MathFilter, UnbalancedPartsOfAStreamedFunctionKeepTheirPowers) {
  // One even and three odd coefficients: s^1, s^3, s^5 and the constant.  The plain list runs to s^5.
  auto st = TWStreamer::Create_Memory();
  TPolynom2 even(1), odd(-1);
  even.InsertCoeff(2.0);
  for (double c : {1.0, 0.0, 4.0}) odd.InsertCoeff(c);
  TPolynom2 empty1(1), empty2(-1);
  empty1.InsertCoeff(1.0);
  st->WriteBegin(1);
  st->WriteInt(0);
  even.StreamWriter(*st);
  odd.StreamWriter(*st);
  empty1.StreamWriter(*st);
  empty2.StreamWriter(*st);
  st->WriteEnd();
  st->Reset();
  TTransferFun t;
  t.StreamReader(*st);
  EXPECT_EQ(t.NumCoeffs(), (TZahlVector{2, 1, 0, 0, 0, 4}));
  EXPECT_EQ(t.Num2String(), "4*s^5 + 1*s + 2");
}

TEST(W_MathFilter, PolynomialText) {
  TTransferFun t;
  Make_BesselLP(t, 2);
  EXPECT_EQ(t.Denom2String(), "1*s^2 + 3*s + 3");
  EXPECT_EQ(t.Num2String(), "3");
}

}  // namespace
