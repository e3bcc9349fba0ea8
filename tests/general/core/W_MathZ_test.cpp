/*
 * Checks complex arithmetic and elementary functions, quadratic roots, binomials, five-point
 * smoothing and the sorting helpers. The elementary functions are first compared with std::complex
 * on a grid off the axes, then at points where a general formula would overflow, lose digits or
 * meet a branch cut. The remaining tests use small hand-computed cases, and they also pin the
 * index conventions and the exceptions raised on bad input. The complex tests share the relative
 * comparison in Near, while exact equality is used where rounding residue is not acceptable.
 */
#include "W_MathZ.h"

#include "W_Math0.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <limits>
#include <random>
#include <string>

namespace {

using cd = std::complex<double>;

cd ToStd(const Complex& z) { return {z.x, z.y}; }

// |got - ref| <= tol * |ref| (with an absolute floor for references near 0).
::testing::AssertionResult Near(const Complex& got, cd ref, double tol = 1e-12) {
  // The error is measured against the modulus of the whole reference, so a component much smaller
  // than the other is checked only loosely. For a reference of 0 the floor leaves practically no
  // tolerance. A NaN makes the comparison below false and so counts as a failure.
  const double err = std::abs(ToStd(got) - ref);
  if (err <= tol * std::max(std::abs(ref), 1e-300)) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "got (" << got.x << ", " << got.y << ") want (" << ref.real() << ", "
                                       << ref.imag() << ") rel err " << err / std::abs(ref);
}

// One table row pairs a function under test with its reference. Both are plain function pointers,
// so a reference lambda must not capture anything.
struct ComplexFunction {
  const char* name;
  Complex (*ours)(const Complex&);
  cd (*reference)(cd);
};

// Independent references: std::complex with its principal branches.
const ComplexFunction kFunctions[] = {
    {"Sqrt", Complex_Sqrt, [](cd z) { return std::sqrt(z); }},
    {"Exp", Complex_Exp, [](cd z) { return std::exp(z); }},
    {"Ln", Complex_Ln, [](cd z) { return std::log(z); }},
    {"Log10", Complex_Log10, [](cd z) { return std::log10(z); }},
    {"Sqr", Complex_Sqr, [](cd z) { return z * z; }},
    {"Inv", Complex_Inv, [](cd z) { return 1.0 / z; }},
    {"Sin", Complex_Sin, [](cd z) { return std::sin(z); }},
    {"Cos", Complex_Cos, [](cd z) { return std::cos(z); }},
    {"Tan", Complex_Tan, [](cd z) { return std::tan(z); }},
    {"Cot", Complex_Cot, [](cd z) { return 1.0 / std::tan(z); }},
    {"Sec", Complex_Sec, [](cd z) { return 1.0 / std::cos(z); }},
    {"Csc", Complex_Csc, [](cd z) { return 1.0 / std::sin(z); }},
    {"Sinc", Complex_Sinc, [](cd z) { return std::sin(z) / z; }},
    {"Sinh", Complex_Sinh, [](cd z) { return std::sinh(z); }},
    {"Cosh", Complex_Cosh, [](cd z) { return std::cosh(z); }},
    {"Tanh", Complex_Tanh, [](cd z) { return std::tanh(z); }},
    {"Coth", Complex_Coth, [](cd z) { return 1.0 / std::tanh(z); }},
    {"ArcSin", Complex_ArcSin, [](cd z) { return std::asin(z); }},
    {"ArcCos", Complex_ArcCos, [](cd z) { return std::acos(z); }},
    {"ArcTan", Complex_ArcTan, [](cd z) { return std::atan(z); }},
    {"ArcCot", Complex_ArcCot, [](cd z) { return M_PI / 2 - std::atan(z); }},
    {"ArcSinh", Complex_ArcSinh, [](cd z) { return std::asinh(z); }},
    {"ArcCosh", Complex_ArcCosh, [](cd z) { return std::acosh(z); }},
    {"ArcTanh", Complex_ArcTanh, [](cd z) { return std::atanh(z); }},
    {"ArcCoth", Complex_ArcCoth, [](cd z) { return std::atanh(1.0 / z); }},
};

// No grid coordinate is 0 or +-1, so every point lies off the real and imaginary axes, where all cuts are.
TEST(ComplexFunctions, AgreeWithStdComplexAwayFromBranchCuts) {
  // The 11 values give 121 points per function in all four quadrants. A coordinate of 0 would put
  // points on a cut, where the sign of a zero selects the branch and the two sides may differ
  // legitimately.
  const double coords[] = {-7.5, -2.3, -1.1, -0.6, -0.2, 0.03, 0.3, 0.9, 1.7, 2.6, 9.1};
  for (const ComplexFunction& f : kFunctions) {
    for (double x : coords) {
      for (double y : coords) {
        EXPECT_TRUE(Near(f.ours({x, y}), f.reference({x, y}))) << f.name << "(" << x << ", " << y << ")";
      }
    }
  }
}

TEST(ComplexFunctions, RealArgumentsTakeTheRealFunction) {
  struct Case {
    const char* name;
    Complex got;
    double expected;
  };
  // Sqrt(4, 1e-200) has a true imaginary part of 2.5e-201, so demanding exactly 0 shows that the
  // tiny part is dropped. ArcSinh(-1e-12) would keep only about four digits if it were computed as
  // ln(x + sqrt(x*x + 1)), because the argument lies so close to 1.
  const Case cases[] = {
      {"Sqrt(4)", Complex_Sqrt({4, 0}), 2},
      {"Sqrt(4, 1e-200)", Complex_Sqrt({4, 1e-200}), 2},
      {"Exp(1)", Complex_Exp({1, 0}), M_E},
      {"Ln(e)", Complex_Ln({M_E, 0}), 1},
      {"Log10(1000)", Complex_Log10({1000, 0}), 3},
      {"Tan(1)", Complex_Tan({1, 0}), std::tan(1.0)},
      {"Sec(1)", Complex_Sec({1, 0}), 1 / std::cos(1.0)},
      {"Tanh(-30)", Complex_Tanh({-30, 0}), -1},
      {"ArcSinh(-1e-12)", Complex_ArcSinh({-1e-12, 0}), -1e-12},
      {"ArcCosh(2)", Complex_ArcCosh({2, 0}), std::acosh(2.0)},
      {"ArcTanh(0.5)", Complex_ArcTanh({0.5, 0}), std::atanh(0.5)},
      {"ArcCoth(3)", Complex_ArcCoth({3, 0}), std::atanh(1.0 / 3)},
      {"PowerReal(8, 1/3)", Complex_PowerReal({8, 0}, 1.0 / 3), 2},
  };
  for (const Case& c : cases) {
    // The tolerance is just under two machine epsilons (2.2e-16 each), relative to the expected
    // value.
    EXPECT_NEAR(c.got.x, c.expected, 4e-16 * std::fabs(c.expected)) << c.name;
    EXPECT_EQ(c.got.y, 0) << c.name;
  }
}

TEST(ComplexFunctions, ValuesOnAndNearTheSpecialPoints) {
  EXPECT_EQ(Complex_Sqrt({-4, 0}), (Complex{0, 2}));
  EXPECT_EQ(Complex_PowerReal({0, 2}, 2), (Complex{-4, 0}));
  // i^10 = -1, so the result is real. Going through the angle would leave sin(5 pi), about 6e-16,
  // times 9.65^10, about 7e9, which is an imaginary residue near 4e-6.
  EXPECT_EQ(Complex_PowerReal({0, 9.65}, 10).y, 0.0);
  EXPECT_TRUE(Near(Complex_PowerReal({1.5, -2}, -3), std::pow(cd(1.5, -2), -3), 1e-15));
  EXPECT_EQ(Complex_PowerReal({0, 0}, -2).x, INFINITY);  // the real power; the parser raises on it
  EXPECT_TRUE(Near(Complex_Ln({-1, 0}), {0, M_PI}, 1e-15));
  EXPECT_TRUE(Near(Complex_Log10({-10, 0}), {1, M_PI / std::log(10.0)}, 1e-15));
  // sinh and cosh overflow a double beyond about 710, so a plain quotient would be inf/inf. The
  // limits +-i, and 1 for Tanh, must come out instead.
  EXPECT_TRUE(Near(Complex_Tan({0, 1000}), {0, 1}, 1e-15));
  EXPECT_TRUE(Near(Complex_Tan({0.3, -800}), {0, -1}, 1e-15));
  EXPECT_TRUE(Near(Complex_Tanh({900, 0.2}), {1, 0}, 1e-15));
  const Complex farSec = Complex_Sec({0.5, 750});  // 2 e^-750 underflows to (almost) 0 without NaN
  EXPECT_TRUE(std::isfinite(farSec.x) && std::isfinite(farSec.y));
  EXPECT_LT(Complex_Abs(farSec), 1e-300);
  // Sin(z)/z is 0/0 here; the limit 1 is required.
  EXPECT_EQ(Complex_Sinc({0, 0}), (Complex{1, 0}));
  // ArcTanh beyond 1 on the real axis (its cut) follows the complex formula Ln((1 + Z)/(1 - Z))/2 = Ln(-3)/2.
  const Complex onCut = Complex_ArcTanh({2, 0});
  // The modulus 3 gives ln(3)/2 and the angle pi gives pi/2. The sign of the imaginary part
  // depends on the side of the cut, so only its size is checked.
  EXPECT_NEAR(onCut.x, std::log(3.0) / 2, 1e-15);
  EXPECT_NEAR(std::fabs(onCut.y), M_PI / 2, 1e-15);
  // Small arguments keep their relative precision.
  EXPECT_TRUE(Near(Complex_Tanh({1e-9, 2e-9}), std::tanh(cd(1e-9, 2e-9))));
  EXPECT_TRUE(Near(Complex_Tan({2e-9, -1e-9}), std::tan(cd(2e-9, -1e-9))));
  // The principal cube root of -8 is 1 + 1.732i, not the real root -2.
  EXPECT_TRUE(Near(Complex_PowerReal({-8, 0}, 1.0 / 3), std::pow(cd(-8, 0), 1.0 / 3)));
  EXPECT_TRUE(Near(Complex_PowerReal({1.5, -2}, -1.3), std::pow(cd(1.5, -2), -1.3)));
}

// The argument is atan2 at every finite non-zero value, also far below 1e-30, and 0 at 0.  (Below 1e-100 an
// imaginary part counts as zero, and the logarithm of a positive value is the real one.)
TEST(ComplexFunctions, ArgumentOfTinyValuesIsTheirAngle) {
  // Four sign combinations put the value on the diagonal of each quadrant, so the angles are
  // +-pi/4 and +-3pi/4. They must match atan2 to the last bit.
  for (double t : {1e-31, 1e-90}) {
    for (double sx : {-1.0, 1.0}) {
      for (double sy : {-1.0, 1.0}) {
        const Complex z{sx * t, sy * t};
        EXPECT_EQ(Complex_Ln(z).y, std::atan2(z.y, z.x)) << z.x << ", " << z.y;
        const Complex r = Complex_Sqrt(z);
        EXPECT_TRUE(Near(r, std::sqrt(ToStd(z)), 1e-15)) << z.x << ", " << z.y;
      }
    }
  }
  // 4.9e-324 is the smallest positive double. Positive real parts are left out because at these
  // sizes their imaginary part would count as zero and the angle would be 0.
  for (double t : {1e-31, 1e-200, 4.9e-324}) {
    EXPECT_EQ(Complex_Ln({0, -t}).y, -M_PI / 2) << t;
    EXPECT_EQ(Complex_Ln({-t, 0}).y, M_PI) << t;
    EXPECT_EQ(Complex_Ln({-t, t}).y, 3 * M_PI / 4) << t;
    EXPECT_EQ(Complex_Ln({-t, -t}).y, -3 * M_PI / 4) << t;
  }
  // At exactly 0 the power and the root are 0, whereas both logarithms raise.
  EXPECT_EQ(Complex_PowerReal({0, 0}, 2), (Complex{0, 0}));
  EXPECT_EQ(Complex_Sqrt({0, 0}), (Complex{0, 0}));
  EXPECT_THROW(Complex_Ln({0, 0}), EMathError);
  EXPECT_THROW(Complex_Log10({0, 0}), EMathError);
}

TEST(ComplexArithmetic, BasicOperations) {
  const Complex a{1.5, -2}, b{-0.25, 3};
  EXPECT_TRUE(Near(Complex_Mul(a, b), ToStd(a) * ToStd(b), 1e-15));
  EXPECT_TRUE(Near(Complex_Div(a, b), ToStd(a) / ToStd(b), 1e-15));
  EXPECT_EQ(Complex_Add3(a, b, {1, 1}), (Complex{2.25, 2}));
  EXPECT_EQ(Complex_Sub(a, b), (Complex{1.75, -5}));
  // z is changed in place from here on, so the order matters: a + (1 + i) = 2.5 - i, times i gives
  // 1 + 2.5i, and dividing by i leads back to 2.5 - i.
  Complex z = a;
  Complex_IncBy(z, 1, 1);
  EXPECT_EQ(z, (Complex{2.5, -1}));
  Complex_MulBy(z, 0, 1);
  EXPECT_EQ(z, (Complex{1, 2.5}));
  Complex_DivBy(z, 0, 1);
  EXPECT_TRUE(Near(z, {2.5, -1}, 1e-15));
  // (1 + 2i) * 3i = -6 + 3i, and below (1 + 2i) / 2i = 1 - 0.5i.
  EXPECT_EQ(Complex_MulImagDouble({1, 2}, 3), (Complex{-6, 3}));
  EXPECT_EQ(Complex_DivImagDouble({1, 2}, 2), (Complex{1, -0.5}));
  EXPECT_EQ(Complex_DivDouble({1, 2}, 4), (Complex{0.25, 0.5}));
  EXPECT_EQ(Complex_AddDouble({1, 2}, 4), (Complex{5, 2}));
  EXPECT_EQ(Complex_Conj({1, 2}), (Complex{1, -2}));
  EXPECT_DOUBLE_EQ(Complex_Abs({3, 4}), 5);
  EXPECT_DOUBLE_EQ(Complex_SqrAbsXY(3, 4), 25);
  EXPECT_NEAR(Complex_ToDB20({0, -10}), 20, 1e-14);
  // 20 log10(1e-21) would be -420, so the result is held at a floor of -400 dB.
  EXPECT_EQ(Complex_ToDB20({1e-21, 0}), -400);
  EXPECT_TRUE(Near(Complex_Normalize({3, -4}), {0.6, -0.8}, 1e-15));
  // A value this small counts as zero and has no usable direction, so the unit value is 1.
  EXPECT_EQ(Complex_Unit({1e-101, 0}), (Complex{1, 0}));
  EXPECT_TRUE(Near(Complex_FromPolarDeg(2, 90), {0, 2}, 1e-15));
  EXPECT_TRUE(Near(Complex_FromMagPhaseDeg({2, -180}), {-2, 0}, 1e-15));
  EXPECT_TRUE(Near(Complex_FromAngle(M_PI / 3), std::polar(1.0, M_PI / 3), 1e-15));
  double s = 0, c = 0;
  SinCos_Double(s, c, 0.5);
  EXPECT_EQ(s, std::sin(0.5));
  EXPECT_EQ(c, std::cos(0.5));
  EXPECT_TRUE(IsComplexZero({1e-101, -1e-101}));
  // 1e-101 and 1e-99 bracket the threshold below which an imaginary part is ignored.
  EXPECT_TRUE(Complex_IsReal({5, 1e-101}));
  EXPECT_FALSE(Complex_IsReal({5, 1e-99}));
}

TEST(ComplexArithmetic, ExtremeOperandsNeitherUnderflowNorOverflow) {
  // The squared modulus of the divisor would be 2e-400, which underflows to 0; in the next case it
  // would be 2e600, which overflows. The quotients themselves are ordinary doubles, so the
  // division has to avoid forming that square.
  EXPECT_TRUE(Near(Complex_Div({1, 0}, {1e-200, 1e-200}), {5e199, -5e199}, 1e-15));
  EXPECT_TRUE(Near(Complex_Div({1e300, 1e300}, {1e300, -1e300}), {0, 1}, 1e-15));
  EXPECT_TRUE(Near(Complex_Inv({0, 1e-300}), {0, -1e300}, 1e-15));
}

TEST(ComplexArithmetic, ZeroDivisorsRaiseByTheirFlag) {
  struct Case {
    const char* name;
    std::function<void()> call;
    const char* text;
  };
  // A zero complex divisor reports an invalid operation even when the numerator is 1, while a zero
  // real divisor, a logarithm of 0 and the pole of ArcTan report a division by zero. The message
  // text is the only thing that separates the two kinds, since both are caught as EMathError.
  const Case cases[] = {
      {"Div(1, 0)",
       [] {
         (void)Complex_Div({1, 0}, {0, 0});
       },
       "Invalid floating point operation"},
      {"Div(0, 0)",
       [] {
         (void)Complex_Div({0, 0}, {0, 0});
       },
       "Invalid floating point operation"},
      {"Inv(0)",
       [] {
         (void)Complex_Inv({0, 0});
       },
       "Invalid floating point operation"},
      {"DivDouble",
       [] {
         (void)Complex_DivDouble({1, 1}, 0);
       },
       "Floating point division by zero"},
      {"DivImagDouble",
       [] {
         (void)Complex_DivImagDouble({1, 1}, 0);
       },
       "Floating point division by zero"},
      {"Normalize(0)",
       [] {
         (void)Complex_Normalize({0, 0});
       },
       "Invalid floating point operation"},
      {"Ln(0)",
       [] {
         (void)Complex_Ln({0, 0});
       },
       "Floating point division by zero"},
      {"Log10(0)",
       [] {
         (void)Complex_Log10({0, 0});
       },
       "Floating point division by zero"},
      {"ArcTan(i)",
       [] {
         (void)Complex_ArcTan({0, 1});
       },
       "Floating point division by zero"},
      {"Quadratic A = 0",
       [] {
         Complex z1, z2;
         Solve_Quadratic(z1, z2, 0, 2, 1);
       },
       "Floating point division by zero"},
      {"Quadratic all 0",
       [] {
         Complex z1, z2;
         Solve_Quadratic(z1, z2, 0, 0, 0);
       },
       "Invalid floating point operation"},
  };
  // ADD_FAILURE does not leave the test, so the remaining rows still run after a case that failed
  // to raise.
  for (const Case& c : cases) {
    try {
      c.call();
      ADD_FAILURE() << c.name << " did not raise";
    } catch (const EMathError& e) {
      EXPECT_EQ(e.Message(), c.text) << c.name;
    }
  }
}

TEST(QuadraticRoots, RealComplexAndDoubleRoots) {
  Complex z1, z2;
  Solve_Quadratic(z1, z2, 1, 0, 1);
  // For a conjugate pair the root with the positive imaginary part comes first; in the real cases
  // below it is the larger root.
  EXPECT_EQ(z1, (Complex{0, 1}));
  EXPECT_EQ(z2, (Complex{0, -1}));
  Solve_Quadratic(z1, z2, 2, -10, 12);  // 2(x - 2)(x - 3)
  EXPECT_DOUBLE_EQ(z1.x, 3);
  EXPECT_DOUBLE_EQ(z2.x, 2);
  Solve_Quadratic(z1, z2, 1, 2, 1);
  EXPECT_EQ(z1, (Complex{-1, 0}));
  EXPECT_EQ(z2, (Complex{-1, 0}));
  // (x - 1e-9)(x - 1e9): the small root keeps its precision.
  Solve_Quadratic(z1, z2, 1, -(1e9 + 1e-9), 1);
  // The textbook formula loses the small root completely: B rounds to -1e9, B*B - 4 rounds back to
  // 1e18, and the difference of the two equal terms is 0. The product of the roots, 1, still
  // yields 1/1e9 = 1e-9.
  EXPECT_DOUBLE_EQ(z1.x, 1e9);
  EXPECT_NEAR(z2.x, 1e-9, 1e-24);
  // The coefficients are passed in ascending order, constant term first.
  Solve_QuadraticCoeffs({6, 5, 1}, z1, z2);  // (x + 2)(x + 3)
  EXPECT_DOUBLE_EQ(z1.x, -2);
  EXPECT_DOUBLE_EQ(z2.x, -3);
  // Two coefficients do not make a quadratic, and this must raise instead of reading past the end.
  EXPECT_THROW(Solve_QuadraticCoeffs({1, 2}, z1, z2), ERangeError);
}

TEST(Binomial, Table) {
  struct Case {
    int n, k;
    double value;
  };
  // k below 0 or above n gives 0, and 10 over 3 equals 10 over 7 by symmetry. The comparison is
  // exact, so rounding in the double result must not leave a fraction.
  const Case cases[] = {{5, 7, 0}, {10, 3, 120}, {10, 7, 120},     {0, 0, 1},        {6, 6, 1}, {6, 5, 6},
                        {6, 1, 6}, {7, -1, 0},   {20, 10, 184756}, {52, 5, 2598960}, {1, 0, 1}};
  for (const Case& c : cases) EXPECT_EQ(Binomial(c.n, c.k), c.value) << c.n << " over " << c.k;
}

TEST(Smooth5, PolynomialsUpToDegreeTwoStayAndTheCentreRowIsSavitzkyGolay) {
  // With n = 5 only the middle element has two neighbours on each side, so the other four exercise
  // the edge formulas. These must also reproduce a parabola.
  for (int n : {5, 6, 11}) {
    TZahlVector line(static_cast<size_t>(n)), parabola(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) {
      line[static_cast<size_t>(i)] = 3 - 0.5 * i;
      parabola[static_cast<size_t>(i)] = 1 + 2 * i - 0.75 * i * i;
    }
    // Smoothing overwrites its argument, hence the copies to compare against.
    TZahlVector l = line, p = parabola;
    Smooth5_DoubleVector(n, l);
    Smooth5_DoubleVector(n, p);
    for (int i = 0; i < n; ++i) {
      EXPECT_NEAR(l[static_cast<size_t>(i)], line[static_cast<size_t>(i)], 1e-13) << n << "/" << i;
      EXPECT_NEAR(p[static_cast<size_t>(i)], parabola[static_cast<size_t>(i)], 1e-12) << n << "/" << i;
    }
  }
  TZahlVector impulse(13, 0.0);
  // The weights -3, 12, 17, 12, -3 add up to 35, so an impulse of 35 shows them directly as the
  // result. Index 6 is far enough from both ends that the edge formulas see only zeros.
  impulse[6] = 35;
  Smooth5_DoubleVector(13, impulse);
  const double expected[] = {0, 0, 0, 0, -3, 12, 17, 12, -3, 0, 0, 0, 0};
  for (int i = 0; i < 13; ++i) EXPECT_NEAR(impulse[static_cast<size_t>(i)], expected[i], 1e-13) << i;
  // Four points are fewer than the window holds and stay unchanged.
  TZahlVector four{1, 5, 2, 8};
  Smooth5_DoubleVector(4, four);
  EXPECT_EQ(four, (TZahlVector{1, 5, 2, 8}));
  TZahlVector shortVector(5, 1.0);
  // A count larger than the vector must raise.
  EXPECT_THROW(Smooth5_DoubleVector(6, shortVector), ERangeError);
}

TEST(QuickSort, EntryRules) {
  TZahlVector v{5, 3, 9, 1, 7};
  // Equal bounds leave the vector alone.
  QuickSort_DoubleVector(v, 3, 3);
  EXPECT_EQ(v, (TZahlVector{5, 3, 9, 1, 7}));
  // Both bounds are inclusive: elements 1 to 3, holding 3, 9, 1, become 1, 3, 9 and the outer two
  // stay.
  QuickSort_DoubleVector(v, 1, 3);
  EXPECT_EQ(v, (TZahlVector{5, 1, 3, 9, 7}));
  // The bounds -1 and 0 stand for the whole vector, here indices 0 to 4.
  QuickSort_DoubleVector(v, -1, 0);
  EXPECT_EQ(v, (TZahlVector{1, 3, 5, 7, 9}));
  TZahlVector empty, one{2};
  // Bounds 0 and -1 are what a caller gets from size - 1 on an empty vector, so they must be
  // accepted.
  QuickSort_DoubleVector(empty, 0, -1);
  QuickSort_DoubleVector(one, -1, 0);
  EXPECT_EQ(one, (TZahlVector{2}));
  EXPECT_THROW(QuickSort_DoubleVector(v, 0, 5), ERangeError);
  TPointerVector none;
  QuickSort_PointerVector(none, 0, -1, [](void*, void*) { return 0; });
  EXPECT_TRUE(none.empty());
}

TEST(QuickSort, PairAndPointerVariantsFollowTheKeys) {
  std::mt19937 rng(12345);
  std::uniform_real_distribution<double> dist(-100, 100);
  TZahlVector keys(1000), companion(1000);
  for (size_t i = 0; i < keys.size(); ++i) {
    // Rounding leaves at most 201 different values for 1000 keys, so duplicates are certain. The
    // companion is a function of its key, which lets the pairing be checked after sorting; the
    // order among equal keys is not tested.
    keys[i] = std::round(dist(rng));  // with duplicates
    companion[i] = keys[i] * 10 + 0.5;
  }
  QuickSort_DoubleVectorPair(keys, companion, -1, 0);
  EXPECT_TRUE(std::is_sorted(keys.begin(), keys.end()));
  for (size_t i = 0; i < keys.size(); ++i) EXPECT_EQ(companion[i], keys[i] * 10 + 0.5);

  std::vector<double> values(500);
  TPointerVector pointers;
  for (size_t i = 0; i < values.size(); ++i) {
    values[i] = dist(rng);
    // The pointers refer into values, which therefore must not be resized after this loop. Sorting
    // moves the pointers and leaves the numbers in place.
    pointers.push_back(&values[i]);
  }
  QuickSort_PointerVector(pointers, 0, static_cast<int32_t>(pointers.size() - 1), [](void* a, void* b) {
    return Compare_Doubles(*static_cast<double*>(a), *static_cast<double*>(b));
  });
  EXPECT_TRUE(std::is_sorted(pointers.begin(), pointers.end(),
                             [](void* a, void* b) { return *static_cast<double*>(a) < *static_cast<double*>(b); }));
}

// An organ-pipe array drives a middle-pivot quicksort towards its worst case; the sort must neither recurse deeply
// (the default stack under ASan) nor differ from std::sort.
TEST(QuickSort, OrganPipeSortsWithoutDeepRecursionAndMatchesStdSort) {
  const int n = 100000;
  TZahlVector v(n);
  // The values rise from 0 to 49999 and then fall from 50000 to 1, so 1 to 49999 each occur twice.
  for (int i = 0; i < n; ++i) v[static_cast<size_t>(i)] = i < n / 2 ? i : n - i;
  TZahlVector expected = v;
  std::sort(expected.begin(), expected.end());
  QuickSort_DoubleVector(v, -1, 0);
  EXPECT_EQ(v, expected);
}

TEST(SortZahlList, BothDirectionsAndForeignItems) {
  TObjList list;
  for (double x : {3.0, -1.0, 2.5, 0.0}) list.Add(std::make_unique<TZahl>(x));
  // Direction 0 sorts ascending and 1 descending.
  Sort_ZahlList(list, 0);
  EXPECT_EQ(list.ItemAs<TZahl>(0)->x, -1);
  EXPECT_EQ(list.ItemAs<TZahl>(3)->x, 3);
  Sort_ZahlList(list, 1);
  EXPECT_EQ(list.ItemAs<TZahl>(0)->x, 3);
  EXPECT_EQ(list.ItemAs<TZahl>(3)->x, -1);
  // With direction 2 the largest item is still in front, so the value is not taken as ascending.
  Sort_ZahlList(list, 2);
  EXPECT_EQ(list.ItemAs<TZahl>(0)->x, 3);
  // The list accepts any object, so an item of another type is noticed only when sorting casts it
  // to TZahl.
  list.Add(std::make_unique<TComplex>(1, 1));
  EXPECT_THROW(Sort_ZahlList(list, 0), EInvalidCast);
}

}  // namespace
