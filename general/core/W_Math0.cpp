/*
 * Does the arithmetic behind axis scales, levels, grid steps and frequency bands. On an axis, the
 * type is first reduced to a kind of formula; a position or value then becomes a fraction of its
 * range, is bent by that formula and is spread over the other range. The two mappings invert each
 * other, so a change to one formula needs the matching change in the other. Band frequencies come
 * from two tables of integers, which the band searches scan through the same lookup functions.
 * Results depend only on the arguments; the single thing kept between calls is a table of
 * factorials, filled on first use.
 */
#include "W_Math0.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <utility>
#include <vector>

namespace {

// NaN fails both comparisons and so gives 0.
double Sign(double x) { return x > 0 ? 1.0 : (x < 0 ? -1.0 : 0.0); }

// Octave centres in tenths of a hertz, 8 Hz to 31.5 kHz.
constexpr std::array<int32_t, 13> kOctaveCenters = {80,    160,   315,   630,   1250,   2500,  5000,
                                                    10000, 20000, 40000, 80000, 160000, 315000};

// The R80 series of preferred numbers (ISO 3), 80 per decade, in hundredths.
constexpr std::array<int32_t, 80> kBandMantissas = {
    100, 103, 106, 109, 112, 115, 118, 122, 125, 128, 132, 136, 140, 145, 150, 155, 160, 165, 170, 175,
    180, 185, 190, 195, 200, 206, 212, 218, 224, 230, 236, 243, 250, 258, 265, 272, 280, 290, 300, 307,
    315, 325, 335, 345, 355, 365, 375, 387, 400, 412, 425, 437, 450, 462, 475, 487, 500, 515, 530, 545,
    560, 580, 600, 615, 630, 650, 670, 690, 710, 730, 750, 775, 800, 825, 850, 875, 900, 925, 950, 975};

// Groups the axis types that share one formula, so that the span and both mappings between
// position and value branch on the same grouping.
enum class AxisKind { Linear, PosLog, NegLog, Lig, Warp4, None };

// A type without a case here ends as None, for which Get_AxisSpan gives 0 and AxisPos_ToValue
// gives the lower end of the value range.
AxisKind Kind_OfAxis(TAxisTypes t) {
  switch (t) {
    case dat_lin:
    case dat_lib:
    case dat_liz:
    case dat_Date:
      return AxisKind::Linear;
    case dat_log:
    case dat_rat:
    case dat_oct:
      return AxisKind::PosLog;
    case dat_lon:
    case dat_rne:
    case dat_one:
      return AxisKind::NegLog;
    case dat_lig:
      return AxisKind::Lig;
    case dat_Po4:
    case dat_Ro4:
      return AxisKind::Warp4;
  }
  return AxisKind::None;
}

// e^asinh(u) = u + Hypot(1, u); for negative u the same value as 1/(Hypot(1, u) - u), which does not cancel.
double ExpArcSinh(double u) { return u >= 0 ? u + std::hypot(1.0, u) : 1.0 / (std::hypot(1.0, u) - u); }

}  // namespace

// ---------------------------------------------------------------------------------------------------------------
// Integers and simple tests

bool Int_IsEven(int32_t x) { return x % 2 == 0; }
// The remainder of a negative odd number is -1, so the test is against 0 and not for 1.
bool Int_IsOdd(int32_t x) { return x % 2 != 0; }
// The sum cannot overflow, because the largest int32_t is itself odd.
int32_t Int_MakeOdd(int32_t x) { return Int_IsOdd(x) ? x : x + 1; }
// The bound stops 10000 short of the largest int32_t, which leaves room for small additions after
// a conversion; NaN gives false.
bool Fits_IntRange(double x) { return std::fabs(x) < 2147473647.0; }
bool Equal_SignifDigits(int32_t Digits, double A, double B) {
  // The scale comes from A alone, and Digits counts the places after the leading one: for Digits =
  // 2 and A = 1234 the exponent is 3 and s is 0.1, so 1234 and 1239 both truncate to 123 and count
  // as equal.
  const long double s = std::pow(10.0L, static_cast<long double>(Digits) - Get_DecimalExponent(A));
  return std::trunc(A * s) == std::trunc(B * s);
}

bool Equal_RelTol(double A, double B, double Tol) {
  const double sum = std::fabs(A) + std::fabs(B);
  // The first test keeps two zeros from dividing 0 by 0. The difference is taken relative to the
  // sum, about half the usual relative error: 100 and 101 give 1/201, roughly 0.005.
  return sum < 1e-20 || std::fabs(A - B) / sum < Tol;
}

// A NaN on either side fails both comparisons and gives -1, so this is no valid ordering for data
// that may hold NaN.
int32_t Compare_Doubles(double A, double B) { return A > B ? 1 : (A == B ? 0 : -1); }

// ---------------------------------------------------------------------------------------------------------------
// Swaps

void Swap_Int(int32_t& A, int32_t& B) { std::swap(A, B); }
void Swap_Double(double& A, double& B) { std::swap(A, B); }
void Swap_Point(TPoint& A, TPoint& B) { std::swap(A, B); }
void Swap_DoublePair(TDualZahl& A, TDualZahl& B) { std::swap(A, B); }
void Swap_Complex(Complex& A, Complex& B) { std::swap(A, B); }
void Swap_Vec2(T2Vector& A, T2Vector& B) { std::swap(A, B); }
void Swap_MinMaxRec(TMinMaxRec& A, TMinMaxRec& B) { std::swap(A, B); }
void Swap_Vec3(T3Vector& A, T3Vector& B) { std::swap(A, B); }
void MinMaxRec_Flip(TMinMaxRec& R) { std::swap(R.min, R.max); }

// ---------------------------------------------------------------------------------------------------------------
// Clamps and running extremes

bool Clamp_Double(double& x, double Lo, double Hi) {
  bool changed = false;
  if (x > Hi) {
    x = Hi;
    changed = true;
  }
  if (x < Lo) {
    x = Lo;
    changed = true;
  }
  return changed;
}

bool Clamp_Double3(std::span<double, 3> v, double Lo, double Hi) {
  // The three results are stored before they are combined; calls joined directly by || would stop
  // at the first change and leave the later values unclamped.
  const bool c0 = Clamp_Double(v[0], Lo, Hi);
  const bool c1 = Clamp_Double(v[1], Lo, Hi);
  const bool c2 = Clamp_Double(v[2], Lo, Hi);
  return c0 || c1 || c2;
}

bool Clamp_Double3(T3Vector& v, double Lo, double Hi) {
  const bool c0 = Clamp_Double(v.x, Lo, Hi);
  const bool c1 = Clamp_Double(v.y, Lo, Hi);
  const bool c2 = Clamp_Double(v.z, Lo, Hi);
  return c0 || c1 || c2;
}

bool Clamp_Int(int32_t Lo, int32_t Hi, int32_t& x) {
  bool changed = false;
  if (x < Lo) {
    x = Lo;
    changed = true;
  }
  if (x > Hi) {
    x = Hi;
    changed = true;
  }
  return changed;
}

bool Clamp_ToMinMaxRec(const TMinMaxRec& R, double& x) {
  bool changed = false;
  if (x > R.max) {
    x = R.max;
    changed = true;
  }
  if (x < R.min) {
    x = R.min;
    changed = true;
  }
  return changed;
}

// The two tests are independent, so one x can set both ends. A range started reversed, say min =
// 1e300 and max = -1e300, becomes (5, 5) after x = 5.
bool MinMaxRec_Extend(TMinMaxRec& R, double x) {
  bool changed = false;
  if (!(x >= R.min)) {
    R.min = x;
    changed = true;
  }
  if (x > R.max) {
    R.max = x;
    changed = true;
  }
  return changed;
}

bool MinMaxRec_ExtendByRec(const TMinMaxRec& S, TMinMaxRec& R) {
  // Both calls must run even when the first one changes R, hence the two variables.
  const bool a = MinMaxRec_Extend(R, S.min);
  const bool b = MinMaxRec_Extend(R, S.max);
  return a || b;
}

bool Extend_IntMinMax(int32_t x, int32_t& Lo, int32_t& Hi) {
  bool changed = false;
  if (x < Lo) {
    Lo = x;
    changed = true;
  }
  if (x > Hi) {
    Hi = x;
    changed = true;
  }
  return changed;
}

bool Update_MaxDouble(double& Max, double x) {
  if (!(x > Max)) return false;
  Max = x;
  return true;
}

bool Update_MaxInt(int32_t& Max, int32_t x) {
  if (x <= Max) return false;
  Max = x;
  return true;
}

bool Update_MinDouble(double& Min, double x) {
  if (!(x < Min)) return false;
  Min = x;
  return true;
}

bool Update_MinInt(int32_t& Min, int32_t x) {
  if (x >= Min) return false;
  Min = x;
  return true;
}

bool Update_MaxAbsDouble(double& Max, double x) { return Update_MaxDouble(Max, std::fabs(x)); }

bool Vec2_UpdateMin(const T2Vector& S, T2Vector& V) {
  const bool a = Update_MinDouble(V.x, S.x);
  const bool b = Update_MinDouble(V.y, S.y);
  return a || b;
}

bool Update_MinMaxIndex(TMinMaxTypes Mode, int32_t Index, int32_t& BestIndex, double x, double& Best) {
  // Ties count as better, so among equal extremes in a scan the last index wins.
  const bool better = (Mode == mm_Min && x <= Best) || (Mode == mm_Max && x >= Best);
  if (better) {
    Best = x;
    BestIndex = Index;
  }
  return better;
}

bool Update_MinMaxValue(TMinMaxTypes Mode, double& Companion, double& Best, double Value, double x) {
  const bool better = (Mode == mm_Min && x <= Best) || (Mode == mm_Max && x >= Best);
  if (better) {
    Best = x;
    Companion = Value;
  }
  return better;
}

// ---------------------------------------------------------------------------------------------------------------
// Decimal exponents and nice numbers

int32_t Get_DecimalExponent(double x) {
  // Zero and non-finite values have no usable logarithm; exponent 0 makes their decade value 1, so
  // dividing by it leaves them unchanged.
  if (x == 0 || !std::isfinite(x)) return 0;
  return static_cast<int32_t>(std::floor(std::log10(std::fabs(x))));
}

double Get_DecimalMantissa(double x) {
  if (x == 0) return 0;
  return static_cast<double>(x * std::pow(10.0L, -Get_DecimalExponent(x)));
}

double Get_DecadeValue(double x) { return static_cast<double>(std::pow(10.0L, Get_DecimalExponent(x))); }

namespace {

// 10^Trunc(Log10_Safe(abs(x)) - 1): keeps two leading digits for abs(x) >= 10 and one below.
long double Step_2SignifDigits(double x) { return std::pow(10.0L, std::trunc(Log10_Safe(std::fabs(x)) - 1)); }

}  // namespace

// Factor coarsens the step: 1234 has step 100 and gives 1200 with Factor 1, but with Factor 5 the
// step is 500 and the result 1000.
double Round_2SignifDigits(double x, double Factor) {
  if (x == 0) return 0;
  const long double step = Factor * Step_2SignifDigits(x);
  return static_cast<double>(step * Round_HalfAway(static_cast<double>(x / step)));
}

double Ceil_2SignifDigits(double x) {
  if (x == 0) return 0;
  const long double step = Step_2SignifDigits(x);
  return static_cast<double>(step * Ceil_Tol(static_cast<double>(x / step)));
}

double Floor_2SignifDigits(double x) {
  if (x == 0) return 0;
  const long double step = Step_2SignifDigits(x);
  return static_cast<double>(step * Floor_Tol(static_cast<double>(x / step)));
}

// Rounding a fifth of x and scaling back gives multiples of five steps: 37 becomes 7.4, is raised
// to 8 and returns as 40. Round_2SignifDigitsBy5 takes the same 7.4 to 7 and returns 35.
double Ceil_2SignifDigitsBy5(double x) { return 5 * Ceil_2SignifDigits(x / 5); }
double Round_2SignifDigitsBy5(double x) { return 5 * Round_2SignifDigits(x * 0.2, 1); }

double Ceil_Tol(double x) {
  const double i = std::trunc(x);
  // The tolerance swallows a rounding error just above an integer, so 3 plus one unit in the last
  // place stays 3 and is not raised to 4. Truncation already rounds negative numbers up.
  return x > 0 && x - i > 1e-15 ? i + 1 : i;
}

double Floor_Tol(double x) {
  const double i = std::trunc(x);
  // The mirror image of Ceil_Tol: truncation already rounds positive numbers down, and only a
  // negative x with a real fraction goes one lower.
  return x < 0 && x - i < -1e-15 ? i - 1 : i;
}

double Combine_IntAndFrac(double A, double B) {
  // The sign of B is dropped and A's sign decides: A = 5.7 and B = -2.25 give 5.25, while A = -5.7
  // gives -5.25.
  const double frac = std::fabs(B - std::trunc(B));
  return A >= 0 ? std::trunc(A) + frac : std::trunc(A) - frac;
}

void Get_NiceStepParts(double Span, double& Decade, double& Factor) {
  double a = std::fabs(Span);
  Decade = 1;
  // Spans from 1 to 10 keep decade 1, the exact value 10 included, so 10 gets factor 10. A span of
  // 37 has decade 10 and is reduced to 3.7, which gets factor 5 and hence a step of 0.1 * 10 * 5 =
  // 5.
  if ((a > 0 && a < 1) || a > 10) {
    Decade = Get_DecadeValue(a);
    a /= Decade;
  }
  if (a <= 1) {
    Factor = 1;
  } else if (a <= 2) {
    Factor = 2;
  } else if (a <= 5) {
    Factor = 5;
  } else if (a <= 10) {
    Factor = 10;
  } else {
    // NaN fails every comparison above and infinity exceeds every limit, so both end here.
    Factor = 20;
  }
}

double Get_NiceGridStep(bool AngleFlag, double Span) {
  // Non-finite spans must leave before the next test, which would turn NaN and negative infinity
  // into 0.
  if (!std::isfinite(Span)) return Span;
  if (!(Span > 0)) return 0;
  const double a = std::fabs(Span);
  // Angles get steps that divide a full turn evenly: 360 gives 30, 90 gives 15 and 45 gives 5.
  // Spans outside these limits use the decimal steps below.
  if (AngleFlag && a >= 20 && a <= 720) {
    if (a > 200) return 30;
    if (a >= 70) return 15;
    return 5;
  }
  double d = 1, f = 1;
  Get_NiceStepParts(Span, d, f);
  return Sign(Span) * 0.1 * d * f;
}

// ---------------------------------------------------------------------------------------------------------------
// Elementary functions

double Log10_Safe(double x) {
  // The negated comparison also catches NaN, which x <= 0 would let through.
  if (!(x > 0)) return kNoLevelDB;
  const double r = std::log10(x);
  return std::isfinite(r) ? r : kNoLevelDB;
}

double Pow10(double x) { return std::pow(10.0, x); }

double Sinc(double x) { return x == 0 ? 1.0 : std::sin(x) / x; }

namespace {

constexpr int32_t kMaxFiniteFactorial = 170;  // 171! exceeds the largest double

// n! rounded once to the nearest double (ties to even): the exact product in 32-bit limbs, then its leading 64 bits
// and a sticky bit for the rest.  A product rounded step by step would be off by an ulp or more from 23! on.
double RoundedFactorial(int32_t n) {
  // The limbs are stored lowest first, in base 2^32, starting from the value 1.
  std::vector<uint32_t> limbs{1};
  for (uint32_t f = 2; f <= static_cast<uint32_t>(n); ++f) {
    uint64_t carry = 0;
    for (uint32_t& limb : limbs) {
      const uint64_t v = static_cast<uint64_t>(limb) * f + carry;
      limb = static_cast<uint32_t>(v);
      carry = v >> 32;
    }
    // The carry is always smaller than the factor f, so a single extra limb is enough.
    if (carry != 0) limbs.push_back(static_cast<uint32_t>(carry));
  }
  // Counts the used bits of the highest limb, which is never 0, because limbs are added only for a
  // nonzero carry.
  const int topBits = 32 - std::countl_zero(limbs.back());
  const int bits = static_cast<int>(limbs.size() - 1) * 32 + topBits;
  // The bits from the top down, 64 of them into lead; any 1 below them sets sticky.
  uint64_t lead = 0;
  bool sticky = false;
  int taken = 0;
  for (size_t i = limbs.size(); i-- > 0;) {
    // The top limb is read without its leading zeros, so the first bit taken is always a 1 and
    // lead is fully used. 20! has 62 bits and fits; 21! has 66, so its last two go to sticky.
    const int width = i + 1 == limbs.size() ? topBits : 32;
    for (int b = width - 1; b >= 0; --b) {
      const bool bit = ((limbs[i] >> b) & 1u) != 0;
      if (taken < 64) {
        lead = (lead << 1) | (bit ? 1u : 0u);
        ++taken;
      } else if (bit) {
        sticky = true;
      }
    }
  }
  if (bits <= 64) return static_cast<double>(lead);  // exact below 2^53, correctly rounded by the conversion above
  // lead holds bits [bits-1 .. bits-64]: 53 of mantissa, 11 to round with.
  uint64_t mantissa = lead >> 11;
  const uint64_t rest = lead & 0x7FF;
  // 0x400 is exactly half of the last mantissa bit. Above half rounds up; at exactly half, sticky
  // shows that more follows, and without it an odd mantissa goes up to the even neighbour. A carry
  // to 2^53 is harmless, as that is still exact in a double.
  if (rest > 0x400 || (rest == 0x400 && (sticky || (mantissa & 1u) != 0))) ++mantissa;
  return std::ldexp(static_cast<double>(mantissa), bits - 53);
}

}  // namespace

double Factorial(int32_t n) {
  if (n <= 0) return 1;
  if (n > kMaxFiniteFactorial) return HUGE_VAL;
  // The table is filled once, on the first call that gets this far, and the language makes that
  // initialisation safe across threads. Its 171 entries run from 0! to 170!, so n indexes it
  // directly after the two tests above.
  static const std::array<double, kMaxFiniteFactorial + 1> table = [] {
    std::array<double, kMaxFiniteFactorial + 1> t{};
    for (int32_t i = 0; i <= kMaxFiniteFactorial; ++i) t[static_cast<size_t>(i)] = RoundedFactorial(i);
    return t;
  }();
  return table[static_cast<size_t>(n)];
}

double ArcSin_Safe(double x) {
  // An argument that rounding has pushed slightly past 1 gets the limit angle; the formula below
  // would take the root of a negative number, or divide by zero at 1 itself.
  if (std::fabs(x) >= 1) return Sign(x) * kPiHalf;
  return std::atan(x / std::sqrt(1 - x * x));
}

double ArcCos_Safe(double x) { return kPiHalf - ArcSin_Safe(x); }

double ArcSinh_LnArg(double y) {
  if (y == 0) return 1;
  if (std::fabs(y) > 1e10) return 2 * y;
  if (std::fabs(y) < 1e-10) return y + 1;
  return y + std::hypot(1.0, y);
}

// Sign(x) * Ln(ArcSinh_LnArg(abs(x))) loses the relative precision of small x in the sum 1 + x; std::asinh is the
// same function without that loss.
double ArcSinh_Stable(double x) { return x == 0 ? 0.0 : std::asinh(x); }

double ArcSinh_Diff(double A, double B) {
  if (A == 0 && B == 0) return 0;
  if (B == 0) return ArcSinh_Stable(A);
  if (A == 0) return -ArcSinh_Stable(B);
  return ArcSinh_Stable(A) - ArcSinh_Stable(B);
}

double ArcCoth(double x) {
  FpCheck check;
  // At x = 1 the quotient divides by zero, at x = -1 the logarithm receives zero, and between them
  // its argument is negative. The result goes through the check before it is returned.
  const double r = 0.5 * std::log((x + 1) / (x - 1));
  check.Raise_IfFlagged(r);
  return r;
}

double ArcTan2_0To2Pi(double Y, double X) {
  // This test comes first, so the origin gives 0 and the division into quadrants below only sees a
  // Y clearly different from zero.
  if (std::fabs(Y) < 1e-30) return X >= 0 ? 0.0 : kPi;
  if (std::fabs(X) < 1e-30) return Y >= 0 ? kPiHalf : kPi3Half;
  if (Y > 0) return std::atan2(Y, X);
  // For negative Y atan2 gives an angle between -pi and 0, and a full turn moves it up: Y = -1 and
  // X = 1 give -pi/4, returned as 7/4 pi.
  return std::atan2(Y, X) + kTwoPi;
}

double ArcTan2_Safe(double Y, double X) {
  if (std::fabs(X) < 1e-30) return Sign(Y) * kPiHalf;
  return std::atan2(Y, X);
}

double ArcTan_Elevation(double V, double H) {
  if (std::fabs(H) < 1e-30) return Sign(V) * kPiHalf;
  // With the absolute value of H the result stays within -pi/2..pi/2 and depends only on how steep
  // V is, not on which way H points.
  return std::atan(V / std::fabs(H));
}

// Offset takes the sign of x, so both directions fold alike: with Offset 180, 270 gives (270 +
// 180)/360 = 1.25, truncated to 1, and thus -90, while -270 gives 90. The limit itself changes
// sign, 180 becoming -180.
double Wrap_AngleDeg(double x, double Offset) { return x - std::trunc((x + Sign(x) * Offset) / 360) * 360; }

double Angle_ToDeg(TAngularTypes Type, double x) {
  switch (Type) {
    case at_rad:
      return x * 180 / kPi;
    case at_cycles:
      return x * 360;
    default:
      return x;
  }
}

double Angle_FromDeg(TAngularTypes Type, double x) {
  switch (Type) {
    case at_rad:
      return x * kPi / 180;
    case at_cycles:
      return x / 360;
    default:
      return x;
  }
}

// ---------------------------------------------------------------------------------------------------------------
// Levels

double Lin_ToDB20(double x) { return std::fabs(x) > kMinAmplitude ? 20 * std::log10(std::fabs(x)) : kNoLevelDB; }
double Lin_ToDB10(double x) { return std::fabs(x) > kMinPower ? 10 * std::log10(std::fabs(x)) : kNoLevelDB; }
double dB20_ToLin(double x) { return Pow10(x * 0.05); }
double dB10_ToLin(double x) { return Pow10(x * 0.1); }
// The factor ln 10 / ln 2 is about 3.32, the number of octaves in one decade.
double Decades_ToOctaves(double x) { return x * kLn10 / kLn2; }
// x is the natural logarithm of the ratio between neighbouring points and must not be 0; a step of
// 0.0231 gives about 30 points per octave.
double PointsPerOctave_FromLnStep(double x) { return kLn2 / x; }

TMinMaxRec OctaveBand_Edges(double Centre, int32_t N) {
  // Half a band on each side, measured in octaves: for a centre of 1000 and N = 1 the edges are
  // about 707.1 and 1414.2, a ratio of exactly one octave.
  const double half = 1.0 / (2.0 * N);
  return {Centre * std::exp2(-half), Centre * std::exp2(half)};
}

// ---------------------------------------------------------------------------------------------------------------
// Ranges and axes

double MinMaxRec_Width(const TMinMaxRec& R) { return R.max - R.min; }

int32_t MinMaxIntRec_Width(const TMinMaxIntRec& R) {
  int32_t w = 0;
  // Signed overflow is undefined in C++, so the built-in does the subtraction and reports an
  // overflow instead of it being tested afterwards.
  if (__builtin_sub_overflow(R.max, R.min, &w)) throw EIntOverflow();
  return w;
}

double MinMaxRec_Center(const TMinMaxRec& R) { return (R.min + R.max) * 0.5; }
double MinMaxRec_GeoCenter(const TMinMaxRec& R) { return std::sqrt(std::fabs(R.min * R.max)); }

double MinMaxRec_CenterForAxis(TAxisTypes Type, const TMinMaxRec& R) {
  return IsLinearAxisType(Type) ? MinMaxRec_Center(R) : MinMaxRec_GeoCenter(R);
}

// The ends trade places as well as signs, which keeps an ordered range ordered: (2, 5) becomes
// (-5, -2).
TMinMaxRec MinMaxRec_Negate(const TMinMaxRec& R) { return {-R.max, -R.min}; }

bool MinMaxRec_Overlap(const TMinMaxRec& A, const TMinMaxRec& B) {
  const double wa = std::fabs(A.max - A.min);
  const double wb = std::fabs(B.max - B.min);
  // Ranges overlap when their centres lie closer than half the sum of the widths; both sides are
  // doubled here to save the halving. For 0..2 and 1..5 that is 6 > 4, true; 0..1 and 1..2 only
  // touch, 2 > 2, false.
  return wa > 1e-100 && wb > 1e-100 && wa + wb > std::fabs((A.min + A.max) - (B.min + B.max));
}

double MinMaxRec_Decades(const TMinMaxRec& R) {
  if (!MinMaxRec_IsValidForAxis(R, dat_lin)) return 0;
  if (R.min > 0) return std::log10(R.max / R.min);
  // With both ends negative, min has the larger magnitude, so the quotient is turned round:
  // (-1000, -10) gives 2 decades.
  if (R.max < 0) return std::log10(R.min / R.max);
  return 0;
}

int32_t MinMaxRec_SignClass(const TMinMaxRec& R) {
  constexpr double e = kRangeTol;
  // The order of the tests matters, as each relies on the earlier ones having failed: from the
  // test for class 2 on, min is known to be negative. Thus (0, 5) gives 3, (-5, 0) gives 4 and
  // (-1, 1) gives 5.
  if (!(R.max - e > R.min)) return 0;
  if (R.min > e) return 1;
  if (R.min >= 0) return 3;
  if (R.max < -e) return 2;
  if (R.max > 0) return 5;
  return 4;
}

bool Fix_RangeForLogAxis(TAxisTypes Type, TMinMaxRec& R) {
  const int32_t cls = MinMaxRec_SignClass(R);
  if (cls == 0) return false;
  const double repair = Pow10(-kLogAxisRepairExp);
  switch (Get_AxisTypeLogSign(Type)) {
    case 0:
      return true;
    case 1:
      // With a repair of three decades, (0, 1000) becomes (1, 1000). A range wholly on the wrong
      // side of zero is refused, and R is unchanged whenever the answer is false.
      if (cls == 3 || cls == 5) R.min = R.max * repair;
      return cls == 1 || cls == 3 || cls == 5;
    default:
      if (cls == 4 || cls == 5) R.max = R.min * repair;
      return cls == 2 || cls == 4 || cls == 5;
  }
}

void LigAxis_ScaleRange(const TMinMaxRec& R, TMinMaxRec& S, double& k, double Scale, double Offset) {
  // Without an offset the end of larger magnitude lands at 100 times the scale: (-10, 1000) with
  // Scale 1 gives k = 0.1 and S = (-1, 100). At least one end of R must differ from 0, or this
  // divides by zero.
  k = (Scale > 0 ? Scale : 1.0) * 100 / std::max(std::fabs(R.min), std::fabs(R.max));
  S = {(R.min - Offset) * k, (R.max - Offset) * k};
}

TMinMaxRec ExpArcSinh_OfRange(const TMinMaxRec& S) { return {ExpArcSinh(S.min), ExpArcSinh(S.max)}; }

TMinMaxRec ArcSinh_OfRange(const TMinMaxRec& S) { return {ArcSinh_Stable(S.min), ArcSinh_Stable(S.max)}; }

double Po4Ro4_Warp(TAxisTypes Type, double x) {
  // One factor is taken absolute so that the even power keeps the sign of x: -2 gives -16.
  if (Type == dat_Po4) return x * std::fabs(x) * x * x;
  if (Type == dat_Ro4) return Sign(x) * std::sqrt(std::sqrt(std::fabs(x)));
  return x;
}

double Po4Ro4_Unwarp(TAxisTypes Type, double x) {
  // The two types are inverses of each other, so undoing one applies the formula of the other.
  if (Type == dat_Po4) return Sign(x) * std::sqrt(std::sqrt(std::fabs(x)));
  if (Type == dat_Ro4) return x * std::fabs(x) * x * x;
  return x;
}

// R is not checked here: the log kinds need both ends on their own side of zero, or the logarithm
// has no finite value.
double Get_AxisSpan(TAxisTypes Type, const TMinMaxRec& R) {
  switch (Kind_OfAxis(Type)) {
    case AxisKind::Linear:
      return R.max - R.min;
    case AxisKind::PosLog:
      return std::log(R.max / R.min);
    case AxisKind::NegLog:
      // Both ends are negative, so min/max is above 1 and the span comes out positive, as on a
      // positive log axis.
      return std::log(R.min / R.max);
    case AxisKind::Lig:
      return ArcSinh_Diff(R.max, R.min);
    case AxisKind::Warp4:
      return Po4Ro4_Warp(Type, R.max - R.min);
    case AxisKind::None:
      break;
  }
  return 0;
}

// N points enclose N - 1 intervals, so N must be at least 2.
double Get_AxisStepOfPoints(TAxisTypes Type, const TMinMaxRec& R, int32_t N) { return Get_AxisSpan(Type, R) / (N - 1); }

double AxisPos_ToValue(TAxisTypes Type,
                       int32_t Dir,
                       const TMinMaxRec& PosRange,
                       double LigScale,
                       double LigOffset,
                       const TMinMaxRec& ValRange,
                       double Pos) {
  if (!MinMaxRec_IsValidForAxis(PosRange, dat_lin) || !MinMaxRec_IsValidForAxis(ValRange, Type)) {
    return ValRange.min;
  }
  const long double lo = PosRange.min, hi = PosRange.max, span = hi - lo;
  const bool negLog = IsNegLogAxisType(Type);
  long double t = 0;
  if (Dir == 0) {
    // The negative log formula below starts at vmax, so its fraction is counted from the opposite
    // end. The two reversals cancel: with Dir 0, position lo gives vmin on every axis kind that
    // has a formula. Pos is not clamped, and positions outside the range extrapolate.
    t = negLog ? (hi - Pos) / span : (Pos - lo) / span;
  } else if (Dir == 1) {
    t = negLog ? (Pos - lo) / span : (hi - Pos) / span;
  }
  const long double vmin = ValRange.min, vmax = ValRange.max;
  switch (Kind_OfAxis(Type)) {
    case AxisKind::Linear:
      return static_cast<double>(vmin + t * (vmax - vmin));
    case AxisKind::PosLog:
      // Equal steps of t multiply the value by equal factors: on 20..20000 a third of the way
      // gives 20 * 1000^(1/3) = 200.
      return static_cast<double>(vmin * std::exp(t * std::log(vmax / vmin)));
    case AxisKind::NegLog:
      return static_cast<double>(vmax * std::exp(t * std::log(vmin / vmax)));
    case AxisKind::Lig: {
      TMinMaxRec s;
      double k = 1;
      LigAxis_ScaleRange(ValRange, s, k, LigScale, LigOffset);
      const TMinMaxRec u = ExpArcSinh_OfRange(s);
      const long double u0 = u.min, u1 = u.max;
      // Interpolating e^asinh(u) geometrically is the same as interpolating asinh(u) linearly,
      // which is what AxisValue_ToPos does in the other direction.
      const long double w = u0 * std::exp(t * std::log(u1 / u0));
      // (w - 1/w)/2 is the hyperbolic sine of ln w and so undoes e^asinh; dividing by k and adding
      // the offset reverses LigAxis_ScaleRange.
      return static_cast<double>(LigOffset + ((w - 1 / w) * 0.5L) / k);
    }
    case AxisKind::Warp4:
      // For dat_Po4, t = 1/16 unwarps to 1/2 and gives the middle of the value range.
      return static_cast<double>(vmin + (vmax - vmin) * Po4Ro4_Unwarp(Type, static_cast<double>(t)));
    case AxisKind::None:
      break;
  }
  return ValRange.min;
}

double AxisValue_ToPos(TAxisTypes Type,
                       int32_t Dir,
                       const TMinMaxRec& ValRange,
                       double LigScale,
                       double LigOffset,
                       const TMinMaxRec& PosRange,
                       double Value) {
  // s is the distance from the end where the scale starts. It stays 0 for an invalid range or for
  // a value whose logarithm does not exist, and the result is then that end.
  long double s = 0;
  if (MinMaxRec_IsValidForAxis(ValRange, Type) && MinMaxRec_IsValidForAxis(PosRange, dat_lin)) {
    const long double p = static_cast<long double>(PosRange.max) - PosRange.min;
    const long double vmin = ValRange.min, vmax = ValRange.max, v = Value;
    switch (Kind_OfAxis(Type)) {
      case AxisKind::Linear:
        s = (v - vmin) / (vmax - vmin) * p;
        break;
      case AxisKind::PosLog:
        if (v > 0) s = std::log(v / vmin) / std::log(vmax / vmin) * p;
        break;
      case AxisKind::NegLog:
        if (v < 0) s = std::log(v / vmax) / std::log(vmin / vmax) * p;
        break;
      case AxisKind::Lig: {
        TMinMaxRec sr;
        double k = 1;
        LigAxis_ScaleRange(ValRange, sr, k, LigScale, LigOffset);
        const TMinMaxRec a = ArcSinh_OfRange(sr);
        // k and the offset must be the ones used for the range ends, otherwise vmin and vmax would
        // not fall on the ends of the position range.
        s = (ArcSinh_Stable((Value - LigOffset) * k) - a.min) / (static_cast<long double>(a.max) - a.min) * p;
        break;
      }
      case AxisKind::Warp4:
        s = Po4Ro4_Warp(Type, static_cast<double>((v - vmin) / (vmax - vmin))) * p;
        break;
      case AxisKind::None:
        break;
    }
  }
  const bool negLog = IsNegLogAxisType(Type);
  // On a negative log axis s counts from vmax, so it is subtracted from the upper position; this
  // matches the reversed fraction in AxisPos_ToValue.
  if (Dir == 0) return static_cast<double>(negLog ? PosRange.max - s : PosRange.min + s);
  if (Dir == 1) return static_cast<double>(negLog ? PosRange.min + s : PosRange.max - s);
  return PosRange.min;
}

double Get_SpacedAxisValue_MinMax(
    int32_t I, int32_t N, TAxisTypes Type, double LigScale, double LigOffset, double Min, double Max) {
  // One point would give the position range zero length, with nothing to divide by.
  if (N < 2) return Min;
  // The points are numbered along positions 0..N-1: with N = 4 on a positive log axis from 1 to
  // 1000, I = 1 gives 10.
  return AxisPos_ToValue(Type, 0, {0.0, static_cast<double>(N - 1)}, LigScale, LigOffset, {Min, Max}, I);
}

double Get_SpacedAxisValue_Rec(
    int32_t I, int32_t N, TAxisTypes Type, double LigScale, double LigOffset, const TMinMaxRec& R) {
  return Get_SpacedAxisValue_MinMax(I, N, Type, LigScale, LigOffset, R.min, R.max);
}

// ---------------------------------------------------------------------------------------------------------------
// Frequency bands

int32_t Get_BandsPerOctave(int32_t Type) {
  switch (Type) {
    case 0:
      return 1;
    case 1:
      return 3;
    case 2:
      return 6;
    case 3:
      return 12;
    case 4:
      return 24;
    default:
      return 1;
  }
}

int32_t Get_BandMaxIndex(int32_t Type) {
  switch (Type) {
    case 0:
      return 12;
    case 1:
      return 49;
    case 2:
      return 99;
    case 3:
      return 199;
    case 4:
      return 399;
    default:
      // An unknown type gets -1, so the loops of the three band searches never start and they
      // report no band instead of throwing.
      return -1;
  }
}

int32_t Get_BandMinIndex(int32_t) { return 0; }

double Get_OctaveCenterFreq(int32_t i) {
  // The index is tested while still signed, since the cast would turn a negative one into a huge
  // number.
  if (i < 0 || i >= static_cast<int32_t>(kOctaveCenters.size())) throw ERangeError();
  return kOctaveCenters[static_cast<size_t>(i)] * 0.1;
}

int32_t BandMantissa_At(int32_t i) {
  if (i < 0 || i >= static_cast<int32_t>(kBandMantissas.size())) throw ERangeError();
  return kBandMantissas[static_cast<size_t>(i)];
}

namespace {

// Bands per decade of a band type: 2^(Type-1) * 10.
int32_t BandsPerDecade(int32_t Type) {
  if (Type < 0 || Type > 4) throw ERangeError();
  // Shifting first and halving afterwards also covers type 0, giving 5; types 1 to 4 give 10, 20,
  // 40 and 80.
  return (10 << Type) / 2;
}

}  // namespace

int32_t Get_BandMantissa(int32_t Type, int32_t Index) {
  const int32_t d = BandsPerDecade(Type);
  // Coarser types step through the 80 entries in strides of 16, 8, 4, 2 or 1. For type 1 and Index
  // 13 the remainder is 3, the table index 24 and the mantissa 200, which Get_BandCenterFreq turns
  // into 20 Hz.
  return BandMantissa_At((Index % d) << (4 - Type));
}

double Get_BandCenterFreq(int32_t Type, int32_t Index) {
  if (Type == 0) return Get_OctaveCenterFreq(std::clamp(Index, 0, 12));
  const int32_t d = BandsPerDecade(Type);
  // The product with the exact power of ten is divided by 100 last, so decade centres come out exact.
  return Get_BandMantissa(Type, Index) * std::pow(10.0, Index / d) / 100.0;
}

double Get_ThirdOctaveFreq(int32_t Index) { return Get_BandCenterFreq(1, Index); }

int32_t Find_BandOfFreq(int32_t Type, double f) {
  const int32_t last = Get_BandMaxIndex(Type);
  // Each candidate needs a neighbour on both sides, which is why the scan leaves out both end
  // bands.
  for (int32_t i = 1; i < last; ++i) {
    const double c0 = Get_BandCenterFreq(Type, i - 1);
    const double c1 = Get_BandCenterFreq(Type, i);
    const double c2 = Get_BandCenterFreq(Type, i + 1);
    // The lower edge belongs to the band and the upper one to the next, so neighbours leave no
    // gap. For third-octaves 1000 Hz lies between about 894 and 1118, the edges towards 800 and
    // 1250, which gives index 30.
    if (std::sqrt(c0 * c1) <= f && f < std::sqrt(c1 * c2)) return i;
  }
  return -1;
}

int32_t Find_BandAtOrAbove(int32_t Type, double f) {
  const int32_t last = Get_BandMaxIndex(Type);
  for (int32_t i = 0; i <= last; ++i) {
    // Centres rise with the index, so the first hit is the nearest: 900 Hz in third-octaves gives
    // index 30, 1000 Hz, while Find_BandAtOrBelow gives 29, 800 Hz.
    if (Get_BandCenterFreq(Type, i) >= f) return i;
  }
  return -1;
}

int32_t Find_BandAtOrBelow(int32_t Type, double f) {
  for (int32_t i = Get_BandMaxIndex(Type); i >= 0; --i) {
    if (Get_BandCenterFreq(Type, i) <= f) return i;
  }
  return -1;
}
