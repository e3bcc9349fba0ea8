#include "W_MathZ.h"

#include <cmath>
#include <utility>

#include "W_Math0.h"

namespace {

// The principal argument in (-pi, pi], 0 at 0.  atan2 itself and not ArcTan2_Safe: that one answers +-pi/2 for
// every abs(x) < 1e-30, which puts the logarithm of 1e-31*(-1+j) at the wrong angle.
double Arg(const Complex& Z) { return Z.x == 0 && Z.y == 0 ? 0.0 : std::atan2(Z.y, Z.x); }

// A / B without the checks; the caller holds an FpCheck.  The divisor is scaled by 2^-e with e its binary
// exponent, so that the squared modulus neither underflows nor overflows; a zero divisor stays zero and the
// division sets the IEEE flag of x/0 or 0/0.
Complex Div_Scaled(const Complex& A, const Complex& B) {
  const double m = std::fmax(std::fabs(B.x), std::fabs(B.y));
  int e = 0;
  if (m > 0 && std::isfinite(m)) e = std::ilogb(m);
  const double bx = std::scalbn(B.x, -e);
  const double by = std::scalbn(B.y, -e);
  const double d = bx * bx + by * by;
  const double rx = (A.x * bx + A.y * by) / d;
  const double ry = (A.y * bx - A.x * by) / d;
  return {std::scalbn(rx, -e), std::scalbn(ry, -e)};
}

Complex Checked(const Complex& r, const FpCheck& check) {
  check.Raise_IfFlagged(r.x, r.y);
  return r;
}

Complex Mul(const Complex& A, const Complex& B) { return {A.x * B.x - A.y * B.y, A.x * B.y + A.y * B.x}; }

// i * Z and -i * Z.
Complex MulI(const Complex& Z) { return {-Z.y, Z.x}; }
Complex MulMinusI(const Complex& Z) { return {Z.y, -Z.x}; }

}  // namespace

// ---------------------------------------------------------------------------------------------------------------
// Arithmetic

bool IsComplexZero(const Complex& Z) { return Complex_Abs(Z) < 1e-100; }
Complex Complex_Add(const Complex& A, const Complex& B) { return {A.x + B.x, A.y + B.y}; }
Complex Complex_Sub(const Complex& A, const Complex& B) { return {A.x - B.x, A.y - B.y}; }
Complex Complex_Add3(const Complex& A, const Complex& B, const Complex& C) {
  return {A.x + B.x + C.x, A.y + B.y + C.y};
}
void Complex_IncBy(Complex& Z, double Re, double Im) {
  Z.x += Re;
  Z.y += Im;
}
Complex Complex_AddDouble(const Complex& Z, double a) { return {Z.x + a, Z.y}; }
Complex Complex_Mul(const Complex& A, const Complex& B) { return Mul(A, B); }
void Complex_MulBy(Complex& Z, double Re, double Im) { Z = Mul(Z, {Re, Im}); }
Complex Complex_MulDouble(const Complex& Z, double a) { return {Z.x * a, Z.y * a}; }
Complex Complex_MulImagDouble(const Complex& Z, double a) { return {-Z.y * a, Z.x * a}; }

Complex Complex_Div(const Complex& A, const Complex& B) {
  FpCheck check;
  return Checked(Div_Scaled(A, B), check);
}

void Complex_DivBy(Complex& Z, double Re, double Im) { Z = Complex_Div(Z, {Re, Im}); }

Complex Complex_DivDouble(const Complex& Z, double a) {
  FpCheck check;
  return Checked({Z.x / a, Z.y / a}, check);
}

Complex Complex_DivImagDouble(const Complex& Z, double a) {
  FpCheck check;
  return Checked({Z.y / a, -Z.x / a}, check);
}

Complex Complex_Inv(const Complex& Z) { return Complex_Div(kComplexOne, Z); }
Complex Complex_Conj(const Complex& Z) { return {Z.x, -Z.y}; }

Complex Complex_Normalize(const Complex& Z) {
  FpCheck check;
  const double a = std::hypot(Z.x, Z.y);
  return Checked({Z.x / a, Z.y / a}, check);
}

Complex Complex_Unit(const Complex& Z) { return IsComplexZero(Z) ? kComplexOne : Complex_Normalize(Z); }
double Complex_Abs(const Complex& Z) { return std::hypot(Z.x, Z.y); }
double Complex_AbsXY(double x, double y) { return std::hypot(x, y); }
double Complex_SqrAbs(const Complex& Z) {
  const double a = std::hypot(Z.x, Z.y);
  return a * a;
}
double Complex_SqrAbsXY(double x, double y) { return Complex_SqrAbs({x, y}); }
double Complex_ToDB20(const Complex& Z) { return Lin_ToDB20(Complex_Abs(Z)); }
Complex Complex_FromAngle(double phi) { return {std::cos(phi), std::sin(phi)}; }
void SinCos_Double(double& S, double& C, double phi) {
  S = std::sin(phi);
  C = std::cos(phi);
}
Complex Complex_FromPolarDeg(double Magnitude, double AngleDeg) {
  const double phi = AngleDeg * kPi / 180;
  return {Magnitude * std::cos(phi), Magnitude * std::sin(phi)};
}
Complex Complex_FromMagPhaseDeg(const Complex& P) { return Complex_FromPolarDeg(P.x, P.y); }

// ---------------------------------------------------------------------------------------------------------------
// Powers, exponentials and logarithms

Complex Complex_Sqr(const Complex& Z) {
  if (Complex_IsReal(Z)) return {Z.x * Z.x, 0};
  return {Z.x * Z.x - Z.y * Z.y, 2 * Z.x * Z.y};
}

// The principal root Sqrt(abs(Z)) (cos g, sin g), g = arg(Z)/2, in its algebraic form: t = Sqrt((abs(x) + abs(Z))/2)
// is one part and y/(2t) the other.  Both parts keep their relative precision, and a negative real Z gives an
// exactly imaginary root ((-4, 0) gives (0, 2), where cos(pi/2) would leave 1.2e-16).  The argument is scaled by
// 2^-2k first so that abs(Z) neither overflows nor underflows.
Complex Complex_Sqrt(const Complex& Z) {
  if (Complex_IsReal(Z) && Z.x >= 0) return {std::sqrt(Z.x), 0};
  const double m = std::fmax(std::fabs(Z.x), std::fabs(Z.y));
  int k = 0;
  if (m > 0 && std::isfinite(m)) k = std::ilogb(m) / 2;
  const double x = std::scalbn(Z.x, -2 * k), y = std::scalbn(Z.y, -2 * k);
  const double t = std::sqrt((std::fabs(x) + std::hypot(x, y)) / 2);
  if (!(t > 0)) return {std::scalbn(t, k), std::scalbn(t, k)};
  if (x >= 0) return {std::scalbn(t, k), std::scalbn(y / (2 * t), k)};
  return {std::scalbn(std::fabs(y) / (2 * t), k), std::scalbn(std::copysign(t, y), k)};
}

namespace {

// Z^n by repeated squaring, 1/Z^-n for negative n: an integer power as a product, as Python's complex power takes it,
// so that (j 9.65)^10 is real and not off the axis by the rounding of cos(10 arg Z).
Complex PowerInteger(const Complex& Z, int n) {
  Complex r{1, 0}, p = Z;
  for (unsigned u = static_cast<unsigned>(n < 0 ? -n : n); u != 0; u >>= 1) {
    if (u & 1u) r = Mul(r, p);
    if (u > 1) p = Mul(p, p);
  }
  return n < 0 ? Complex_Div(kComplexOne, r) : r;
}

}  // namespace

Complex Complex_PowerReal(const Complex& Z, double a) {
  if (Z.y == 0 && Z.x >= 0) return {std::pow(Z.x, a), 0};
  if (a == std::trunc(a) && std::fabs(a) <= 100) return PowerInteger(Z, static_cast<int>(a));
  const double r = std::pow(Complex_Abs(Z), a);
  const double g = a * Arg(Z);
  return {r * std::cos(g), r * std::sin(g)};
}

void Complex_PowerRealBy(Complex& Z, double a) { Z = Complex_PowerReal(Z, a); }

Complex Complex_Exp(const Complex& Z) {
  const double e = std::exp(Z.x);
  if (Complex_IsReal(Z)) return {e, 0};
  return {e * std::cos(Z.y), e * std::sin(Z.y)};
}

void Complex_ExpInPlace(Complex& Z) { Z = Complex_Exp(Z); }

// The logarithms can only flag the division by zero of log(0): that case is tested directly, which costs far less
// than reading the floating-point flags on every call of a formula.
Complex Complex_Ln(const Complex& Z) {
  if (Complex_IsReal(Z) && Z.x > 0) return {std::log(Z.x), 0};
  const double a = Complex_Abs(Z);
  if (a == 0) throw EMathError::ZeroDivide();
  return {std::log(a), Arg(Z)};
}

void Complex_LnInPlace(Complex& Z) { Z = Complex_Ln(Z); }

Complex Complex_Log10(const Complex& Z) {
  if (Complex_IsReal(Z) && Z.x > 0) return {std::log10(Z.x), 0};
  const double a = Complex_Abs(Z);
  if (a == 0) throw EMathError::ZeroDivide();
  return {std::log10(a), Arg(Z) / kLn10};
}

void Complex_Log10InPlace(Complex& Z) { Z = Complex_Log10(Z); }

// ---------------------------------------------------------------------------------------------------------------
// Trigonometric and hyperbolic functions

Complex Complex_Sin(const Complex& Z) {
  if (Complex_IsReal(Z)) return {std::sin(Z.x), 0};
  return {std::sin(Z.x) * std::cosh(Z.y), std::cos(Z.x) * std::sinh(Z.y)};
}

Complex Complex_Cos(const Complex& Z) {
  if (Complex_IsReal(Z)) return {std::cos(Z.x), 0};
  return {std::cos(Z.x) * std::cosh(Z.y), -std::sin(Z.x) * std::sinh(Z.y)};
}

namespace {

// Numerator and denominator of tan Z scaled by 2 e^(-abs(y)): N = (sin x * a, cos x * b), D = (cos x * a,
// -sin x * b) with a = 1 + e^(-2 abs y) and b = Sign(y) * (1 - e^(-2 abs y)); b by expm1, which keeps its relative
// precision for small y.
void Tan_Parts(const Complex& Z, Complex& N, Complex& D) {
  const double s = std::sin(Z.x), c = std::cos(Z.x);
  double a = 0, b = 0;
  if (Z.y >= 0) {
    a = 1 + std::exp(-2 * Z.y);
    b = -std::expm1(-2 * Z.y);
  } else {
    a = 1 + std::exp(2 * Z.y);
    b = std::expm1(2 * Z.y);
  }
  N = {s * a, c * b};
  D = {c * a, -s * b};
}

// 1/cos Z and 1/sin Z scaled by 2q with q = e^(-abs y): d = Sign(y) * (1 - q^2).
void SecCsc_Parts(const Complex& Z, double& q, double& p, double& d) {
  if (Z.y >= 0) {
    q = std::exp(-Z.y);
    d = -std::expm1(-2 * Z.y);
  } else {
    q = std::exp(Z.y);
    d = std::expm1(2 * Z.y);
  }
  p = 1 + q * q;
}

}  // namespace

Complex Complex_Tan(const Complex& Z) {
  if (Complex_IsReal(Z)) return {std::sin(Z.x) / std::cos(Z.x), 0};
  Complex n, d;
  Tan_Parts(Z, n, d);
  return Complex_Div(n, d);
}

Complex Complex_Cot(const Complex& Z) {
  if (Complex_IsReal(Z)) return {std::cos(Z.x) / std::sin(Z.x), 0};
  Complex n, d;
  Tan_Parts(Z, n, d);
  return Complex_Div(d, n);
}

Complex Complex_Sec(const Complex& Z) {
  if (Complex_IsReal(Z)) return {1 / std::cos(Z.x), 0};
  double q = 0, p = 0, d = 0;
  SecCsc_Parts(Z, q, p, d);
  return Complex_MulDouble(Complex_Inv({p * std::cos(Z.x), -d * std::sin(Z.x)}), 2 * q);
}

Complex Complex_Csc(const Complex& Z) {
  if (Complex_IsReal(Z)) return {1 / std::sin(Z.x), 0};
  double q = 0, p = 0, d = 0;
  SecCsc_Parts(Z, q, p, d);
  return Complex_MulDouble(Complex_Inv({p * std::sin(Z.x), d * std::cos(Z.x)}), 2 * q);
}

Complex Complex_Sinc(const Complex& Z) {
  const double n = Z.x * Z.x + Z.y * Z.y;
  if (!(n > 0)) return kComplexOne;
  const Complex s = Mul(Complex_Sin(Z), Complex_Conj(Z));
  return {s.x / n, s.y / n};
}

Complex Complex_Sinh(const Complex& Z) {
  if (Complex_IsReal(Z)) return {std::sinh(Z.x), 0};
  return {std::cos(Z.y) * std::sinh(Z.x), std::sin(Z.y) * std::cosh(Z.x)};
}

Complex Complex_Cosh(const Complex& Z) {
  if (Complex_IsReal(Z)) return {std::cosh(Z.x), 0};
  return {std::cos(Z.y) * std::cosh(Z.x), std::sin(Z.y) * std::sinh(Z.x)};
}

// tanh Z = -i tan(i Z): the tangent's overflow-free form with e^(-2 abs x), which is the exponential form
// (1 - W)/(1 + W), W = e^(-2Z) for x >= 0 (and its mirror for x < 0) without the cancellation of 1 - W near 0.
Complex Complex_Tanh(const Complex& Z) {
  if (Complex_IsReal(Z)) return {std::tanh(Z.x), 0};
  Complex n, d;
  Tan_Parts(MulI(Z), n, d);
  return MulMinusI(Complex_Div(n, d));
}

Complex Complex_Coth(const Complex& Z) { return Complex_Inv(Complex_Tanh(Z)); }

Complex Complex_ArcSin(const Complex& Z) {
  // -i Ln(i Z + Sqrt(1 - Z^2))
  const Complex w = Complex_Add(MulI(Z), Complex_Sqrt(Complex_Sub(kComplexOne, Complex_Sqr(Z))));
  return MulMinusI(Complex_Ln(w));
}

Complex Complex_ArcCos(const Complex& Z) {
  // -i Ln(Z + i Sqrt(1 - Z^2))
  const Complex w = Complex_Add(Z, MulI(Complex_Sqrt(Complex_Sub(kComplexOne, Complex_Sqr(Z)))));
  return MulMinusI(Complex_Ln(w));
}

Complex Complex_ArcTan(const Complex& Z) {
  // Ln((1 + i Z)/(1 - i Z)) / (2 i)
  const Complex iz = MulI(Z);
  const Complex l = Complex_Ln(Complex_Div(Complex_Add(kComplexOne, iz), Complex_Sub(kComplexOne, iz)));
  return MulMinusI({l.x * 0.5, l.y * 0.5});
}

Complex Complex_ArcCot(const Complex& Z) { return Complex_Sub({kPiHalf, 0}, Complex_ArcTan(Z)); }

Complex Complex_ArcSinh(const Complex& Z) {
  if (Complex_IsReal(Z)) return {ArcSinh_Stable(Z.x), 0};
  return Complex_Ln(Complex_Add(Z, Complex_Sqrt(Complex_AddDouble(Complex_Sqr(Z), 1))));
}

// Ln(Z + Sqrt(Z^2 - 1)) is the principal value only for x >= 0; in the left half-plane it gives the other sheet
// (real part below 0).  Ln(Z + Sqrt(Z + 1) Sqrt(Z - 1)) is the same value for x >= 0 and the principal one
// everywhere, with the single branch cut on the real axis below 1.
Complex Complex_ArcCosh(const Complex& Z) {
  if (Complex_IsReal(Z) && Z.x >= 1) return {std::acosh(Z.x), 0};
  const Complex r = Mul(Complex_Sqrt(Complex_AddDouble(Z, 1)), Complex_Sqrt(Complex_AddDouble(Z, -1)));
  return Complex_Ln(Complex_Add(Z, r));
}

Complex Complex_ArcTanh(const Complex& Z) {
  if (Complex_IsReal(Z) && std::fabs(Z.x) < 1) return {std::atanh(Z.x), 0};
  const Complex l = Complex_Ln(Complex_Div(Complex_AddDouble(Z, 1), Complex_Sub(kComplexOne, Z)));
  return {l.x * 0.5, l.y * 0.5};
}

Complex Complex_ArcCoth(const Complex& Z) {
  if (Complex_IsReal(Z) && std::fabs(Z.x) > 1) return {ArcCoth(Z.x), 0};
  const Complex l = Complex_Ln(Complex_Div(Complex_AddDouble(Z, 1), Complex_AddDouble(Z, -1)));
  return {l.x * 0.5, l.y * 0.5};
}

// ---------------------------------------------------------------------------------------------------------------
// Other routines

double Binomial(int32_t n, int32_t k) {
  if (k > n || k < 0) return 0;
  if (k < n / 2) k = n - k;  // the larger of k and n - k: fewer factors
  if (n == 0 || n == k) return 1;
  if (n == k + 1) return n;
  double p = 1;
  for (int32_t i = n; i > k; --i) p *= i;
  return p / Factorial(n - k);
}

void Smooth5_DoubleVector(int32_t N, TZahlVector& V) {
  if (N <= 4) return;
  if (V.size() < static_cast<size_t>(N)) throw ERangeError();
  // The window holds unsmoothed input, so every output is computed from the original values.
  double w0 = V[0], w1 = V[1], w2 = V[2], w3 = V[3], w4 = V[4];
  V[0] = (69 * w0 + 4 * w1 - 6 * w2 + 4 * w3 - w4) / 70;
  V[1] = (2 * w0 + 27 * w1 + 12 * w2 - 8 * w3 + 2 * w4) / 35;
  V[2] = (-3 * w0 + 12 * w1 + 17 * w2 + 12 * w3 - 3 * w4) / 35;
  for (int32_t i = 3; i <= N - 3; ++i) {
    w0 = w1;
    w1 = w2;
    w2 = w3;
    w3 = w4;
    w4 = V[static_cast<size_t>(i + 2)];
    V[static_cast<size_t>(i)] = (-3 * w0 + 12 * w1 + 17 * w2 + 12 * w3 - 3 * w4) / 35;
  }
  V[static_cast<size_t>(N - 2)] = (2 * w0 - 8 * w1 + 12 * w2 + 27 * w3 + 2 * w4) / 35;
  V[static_cast<size_t>(N - 1)] = (-w0 + 4 * w1 - 6 * w2 + 4 * w3 + 69 * w4) / 70;
}

namespace {

// Hoare quicksort with the middle element as pivot.  It recurses into the smaller part and loops on the larger,
// so the depth stays below log2 N; the partitions are those of the plain recursive form.  Less compares elements,
// Exchange swaps two indices.
template <class Less, class Exchange, class Pivot>
void QuickSort_Core(int64_t lo, int64_t hi, Less less, Exchange exchange, Pivot pivotAt) {
  while (lo < hi) {
    auto pivot = pivotAt((lo + hi) / 2);
    int64_t i = lo, j = hi;
    do {
      while (less(i, pivot)) ++i;
      while (less(pivot, j)) --j;
      if (i <= j) {
        exchange(i, j);
        ++i;
        --j;
      }
    } while (i <= j);
    if (j - lo < hi - i) {
      if (lo < j) QuickSort_Core(lo, j, less, exchange, pivotAt);
      lo = i;
    } else {
      if (i < hi) QuickSort_Core(i, hi, less, exchange, pivotAt);
      hi = j;
    }
  }
}

// The entry rule of the sorts: false when nothing is to be done; a negative Lo means the whole array.
bool Sort_Bounds(size_t size, int32_t& lo, int32_t& hi) {
  if (size < 2) return false;
  if (lo < 0) {
    lo = 0;
    hi = static_cast<int32_t>(size - 1);
  }
  if (lo >= hi) return false;
  if (static_cast<size_t>(hi) >= size) throw ERangeError();
  return true;
}

// Comparisons of an index with a pivot value, in both orders.
struct DoubleLess {
  const TZahlVector& v;
  bool operator()(int64_t i, double p) const { return v[static_cast<size_t>(i)] < p; }
  bool operator()(double p, int64_t j) const { return p < v[static_cast<size_t>(j)]; }
};

}  // namespace

void QuickSort_DoubleVector(TZahlVector& V, int32_t Lo, int32_t Hi) {
  if (!Sort_Bounds(V.size(), Lo, Hi)) return;
  QuickSort_Core(
      Lo, Hi, DoubleLess{V},
      [&V](int64_t i, int64_t j) { std::swap(V[static_cast<size_t>(i)], V[static_cast<size_t>(j)]); },
      [&V](int64_t m) { return V[static_cast<size_t>(m)]; });
}

void QuickSort_DoubleVectorPair(TZahlVector& Keys, TZahlVector& Companion, int32_t Lo, int32_t Hi) {
  if (!Sort_Bounds(Keys.size(), Lo, Hi)) return;
  if (Companion.size() <= static_cast<size_t>(Hi)) throw ERangeError();
  QuickSort_Core(
      Lo, Hi, DoubleLess{Keys},
      [&](int64_t i, int64_t j) {
        std::swap(Keys[static_cast<size_t>(i)], Keys[static_cast<size_t>(j)]);
        std::swap(Companion[static_cast<size_t>(i)], Companion[static_cast<size_t>(j)]);
      },
      [&Keys](int64_t m) { return Keys[static_cast<size_t>(m)]; });
}

namespace {

struct PointerLess {
  const TPointerVector& v;
  const TPointerCompare& compare;
  bool operator()(int64_t i, void* p) const { return compare(v[static_cast<size_t>(i)], p) < 0; }
  bool operator()(void* p, int64_t j) const { return compare(p, v[static_cast<size_t>(j)]) < 0; }
};

}  // namespace

void QuickSort_PointerVector(TPointerVector& V, int32_t Lo, int32_t Hi, const TPointerCompare& Compare) {
  if (!Sort_Bounds(V.size(), Lo, Hi)) return;
  QuickSort_Core(
      Lo, Hi, PointerLess{V, Compare},
      [&V](int64_t i, int64_t j) { std::swap(V[static_cast<size_t>(i)], V[static_cast<size_t>(j)]); },
      [&V](int64_t m) { return V[static_cast<size_t>(m)]; });
}

namespace {

int ZahlAscending(const TObject* a, const TObject* b) {
  return Compare_Doubles(static_cast<const TZahl*>(a)->x, static_cast<const TZahl*>(b)->x);
}

int ZahlDescending(const TObject* a, const TObject* b) { return ZahlAscending(b, a); }

}  // namespace

void Sort_ZahlList(TMyList& List, int32_t Direction) {
  if (List.Count() < 2 || (Direction != 0 && Direction != 1)) return;
  for (int32_t i = 0; i < List.Count(); ++i) {
    if (List.ItemAs<TZahl>(i) == nullptr) throw EInvalidCast();
  }
  List.Sort(Direction == 0 ? ZahlAscending : ZahlDescending);
}

void Solve_Quadratic(Complex& Z1, Complex& Z2, double A, double B, double C) {
  FpCheck check;
  const double d = B * B - 4 * A * C;
  if (d > 0) {
    // The root whose formula adds two numbers of one sign comes from q; the other from C/q, which avoids the
    // cancellation of -B + sqrt(D) when 4AC is small against B^2.
    const double s = std::sqrt(d);
    const double q = B >= 0 ? -0.5 * (B + s) : 0.5 * (s - B);
    if (B >= 0) {
      Z2 = {q / A, 0};
      Z1 = {C / q, 0};
    } else {
      Z1 = {q / A, 0};
      Z2 = {C / q, 0};
    }
    // A = 0 still divides by zero in q / A and is raised below; C / q of a finite q is finite.
  } else if (d < 0) {
    const double re = -B * 0.5 / A;
    const double im = std::sqrt(-d) * 0.5 / A;
    Z1 = {re, im};
    Z2 = {re, -im};
  } else {
    const double re = -B * 0.5 / A;
    Z1 = {re, 0};
    Z2 = {re, 0};
  }
  check.Raise_IfFlagged(Z1.x + Z2.x, Z1.y);
}

void Solve_QuadraticCoeffs(const TZahlVector& C, Complex& Z1, Complex& Z2) {
  if (C.size() < 3) throw ERangeError();
  Solve_Quadratic(Z1, Z2, C[2], C[1], C[0]);
}
