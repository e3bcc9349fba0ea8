#include "W_MathFilter.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "W_Math0.h"
#include "W_MathMuller.h"
#include "W_MathZ.h"
#include "W_Strings.h"

namespace {

constexpr double kCoeffTol = 1e-30;

int32_t StartOrder(int32_t typ) { return typ == 1 ? -2 : (typ == -1 ? -1 : 0); }

// Sets the four parts of a polynomial from ascending coefficients c[0..].
void SetPoly(TPolynom2& even, TPolynom2& odd, const TZahlVector& c) {
  even.Clear();
  odd.Clear();
  for (size_t k = 0; k < c.size(); ++k) (k % 2 == 0 ? even : odd).InsertCoeff(c[k]);
}

TZahlVector GetPoly(const TPolynom2& even, const TPolynom2& odd) {
  TZahlVector c(static_cast<size_t>(even.Count() + odd.Count()), 0.0);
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
  for (int32_t i = Count() - 1; i >= 0; --i) r = -r * x2 + GetNum(i);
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
}

void TTransferFun::Assign(const TTransferFun& Source) {
  if (&Source == this) return;
  NRe.CopyFrom(Source.NRe);
  NIm.CopyFrom(Source.NIm);
  DRe.CopyFrom(Source.DRe);
  DIm.CopyFrom(Source.DIm);
  NumKind = Source.NumKind;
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

void TTransferFun::GetResponse(Complex& Z, double s_wo) const {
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

double TTransferFun::ImpulsResponse(const TZahlVector& C, double t) {
  if (C.empty()) return 0.0;
  if (t == 0.0) return C[0];
  double sum = 0.0, term = 1.0;  // t^(i-1)/(i-1)!
  for (size_t i = 1; i < C.size(); ++i) {
    if (i > 1) term *= t / static_cast<double>(i - 1);
    sum += C[i] * term;
    if (!(std::fabs(sum) <= 1e15)) return 0.0;
  }
  return sum;
}

double TTransferFun::StepResponse(const TZahlVector& C, double t) {
  if (C.empty()) return 0.0;
  double sum = C[0], term = 1.0;  // t^i/i!
  for (size_t i = 1; i < C.size(); ++i) {
    term *= t / static_cast<double>(i);
    sum += C[i] * term;
    if (!(std::fabs(sum) <= 1e15)) return 0.0;
  }
  return sum;
}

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
  // (2n)! overflows a double from n = 86 on; the ratio is formed in extended precision.
  TZahlVector a(static_cast<size_t>(n) + 1);
  for (int32_t k = 0; k <= n; ++k) {
    const long double v = Factorial_Long(2 * n - k) /
                          (Factorial_Long(k) * Factorial_Long(n - k) * std::pow(2.0L, static_cast<long double>(n - k)));
    a[k] = static_cast<double>(v);
  }
  a[n] = 1.0;
  SetDenomAndGain(T, a);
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
  SetPoly(T.DRe, T.DIm, PoleProduct(poles));
  SetPoly(T.NRe, T.NIm, {1.0});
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
  SetDenomAndGain(T, PoleProduct(poles));
}

void Make_ButterThomsonLP(TTransferFun& T, int32_t n, double m) {
  if (m == 0.0 || n < 2) {
    Make_ButterworthLP(T, n);
    return;
  }
  Make_BesselLP(T, n);
  if (m == 1.0) return;
  const TZahlVector a = T.DenomCoeffs();
  TZahlVector re(a.size()), im(a.size());
  Poly_RootsMuller(false, n, a, im, re);
  TZahlVector bre(static_cast<size_t>(n)), bim(static_cast<size_t>(n));
  for (int32_t k = 0; k < n; ++k) {
    const Complex p = ButterworthPole(n, k);
    bre[k] = p.x;
    bim[k] = p.y;
  }
  re.resize(n);
  im.resize(n);
  QuickSort_DoubleVectorPair(im, re, 0, n - 1);
  QuickSort_DoubleVectorPair(bim, bre, 0, n - 1);
  TComplexVector poles(static_cast<size_t>(n));
  for (int32_t k = 0; k < n; ++k) {
    const Complex b{bre[k], bim[k]};
    poles[k] = Complex_Mul(b, Complex_PowerReal(Complex_Div(Complex{re[k], im[k]}, b), m));
  }
  T.ClearAll();
  SetDenomAndGain(T, PoleProduct(poles));
}

void Transform_LPHP(TTransferFun& T) {
  TZahlVector a = T.DenomCoeffs();
  const int32_t n = T.GetDenomOrder();
  a.resize(static_cast<size_t>(std::max(n, 0)) + 1, 0.0);
  std::reverse(a.begin(), a.end());
  const double b0 = std::fabs(T.GetNumCoeff(0));
  SetPoly(T.DRe, T.DIm, a);
  TZahlVector b(a.size(), 0.0);
  b.back() = b0;
  SetPoly(T.NRe, T.NIm, b);
}

void Transform_LPBP(TTransferFun& T, double B) {
  const int32_t n = T.GetDenomOrder();
  if (n < 0) return;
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
}

void Transform_LPAP(TTransferFun& T) {
  TZahlVector d = T.DenomCoeffs();
  for (size_t k = 1; k < d.size(); k += 2) d[k] = -d[k];
  SetPoly(T.NRe, T.NIm, d);
}
