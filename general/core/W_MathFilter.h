#pragma once

// Analog transfer functions H(s) = N(s)/D(s) in the normalised frequency variable s = j w: the standard lowpass
// prototypes, the highpass, bandpass and allpass transforms, the complex response, the group delay and the impulse
// and step responses.  A TTransferFun is filled once by a builder (and a transform) and then only evaluated; it is
// used by one thread at a time.
//
// The builders and transforms know the poles and zeros of what they build, and the function keeps them beside its
// coefficients: the response of a filter of order 100 as the quotient of two polynomials in double loses every digit
// to cancellation, the product of its first-order factors keeps them all.

#include <cstdint>
#include <string>

#include "W_Procs.h"
#include "W_Stream.h"
#include "W_Utils.h"

enum TFilterLowpassTypes : int32_t { flp_block, flp_BU, flp_BE, flp_LR, flp_CH, flp_BUTH };
enum TFilterTransformTypes : int32_t { ftt_none, ftt_LPHP, ftt_LPBP, ftt_LPAP };

// One half of a polynomial in s: the even powers (Typ 1: s^0, s^2, ...) or the odd ones (Typ -1: s^1, s^3, ...);
// Typ 0 is a plain coefficient list.  Item i (a TZahl) holds the coefficient of s^(2i) or s^(2i+1).  Order is the
// highest exponent held and follows every insert and free.
class TPolynom2 : public TObjList {
 public:
  explicit TPolynom2(int32_t aTyp);
  ~TPolynom2() override;

  int32_t Typ = 1;
  int32_t Order = -2;

  void InsertCoeff(double Coeff);
  void FreeItem(TObject* Obj) override;
  double GetNum(int32_t Index) const;
  // GetNum without the index check, for the evaluation loops (0 <= Index < Count()).
  double NumAt(int32_t Index) const { return static_cast<const TZahl*>(items_[static_cast<size_t>(Index)])->x; }
  void SetNum(int32_t Index, double x);
  void ChangeTyp();
  // At least one item and the last one above 1e-30 in magnitude.
  bool CheckPoly() const;
  // The real (even part) or imaginary (odd part) value of the polynomial at s = j x; 0 when Order < 0.
  double FunVal(double x) const;
  double DerivFunValOdd(double x) const;
  // Minus the derivative of the even part.
  double DerivFunValEven(double x) const;
  double DerivFunVal(double x) const;
  // Block of version 1: Typ, Order, count, coefficients.  A count beyond the bytes left raises EBrokenStream.
  void StreamWriter(TWStreamer& S) const;
  void StreamReader(TWStreamer& S);
  void CopyFrom(const TPolynom2& Source);
};

namespace w_math_filter {
// x 2^e as std::ldexp gives it, bit for bit: a multiplication by the exact power of two rounds the exact product
// once, as ldexp does (a subnormal or overflowing result included), without the library call.
double TimesPow2(double x, int e);
}  // namespace w_math_filter

// H(s) = gain * prod(s - zeros[i]) / prod(s - poles[k]) with gain = gainMantissa * 2^gainExponent: the gain of a
// bandpass of order 100 lies far outside the range of a double.
struct PoleZeroForm {
  double gainMantissa = 1.0;
  int32_t gainExponent = 0;
  TComplexVector zeros;
  TComplexVector poles;
};

// H(s) = N(s)/D(s) with the numerator and denominator each held as an even and an odd part.
class TTransferFun {
 public:
  TTransferFun();
  TTransferFun(const TTransferFun&) = delete;
  TTransferFun& operator=(const TTransferFun&) = delete;

  TPolynom2 NRe{1};
  TPolynom2 NIm{-1};
  TPolynom2 DRe{1};
  TPolynom2 DIm{-1};
  int32_t NumKind = 0;

  void ClearAll();
  void Assign(const TTransferFun& Source);
  void InsertNumCoeff(int32_t Expo, double x);
  void InsertDenomCoeff(int32_t Expo, double x);
  double GetNumCoeff(int32_t Expo) const;
  double GetDenomCoeff(int32_t Expo) const;
  void SetNumCoeff(int32_t Expo, double x);
  void SetDenomCoeff(int32_t Expo, double x);
  int32_t GetNumOrder() const;
  int32_t GetDenomOrder() const;
  void Normalize_to_an();
  void Normalize_to_bm();
  void FrequScale(double ScaleFactor);
  bool CheckNum();
  bool CheckDenom(bool OnHurwitz);
  bool IsFunEmpty() const;
  bool IsAllpass() const;
  bool IsFullLowpass() const;
  bool IsFullHighpass() const;
  std::string Num2String() const;
  std::string Denom2String() const;
  // H(j s_wo); N(j s_wo) alone without a denominator.  A zero denominator raises EMathError.  Evaluated from the
  // pole-zero form while there is one.
  void GetResponse(Complex& Z, double s_wo) const;
  // The same with aKnownForm what Get_PoleZero gave while the coefficients have stayed as they are (a caller that
  // evaluates one unchanged function at many points looks once).
  void GetResponse(Complex& Z, double s_wo, const PoleZeroForm* aKnownForm) const;
  // Z := Z H(j s_wo).
  void Response(Complex& Z, double s_wo) const;
  double SqrMagToZeroFun(double SqrMag, double s_wo) const;
  double GetGroupDelayAtZero() const;
  // -d arg H(j w)/dw at w = s_wo, from the pole-zero form while there is one.
  double GroupDelay(double s_wo) const;
  // The first C.size() coefficients of the Laurent series of H in powers of 1/s.
  void MakeLaurentForImpuls(TZahlVector& C) const;
  // The impulse and step responses at t, C from MakeLaurentForImpuls: the series in t where its rounding and
  // truncation errors stay below 1e-10 of the response's scale (1, H(0), C[0] and C[1], whichever is largest), else
  // the sum over the poles of their residue terms (poles and zeros from the pole-zero form, or found with
  // Poly_RootsMuller from the coefficients), where its error bound stays below that.  When neither can be trusted
  // they raise Exception "Impulse response cannot be computed accurately at t = %s" ("Step response ...").  The
  // impulse response is C[0] at t = 0 exactly; both are 0 for t < 0 (a causal response); an empty C gives 0.
  double ImpulsResponse(const TZahlVector& C, double t) const;
  double StepResponse(const TZahlVector& C, double t) const;
  // Block of version 1: NumKind, then the blocks of NRe, NIm, DRe, DIm.
  void StreamWriter(TWStreamer& S) const;
  void StreamReader(TWStreamer& S);

  // Numerator and denominator as plain ascending coefficient lists.
  TZahlVector NumCoeffs() const;
  TZahlVector DenomCoeffs() const;

  // The pole-zero form set by the builders and transforms; nullptr when there is none or when the coefficients
  // changed since it was set (it then no longer describes the function).
  const PoleZeroForm* Get_PoleZero() const;
  // Records F as the pole-zero form of the present coefficients.
  void Set_PoleZero(PoleZeroForm F);

 private:
  double TimeResponse(const TZahlVector& C, double t, bool step) const;

  PoleZeroForm FPoleZero;
  bool FHasPoleZero = false;
  TZahlVector FPoleZeroNum;  // the coefficients FPoleZero describes
  TZahlVector FPoleZeroDen;
};

// The Bessel denominator a_0 + a_1 s + ... + s^n (n >= 1), a_k = (2n-k)!/(2^(n-k) k! (n-k)!), from a_n = 1 by the
// exact ratio a_(k-1)/a_k = (2n-k+1) k / (2 (n-k+1)) in long double: the integers rounded to double at every order.
TZahlVector BesselDenominatorCoeffs(int32_t n);
// The n roots of that denominator (n >= 1), each conjugate pair side by side with the negative imaginary part first,
// a real root with imaginary part 0, all accurate to a few units in the last place.  From degree 25 on the roots of
// the rounded coefficients stray far from these (at degree 100 into the right half plane), so they are found without
// the coefficients: by Newton's method on the equations sum over j <> i of 1/(x_i - x_j) = -(x_i + 1)/x_i^2 that
// the zeros x_i of the Bessel polynomial y_n(x) = x^n theta_n(1/x) satisfy (its differential equation
// x^2 y'' + 2(x + 1) y' = n(n + 1) y at a zero), started from the closed-form approximations of Campos and Calderon
// (2011).  Each step solves an n x n system: 4 ms at order 100.  Raises Exception "Cannot find zero" if the iteration
// does not settle.
TComplexVector BesselDenominatorRoots(int32_t n);

// Builders; each appends to an empty TTransferFun.
void Make_FirstOrderLP(TTransferFun& T);
void Make_SecondOrderLP(TTransferFun& T, double d);
void Make_ButterworthLP(TTransferFun& T, int32_t n);
void Make_BesselLP(TTransferFun& T, int32_t n);
// n even and >= 2, else Exception "The order of the Linkwitz Riley transfer function is always even numbered
// (2, 4, 6, ...)".
void Make_LinkwitzRileyLP(TTransferFun& T, int32_t n, double x);
// R the pass-band ripple in dB (>= 0; a negative ripple raises Exception "Chebychev parameter should be >= 0dB").
void Make_ChebyshevLP(TTransferFun& T, int32_t n, double R);
void Make_ButterThomsonLP(TTransferFun& T, int32_t n, double m);
void Transform_LPHP(TTransferFun& T);
void Transform_LPBP(TTransferFun& T, double B);
void Transform_LPAP(TTransferFun& T);
