/*
 * Evaluates the functions of a formula on the parser's stack of complex values. Classify_Token
 * turns a piece of text into a number, a table index or a reference, and the index then selects
 * the work: one-argument functions pass through Function1_Value or, over a run of values,
 * Function1_Values, the others through Apply_FunctionN. Results are tested for finiteness and
 * given the sign written before the function, then replace their arguments. Filter goes on to
 * TTransferFunExList, which keeps built filters with the last used in front, so that a curve of
 * many points need not build its filter at every point.
 */
#include "W_NumParserUtils.h"

#include <array>
#include <charconv>
#include <cmath>
#include <numbers>
#include <string_view>

#include "ColorCodec.h"
#include "PistonFunctions.h"
#include "W_Math0.h"
#include "W_MathFFT.h"
#include "W_MathZ.h"
#include "W_Physics.h"
#include "W_Strings.h"

namespace {

// The position is the term kind: entry i names the TTermTypes value i, from ter_nix = 0 to ter_Max
// = 59. Adding or moving a name needs the same change in the enum and in kFunctionCount, as
// nothing here compares the two.
constexpr std::array<const char*, kFunctionCount> kNames{
    "",        "Number",   "Subst",   "Const",    "ExtConst", "Abs",     "sign",   "signum",   "Exp",    "Ln",
    "Log",     "Sinc",     "Cos",     "Sin",      "Sec",      "Csc",     "Tan",    "Cot",      "Cosh",   "Sinh",
    "Tanh",    "Coth",     "ArcCos",  "ArcSin",   "ArcTan",   "ArcCot",  "ArcCosh", "ArcSinh", "ArcTanh", "ArcCoth",
    "Sqr",     "Sqrt",     "Conj",    "Rad",      "Deg",      "Re",      "Im",     "Dirac",    "Pi",     "Frac",
    "Int",     "Round",    "Ceil",    "Floor",    "Mantissa", "Expo",    "APToRI", "LPToRI",   "dB",     "dBA",
    "dBB",     "dBC",      "PistonRadImp", "PistonDir", "ArcTan4", "Filter", "Window", "if", "Min", "Max"};

constexpr double kRangeBound = 1e300;
constexpr int32_t kMaxFilterOrder = 100;

bool ExceedsRange(const Complex& z) { return std::fabs(z.x) > kRangeBound || std::fabs(z.y) > kRangeBound; }
bool IsFinite(const Complex& z) { return std::isfinite(z.x) && std::isfinite(z.y); }

std::string Name(int32_t index) {
  std::string s;
  Get_FunctionName(index, s);
  return s;
}

[[noreturn]] void CalcError(int32_t index) { throw Exception("Calculation error (" + Name(index) + ")"); }

// The sign written before the function, without negative zeros: a function result is pushed like a parsed value,
// so that Conj(-4)^0.5 takes the same branch as (-4)^0.5.
Complex ApplySig(const Complex& z, double sig, bool isImag) {
  // Adding 0.0 turns -0.0 into +0.0 and changes no other value: Conj(-4) arrives as -4 - 0j and
  // leaves as -4 + 0j, on the other side of the branch cut.
  Complex r{z.x * sig + 0.0, z.y * sig + 0.0};
  // Times j maps (x, y) to (-y, x); 0.0 - r.y instead of -r.y makes the real part of 3 times j
  // +0.0 and not -0.0.
  if (isImag) r = Complex{0.0 - r.y, r.x};
  return r;
}

Complex Function1(int32_t index, const Complex& z) {
  const double x = z.x, y = z.y;
  switch (index) {
    case ter_Abs: return Complex{Complex_Abs(z), 0};
    case ter_sign: return Complex{x > 0 ? 1.0 : (x < 0 ? -1.0 : 0.0), 0};
    case ter_signum: return Complex_Unit(z);
    case ter_Exp: return Complex_Exp(z);
    case ter_Ln: return Complex_Ln(z);
    case ter_Log: return Complex_Log10(z);
    case ter_Sinc: return Complex_Sinc(z);
    case ter_Cos: return Complex_Cos(z);
    case ter_Sin: return Complex_Sin(z);
    case ter_Sec: return Complex_Sec(z);
    case ter_Csc: return Complex_Csc(z);
    case ter_Tan: return Complex_Tan(z);
    case ter_Cot: return Complex_Cot(z);
    case ter_Cosh: return Complex_Cosh(z);
    case ter_Sinh: return Complex_Sinh(z);
    case ter_Tanh: return Complex_Tanh(z);
    case ter_Coth: return Complex_Coth(z);
    case ter_ArcCos: return Complex_ArcCos(z);
    case ter_ArcSin: return Complex_ArcSin(z);
    case ter_ArcTan: return Complex_ArcTan(z);
    case ter_ArcCot: return Complex_ArcCot(z);
    case ter_ArcCosh: return Complex_ArcCosh(z);
    case ter_ArcSinh: return Complex_ArcSinh(z);
    case ter_ArcTanh: return Complex_ArcTanh(z);
    case ter_ArcCoth: return Complex_ArcCoth(z);
    case ter_Sqr: return Complex_Sqr(z);
    case ter_Sqrt: return Complex_Sqrt(z);
    case ter_Conj: return Complex_Conj(z);
    case ter_Rad: return Complex{x * std::numbers::pi / 180.0, 0};
    case ter_Deg: return Complex{x * 180.0 / std::numbers::pi, 0};
    case ter_Re: return Complex{x, 0};
    case ter_Im: return Complex{y, 0};
    case ter_Dirac: return Complex{x == 0.0 ? 1.0 : 0.0, 0};
    case ter_Frac: return Complex{x - std::trunc(x), y - std::trunc(y)};
    case ter_Int: return Complex{std::trunc(x), std::trunc(y)};
    case ter_Round:
      return Complex{Round_HalfAway(x), Round_HalfAway(y)};
    case ter_Ceil: return Complex{Ceil_Tol(x), Ceil_Tol(y)};
    case ter_Floor: return Complex{Floor_Tol(x), Floor_Tol(y)};
    case ter_Mantissa: return Complex{Get_DecimalMantissa(x), Get_DecimalMantissa(y)};
    case ter_Expo:
      return Complex{static_cast<double>(Get_DecimalExponent(x)), static_cast<double>(Get_DecimalExponent(y))};
    case ter_APToRI: return Complex_FromPolarDeg(x, y);
    case ter_LPToRI:
    // x is a level in dB and y a phase in degrees: 20 gives the magnitude 10, -20 gives 0.1.
    case ter_dB: return Complex_FromPolarDeg(std::pow(10.0, x / 20.0), y);
    case ter_dBA: return Complex{Get_WeightingFactor(1, x), y};
    case ter_dBB: return Complex{Get_WeightingFactor(2, x), y};
    case ter_dBC: return Complex{Get_WeightingFactor(3, x), y};
    case ter_PistonRadImp: return Calc_PistonRadImpedance(x);
    case ter_PistonDir: return Complex{Calc_PistonDirectivity(x), y};
    default: throw NumParserError("Format error (%s)", Name(index));
  }
}

// Works by position in TTermTypes: dBA, dBB, dBC, PistonRadImp and PistonDir must stay next to
// each other, and a kind put between them takes on the real-argument rule.
bool IsRealArgFunction(int32_t index) { return index >= ter_dBA && index <= ter_PistonDir; }

}  // namespace

ENumParser NumParserError(const std::string& Msg, const std::string& Info) {
  if (Info.empty()) return ENumParser(Msg);
  std::string s = Msg;
  const size_t p = s.find("%s");
  if (p != std::string::npos) s.replace(p, 2, Info);
  return ENumParser(s);
}

int32_t Classify_Token(const std::string& Text, double& Value) {
  Value = 0.0;
  // The first character decides whether a number is tried, because from_chars would also accept
  // inf and nan, which have to remain names here. A sign is not part of a number either.
  if (!Text.empty() && (std::isdigit(static_cast<unsigned char>(Text[0])) || Text[0] == '.')) {
    double v = 0.0;
    const char* end = Text.data() + Text.size();
    const auto r = std::from_chars(Text.data(), end, v, std::chars_format::general);
    // The whole text must be used up: 2x or 1.2.3 stops early and goes on to the name comparison.
    if (r.ptr == end) {
      if (r.ec == std::errc()) {
        Value = v;
        return ter_Number;
      }
      // from_chars reports both ends of the range with the same code and leaves v alone, so the
      // exponent's sign tells them apart: 1e-400 returns with Value still 0, 1e400 throws.
      if (r.ec == std::errc::result_out_of_range) {
        // Underflow reads as 0; an overflowing literal is refused.
        if (Text.find("e-") != std::string::npos || Text.find("E-") != std::string::npos) return ter_Number;
        throw NumParserError("Numerical overflow (%s)", Text);
      }
    }
  }
  // Has to come before the table search, which would return ter_Pi, a kind that Function1 does not
  // evaluate.
  if (IsEqualText(Text, "Pi")) {
    Value = std::numbers::pi;
    return ter_Number;
  }
  if (IsEqualText(Text, "dB")) return ter_LPToRI;
  // Names are compared without regard to ASCII case, so only a name of the text's length can match.
  static constexpr auto kNameViews = [] {
    std::array<std::string_view, kFunctionCount> views{};
    for (size_t i = 0; i < views.size(); ++i) views[i] = kNames[i];
    return views;
  }();
  // Entry 0 is the empty name; starting at 1 lets an empty text fall through to ter_Const.
  for (int32_t i = 1; i < kFunctionCount; ++i) {
    const std::string_view name = kNameViews[static_cast<size_t>(i)];
    if (name.size() == Text.size() && IsEqualText(Text, name)) return i;
  }
  return ter_Const;
}

void Get_FunctionName(int32_t Index, std::string& Name) {
  Name = (Index >= 0 && Index < kFunctionCount) ? kNames[Index] : "";
}

bool Is_MultiArgFunction(int32_t Index) { return Index >= ter_ArcTan4 && Index <= ter_Max; }

double Arg_Real(int32_t Index, const Complex& Z) {
  // Written as a negation so that a NaN imaginary part is refused as well; anything below 1e-100
  // counts as zero.
  if (!(std::fabs(Z.y) < 1e-100)) throw NumParserError("Argument should be real (%s)", Name(Index));
  return Z.x;
}

int32_t Arg_Integer(int32_t Index, const Complex& Z) {
  const double x = Arg_Real(Index, Z);
  const double r = std::nearbyint(x);  // the default rounding mode: halves to even
  // The test must come before the cast, since converting a double outside the int32_t range is
  // undefined; the negation also catches NaN. 2.5 becomes 2 and 3.5 becomes 4.
  if (!(std::fabs(r) <= 2147483647.0)) throw NumParserError("Numerical overflow (%s)", Name(Index));
  return static_cast<int32_t>(r);
}

void Apply_Function1(int32_t Index, double Sig, bool IsImag, Complex* Stack, int32_t& Count) {
  if (Count < 1) throw NumParserError("Format error (%s)", Name(Index));
  Stack[Count - 1] = Function1_Value(Index, Sig, IsImag, Stack[Count - 1]);
}

Complex Function1_Value(int32_t Index, double Sig, bool IsImag, const Complex& z) {
  if (IsRealArgFunction(Index) && z.y != 0.0) throw NumParserError("Argument should be real (%s)", Name(Index));
  if (ExceedsRange(z)) throw NumParserError("Numerical overflow (%s)", Name(Index));
  Complex r;
  try {
    r = Function1(Index, z);
  } catch (const ENumParser&) {
    // Caught first so that an error with its own message is not replaced by the general
    // calculation error below.
    throw;
  } catch (const std::exception&) {
    CalcError(Index);
  }
  if (!IsFinite(r)) CalcError(Index);
  return ApplySig(r, Sig, IsImag);
}

namespace {

// The steps of Function1_Value over a run of values, each step over all of them: the range test, the function,
// the finiteness test, the sign.
template <class F>
void Function1_Run(F f, int32_t index, double sig, bool isImag, Complex* v, int32_t n) {
  bool ok = true;
  // This pass ends before the first write, so a range error leaves the array as it was.
  for (int32_t i = 0; i < n; ++i) ok = ok && !ExceedsRange(v[i]);
  if (!ok) throw NumParserError("Numerical overflow (%s)", Name(index));
  for (int32_t i = 0; i < n; ++i) v[i] = f(v[i]);
  for (int32_t i = 0; i < n; ++i) ok = ok && IsFinite(v[i]);
  // By now the inputs are overwritten with function results, so a caller that goes on to
  // Function1_Value for the exact error needs its own copy of the original values.
  if (!ok) CalcError(index);
  for (int32_t i = 0; i < n; ++i) v[i] = ApplySig(v[i], sig, isImag);
}

}  // namespace

void Function1_Values(int32_t Index, double Sig, bool IsImag, Complex* Values, int32_t Count) {
  // The functions of level and magnitude formulas go through the run directly; the others value by value.
  switch (Index) {
    // A case here skips the real-argument test of Function1_Value, which is right only for indices
    // outside ter_dBA to ter_PistonDir, and its lambda must compute the same as Function1 does for
    // that index.
    case ter_Abs:
      return Function1_Run(
          [](const Complex& z) {
            return Complex{Complex_Abs(z), 0};
          },
          Index, Sig, IsImag, Values, Count);
    case ter_Log:
      return Function1_Run([](const Complex& z) { return Complex_Log10(z); }, Index, Sig, IsImag, Values, Count);
    case ter_Ln:
      return Function1_Run([](const Complex& z) { return Complex_Ln(z); }, Index, Sig, IsImag, Values, Count);
    case ter_Exp:
      return Function1_Run([](const Complex& z) { return Complex_Exp(z); }, Index, Sig, IsImag, Values, Count);
    case ter_Sqrt:
      return Function1_Run([](const Complex& z) { return Complex_Sqrt(z); }, Index, Sig, IsImag, Values, Count);
    case ter_Sqr:
      return Function1_Run([](const Complex& z) { return Complex_Sqr(z); }, Index, Sig, IsImag, Values, Count);
    case ter_Re:
      return Function1_Run([](const Complex& z) { return Complex{z.x, 0}; }, Index, Sig, IsImag, Values, Count);
    case ter_Im:
      return Function1_Run([](const Complex& z) { return Complex{z.y, 0}; }, Index, Sig, IsImag, Values, Count);
    default:
      // An error at value i leaves the values before it already replaced.
      for (int32_t i = 0; i < Count; ++i) Values[i] = Function1_Value(Index, Sig, IsImag, Values[i]);
  }
}

void Apply_FunctionN(int32_t Index, double Sig, bool IsImag, Complex* Stack, int32_t& Count, int32_t ArgCount,
                     TTransferFunExList& Filters) {
  if (ArgCount < 0 || ArgCount > Count) throw NumParserError("Format error (%s)", Name(Index));
  Complex* a = Stack + (Count - ArgCount);
  Complex r;
  switch (Index) {
    case ter_ArcTan4:
      if (ArgCount == 1) {
        // The angle of one complex value. The two-argument form takes the imaginary part first, so
        // ArcTan4(3+4j) and ArcTan4(4, 3) agree.
        r = Complex{ArcTan2_Safe(a[0].y, a[0].x), 0};
      } else if (ArgCount == 2) {
        r = Complex{ArcTan2_Safe(Arg_Real(Index, a[0]), Arg_Real(Index, a[1])), 0};
      } else {
        throw NumParserError("ArcTan4(,) number of arguments");
      }
      break;
    case ter_Filter: {
      // Both forms need at least four: frequency, order, type and then either the transformation
      // or the first coefficient.
      if (ArgCount < 4) throw NumParserError("Filter(,,,,,) number of arguments");
      // The six places of the standard form lie on the stack (a filter runs at every point of a curve, and a
      // vector per point was a heap block per point); only more arguments take a vector.  Places beyond the
      // arguments are 0.
      const int32_t places = std::max(ArgCount, 6);
      double standard[6] = {};
      TZahlVector more;
      double* v = standard;
      if (places > 6) {
        more.assign(static_cast<size_t>(places), 0.0);
        v = more.data();
      }
      for (int32_t i = 0; i < ArgCount; ++i) {
        v[i] = Arg_Real(Index, a[i]);
        // A frequency or parameter beyond the range (Inf, NaN included) is refused by name, like the argument of a
        // one-argument function, before it reaches the filter arithmetic.
        if (!(std::fabs(v[i]) <= kRangeBound)) throw NumParserError("Numerical overflow (%s)", Name(Index));
      }
      const int32_t order = Arg_Integer(Index, a[1]);
      const int32_t type = Arg_Integer(Index, a[2]);
      if (type < 0) {
        // Only the given coefficients count; the zero padding never becomes a coefficient.
        TZahlVector c(v + 3, v + places);
        // The count goes along because c can be longer than the given coefficients: Filter(f, 0,
        // -1, 2, 4) passes the count 2 with a c of three places, and b0 = 2 over a0 = 4 makes the
        // constant 0.5.
        Filters.Calculate(v[0], order, ArgCount - 3, c, r);
      } else {
        Filters.Calculate(v[0], order, type, Arg_Integer(Index, a[3]), v[4], v[5], r);
      }
      break;
    }
    case ter_Window: {
      if (ArgCount == 0) throw NumParserError("Window(,) function should have two parameters.");
      int32_t type = 0;
      if (ArgCount == 2) {
        type = Arg_Integer(Index, a[1]);
        if (type < 0 || type > 3) throw NumParserError("Window Type parameter out of bounds.");
      }
      r = Complex{Window_Value(type, Arg_Real(Index, a[0])), 0};
      break;
    }
    case ter_if:
      if (ArgCount != 3) throw NumParserError("if(,,) number of arguments");
      // A condition of zero takes the second argument, any other the third: if(0, 5, 7) gives 5.
      // Both values are on the stack by then, so neither branch is skipped.
      r = Complex_Abs(a[0]) < 1e-100 ? a[1] : a[2];
      break;
    case ter_Min:
      if (ArgCount != 2) throw NumParserError("Min(,) number of arguments");
      // Compares magnitudes, not signed values: Min(-5, 3) is 3 and Max(-5, 3) is -5. With equal
      // magnitudes both return the second argument.
      r = Complex_Abs(a[0]) >= Complex_Abs(a[1]) ? a[1] : a[0];
      break;
    case ter_Max:
      if (ArgCount != 2) throw NumParserError("Max(,) number of arguments");
      r = Complex_Abs(a[0]) > Complex_Abs(a[1]) ? a[0] : a[1];
      break;
    default: throw NumParserError("Format error (%s)", Name(Index));
  }
  // Also stops a non-finite argument that if, Min or Max would hand through unchanged.
  if (!IsFinite(r)) CalcError(Index);
  if (ArgCount == 0) {
    Stack[Count] = ApplySig(r, Sig, IsImag);
    ++Count;
    return;
  }
  a[0] = ApplySig(r, Sig, IsImag);
  // With Count = 5 and ArgCount = 3 the arguments were Stack[2] to Stack[4]; the result now lies
  // in Stack[2] and Count becomes 3.
  Count -= ArgCount - 1;
}

// ---------------------------------------------------------------------------------------------------------------
// Filter cache

std::unique_ptr<TTransferFunEx> TTransferFunEx::Create_Assign(const TTransferFunEx& aSource) {
  auto r = std::make_unique<TTransferFunEx>();
  r->FTran.Assign(aSource.FTran);
  r->FOrder = aSource.FOrder;
  r->FParam1 = aSource.FParam1;
  r->FParam2 = aSource.FParam2;
  r->FLowpassType = aSource.FLowpassType;
  r->FTransformType = aSource.FTransformType;
  r->FCoeffs = aSource.FCoeffs;
  // Asked of the copy's own FTran rather than copied from aSource, so that the pointer does not
  // depend on a filter that another cache may evict first.
  r->FKnownForm = r->FTran.Get_PoleZero();
  return r;
}

void TTransferFunEx::Setup_Standard(int32_t aOrder, double aParam1, double aParam2, int32_t aLowpassType,
                                    int32_t aTransformType) {
  FOrder = aOrder;
  FParam1 = aParam1;
  FParam2 = aParam2;
  FLowpassType = aLowpassType;
  FTransformType = aTransformType;
  // The order matters: the prototype is built into an empty FTran, the transformation then
  // rewrites it in place, and the known form is taken last, when the coefficients no longer
  // change.
  FTran.ClearAll();
  switch (aLowpassType) {
    case flp_block:
      if (aOrder == 0) FTran.InsertNumCoeff(0, 1.0);
      if (aOrder == 1) Make_FirstOrderLP(FTran);
      if (aOrder == 2) Make_SecondOrderLP(FTran, aParam1);
      break;
    case flp_BU: Make_ButterworthLP(FTran, aOrder); break;
    case flp_BE: Make_BesselLP(FTran, aOrder); break;
    case flp_LR: Make_LinkwitzRileyLP(FTran, aOrder, aParam1); break;
    case flp_CH: Make_ChebyshevLP(FTran, aOrder, aParam1); break;
    case flp_BUTH: Make_ButterThomsonLP(FTran, aOrder, aParam1); break;
    default: break;
  }
  switch (aTransformType) {
    case ftt_LPHP: Transform_LPHP(FTran); break;
    case ftt_LPBP: Transform_LPBP(FTran, aParam2); break;
    case ftt_LPAP: Transform_LPAP(FTran); break;
    default: break;
  }
  FKnownForm = FTran.Get_PoleZero();
}

void TTransferFunEx::Setup_Coeff(int32_t aOrder, int32_t aNumCoeffs, const TZahlVector& aCoeffs) {
  FOrder = aOrder;
  // A non-empty FCoeffs marks the item as a coefficient filter, and the cut to aNumCoeffs drops
  // padding so that the lookup can compare sizes.
  FCoeffs.assign(aCoeffs.begin(), aCoeffs.begin() + std::min<size_t>(aCoeffs.size(), std::max(aNumCoeffs, 0)));
  FTran.ClearAll();
  // For aNumCoeffs = 5 and aOrder = 2, m is 1: FCoeffs holds b0, b1, a0, a1, a2 and the
  // denominator starts at index m + 1 = 2. The indices are not checked here; Calculate has made
  // sure that m is at least 0 and that the coefficients exist.
  const int32_t n = aOrder, m = aNumCoeffs - aOrder - 2;
  for (int32_t k = 0; k <= m; ++k) FTran.InsertNumCoeff(k, FCoeffs[k]);
  for (int32_t k = 0; k <= n; ++k) FTran.InsertDenomCoeff(k, FCoeffs[m + 1 + k]);
  FKnownForm = FTran.Get_PoleZero();
}

void TTransferFunExList::Assign(const TTransferFunExList& aSource) {
  for (const auto& item : aSource.FTrans) Keep(TTransferFunEx::Create_Assign(*item));
}

TTransferFunEx& TTransferFunExList::Keep(std::unique_ptr<TTransferFunEx> item) {
  // The new item goes in front before the trimming at the back, so it is never the one evicted.
  // The returned reference lasts until a later eviction or Clear removes the item.
  FTrans.push_front(std::move(item));
  while (FTrans.size() > kMaxItems) FTrans.pop_back();
  return *FTrans.front();
}

void TTransferFunExList::Calculate(double f_fo, int32_t Order, int32_t FilterType, int32_t TransformType,
                                   double Param1, double Param2, Complex& Z) {
  // The parameters are tested before the lookup, so a refused combination is neither built nor
  // kept.
  if (FilterType < 0 || FilterType > 5) throw NumParserError("Filter type index out of range");
  if (Order < 0 || Order > kMaxFilterOrder) throw NumParserError("Filter order out of range (0 ... %s)", "100");
  if (FilterType == flp_block && Order > 1 && Param1 == 0.0) throw NumParserError("Filter factor should be d > 0");
  // A negative ripple is refused for every order that uses it (from 2 on).
  if (FilterType == flp_CH && Order >= 2 && Param1 < 0.0) throw NumParserError("Chebychev parameter should be >= 0dB");
  if (TransformType < 0 || TransformType > 3) throw NumParserError("Filter transformation index out of range");
  if (TransformType == ftt_LPBP && Param2 == 0.0) throw NumParserError("Bandpass transformation parameter Param2 > 0");
  TTransferFunEx* hit = nullptr;
  for (auto it = FTrans.begin(); it != FTrans.end(); ++it) {
    const TTransferFunEx& t = **it;
    // Both kinds of filter share the list, hence the IsCoeffFilter test. Param1 and Param2 count
    // even where the filter does not use them, so calls that differ only there get separate
    // entries.
    if (!t.IsCoeffFilter() && t.FOrder == Order && t.FLowpassType == FilterType && t.FTransformType == TransformType &&
        t.FParam1 == Param1 && t.FParam2 == Param2) {
      FTrans.splice(FTrans.begin(), FTrans, it);
      hit = FTrans.front().get();
      break;
    }
  }
  if (hit == nullptr) {
    auto item = std::make_unique<TTransferFunEx>();
    item->Setup_Standard(Order, Param1, Param2, FilterType, TransformType);
    hit = &Keep(std::move(item));
  }
  // Only an untransformed filter or one of order 0 accepts a frequency of 0 or below. The test
  // follows the lookup, so the filter is already cached when its frequency is refused.
  if (!(f_fo > 0.0 || hit->FTransformType == ftt_none || hit->FOrder <= 0))
    throw NumParserError("Filter frequency should be > 0");
  hit->FTran.GetResponse(Z, f_fo, hit->FKnownForm);
}

void TTransferFunExList::Calculate(double f_fo, int32_t Order, int32_t NumCoeffs, const TZahlVector& Coeffs,
                                   Complex& Z) {
  if (Order < 0 || Order > kMaxFilterOrder) throw NumParserError("Filter order out of range (0 ... %s)", "100");
  // The split needs Order + 1 denominator coefficients and at least one for the numerator: order 2
  // takes four or more.
  if (NumCoeffs - 2 < Order || NumCoeffs > static_cast<int32_t>(Coeffs.size()))
    throw NumParserError("Number of Filter coefficients should be larger than Order.");
  // Two coefficients with order 0 form the constant b0/a0, the one case that accepts a frequency
  // of 0 or below.
  if (!(f_fo > 0.0 || (NumCoeffs <= 2 && Order <= 0))) throw NumParserError("Filter frequency should be > 0");
  TTransferFunEx* hit = nullptr;
  for (auto it = FTrans.begin(); it != FTrans.end(); ++it) {
    const TTransferFunEx& t = **it;
    // Comparing the sizes first keeps std::equal within Coeffs, which may itself be longer than
    // NumCoeffs because of padding.
    if (t.IsCoeffFilter() && t.FOrder == Order && static_cast<int32_t>(t.FCoeffs.size()) == NumCoeffs &&
        std::equal(t.FCoeffs.begin(), t.FCoeffs.end(), Coeffs.begin())) {
      FTrans.splice(FTrans.begin(), FTrans, it);
      hit = FTrans.front().get();
      break;
    }
  }
  if (hit == nullptr) {
    auto item = std::make_unique<TTransferFunEx>();
    item->Setup_Coeff(Order, NumCoeffs, Coeffs);
    hit = &Keep(std::move(item));
  }
  hit->FTran.GetResponse(Z, f_fo, hit->FKnownForm);
}
