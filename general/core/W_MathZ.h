#pragma once

// Complex arithmetic and the complex elementary functions (principal branches), a binomial coefficient, the 5-point
// Savitzky-Golay smoothing of a vector, quicksorts over vectors, the sort of a list of boxed doubles and the roots
// of a quadratic.  Free functions without state.
//
// A complex number is zero when its modulus is below 1e-100 and real when abs(y) < 1e-100; real arguments take the
// real function.  Nothing traps: the routines that must fail (a zero divisor, the normalisation or logarithm of 0,
// a quadratic with A = 0) check their result and raise EMathError with the text of the IEEE flag that was set.

#include <cstdint>
#include <functional>

#include "W_Math0.h"
#include "W_Procs.h"
#include "W_Utils.h"

// ---------------------------------------------------------------------------------------------------------------
// Arithmetic

bool IsComplexZero(const Complex& Z);
inline bool Complex_IsReal(const Complex& Z) { return IsNearZero(Z.y); }
Complex Complex_Add(const Complex& A, const Complex& B);
Complex Complex_Sub(const Complex& A, const Complex& B);
Complex Complex_Add3(const Complex& A, const Complex& B, const Complex& C);
// Z + (Re + i Im) in place.
void Complex_IncBy(Complex& Z, double Re, double Im);
// (Z.x + a, Z.y).
Complex Complex_AddDouble(const Complex& Z, double a);
Complex Complex_Mul(const Complex& A, const Complex& B);
// Z * (Re + i Im) in place.
void Complex_MulBy(Complex& Z, double Re, double Im);
Complex Complex_MulDouble(const Complex& Z, double a);
// Z * (i a) = (-Z.y*a, Z.x*a).
Complex Complex_MulImagDouble(const Complex& Z, double a);
// A / B = A conj(B) / abs(B)^2; EMathError for B = 0 (that formula is 0/0 there, an invalid operation).  The divisor is
// scaled by a power of two first, so that quotients of very small or very large operands neither underflow nor overflow
// in the squared modulus.
Complex Complex_Div(const Complex& A, const Complex& B);
// Z / (Re + i Im) in place; EMathError for a zero divisor.
void Complex_DivBy(Complex& Z, double Re, double Im);
// Z / a; EMathError for a = 0.
Complex Complex_DivDouble(const Complex& Z, double a);
// Z / (i a) = (Z.y/a, -Z.x/a); EMathError for a = 0.
Complex Complex_DivImagDouble(const Complex& Z, double a);
// 1 / Z; EMathError for Z = 0.
Complex Complex_Inv(const Complex& Z);
Complex Complex_Conj(const Complex& Z);
// Z / abs(Z); EMathError for Z = 0.
Complex Complex_Normalize(const Complex& Z);
// Complex_Normalize(Z), or (1, 0) when Z is zero.
Complex Complex_Unit(const Complex& Z);
double Complex_Abs(const Complex& Z);
double Complex_AbsXY(double x, double y);
double Complex_SqrAbs(const Complex& Z);
double Complex_SqrAbsXY(double x, double y);
// 20 log10 abs(Z); -400 at or below 1e-20.
double Complex_ToDB20(const Complex& Z);
// (cos phi, sin phi), phi in radians.
Complex Complex_FromAngle(double phi);
void SinCos_Double(double& S, double& C, double phi);
Complex Complex_FromPolarDeg(double Magnitude, double AngleDeg);
// P holds (magnitude, phase in degrees).
Complex Complex_FromMagPhaseDeg(const Complex& P);

// ---------------------------------------------------------------------------------------------------------------
// Powers, exponentials and logarithms; arg(Z) = atan2(y, x) in [-pi, pi] (-pi only for a negative zero y), 0 at 0.

Complex Complex_Sqr(const Complex& Z);
// The principal square root: (Sqrt(x), 0) for real Z with x >= 0, else Sqrt(abs(Z)) (cos g, sin g), g = arg(Z)/2,
// computed in a form that keeps both parts precise (a negative real Z gives an exactly imaginary root).
Complex Complex_Sqrt(const Complex& Z);
// Z^a: (x^a, 0) for y exactly 0 and x >= 0; for an integer a with abs(a) <= 100 the product Z*Z*...*Z (1/that for
// negative a); else abs(Z)^a * (cos(a arg Z), sin(a arg Z)).
Complex Complex_PowerReal(const Complex& Z, double a);
void Complex_PowerRealBy(Complex& Z, double a);
Complex Complex_Exp(const Complex& Z);
void Complex_ExpInPlace(Complex& Z);
// (Ln abs(Z), arg Z); EMathError for Z = 0.
Complex Complex_Ln(const Complex& Z);
void Complex_LnInPlace(Complex& Z);
// (Log10 abs(Z), arg(Z)/ln 10); EMathError for Z = 0.
Complex Complex_Log10(const Complex& Z);
void Complex_Log10InPlace(Complex& Z);

// ---------------------------------------------------------------------------------------------------------------
// Trigonometric and hyperbolic functions

Complex Complex_Sin(const Complex& Z);
Complex Complex_Cos(const Complex& Z);
// Tangent and cotangent in a form that does not overflow for large abs(y).
Complex Complex_Tan(const Complex& Z);
Complex Complex_Cot(const Complex& Z);
Complex Complex_Sec(const Complex& Z);
Complex Complex_Csc(const Complex& Z);
// sin(Z)/Z; (1, 0) when abs(Z)^2 is not > 0.
Complex Complex_Sinc(const Complex& Z);
Complex Complex_Sinh(const Complex& Z);
Complex Complex_Cosh(const Complex& Z);
Complex Complex_Tanh(const Complex& Z);
Complex Complex_Coth(const Complex& Z);
Complex Complex_ArcSin(const Complex& Z);
Complex Complex_ArcCos(const Complex& Z);
Complex Complex_ArcTan(const Complex& Z);
Complex Complex_ArcCot(const Complex& Z);
Complex Complex_ArcSinh(const Complex& Z);
Complex Complex_ArcCosh(const Complex& Z);
Complex Complex_ArcTanh(const Complex& Z);
Complex Complex_ArcCoth(const Complex& Z);

// ---------------------------------------------------------------------------------------------------------------
// Other routines

// n over k as a double; 0 for k > n or k < 0.
double Binomial(int32_t n, int32_t k);
// Quadratic 5-point least-squares (Savitzky-Golay) smoothing of V[0..N-1] in place, with the cubic end-point rows;
// N <= 4 leaves V unchanged; ERangeError when V holds fewer than N elements.
void Smooth5_DoubleVector(int32_t N, TZahlVector& V);
// Ascending quicksort of V[Lo..Hi] (not stable).  Nothing happens when Lo >= Hi with Lo >= 0 or V has fewer than 2
// elements; a negative Lo sorts the whole vector; ERangeError when Hi is beyond the vector.
void QuickSort_DoubleVector(TZahlVector& V, int32_t Lo, int32_t Hi);
// The same on Keys, every exchange repeated on Companion (which must be at least as long).
void QuickSort_DoubleVectorPair(TZahlVector& Keys, TZahlVector& Companion, int32_t Lo, int32_t Hi);
// The same on pointers with a three-way compare (negative, 0, positive).
using TPointerCompare = std::function<int32_t(void* A, void* B)>;
void QuickSort_PointerVector(TPointerVector& V, int32_t Lo, int32_t Hi, const TPointerCompare& Compare);
// Sorts a list of TZahl by x: Direction 0 ascending, 1 descending, others nothing; EInvalidCast for an item that is
// not a TZahl.
void Sort_ZahlList(TMyList& List, int32_t Direction);
// Roots of A x^2 + B x + C = 0: Z1 = (-B + sqrt D)/(2A), Z2 = (-B - sqrt D)/(2A) for D > 0, a conjugate pair with
// Z1.y > 0 (for A > 0) for D < 0; EMathError for A = 0.
void Solve_Quadratic(Complex& Z1, Complex& Z2, double A, double B, double C);
// The same with C[0] + C[1] x + C[2] x^2; ERangeError for fewer than three coefficients.
void Solve_QuadraticCoeffs(const TZahlVector& C, Complex& Z1, Complex& Z2);
