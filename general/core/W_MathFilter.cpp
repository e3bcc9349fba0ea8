#include "W_MathFilter.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <complex>
#include <cstdint>
#include <limits>
#include <numbers>
#include <vector>

#include "W_Math0.h"
#include "W_MathMuller.h"
#include "W_MathZ.h"
#include "W_Strings.h"

double w_math_filter::TimesPow2(double x, int e) {
  if (e < -1022 || e > 1023) return std::ldexp(x, e);
  return x * std::bit_cast<double>(static_cast<uint64_t>(e + 1023) << 52);
}

namespace {

using cplx = std::complex<double>;

constexpr double kEps = std::numeric_limits<double>::epsilon();

cplx ToStd(const Complex& z) { return {z.x, z.y}; }
Complex FromStd(const cplx& z) { return {z.real(), z.imag()}; }

constexpr double kCoeffTol = 1e-30;

int32_t StartOrder(int32_t typ) { return typ == 1 ? -2 : (typ == -1 ? -1 : 0); }

// Sets the four parts of a polynomial from ascending coefficients c[0..].
void SetPoly(TPolynom2& even, TPolynom2& odd, const TZahlVector& c) {
  even.Clear();
  odd.Clear();
  for (size_t k = 0; k < c.size(); ++k) (k % 2 == 0 ? even : odd).InsertCoeff(c[k]);
}

TZahlVector GetPoly(const TPolynom2& even, const TPolynom2& odd) {
  // Even item i is the coefficient of s^(2i), odd item i that of s^(2i+1); the parts of a streamed function need not
  // be balanced, so the length follows the higher of the two.
  const size_t ne = static_cast<size_t>(even.Count()), no = static_cast<size_t>(odd.Count());
  TZahlVector c(std::max(ne > 0 ? 2 * ne - 1 : 0, 2 * no), 0.0);
  for (int32_t i = 0; i < even.Count(); ++i) c[2 * i] = even.GetNum(i);
  for (int32_t i = 0; i < odd.Count(); ++i) c[2 * i + 1] = odd.GetNum(i);
  return c;
}

double Coeff(const TPolynom2& even, const TPolynom2& odd, int32_t expo) {
  if (expo < 0) return 0.0;
  const TPolynom2& p = expo % 2 == 0 ? even : odd;
  const int32_t i = expo / 2;
  return i < p.Count() ? p.GetNum(i) : 0.0;
}

void SetCoeff(TPolynom2& even, TPolynom2& odd, int32_t expo, double x) {
  if (expo < 0) return;
  TPolynom2& p = expo % 2 == 0 ? even : odd;
  const int32_t i = expo / 2;
  while (p.Count() <= i) p.InsertCoeff(0.0);
  p.SetNum(i, x);
}

Complex Value(const TPolynom2& even, const TPolynom2& odd, double w) { return Complex{even.FunVal(w), odd.FunVal(w)}; }

// Denominator product of (s - p_k): real parts of the coefficients, ascending.
TZahlVector PoleProduct(const TComplexVector& poles) {
  const size_t n = poles.size();
  TComplexVector c(n + 1);
  c[0] = Complex{-poles[0].x, -poles[0].y};
  c[1] = Complex{1.0, 0.0};
  for (size_t k = 1; k < n; ++k) {
    // c(s) := c(s) (s - p_k); degree k -> k + 1.
    for (size_t i = k + 1; i > 0; --i) c[i] = Complex_Sub(c[i - 1], Complex_Mul(c[i], poles[k]));
    c[0] = Complex_Mul(c[0], Complex{-poles[k].x, -poles[k].y});
  }
  TZahlVector r(n + 1);
  for (size_t i = 0; i <= n; ++i) r[i] = c[i].x;
  return r;
}

Complex ButterworthPole(int32_t n, int32_t k) {
  const double theta = (std::numbers::pi / 2) / n * (2 * k + 1);
  return Complex{-std::fabs(std::sin(theta)), std::cos(theta)};
}

void SetDenomAndGain(TTransferFun& T, const TZahlVector& d) {
  SetPoly(T.DRe, T.DIm, d);
  T.NRe.Clear();
  T.NIm.Clear();
  T.NRe.InsertCoeff(d[0]);
}

// Whether the two parts hold exactly the ascending coefficients c (in the layout of GetPoly).
bool SameCoeffs(const TPolynom2& even, const TPolynom2& odd, const TZahlVector& c) {
  if (even.Typ != 1 || odd.Typ != -1) return false;
  const size_t ne = static_cast<size_t>(even.Count()), no = static_cast<size_t>(odd.Count());
  if (ne != (c.size() + 1) / 2 || no != c.size() / 2) return false;
  for (size_t i = 0; i < ne; ++i)
    if (!(even.NumAt(static_cast<int32_t>(i)) == c[2 * i])) return false;
  for (size_t i = 0; i < no; ++i)
    if (!(odd.NumAt(static_cast<int32_t>(i)) == c[2 * i + 1])) return false;
  return true;
}

// A complex product held as a mantissa pair and a binary exponent, renormalised whenever its larger part leaves
// 2^-300..2^300, so that products of a few hundred factors neither overflow nor underflow, and its squared modulus
// stays a normal double.
struct ScaledProduct {
  double x = 1.0, y = 0.0;
  int e = 0;

  void Mul(double a, double b) {
    // A factor beyond 2^500 (a frequency near the end of the range) is scaled first, so that the product cannot
    // overflow before it is renormalised.
    const double fa = std::fabs(a), fb = std::fabs(b);
    if ((fa > fb ? fa : fb) > 0x1p500) {
      int k = 0;
      std::frexp(fa > fb ? fa : fb, &k);
      a = std::ldexp(a, -k);
      b = std::ldexp(b, -k);
      e += k;
    }
    const double nx = x * a - y * b;
    y = x * b + y * a;
    x = nx;
    const double ax = std::fabs(x), ay = std::fabs(y);
    const double m = ax > ay ? ax : ay;
    if (m > 0x1p300 || (m < 0x1p-300 && m > 0)) Renormalise();
  }
  void Mul(const ScaledProduct& p) {
    Mul(p.x, p.y);
    e += p.e;
  }
  void Renormalise() {
    const double ax = std::fabs(x), ay = std::fabs(y);
    const double m = ax > ay ? ax : ay;
    if (!(m > 0) || !std::isfinite(m)) return;
    int k = 0;
    std::frexp(m, &k);
    x = std::ldexp(x, -k);
    y = std::ldexp(y, -k);
    e += k;
  }
};

// The product of (j w - r) over the roots r, in four interleaved partial products: the factors of one chain wait for
// each other, four chains keep the multiplier busy.
ScaledProduct RootProduct(const TComplexVector& roots, double w) {
  ScaledProduct part[4];
  const size_t n = roots.size();
  size_t i = 0;
  for (; i + 4 <= n; i += 4)
    for (size_t k = 0; k < 4; ++k) part[k].Mul(-roots[i + k].x, w - roots[i + k].y);
  for (; i < n; ++i) part[0].Mul(-roots[i].x, w - roots[i].y);
  for (size_t k = 1; k < 4; ++k) part[0].Mul(part[k]);
  return part[0];
}

// gain * prod(s - z) / prod(s - p) at s = j w.  A pole at s raises the division by zero; a value beyond the range
// of a double the overflow.
Complex PoleZeroResponse(const PoleZeroForm& f, double w) {
  ScaledProduct num = RootProduct(f.zeros, w), den = RootProduct(f.poles, w);
  if (den.x == 0.0 && den.y == 0.0) throw EMathError::ZeroDivide();
  const double d = den.x * den.x + den.y * den.y;
  const double qx = (num.x * den.x + num.y * den.y) / d * f.gainMantissa;
  const double qy = (num.y * den.x - num.x * den.y) / d * f.gainMantissa;
  const int e = num.e - den.e + f.gainExponent;
  const Complex r =
      e == 0 ? Complex{qx, qy} : Complex{w_math_filter::TimesPow2(qx, e), w_math_filter::TimesPow2(qy, e)};
  if (!std::isfinite(r.x) || !std::isfinite(r.y)) {
    if (std::isnan(r.x) || std::isnan(r.y)) throw EMathError::Invalid();
    throw EMathError::Overflow();
  }
  return r;
}

// -d arg H(j w)/dw = sum over the poles of -Re p/|j w - p|^2 minus the same sum over the zeros.  A zero on the
// imaginary axis turns the phase by a step, not a slope, and counts nothing.
double PoleZeroGroupDelay(const PoleZeroForm& f, double w) {
  double tau = 0.0;
  for (const Complex& p : f.poles) {
    const double d = p.x * p.x + (w - p.y) * (w - p.y);
    if (d == 0.0) throw EMathError::ZeroDivide();
    tau -= p.x / d;
  }
  for (const Complex& z : f.zeros) {
    if (z.x == 0.0) continue;
    tau += z.x / (z.x * z.x + (w - z.y) * (w - z.y));
  }
  return tau;
}

// The form of a lowpass prototype with denominator D = an * prod(s - p) and constant numerator b0.
PoleZeroForm LowpassForm(const TComplexVector& poles, double b0, double an) {
  PoleZeroForm f;
  f.poles = poles;
  f.gainMantissa = std::frexp(b0 / an, &f.gainExponent);
  return f;
}

}  // namespace

// ---------------------------------------------------------------------------------------------------------------
// TPolynom2

TPolynom2::TPolynom2(int32_t aTyp) : Typ(aTyp), Order(StartOrder(aTyp)) {}

TPolynom2::~TPolynom2() { Clear(); }

void TPolynom2::InsertCoeff(double Coeff) {
  Add(std::make_unique<TZahl>(Coeff));
  Order += 2;
}

void TPolynom2::FreeItem(TObject* Obj) {
  TObjList::FreeItem(Obj);
  Order -= 2;
}

double TPolynom2::GetNum(int32_t Index) const { return static_cast<TZahl*>(Items(Index))->x; }

void TPolynom2::SetNum(int32_t Index, double x) { static_cast<TZahl*>(Items(Index))->x = x; }

void TPolynom2::ChangeTyp() {
  if (Typ == -1) {
    Typ = 1;
    Order -= 1;
  } else {
    Typ = -1;
    Order += 1;
  }
}

bool TPolynom2::CheckPoly() const { return Count() > 0 && std::fabs(GetNum(Count() - 1)) > kCoeffTol; }

double TPolynom2::FunVal(double x) const {
  if (Order < 0) return 0.0;
  const double x2 = x * x;
  double r = 0.0;
  for (int32_t i = Count() - 1; i >= 0; --i) r = -r * x2 + NumAt(i);
  return Typ == -1 ? x * r : r;
}

double TPolynom2::DerivFunValOdd(double x) const {
  const double x2 = x * x;
  double r = 0.0;
  for (int32_t i = Count() - 1; i >= 0; --i) r = -r * x2 + (2 * i + 1) * GetNum(i);
  return r;
}

double TPolynom2::DerivFunValEven(double x) const {
  if (Count() < 2) return 0.0;
  const double x2 = x * x;
  // sum over i >= 1 of (-1)^(i+1) i c_i x^(2i-2), by Horner in x^2 from the top.
  double r = 0.0;
  for (int32_t i = Count() - 1; i >= 1; --i) r = -r * x2 + i * GetNum(i);
  return 2.0 * x * r;
}

double TPolynom2::DerivFunVal(double x) const {
  if (Order < 0) return 0.0;
  return Typ == -1 ? DerivFunValOdd(x) : DerivFunValEven(x);
}

void TPolynom2::StreamWriter(TWStreamer& S) const {
  S.WriteBegin(1);
  S.WriteInt(Typ);
  S.WriteInt(Order);
  S.WriteInt(Count());
  for (int32_t i = 0; i < Count(); ++i) S.WriteZahl(GetNum(i));
  S.WriteEnd();
}

void TPolynom2::StreamReader(TWStreamer& S) {
  S.ReadBegin(1);
  int32_t typ = 1, order = 0, count = 0;
  S.ReadInt(typ);
  S.ReadInt(order);
  S.ReadInt(count);
  // A count beyond the bytes left is damage; it must not drive an allocation.
  if (count < 0 || static_cast<int64_t>(count) * 8 > S.Size() - S.Position()) throw EBrokenStream();
  Clear();
  Typ = typ < 0 ? -1 : (typ > 0 ? 1 : 0);
  Order = StartOrder(Typ);
  for (int32_t i = 0; i < count; ++i) {
    double x = 0.0;
    S.ReadZahl(x);
    InsertCoeff(x);
  }
  S.ReadEnd();
}

void TPolynom2::CopyFrom(const TPolynom2& Source) {
  Clear();
  Typ = Source.Typ;
  Order = StartOrder(Typ);
  for (int32_t i = 0; i < Source.Count(); ++i) InsertCoeff(Source.GetNum(i));
}

// ---------------------------------------------------------------------------------------------------------------
// TTransferFun

TTransferFun::TTransferFun() = default;

void TTransferFun::ClearAll() {
  NRe.Clear();
  NIm.Clear();
  DRe.Clear();
  DIm.Clear();
  NumKind = 0;
  FHasPoleZero = false;
}

void TTransferFun::Assign(const TTransferFun& Source) {
  if (&Source == this) return;
  NRe.CopyFrom(Source.NRe);
  NIm.CopyFrom(Source.NIm);
  DRe.CopyFrom(Source.DRe);
  DIm.CopyFrom(Source.DIm);
  NumKind = Source.NumKind;
  FPoleZero = Source.FPoleZero;
  FHasPoleZero = Source.FHasPoleZero;
  FPoleZeroNum = Source.FPoleZeroNum;
  FPoleZeroDen = Source.FPoleZeroDen;
}

const PoleZeroForm* TTransferFun::Get_PoleZero() const {
  if (!FHasPoleZero || !SameCoeffs(NRe, NIm, FPoleZeroNum) || !SameCoeffs(DRe, DIm, FPoleZeroDen)) return nullptr;
  return &FPoleZero;
}

void TTransferFun::Set_PoleZero(PoleZeroForm F) {
  FPoleZero = std::move(F);
  FPoleZeroNum = NumCoeffs();
  FPoleZeroDen = DenomCoeffs();
  FHasPoleZero = true;
}

void TTransferFun::InsertNumCoeff(int32_t Expo, double x) { (Expo % 2 == 0 ? NRe : NIm).InsertCoeff(x); }
void TTransferFun::InsertDenomCoeff(int32_t Expo, double x) { (Expo % 2 == 0 ? DRe : DIm).InsertCoeff(x); }
double TTransferFun::GetNumCoeff(int32_t Expo) const { return Coeff(NRe, NIm, Expo); }
double TTransferFun::GetDenomCoeff(int32_t Expo) const { return Coeff(DRe, DIm, Expo); }
void TTransferFun::SetNumCoeff(int32_t Expo, double x) { SetCoeff(NRe, NIm, Expo, x); }
void TTransferFun::SetDenomCoeff(int32_t Expo, double x) { SetCoeff(DRe, DIm, Expo, x); }
int32_t TTransferFun::GetNumOrder() const { return std::max(NRe.Order, NIm.Order); }
int32_t TTransferFun::GetDenomOrder() const { return std::max(DRe.Order, DIm.Order); }
TZahlVector TTransferFun::NumCoeffs() const { return GetPoly(NRe, NIm); }
TZahlVector TTransferFun::DenomCoeffs() const { return GetPoly(DRe, DIm); }

namespace {
void DivideAll(TTransferFun& T, double a) {
  for (TPolynom2* p : {&T.NRe, &T.NIm, &T.DRe, &T.DIm})
    for (int32_t i = 0; i < p->Count(); ++i) p->SetNum(i, p->GetNum(i) / a);
}
}  // namespace

void TTransferFun::Normalize_to_an() {
  const double a = GetDenomCoeff(GetDenomOrder());
  if (std::fabs(a) == 1.0 || std::fabs(a) < kCoeffTol) return;
  DivideAll(*this, a);
}

void TTransferFun::Normalize_to_bm() {
  const double b = GetNumCoeff(GetNumOrder());
  if (std::fabs(b) == 1.0 || std::fabs(b) < kCoeffTol) return;
  DivideAll(*this, b);
}

void TTransferFun::FrequScale(double ScaleFactor) {
  if (!(ScaleFactor > 0.0)) return;
  for (TPolynom2* p : {&NRe, &NIm, &DRe, &DIm}) {
    const int32_t first = p->Typ == -1 ? 1 : 0;
    for (int32_t i = 0; i < p->Count(); ++i) {
      const int32_t k = 2 * i + first;
      if (k >= 1) p->SetNum(i, p->GetNum(i) / std::pow(ScaleFactor, k));
    }
  }
}

bool TTransferFun::CheckNum() {
  if (NRe.Count() == 0 && NIm.Count() == 0) NRe.InsertCoeff(1.0);
  auto hasNonZero = [](const TPolynom2& p) {
    for (int32_t i = 0; i < p.Count(); ++i)
      if (p.GetNum(i) != 0.0) return true;
    return false;
  };
  const bool even = hasNonZero(NRe), odd = hasNonZero(NIm);
  NumKind = (even && !odd) ? 1 : ((odd && !even) ? -1 : 0);
  return (NRe.Order >= NIm.Order ? NRe : NIm).CheckPoly();
}

bool TTransferFun::CheckDenom(bool OnHurwitz) {
  if (DRe.Count() == 0 && DIm.Count() == 0) DRe.InsertCoeff(1.0);
  if (!OnHurwitz) return (DRe.Order >= DIm.Order ? DRe : DIm).CheckPoly();
  for (const TPolynom2* p : {&DRe, &DIm})
    for (int32_t i = 0; i < p->Count(); ++i)
      if (!(p->GetNum(i) > 1e-80)) return false;
  return true;
}

bool TTransferFun::IsFunEmpty() const {
  return NRe.Count() == 0 && NIm.Count() == 0 && DRe.Count() == 0 && DIm.Count() == 0;
}

bool TTransferFun::IsAllpass() const {
  const int32_t m = GetNumOrder(), n = GetDenomOrder();
  if (m != n || m == 0) return false;
  const double bm = GetNumCoeff(m), an = GetDenomCoeff(n);
  if (std::fabs(bm) < kCoeffTol || std::fabs(an) < kCoeffTol) return false;
  const double q = (m % 2 != 0) ? std::fabs(bm) : bm;
  for (int32_t k = 0; k <= m; ++k) {
    const double r = an * (GetNumCoeff(k) / GetDenomCoeff(k)) / q;
    if (k % 2 == 0 ? std::fabs(r - 1.0) > 1e-10 : std::fabs(-r - 1.0) > 1e-10) return false;
  }
  return true;
}

bool TTransferFun::IsFullLowpass() const { return GetNumOrder() == 0 && DRe.Count() >= 2 && DIm.Count() >= 2; }

bool TTransferFun::IsFullHighpass() const {
  const int32_t m = GetNumOrder();
  if (m != GetDenomOrder() || DRe.Count() <= 1 || DIm.Count() <= 1) return false;
  for (int32_t k = 0; k < m; ++k)
    if (GetNumCoeff(k) != 0.0) return false;
  return true;
}

namespace {
std::string PolyText(const TZahlVector& c, int32_t p) {
  if (p < 0) return "";
  const int32_t d = p <= 1 ? 3 : std::clamp(p, 3, 18);
  auto num = [d](double x) { return FloatToUnitStr(d, ut_SCI, false, x, false, true); };
  auto at = [&c](int32_t k) { return k >= 0 && k < static_cast<int32_t>(c.size()) ? c[k] : 0.0; };
  auto signed_ = [&](double x) { return std::string(x < 0 ? " - " : " + ") + num(std::fabs(x)); };
  std::string s;
  if (p == 0) return num(at(0));
  if (p > 1) {
    s = num(at(p)) + "*s^" + std::to_string(p);
    for (int32_t k = p - 1; k >= 2; --k)
      if (at(k) != 0.0) s += signed_(at(k)) + "*s^" + std::to_string(k);
    if (at(1) != 0.0) s += signed_(at(1)) + "*s";
  } else {
    s = num(at(1)) + "*s";
  }
  if (at(0) != 0.0) s += signed_(at(0));
  return s;
}
}  // namespace

std::string TTransferFun::Num2String() const { return PolyText(NumCoeffs(), GetNumOrder()); }
std::string TTransferFun::Denom2String() const { return PolyText(DenomCoeffs(), GetDenomOrder()); }

void TTransferFun::GetResponse(Complex& Z, double s_wo) const { GetResponse(Z, s_wo, Get_PoleZero()); }

void TTransferFun::GetResponse(Complex& Z, double s_wo, const PoleZeroForm* aKnownForm) const {
  if (aKnownForm != nullptr) {
    Z = PoleZeroResponse(*aKnownForm, s_wo);
    return;
  }
  const Complex n = Value(NRe, NIm, s_wo);
  if (GetDenomOrder() < 0) {
    Z = n;
    return;
  }
  Z = Complex_Div(n, Value(DRe, DIm, s_wo));
}

void TTransferFun::Response(Complex& Z, double s_wo) const {
  Complex h;
  GetResponse(h, s_wo);
  Z = Complex_Mul(Z, h);
}

double TTransferFun::SqrMagToZeroFun(double SqrMag, double s_wo) const {
  return Complex_SqrAbs(Value(NRe, NIm, s_wo)) - SqrMag * Complex_SqrAbs(Value(DRe, DIm, s_wo));
}

double TTransferFun::GetGroupDelayAtZero() const {
  auto ratio = [](double a, double b) { return b == 0.0 ? 0.0 : a / b; };
  const double bn = ratio(GetNumCoeff(1), GetNumCoeff(0));
  if (GetDenomOrder() < 0) return -bn;
  return ratio(GetDenomCoeff(1), GetDenomCoeff(0)) - bn;
}

double TTransferFun::GroupDelay(double s_wo) const {
  if (const PoleZeroForm* f = Get_PoleZero()) return PoleZeroGroupDelay(*f, s_wo);
  // U = (B' - j A')/(A + j B); Re U is the derivative of the phase.
  auto u = [s_wo](const TPolynom2& even, const TPolynom2& odd) {
    const Complex d{odd.DerivFunValOdd(s_wo), even.DerivFunValEven(s_wo)};  // B' - j A' with A' = -DerivFunValEven
    return Complex_Div(d, Value(even, odd, s_wo));
  };
  Complex r = u(NRe, NIm);
  if (GetDenomOrder() >= 1) r = Complex_Sub(r, u(DRe, DIm));
  return -r.x;
}

void TTransferFun::MakeLaurentForImpuls(TZahlVector& C) const {
  std::fill(C.begin(), C.end(), 0.0);
  if (C.empty()) return;
  const int32_t m = GetNumOrder(), n = GetDenomOrder();
  const int32_t K = std::max(m, n);
  const int32_t L = static_cast<int32_t>(C.size());
  if (n < 0) {
    for (int32_t i = 0; i < L; ++i)
      if (K - i >= 0 && K - i <= m) C[i] = GetNumCoeff(K - i);
    return;
  }
  const double an = GetDenomCoeff(n);
  if (an == 0.0) return;
  // D(s) H(s) = N(s) with H = sum C[i] s^(K - n - i): the coefficient of s^(K - i) gives C[i].
  C[0] = K > m ? 0.0 : GetNumCoeff(K) / an;
  for (int32_t i = 1; i < L; ++i) {
    const int32_t E = K - i;
    double e = 0.0;
    for (int32_t j = 0; j < i; ++j) {
      const int32_t k = n - i + j;
      if (k >= 0) e += C[j] * GetDenomCoeff(k);
    }
    C[i] = (E >= 0 && E <= m) ? (GetNumCoeff(E) - e) / an : -e / an;
  }
}

namespace {

// A pole of the residue sum: where it lies, how often it occurs, and how far it may be from the true pole.
struct ResiduePole {
  cplx p;
  int m = 1;
  double dp = 0.0;
};

// Poles, zeros and gain from which the residue terms are formed.
struct ResidueData {
  std::vector<ResiduePole> poles;
  std::vector<cplx> zeros;
  std::vector<double> dz;
  double gainMantissa = 1.0;
  int gainExponent = 0;
};

void AddPole(ResidueData& r, const cplx& p, double dp) {
  for (ResiduePole& q : r.poles)
    if (q.p == p) {
      ++q.m;
      q.dp = std::max(q.dp, dp);
      return;
    }
  r.poles.push_back({p, 1, dp});
}

// Horner value and derivative of the ascending coefficients a at z, with the rounding bound of the value.
void HornerWithNoise(const TZahlVector& a, int32_t n, const cplx& z, cplx& f, cplx& df, double& noise) {
  f = a[static_cast<size_t>(n)];
  df = 0.0;
  double s = std::fabs(a[static_cast<size_t>(n)]);
  const double r = std::abs(z);
  for (int32_t i = n - 1; i >= 0; --i) {
    df = df * z + f;
    f = f * z + a[static_cast<size_t>(i)];
    s = s * r + std::fabs(a[static_cast<size_t>(i)]);
  }
  noise = 4.0 * (n + 1) * kEps * s;
}

// The roots of the ascending coefficients a (degree n after dropping zero leading coefficients) by Poly_RootsMuller,
// each with its distance bound (value plus rounding noise)/|derivative|; false when the root finder fails.
bool MullerRoots(TZahlVector a, std::vector<cplx>& roots, std::vector<double>& bounds, double& lead) {
  int32_t n = static_cast<int32_t>(a.size()) - 1;
  while (n > 0 && a[static_cast<size_t>(n)] == 0.0) --n;
  roots.clear();
  bounds.clear();
  lead = n >= 0 ? a[static_cast<size_t>(n)] : 0.0;
  if (n < 1) return n == 0 && lead != 0.0;
  a.resize(static_cast<size_t>(n) + 1);
  TZahlVector re(a.size()), im(a.size());
  try {
    Poly_RootsMuller(true, n, a, im, re);
  } catch (const Exception&) {
    return false;
  }
  for (int32_t k = 0; k < n; ++k) {
    const cplx z(re[static_cast<size_t>(k)], im[static_cast<size_t>(k)]);
    cplx f, df;
    double noise = 0.0;
    HornerWithNoise(a, n, z, f, df, noise);
    const double err = std::abs(f) + noise;
    roots.push_back(z);
    bounds.push_back(err == 0.0 ? 0.0 : (std::abs(df) > 0.0 ? err / std::abs(df) : HUGE_VAL));
  }
  return true;
}

bool CollectResidueData(const TTransferFun& T, bool step, ResidueData& r) {
  if (const PoleZeroForm* f = T.Get_PoleZero()) {
    for (const Complex& p : f->poles) AddPole(r, ToStd(p), 4.0 * kEps * std::abs(ToStd(p)));
    for (const Complex& z : f->zeros) {
      r.zeros.push_back(ToStd(z));
      r.dz.push_back(4.0 * kEps * std::abs(ToStd(z)));
    }
    r.gainMantissa = f->gainMantissa;
    r.gainExponent = f->gainExponent;
  } else {
    std::vector<cplx> poles;
    std::vector<double> dp;
    double an = 0.0, bm = 0.0;
    if (!MullerRoots(T.DenomCoeffs(), poles, dp, an)) return false;
    if (!MullerRoots(T.NumCoeffs(), r.zeros, r.dz, bm)) return false;
    for (size_t k = 0; k < poles.size(); ++k) AddPole(r, poles[k], dp[k]);
    r.gainMantissa = std::frexp(bm / an, &r.gainExponent);
  }
  // The step response is the impulse response of H(s)/s.
  if (step) AddPole(r, 0.0, 0.0);
  return true;
}

// c := c (a + u) and c := c / (a + u), truncated Taylor series in u.
void SeriesMulLinear(std::vector<cplx>& c, const cplx& a) {
  for (size_t i = c.size(); i-- > 1;) c[i] = c[i] * a + c[i - 1];
  c[0] *= a;
}
void SeriesDivLinear(std::vector<cplx>& c, const cplx& a) {
  c[0] /= a;
  for (size_t i = 1; i < c.size(); ++i) c[i] = (c[i] - c[i - 1]) / a;
}
// Divides the series by a power of two that brings its largest part near 1, added to e.
void SeriesRenormalise(std::vector<cplx>& c, int& e) {
  double m = 0.0;
  for (const cplx& v : c) m = std::max({m, std::fabs(v.real()), std::fabs(v.imag())});
  if (!(m > 0.0) || !std::isfinite(m)) return;
  int k = 0;
  std::frexp(m, &k);
  for (cplx& v : c) v = cplx(std::ldexp(v.real(), -k), std::ldexp(v.imag(), -k));
  e += k;
}

// The sum over the poles of their residue terms at t > 0 with its error bound: rounding, and the distance of the
// poles and zeros from the true ones carried through the terms.  A pole of multiplicity m contributes
// e^(pt) * sum over j of g_j t^(m-1-j)/(m-1-j)!, g_j the Taylor coefficients of (s - p)^m H(s) at p.  False when a
// term overflows.
bool ResidueSum(const ResidueData& r, double t, double& value, double& bound) {
  value = 0.0;
  double absSum = 0.0, rootError = 0.0;
  for (const ResiduePole& k : r.poles) {
    std::vector<cplx> g(static_cast<size_t>(k.m), 0.0);
    g[0] = 1.0;
    int e = r.gainExponent;
    double sens = t * k.m;  // d log|term| / dp, and the part the other roots add to the error
    double others = 0.0;
    for (size_t i = 0; i < r.zeros.size(); ++i) {
      const cplx d = k.p - r.zeros[i];
      SeriesMulLinear(g, d);
      SeriesRenormalise(g, e);
      // A zero on the pole itself cancels a factor of it exactly and moves nothing.
      const double ad = std::abs(d);
      if (ad > 0.0) {
        sens += 1.0 / ad;
        others += r.dz[i] / ad;
      }
    }
    for (const ResiduePole& q : r.poles) {
      if (&q == &k) continue;
      const cplx d = k.p - q.p;
      for (int j = 0; j < q.m; ++j) {
        SeriesDivLinear(g, d);
        SeriesRenormalise(g, e);
      }
      const double ad = std::abs(d);
      sens += q.m / ad;
      others += q.m * q.dp / ad;
    }
    // sum over j of g_j t^(m-1-j)/(m-1-j)!, and the same of the moduli
    cplx poly = 0.0;
    double absPoly = 0.0, pw = 1.0;
    for (int j = k.m - 1, i = 0; j >= 0; --j, ++i) {
      if (i > 0) pw *= t / i;
      poly += g[static_cast<size_t>(j)] * pw;
      absPoly += std::abs(g[static_cast<size_t>(j)]) * pw;
    }
    absPoly *= std::fabs(r.gainMantissa);
    poly *= r.gainMantissa;
    if (!(absPoly > 0.0)) continue;
    if (!std::isfinite(absPoly)) return false;
    // |term| = absPoly 2^e e^(Re p t); fold the exponential into the binary exponent before scaling.
    const double log2Term = std::log2(absPoly) + e + k.p.real() * t / std::numbers::ln2;
    if (log2Term < -1100.0) continue;  // below the smallest double, and so is its error
    if (log2Term > 1000.0) return false;
    const double shift = k.p.real() * t / std::numbers::ln2;
    const double whole = std::floor(shift);
    const int be = e + static_cast<int>(whole);
    const double mag = std::exp2(shift - whole);
    const cplx phase = std::polar(1.0, k.p.imag() * t);
    const cplx term = poly * mag * phase;
    value += std::ldexp(term.real(), be);
    const double absTerm = std::ldexp(absPoly * mag, be);
    absSum += absTerm;
    rootError += absTerm * (k.dp * sens + others);
  }
  const double count = static_cast<double>(r.zeros.size() + r.poles.size());
  bound = (4.0 * count + 16.0) * kEps * absSum + rootError;
  return std::isfinite(value) && std::isfinite(bound);
}

// The series of the Laurent coefficients C in t with its error bound: rounding of the terms, and a tail estimated
// from the last coefficients against a bound of the largest pole (Fujiwara: 2 max |a_(n-k)/a_n|^(1/k)).  False
// when the tail cannot be bounded (t times that bound comparable to the length of C).
bool SeriesSum(const TTransferFun& T, const TZahlVector& C, double t, bool step, double& value, double& bound) {
  const size_t L = C.size();
  double sum = step ? C[0] : 0.0, absSum = std::fabs(sum), pw = 1.0;
  for (size_t i = 1; i < L; ++i) {
    if (step || i > 1) pw *= t / static_cast<double>(step ? i : i - 1);
    sum += C[i] * pw;
    absSum += std::fabs(C[i] * pw);
  }
  double tail = 0.0;
  const int32_t n = T.GetDenomOrder();
  const double an = T.GetDenomCoeff(n);
  if (n >= 1 && an != 0.0) {
    double rho = 0.0;
    for (int32_t k = 1; k <= n; ++k) rho = std::max(rho, std::pow(std::fabs(T.GetDenomCoeff(n - k) / an), 1.0 / k));
    rho *= 2.0;
    const double x = rho * t;
    if (!(x < 0.5 * static_cast<double>(L))) return false;
    if (x > 0.0) {
      // |C_i| <= A rho^i from the second half of the coefficients (a few of them may vanish by symmetry, as every
      // other one of 1/(s^2 + 1) does); the tail is then below 2 A x^L / L!.
      double a = 0.0;
      for (size_t i = std::max<size_t>(L / 2, 1); i < L; ++i)
        a = std::max(a, std::fabs(C[i]) * std::exp(-static_cast<double>(i) * std::log(rho)));
      tail = 2.0 * a * std::exp(static_cast<double>(L) * std::log(x) - std::lgamma(static_cast<double>(L) + 1.0));
    }
  }
  value = sum;
  bound = 4.0 * static_cast<double>(L + 2) * kEps * absSum + tail;
  return std::isfinite(value) && std::isfinite(bound);
}

}  // namespace

double TTransferFun::TimeResponse(const TZahlVector& C, double t, bool step) const {
  if (C.empty()) return 0.0;
  auto untrusted = [&] {
    return Exception(std::string(step ? "Step" : "Impulse") +
                     " response cannot be computed accurately at t = " + FloatToStr_General(t, 15));
  };
  if (!std::isfinite(t)) throw untrusted();
  if (t < 0.0) return 0.0;
  if (!step && t == 0.0) return C[0];
  // The scale of the response: its direct term, its value at 0+, its final value, and 1.
  double scale = std::max({1.0, std::fabs(C[0]), C.size() > 1 ? std::fabs(C[1]) : 0.0});
  const double a0 = GetDenomCoeff(0);
  if (a0 != 0.0 && std::isfinite(GetNumCoeff(0) / a0)) scale = std::max(scale, std::fabs(GetNumCoeff(0) / a0));
  const double tol = 1e-10 * scale;
  double value = 0.0, bound = 0.0;
  if (SeriesSum(*this, C, t, step, value, bound) && bound <= tol) return value;
  ResidueData data;
  if (CollectResidueData(*this, step, data) && ResidueSum(data, t, value, bound) && bound <= tol) return value;
  throw untrusted();
}

double TTransferFun::ImpulsResponse(const TZahlVector& C, double t) const { return TimeResponse(C, t, false); }

double TTransferFun::StepResponse(const TZahlVector& C, double t) const { return TimeResponse(C, t, true); }

void TTransferFun::StreamWriter(TWStreamer& S) const {
  S.WriteBegin(1);
  S.WriteInt(NumKind);
  NRe.StreamWriter(S);
  NIm.StreamWriter(S);
  DRe.StreamWriter(S);
  DIm.StreamWriter(S);
  S.WriteEnd();
}

void TTransferFun::StreamReader(TWStreamer& S) {
  FHasPoleZero = false;
  S.ReadBegin(1);
  int32_t kind = 0;
  S.ReadInt(kind);
  NumKind = std::clamp(kind, -1, 1);
  NRe.StreamReader(S);
  NIm.StreamReader(S);
  DRe.StreamReader(S);
  DIm.StreamReader(S);
  S.ReadEnd();
}

// ---------------------------------------------------------------------------------------------------------------
// Builders

void Make_FirstOrderLP(TTransferFun& T) {
  SetPoly(T.DRe, T.DIm, {1.0, 1.0});
  SetPoly(T.NRe, T.NIm, {1.0});
}

void Make_SecondOrderLP(TTransferFun& T, double d) {
  SetPoly(T.DRe, T.DIm, {1.0, d, 1.0});
  SetPoly(T.NRe, T.NIm, {1.0});
}

void Make_ButterworthLP(TTransferFun& T, int32_t n) {
  SetPoly(T.NRe, T.NIm, {1.0});
  if (n <= 0) return;
  const double g = (std::numbers::pi / 2) / n;
  TZahlVector a(static_cast<size_t>(n) + 1, 1.0);
  double p = 1.0;
  for (int32_t k = 1; k < n; ++k) {
    p *= std::cos((k - 1) * g) / std::sin(k * g);
    a[k] = p;
  }
  SetPoly(T.DRe, T.DIm, a);
  TComplexVector poles(static_cast<size_t>(n));
  for (int32_t k = 0; k < n; ++k) poles[k] = ButterworthPole(n, k);
  T.Set_PoleZero(LowpassForm(poles, 1.0, 1.0));
}

TZahlVector BesselDenominatorCoeffs(int32_t n) {
  if (n < 1) return {1.0};
  TZahlVector a(static_cast<size_t>(n) + 1);
  long double c = 1.0L;
  a[static_cast<size_t>(n)] = 1.0;
  for (int32_t k = n; k >= 1; --k) {
    c = c * (2.0L * n - k + 1) * k / (2.0L * (n - k + 1));
    a[static_cast<size_t>(k) - 1] = static_cast<double>(c);
  }
  return a;
}

namespace {

// Solves J x = b in place (b becomes x) by Gaussian elimination with partial pivoting; false for a singular J.
bool SolveComplex(std::vector<cplx>& J, std::vector<cplx>& b, size_t n) {
  for (size_t c = 0; c < n; ++c) {
    size_t piv = c;
    for (size_t r = c + 1; r < n; ++r)
      if (std::abs(J[r * n + c]) > std::abs(J[piv * n + c])) piv = r;
    if (!(std::abs(J[piv * n + c]) > 0.0)) return false;
    if (piv != c) {
      for (size_t k = c; k < n; ++k) std::swap(J[c * n + k], J[piv * n + k]);
      std::swap(b[c], b[piv]);
    }
    const cplx inv = 1.0 / J[c * n + c];
    for (size_t r = c + 1; r < n; ++r) {
      const cplx f = J[r * n + c] * inv;
      if (f == 0.0) continue;
      for (size_t k = c + 1; k < n; ++k) J[r * n + k] -= f * J[c * n + k];
      b[r] -= f * b[c];
    }
  }
  for (size_t c = n; c-- > 0;) {
    cplx v = b[c];
    for (size_t k = c + 1; k < n; ++k) v -= J[c * n + k] * b[k];
    b[c] = v / J[c * n + c];
  }
  return true;
}

}  // namespace

TComplexVector BesselDenominatorRoots(int32_t n) {
  if (n < 1) return {};
  if (n == 1) return {Complex{-1.0, 0.0}};
  if (n == 2) return {Complex{-1.5, -std::sqrt(3.0) / 2}, Complex{-1.5, std::sqrt(3.0) / 2}};
  const size_t N = static_cast<size_t>(n);
  // Zeros of y_n: x_k = a1 k + a2 k^2 + j (b0 + b1 k + b2 k^2 + b3 k^3), k = 1..n (Campos and Calderon).
  const double m = n;
  const double sd = m * m * (2.0 + m * m * (m - 3.0));
  const double b3 = (16.0 - 8.0 * m) / sd;
  const double b2 = (-24.0 - 12.0 * m + 12.0 * m * m) / sd;
  const double b1 = (8.0 + 24.0 * m - 12.0 * m * m - 2.0 * m * m * m) / sd;
  const double b0 = (-6.0 * m + 5.0 * m * m * m - m * m * m * m) / sd;
  const double r = 2.0 * m * m + m * m * m;
  const double a1 = (-6.0 - 6.0 * m) / r, a2 = 6.0 / r;
  std::vector<cplx> x(N);
  for (size_t i = 0; i < N; ++i) {
    const double k = static_cast<double>(i + 1);
    x[i] = cplx(a1 * k + a2 * k * k, b0 + k * (b1 + k * (b2 + k * b3)));
  }
  // Newton's method on F_i = sum over j <> i of 1/(x_i - x_j) + (x_i + 1)/x_i^2; two more steps once it has settled.
  std::vector<cplx> J(N * N), F(N);
  int settled = 0;
  double step = HUGE_VAL;
  for (int it = 0; it < 60 && settled < 3; ++it) {
    for (size_t i = 0; i < N; ++i) {
      cplx f = (x[i] + 1.0) / (x[i] * x[i]);
      cplx diag = -1.0 / (x[i] * x[i]) - 2.0 / (x[i] * x[i] * x[i]);
      for (size_t j = 0; j < N; ++j) {
        if (j == i) continue;
        const cplx q = 1.0 / (x[i] - x[j]);
        f += q;
        J[i * N + j] = q * q;
        diag -= q * q;
      }
      J[i * N + i] = diag;
      F[i] = -f;
    }
    if (!SolveComplex(J, F, N)) break;
    step = 0.0;
    for (size_t i = 0; i < N; ++i) {
      x[i] += F[i];
      step = std::max(step, std::abs(F[i]) / std::abs(x[i]));
    }
    if (!std::isfinite(step)) break;
    if (step < 1e-12) ++settled;
  }
  if (!(step < 1e-12)) throw Exception("Cannot find zero");
  // The roots of theta_n are 1/x; pairs made exactly conjugate, ordered by imaginary part.
  std::vector<cplx> p(N);
  for (size_t i = 0; i < N; ++i) p[i] = 1.0 / x[i];
  std::sort(p.begin(), p.end(), [](const cplx& u, const cplx& v) { return u.imag() < v.imag(); });
  TComplexVector out;
  out.reserve(N);
  for (size_t i = 0; i < N / 2; ++i) {
    const cplx c = 0.5 * (p[i] + std::conj(p[N - 1 - i]));
    out.push_back(FromStd(c));
    out.push_back(FromStd(std::conj(c)));
  }
  if (N % 2 == 1) out.push_back(Complex{p[N / 2].real(), 0.0});
  return out;
}

void Make_BesselLP(TTransferFun& T, int32_t n) {
  if (n <= 0) {
    SetPoly(T.NRe, T.NIm, {1.0});
    return;
  }
  if (n == 1) {
    Make_FirstOrderLP(T);
    return;
  }
  const TZahlVector a = BesselDenominatorCoeffs(n);
  SetDenomAndGain(T, a);
  T.Set_PoleZero(LowpassForm(BesselDenominatorRoots(n), a[0], 1.0));
}

void Make_LinkwitzRileyLP(TTransferFun& T, int32_t n, double x) {
  if (n < 2 || n % 2 != 0)
    throw Exception("The order of the Linkwitz Riley transfer function is always even numbered (2, 4, 6, ...)");
  const int32_t h = n / 2;
  const double b = std::pow(10.0, x / 20.0);
  const double d = ArcCos_Safe(1.0 / b) * (2.0 / n);
  TComplexVector poles(static_cast<size_t>(n));
  for (int32_t k = 0; k < n; ++k) {
    const double theta = (std::numbers::pi / 2) / h * (2 * (k % h) + 1) + (k < h ? d : -std::fabs(d));
    poles[k] = Complex{-std::fabs(std::sin(theta)), std::cos(theta)};
  }
  const TZahlVector a = PoleProduct(poles);
  SetPoly(T.DRe, T.DIm, a);
  SetPoly(T.NRe, T.NIm, {1.0});
  T.Set_PoleZero(LowpassForm(poles, 1.0, a.back()));
}

void Make_ChebyshevLP(TTransferFun& T, int32_t n, double R) {
  if (n <= 0) {
    SetPoly(T.NRe, T.NIm, {1.0});
    return;
  }
  if (n == 1) {
    Make_FirstOrderLP(T);
    return;
  }
  if (R < 0.0) throw Exception("Chebychev parameter should be >= 0dB");
  double f = 1.0;
  if (R != 0.0) {
    const double b = std::pow(10.0, R / 20.0);
    const double e = std::sqrt(b * b - 1.0);
    f = std::tanh(ArcSinh_Stable(1.0 / e) / n);
  }
  TComplexVector poles(static_cast<size_t>(n));
  for (int32_t k = 0; k < n; ++k) {
    const Complex p = ButterworthPole(n, k);
    poles[k] = Complex{f * p.x, p.y};
  }
  const TZahlVector a = PoleProduct(poles);
  SetDenomAndGain(T, a);
  T.Set_PoleZero(LowpassForm(poles, a[0], a.back()));
}

void Make_ButterThomsonLP(TTransferFun& T, int32_t n, double m) {
  if (m == 0.0 || n < 2) {
    Make_ButterworthLP(T, n);
    return;
  }
  Make_BesselLP(T, n);
  if (m == 1.0) return;
  // The Bessel poles from their own equations: the roots of the rounded coefficients are far off at high orders.
  const TComplexVector bessel = BesselDenominatorRoots(n);
  TZahlVector re(static_cast<size_t>(n)), im(static_cast<size_t>(n));
  TZahlVector bre(static_cast<size_t>(n)), bim(static_cast<size_t>(n));
  for (int32_t k = 0; k < n; ++k) {
    re[k] = bessel[k].x;
    im[k] = bessel[k].y;
    const Complex p = ButterworthPole(n, k);
    bre[k] = p.x;
    bim[k] = p.y;
  }
  QuickSort_DoubleVectorPair(im, re, 0, n - 1);
  QuickSort_DoubleVectorPair(bim, bre, 0, n - 1);
  TComplexVector poles(static_cast<size_t>(n));
  for (int32_t k = 0; k < n; ++k) {
    const Complex b{bre[k], bim[k]};
    poles[k] = Complex_Mul(b, Complex_PowerReal(Complex_Div(Complex{re[k], im[k]}, b), m));
  }
  T.ClearAll();
  const TZahlVector a = PoleProduct(poles);
  SetDenomAndGain(T, a);
  T.Set_PoleZero(LowpassForm(poles, a[0], a.back()));
}

void Transform_LPHP(TTransferFun& T) {
  const PoleZeroForm* known = T.Get_PoleZero();
  const PoleZeroForm before = known != nullptr ? *known : PoleZeroForm{};
  TZahlVector a = T.DenomCoeffs();
  const int32_t n = T.GetDenomOrder();
  a.resize(static_cast<size_t>(std::max(n, 0)) + 1, 0.0);
  const double a0 = a[0];
  std::reverse(a.begin(), a.end());
  const double b0 = std::fabs(T.GetNumCoeff(0));
  SetPoly(T.DRe, T.DIm, a);
  TZahlVector b(a.size(), 0.0);
  b.back() = b0;
  SetPoly(T.NRe, T.NIm, b);
  // s -> 1/s: D'(s) = s^n D(1/s) = a0 prod(s - 1/p), N' = |b0| s^n.
  const bool noPoleAtZero =
      std::none_of(before.poles.begin(), before.poles.end(), [](const Complex& p) { return p.x == 0.0 && p.y == 0.0; });
  if (known == nullptr || a0 == 0.0 || !noPoleAtZero || static_cast<int32_t>(before.poles.size()) != n) return;
  PoleZeroForm f;
  f.zeros.assign(before.poles.size(), Complex{0.0, 0.0});
  for (const Complex& p : before.poles) f.poles.push_back(Complex_Inv(p));
  f.gainMantissa = std::frexp(b0 / a0, &f.gainExponent);
  T.Set_PoleZero(std::move(f));
}

void Transform_LPBP(TTransferFun& T, double B) {
  const int32_t n = T.GetDenomOrder();
  if (n < 0) return;
  const PoleZeroForm* known = T.Get_PoleZero();
  const PoleZeroForm before = known != nullptr ? *known : PoleZeroForm{};
  const TZahlVector a = T.DenomCoeffs();
  TZahlVector c(2 * static_cast<size_t>(n) + 1, 0.0);
  for (int32_t i = 0; i <= n; ++i) {
    double s = 0.0;
    for (int32_t k = n - i; k <= n; k += 2) s += Binomial(k, (k - n + i) / 2) * a[k] / std::pow(B, k);
    c[i] = s;
    c[2 * n - i] = s;
  }
  const double b0 = T.GetNumCoeff(0);
  SetPoly(T.DRe, T.DIm, c);
  TZahlVector b(static_cast<size_t>(n) + 1, 0.0);
  b[n] = b0;
  SetPoly(T.NRe, T.NIm, b);
  // s -> (s^2 + 1)/(B s): each pole p becomes the two roots of s^2 - p B s + 1 (their product is 1, so the second
  // is taken as the inverse of the larger one), and H' = b0 B^n s^n / (a_n prod(s^2 - p B s + 1)).
  if (known == nullptr || static_cast<int32_t>(before.poles.size()) != n || a[static_cast<size_t>(n)] == 0.0) return;
  PoleZeroForm f;
  f.zeros.assign(before.poles.size(), Complex{0.0, 0.0});
  for (const Complex& p : before.poles) {
    const cplx q = ToStd(p) * B;
    const cplx d = std::sqrt(q * q - 4.0);
    const cplx r1 = 0.5 * (std::abs(q + d) >= std::abs(q - d) ? q + d : q - d);
    f.poles.push_back(FromStd(r1));
    f.poles.push_back(FromStd(1.0 / r1));
  }
  int eb = 0;
  const double mb = std::frexp(B, &eb);
  f.gainMantissa = std::frexp(b0 / a[static_cast<size_t>(n)], &f.gainExponent) * std::pow(mb, n);
  f.gainExponent += n * eb;
  int k = 0;
  f.gainMantissa = std::frexp(f.gainMantissa, &k);
  f.gainExponent += k;
  T.Set_PoleZero(std::move(f));
}

void Transform_LPAP(TTransferFun& T) {
  const PoleZeroForm* known = T.Get_PoleZero();
  const PoleZeroForm before = known != nullptr ? *known : PoleZeroForm{};
  TZahlVector d = T.DenomCoeffs();
  for (size_t k = 1; k < d.size(); k += 2) d[k] = -d[k];
  SetPoly(T.NRe, T.NIm, d);
  // N'(s) = D(-s) = a_n (-1)^n prod(s + p): zeros at -p, gain (-1)^n.
  if (known == nullptr || before.poles.size() + 1 != d.size()) return;
  PoleZeroForm f;
  f.poles = before.poles;
  for (const Complex& p : before.poles) f.zeros.push_back(Complex{-p.x, -p.y});
  f.gainMantissa = std::frexp(before.poles.size() % 2 == 0 ? 1.0 : -1.0, &f.gainExponent);
  T.Set_PoleZero(std::move(f));
}
