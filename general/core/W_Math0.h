#pragma once

// Scalar maths: integer tests, swaps, clamps and running extremes, decimal exponents and nice numbers, safe
// elementary functions, levels, ranges, the mapping of values onto every axis scale, and frequency bands.  Free
// functions without state.  Levels of values too small to take a logarithm of are -400 dB everywhere.

#include <cmath>
#include <cstdint>
#include <cstring>
#include <span>

#include "ColorCodec.h"
#include "W_Utils.h"

// ---------------------------------------------------------------------------------------------------------------
// Integers and simple tests

bool Int_IsEven(int32_t x);
bool Int_IsOdd(int32_t x);
// Odd integers unchanged, even ones plus 1.
int32_t Int_MakeOdd(int32_t x);
// True when abs(x) < 2147473647 (this bound, not 2147483647).
bool Fits_IntRange(double x);
// abs(x) < 1e-100.
inline bool IsNearZero(double x) { return std::fabs(x) < 1e-100; }
// With e = Get_DecimalExponent(A) and s = 10^(Digits - e): Trunc(A*s) = Trunc(B*s).
bool Equal_SignifDigits(int32_t Digits, double A, double B);
// abs(A) + abs(B) < 1e-20, or abs(A - B)/(abs(A) + abs(B)) < Tol.
bool Equal_RelTol(double A, double B, double Tol);
// Two records of two doubles (TDualZahl, TMinMaxRec, Complex, T2Vector, ...) equal in both fields.
template <class R>
bool Equal_DoublePair(const R& A, const R& B) {
  static_assert(sizeof(R) == 2 * sizeof(double), "a record of two doubles");
  double a[2], b[2];
  std::memcpy(a, &A, sizeof a);
  std::memcpy(b, &B, sizeof b);
  return a[0] == b[0] && a[1] == b[1];
}
// 1 when A > B, 0 when equal, -1 when A < B.
int32_t Compare_Doubles(double A, double B);

// ---------------------------------------------------------------------------------------------------------------
// Swaps

void Swap_Int(int32_t& A, int32_t& B);
void Swap_Double(double& A, double& B);
void Swap_Point(TPoint& A, TPoint& B);
void Swap_DoublePair(TDualZahl& A, TDualZahl& B);
void Swap_Complex(Complex& A, Complex& B);
void Swap_Vec2(T2Vector& A, T2Vector& B);
void Swap_MinMaxRec(TMinMaxRec& A, TMinMaxRec& B);
void Swap_Vec3(T3Vector& A, T3Vector& B);
// Exchanges min and max of R.
void MinMaxRec_Flip(TMinMaxRec& R);

// ---------------------------------------------------------------------------------------------------------------
// Clamps and running extremes; each returns true when it changed anything.

// Above Hi becomes Hi, then below Lo becomes Lo.
bool Clamp_Double(double& x, double Lo, double Hi);
// Clamp_Double on each of three consecutive doubles (all three are always clamped).
bool Clamp_Double3(std::span<double, 3> v, double Lo, double Hi);
bool Clamp_Double3(T3Vector& v, double Lo, double Hi);
// Below Lo becomes Lo, then above Hi becomes Hi.
bool Clamp_Int(int32_t Lo, int32_t Hi, int32_t& x);
// Above R.max becomes R.max, then below R.min becomes R.min.
bool Clamp_ToMinMaxRec(const TMinMaxRec& R, double& x);
// R.min := x when x is not >= R.min; R.max := x when x > R.max.
bool MinMaxRec_Extend(TMinMaxRec& R, double x);
// MinMaxRec_Extend with S.min and S.max.
bool MinMaxRec_ExtendByRec(const TMinMaxRec& S, TMinMaxRec& R);
bool Extend_IntMinMax(int32_t x, int32_t& Lo, int32_t& Hi);
bool Update_MaxDouble(double& Max, double x);
bool Update_MaxInt(int32_t& Max, int32_t x);
bool Update_MinDouble(double& Min, double x);
bool Update_MinInt(int32_t& Min, int32_t x);
// Max := abs(x) when abs(x) > Max.
bool Update_MaxAbsDouble(double& Max, double x);
// Each component of V lowered to S's when S's is smaller.
bool Vec2_UpdateMin(const T2Vector& S, T2Vector& V);
// mm_Min when x <= Best, mm_Max when x >= Best: Best := x, BestIndex := Index; other modes never.
bool Update_MinMaxIndex(TMinMaxTypes Mode, int32_t Index, int32_t& BestIndex, double x, double& Best);
// The same, storing Value into Companion instead of an index.
bool Update_MinMaxValue(TMinMaxTypes Mode, double& Companion, double& Best, double Value, double x);

// ---------------------------------------------------------------------------------------------------------------
// Decimal exponents and nice numbers

// Floor(Log10(abs(x))) for finite x <> 0, else 0.
int32_t Get_DecimalExponent(double x);
// x * 10^(-exponent), 0 for 0.
double Get_DecimalMantissa(double x);
// 10^exponent.
double Get_DecadeValue(double x);
// step = Factor * 10^Trunc(Log10_Safe(abs(x)) - 1); step * Round_HalfAway(x/step); 0 for 0.
double Round_2SignifDigits(double x, double Factor);
// step = 10^Trunc(Log10_Safe(abs(x)) - 1); step * Ceil_Tol(x/step) (Floor_Tol); 0 for 0.
double Ceil_2SignifDigits(double x);
double Floor_2SignifDigits(double x);
double Ceil_2SignifDigitsBy5(double x);
double Round_2SignifDigitsBy5(double x);
// The rounding routines above and below pass NaN and +-Inf through unchanged.
// Trunc(x), plus 1 when x > 0 and x - Trunc(x) > 1e-15.
double Ceil_Tol(double x);
// Trunc(x), minus 1 when x < 0 and x - Trunc(x) < -1e-15.
double Floor_Tol(double x);
// Round_HalfAway (nearest integer as a double, halves away from zero, NaN and +-Inf unchanged) is the platform's
// rounding helper.
// Trunc(A) + abs(Frac(B)) when A >= 0, else Trunc(A) - abs(Frac(B)).
double Combine_IntAndFrac(double A, double B);
// The decade d and factor f of a span: step = Sign(Span) * 0.1 * d * f.
void Get_NiceStepParts(double Span, double& Decade, double& Factor);
// A grid step for Span (0 for Span <= 0); with AngleFlag, spans of 20..720 degrees get 5, 15 or 30.  NaN and +-Inf
// come back unchanged.
double Get_NiceGridStep(bool AngleFlag, double Span);

// ---------------------------------------------------------------------------------------------------------------
// Elementary functions

// Log10(x); -400 for x <= 0, NaN or a non-finite logarithm.
double Log10_Safe(double x);
double Pow10(double x);
// Sin(x)/x, 1 for x = 0.
double Sinc(double x);
// 1 for n <= 0; n! correctly rounded to the nearest double for n up to 170; +Inf above, where n! exceeds the
// largest double.
double Factorial(int32_t n);
// Sign(x)*pi/2 for abs(x) >= 1, else ArcTan(x/Sqrt(1 - x*x)).
double ArcSin_Safe(double x);
double ArcCos_Safe(double x);
// 1 for y = 0; 2y when abs(y) > 1e10; y + 1 when abs(y) < 1e-10; else y + Hypot(1, y).
double ArcSinh_LnArg(double y);
// asinh(x), odd, 0 for 0.
double ArcSinh_Stable(double x);
// asinh(A) - asinh(B).
double ArcSinh_Diff(double A, double B);
// 0.5 * Ln((x+1)/(x-1)); EMathError for x = +-1.
double ArcCoth(double x);
// The angle of (X, Y) in [0, 2 pi); Y first.
double ArcTan2_0To2Pi(double Y, double X);
// ArcTan2(Y, X), with pi/2, 0 or -pi/2 by the sign of Y when abs(X) < 1e-30.
double ArcTan2_Safe(double Y, double X);
// ArcTan(V/abs(H)), with pi/2, 0 or -pi/2 by the sign of V when abs(H) < 1e-30.
double ArcTan_Elevation(double V, double H);
// x - Trunc((x + Sign(x)*Offset)/360)*360: Offset 0 gives the remainder by 360, 180 folds into about -180..180.
double Wrap_AngleDeg(double x, double Offset);
double Angle_ToDeg(TAngularTypes Type, double x);
double Angle_FromDeg(TAngularTypes Type, double x);

// ---------------------------------------------------------------------------------------------------------------
// Levels

// 20*Log10(abs(x)) when abs(x) > 1e-20, else -400.
double Lin_ToDB20(double x);
// 10*Log10(abs(x)) when abs(x) > 1e-10, else -400.
double Lin_ToDB10(double x);
double dB20_ToLin(double x);
double dB10_ToLin(double x);
double Decades_ToOctaves(double x);
double PointsPerOctave_FromLnStep(double x);
// (Centre*2^(-1/(2N)), Centre*2^(1/(2N))).
TMinMaxRec OctaveBand_Edges(double Centre, int32_t N);

// ---------------------------------------------------------------------------------------------------------------
// Ranges and axes

double MinMaxRec_Width(const TMinMaxRec& R);
// max - min; EIntOverflow when the difference does not fit.
int32_t MinMaxIntRec_Width(const TMinMaxIntRec& R);
double MinMaxRec_Center(const TMinMaxRec& R);
double MinMaxRec_GeoCenter(const TMinMaxRec& R);
// The arithmetic centre for the linear axis types, the geometric one for the others.
double MinMaxRec_CenterForAxis(TAxisTypes Type, const TMinMaxRec& R);
TMinMaxRec MinMaxRec_Negate(const TMinMaxRec& R);
// True when both widths exceed 1e-100 and the ranges overlap.
bool MinMaxRec_Overlap(const TMinMaxRec& A, const TMinMaxRec& B);
// Decades spanned by a range on one side of zero, else 0.
double MinMaxRec_Decades(const TMinMaxRec& R);
// 0 empty or reversed, 1 all positive, 2 all negative, 3 starts at zero, 4 ends at zero, 5 spans zero.
int32_t MinMaxRec_SignClass(const TMinMaxRec& R);
// Makes R usable on a log axis of Type by moving the end at or across zero 3 decades from the other end; false
// when R cannot be used.
bool Fix_RangeForLogAxis(TAxisTypes Type, TMinMaxRec& R);
// k = (Scale when > 0, else 1) * 100 / max(abs(R.min), abs(R.max)); S = ((R.min - Offset)*k, (R.max - Offset)*k).
void LigAxis_ScaleRange(const TMinMaxRec& R, TMinMaxRec& S, double& k, double Scale, double Offset);
// e^asinh(u) = u + Hypot(1, u) of both ends.
TMinMaxRec ExpArcSinh_OfRange(const TMinMaxRec& S);
// asinh of both ends.
TMinMaxRec ArcSinh_OfRange(const TMinMaxRec& S);
// dat_Po4: Sign(x)*x^4; dat_Ro4: Sign(x)*abs(x)^(1/4); others unchanged.
double Po4Ro4_Warp(TAxisTypes Type, double x);
double Po4Ro4_Unwarp(TAxisTypes Type, double x);
// The span of R in the axis' own units (difference, Ln ratio, asinh difference or warped difference).
double Get_AxisSpan(TAxisTypes Type, const TMinMaxRec& R);
double Get_AxisStepOfPoints(TAxisTypes Type, const TMinMaxRec& R, int32_t N);
// The value at position Pos of PosRange on an axis of Type over ValRange; Dir 0 runs with the positions, Dir 1
// against them (negative log types the other way round).  ValRange.min when a range is not valid.
double AxisPos_ToValue(TAxisTypes Type,
                       int32_t Dir,
                       const TMinMaxRec& PosRange,
                       double LigScale,
                       double LigOffset,
                       const TMinMaxRec& ValRange,
                       double Pos);
// The inverse of AxisPos_ToValue; PosRange.min when a range is not valid or Dir is neither 0 nor 1.
double AxisValue_ToPos(TAxisTypes Type,
                       int32_t Dir,
                       const TMinMaxRec& ValRange,
                       double LigScale,
                       double LigOffset,
                       const TMinMaxRec& PosRange,
                       double Value);
// Min when N < 2; else the value at position I of 0..N-1, direction 0.
double Get_SpacedAxisValue_MinMax(
    int32_t I, int32_t N, TAxisTypes Type, double LigScale, double LigOffset, double Min, double Max);
double Get_SpacedAxisValue_Rec(
    int32_t I, int32_t N, TAxisTypes Type, double LigScale, double LigOffset, const TMinMaxRec& R);

// ---------------------------------------------------------------------------------------------------------------
// Frequency bands.  A band type is 0 octaves, 1 third-, 2 sixth-, 3 twelfth-, 4 twenty-fourth-octaves.

int32_t Get_BandsPerOctave(int32_t Type);
int32_t Get_BandMaxIndex(int32_t Type);
int32_t Get_BandMinIndex(int32_t Type);
// Octave centre i (0..12, 8 Hz .. 31.5 kHz) in Hz; ERangeError outside.
double Get_OctaveCenterFreq(int32_t i);
// R80 band mantissa i (0..79) in hundredths; ERangeError outside.
int32_t BandMantissa_At(int32_t i);
// Mantissa of band Index of Type (types 1..4; type 0 uses a 5-per-decade grid); ERangeError for other types.
int32_t Get_BandMantissa(int32_t Type, int32_t Index);
// Centre frequency in Hz: type 0 the octave table (Index clamped to 0..12), types 1..4 from 1 Hz at index 0.
double Get_BandCenterFreq(int32_t Type, int32_t Index);
double Get_ThirdOctaveFreq(int32_t Index);
// The band whose edges (geometric means of neighbouring centres) enclose f; the first and last band are never
// returned; -1 when none.
int32_t Find_BandOfFreq(int32_t Type, double f);
// The first band from the bottom with centre >= f, -1 when none.
int32_t Find_BandAtOrAbove(int32_t Type, double f);
// The first band from the top with centre <= f, -1 when none.
int32_t Find_BandAtOrBelow(int32_t Type, double f);
