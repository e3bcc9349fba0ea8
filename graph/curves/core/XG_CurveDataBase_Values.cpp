// Value access of TCurveDataBase: the abscissa with its scaling, stored, displayed and interpolated values, values
// by Bode type and the write-back of an edited view value.  Nothing here allocates: these run on the drawing path
// of every graph, per point.

#include <algorithm>
#include <cmath>

#include "W_Math0.h"
#include "W_MathInterpolate.h"
#include "W_MathZ.h"
#include "W_Physics.h"
#include "XG_CurveDataBase.h"
#include "XG_Processing_Utils.h"

namespace curve_values {

constexpr double kDegPerRad = 180.0 / kPi;
constexpr double kRadPerDeg = kPi / 180.0;

Complex ToComplex(const TCurveComplex& c) { return {c.x, c.y}; }

// Linear interpolation of both components between (X1, A) and (X2, B) at X.
Complex Lerp(double X, double X1, double X2, const Complex& A, const Complex& B) {
  return Interpolate_LinComplex(X, X1, X2, A, B);
}

// An angle in degrees folded by whole turns into (-180, 180], the range of a complex value's phase.  (Not fmod:
// that costs as much as the sine and cosine it saves for the angles of a phase scaling, many turns large.)
double FoldPhaseDeg(double p) {
  const double q = p - 360.0 * std::floor(p / 360.0 + 0.5);
  // The quotient rounds: a q a hair outside the range moves back by a turn.
  if (q > 180.0) return q - 360.0;
  return q <= -180.0 ? q + 360.0 : q;
}

}  // namespace curve_values

// ---------------------------------------------------------------------------------------------------------------
// Abscissa

double TCurveDataBase::Scale_xValue(double x) const {
  const TCurveScaleAxisRec& s = Scaling.ScaleXAxis;
  return s.HasScale ? x * s.Stretch + s.Shift : x;
}

double TCurveDataBase::Unscale_xValue(double X) const {
  const TCurveScaleAxisRec& s = Scaling.ScaleXAxis;
  if (!s.HasScale) return X;
  return s.Stretch != 0.0 ? (X - s.Shift) / s.Stretch : X - s.Shift;
}

double TCurveDataBase::Get_xAxisValue_Org(int32_t Index) const {
  const double* xs = xAxisData();
  return xs != nullptr && Index >= 0 && Index < FXAxis.N ? xs[Index] : 0.0;
}

double TCurveDataBase::Get_xAxisValue(int32_t Index) const { return Scale_xValue(Get_xAxisValue_Org(Index)); }

TMinMaxRec TCurveDataBase::Get_xRangeOrdered() const {
  TMinMaxRec r = GetxRange();
  MinMaxRec_Order(r);
  return r;
}

int32_t TCurveDataBase::Get_xAxisIndex(double x) const {
  if (FCount <= 0) throw EMTSystem(kCheckxAxisIndexEmpty);
  const double* xs = xAxisData();
  if (xs == nullptr) return 0;
  const int32_t n = FCount;
  const TCurveScaleAxisRec& s = Scaling.ScaleXAxis;
  if (!s.HasScale) return Find_xIndex(xs, n, x);
  if (s.Stretch == 0.0) return x <= s.Shift ? 0 : n - 1;  // every point lies at Shift
  // The stored abscissa ascends whatever the sign of Stretch, so the search runs there with the unscaled x.
  int32_t i = Find_xIndex(xs, n, (x - s.Shift) / s.Stretch);
  // Unscaling rounds: an exact hit on a scaled abscissa still returns its own index.
  if (s.Stretch > 0) {
    if (i + 1 < n && Scale_xValue(xs[i + 1]) <= x) ++i;
    if (i > 0 && Scale_xValue(xs[i]) > x) --i;
  } else {
    if (i + 1 < n && Scale_xValue(xs[i + 1]) >= x) ++i;
    if (i > 0 && Scale_xValue(xs[i]) < x) --i;
  }
  return i;
}

bool TCurveDataBase::ValidData() const { return xAxisData() != nullptr && FCount > 0; }

bool TCurveDataBase::ValidData(int32_t Index) const { return ValidData() && Index >= 0 && Index < FCount; }

bool TCurveDataBase::ValidData(const TMinMaxRec& xR) const {
  return ValidData() && MinMaxRec_Overlap(Get_xRangeOrdered(), xR);
}

int32_t TCurveDataBase::Get_NumPointsInRange(double x1, double x2) const {
  if (!ValidData()) return 0;
  int32_t count = 0;
  for (int32_t i = 0; i < FCount; ++i) {
    const double X = Get_xAxisValue(i);
    if (x1 <= X && X <= x2) ++count;
  }
  return count;
}

TCurveDataBase::Location TCurveDataBase::Locate(double ax) const {
  const TMinMaxRec r = Get_xRangeOrdered();
  if (ax < r.min) return {-1, 0};
  if (ax > r.max) return {1, 0};
  if (!(ax == ax)) return {-1, 0};  // NaN lies nowhere; it reads like a value below the range
  return {0, Get_xAxisIndex(ax)};
}

int32_t TCurveDataBase::EndIndex(int32_t State) const {
  const bool lowFirst = !StretchFlips();
  return (State < 0) == lowFirst ? 0 : FCount - 1;
}

// ---------------------------------------------------------------------------------------------------------------
// Stored values

Complex TCurveDataBase::StoredValue(int32_t i) const {
  if (i < 0 || i >= FValues.BlockCount()) return {};
  return FValues.IsVector ? curve_values::ToComplex(FValues.C()[i]) : Complex{FValues.R()[i], 0.0};
}

Complex TCurveDataBase::Get_Value_Org(int32_t aIndex) const { return StoredValue(aIndex); }

Complex TCurveDataBase::Get_Value_Org(double ax, bool aContinued) const {
  if (!ValidData()) return {};
  const Location at = Locate(ax);
  // The stored values themselves: a graph curve weights the interpolated value at ax, not its neighbours.
  if (at.State != 0) return aContinued ? StoredValue(EndIndex(at.State)) : Complex{};
  if (at.i >= FCount - 1) return StoredValue(FCount - 1);
  return curve_values::Lerp(ax, Get_xAxisValue(at.i), Get_xAxisValue(at.i + 1), StoredValue(at.i),
                            StoredValue(at.i + 1));
}

// ---------------------------------------------------------------------------------------------------------------
// Displayed values

TCurveDataBase::ValueScaling TCurveDataBase::Get_ValueScaling(bool ForBode) const {
  // The constants are a pure function of the scaling record, the value kind, the own window's state and the air;
  // a query loop over one curve asks for the same ones again and again, so the last result of this thread is kept.
  struct Memo {
    TCurveScaleRec Scaling;
    bool IsVector = false;
    bool OwnWindow = false;
    bool ForBode = false;
    double WaveFactor = 0.0;
    bool Valid = false;
    ValueScaling Result;
  };
  thread_local Memo memo;
  const double waveFactor = Get_WaveNumber(1.0);
  if (memo.Valid && memo.ForBode == ForBode && memo.IsVector == FValues.IsVector &&
      memo.OwnWindow == FBaseProcWin.Active && memo.WaveFactor == waveFactor && memo.Scaling == Scaling) {
    return memo.Result;
  }
  ValueScaling k;
  k.F0 = Apply_CurveScaleValue(Scaling, Scaling.Amplification);
  k.OwnWindow = FBaseProcWin.Active;
  k.DCOffset = FValues.IsVector ? 0.0 : Scaling.ScaleValue.DCOffset;
  k.Conj = Scaling.Phase.Conj;
  k.HasPhase = Scaling.Phase.HasPhase;
  if (k.HasPhase) {
    // The wave number is proportional to the frequency, so the shift is linear in X.
    const TCurveScalePhaseRec& p = Scaling.Phase;
    k.PhaseSlope = kTwoPi * p.t - waveFactor * p.x;
    k.PhaseOffset = p.phi * curve_values::kRadPerDeg;
  }
  if (ForBode) {
    k.Is10Log = Is10LogLevel();
    k.LevelRefdB = LevelRefdB();
  }
  memo = {Scaling, FValues.IsVector, FBaseProcWin.Active, ForBode, waveFactor, true, k};
  return k;
}

double TCurveDataBase::FactorAt(const ValueScaling& k, int32_t i) const {
  if (!k.OwnWindow) return k.F0;
  return Apply_CurveScaleValue(Scaling, Scaling.Amplification * Apply_BaseProcWin(Get_xAxisValue(i)));
}

Complex TCurveDataBase::UnturnedValue(const ValueScaling& k, int32_t i, const Complex& z) const {
  const double f = FactorAt(k, i);
  Complex r{z.x * f + k.DCOffset, z.y * f};
  if (k.Conj) r.y = -r.y;
  return r;
}

double TCurveDataBase::PhaseTurn(const ValueScaling& k, int32_t i) const {
  return k.PhaseSlope * Get_xAxisValue(i) + k.PhaseOffset;
}

Complex TCurveDataBase::ScaledValue(const ValueScaling& k, int32_t i, const Complex& z) const {
  const Complex r = UnturnedValue(k, i, z);
  if (!k.HasPhase) return r;
  const double s = PhaseTurn(k, i);
  const double c = std::cos(s);
  const double n = std::sin(s);
  return {r.x * c - r.y * n, r.x * n + r.y * c};
}

Complex TCurveDataBase::ScaledAmplPhase(const ValueScaling& k, int32_t i, const Complex& z) const {
  double p = k.Conj ? -z.y : z.y;
  if (k.HasPhase) p += PhaseTurn(k, i) * curve_values::kDegPerRad;
  return {z.x * FactorAt(k, i), p};
}

Complex TCurveDataBase::DisplayedValue(const ValueScaling& k, int32_t i, bool aKeepAmplPhase) const {
  const Complex v = Get_Value_Org(i);
  if (CanUseAmplPhase()) {
    return aKeepAmplPhase ? ScaledAmplPhase(k, i, v) : ScaledValue(k, i, Complex_FromMagPhaseDeg(v));
  }
  return ScaledValue(k, i, v);
}

Complex TCurveDataBase::BodeValue(const ValueScaling& k, TBodeTypes aBodeType, int32_t i, bool aKeepContPhase) const {
  if (CanUseAmplPhase()) {
    return Convert_AmplPhaseToBodeType(k.Is10Log, aBodeType, DisplayedValue(k, i, true), k.LevelRefdB, aKeepContPhase);
  }
  if (FValues.IsVector && k.HasPhase && aBodeType != btReal && aBodeType != btImag && aBodeType != btComplex) {
    // A turn keeps the magnitude and adds its angle to the phase, so the magnitude, level and phase views of a
    // complex value need no rotation (these views are drawn for every point of a level graph).
    Complex r = Convert_ComplexToBodeType(k.Is10Log, aBodeType, UnturnedValue(k, i, Get_Value_Org(i)), k.LevelRefdB);
    const double turn = PhaseTurn(k, i) * curve_values::kDegPerRad;
    if (aBodeType == btPhase) {
      r.x = curve_values::FoldPhaseDeg(r.x + turn);
    } else if (aBodeType != btAmpl && aBodeType != btMag && aBodeType != btLevel) {
      r.y = curve_values::FoldPhaseDeg(r.y + turn);
    }
    return r;
  }
  return Convert_ValueToBodeType(FValues.IsVector, k.Is10Log, aBodeType, DisplayedValue(k, i, false), k.LevelRefdB);
}

double TCurveDataBase::AmplAt(const ValueScaling& k, int32_t i) const {
  const Complex v = StoredValue(i);
  return (CanUseAmplPhase() ? v.x : Magnitude_OfComplex(v)) * k.F0;
}

double TCurveDataBase::Get_ValueFactor0() const { return Apply_CurveScaleValue(Scaling, Scaling.Amplification); }

double TCurveDataBase::Get_ValueFactor(int32_t i) const { return FactorAt(Get_ValueScaling(false), i); }

double TCurveDataBase::Get_PhaseShiftDeg(double X) const {
  const ValueScaling k = Get_ValueScaling(false);
  return k.HasPhase ? (k.PhaseSlope * X + k.PhaseOffset) * curve_values::kDegPerRad : 0.0;
}

Complex TCurveDataBase::Scale_Value(int32_t i, const Complex& z) const {
  return ScaledValue(Get_ValueScaling(false), i, z);
}

double TCurveDataBase::Scale_Phase(int32_t i, double p) const {
  return ScaledAmplPhase(Get_ValueScaling(false), i, {0.0, p}).y;
}

Complex TCurveDataBase::Scale_AmplPhase(int32_t i, const Complex& z) const {
  return ScaledAmplPhase(Get_ValueScaling(false), i, z);
}

double TCurveDataBase::Unscale_Value(double a) const {
  const double f = Get_ValueFactor0();
  return FValues.IsVector ? a / f : (a - Scaling.ScaleValue.DCOffset) / f;
}

double TCurveDataBase::Unscale_Phase(double a, double x) const {
  const double p = a - Get_PhaseShiftDeg(Scale_xValue(x));
  return Scaling.Phase.Conj ? -p : p;
}

Complex TCurveDataBase::Get_Value(int32_t aIndex, bool aKeepAmplPhase) const {
  return DisplayedValue(Get_ValueScaling(false), aIndex, aKeepAmplPhase);
}

Complex TCurveDataBase::Get_Value(double ax, bool aKeepAmplPhase, bool aContinued) const {
  if (!ValidData()) return {};
  const Location at = Locate(ax);
  const ValueScaling k = Get_ValueScaling(false);
  if (at.State != 0) return aContinued ? DisplayedValue(k, EndIndex(at.State), aKeepAmplPhase) : Complex{};
  if (at.i >= FCount - 1) return DisplayedValue(k, FCount - 1, aKeepAmplPhase);
  const Complex z = curve_values::Lerp(ax, Get_xAxisValue(at.i), Get_xAxisValue(at.i + 1),
                                       DisplayedValue(k, at.i, true), DisplayedValue(k, at.i + 1, true));
  return CanUseAmplPhase() && !aKeepAmplPhase ? Complex_FromMagPhaseDeg(z) : z;
}

double TCurveDataBase::Get_Ampl(int32_t aIndex) const { return AmplAt(Get_ValueScaling(false), aIndex); }

double TCurveDataBase::Get_Ampl(double ax, bool aContinued) const {
  if (!ValidData()) return 0.0;
  const Location at = Locate(ax);
  const ValueScaling k = Get_ValueScaling(false);
  if (at.State != 0) return aContinued ? AmplAt(k, EndIndex(at.State)) : 0.0;
  if (at.i >= FCount - 1) return AmplAt(k, FCount - 1);
  return Interpolate_LinDouble(ax, Get_xAxisValue(at.i), Get_xAxisValue(at.i + 1), AmplAt(k, at.i),
                               AmplAt(k, at.i + 1));
}

double TCurveDataBase::Get_Value(double ax, const TZahlVector& aH) const {
  if (!ValidData()) return 0.0;
  const Location at = Locate(ax);
  if (at.State != 0) return 0.0;
  const auto h = [&aH](int32_t i) { return i >= 0 && static_cast<std::size_t>(i) < aH.size() ? aH[i] : 0.0; };
  if (at.i >= FCount - 1) return h(FCount - 1);
  return Interpolate_LinDouble(ax, Get_xAxisValue(at.i), Get_xAxisValue(at.i + 1), h(at.i), h(at.i + 1));
}

double TCurveDataBase::LevelRefdB() const { return Get_LevelOffsetDB(Scaling.Props); }

double TCurveDataBase::Level_OfValue(double m) const { return Level_OfMagnitude(Is10LogLevel(), m, LevelRefdB()); }

// ---------------------------------------------------------------------------------------------------------------
// Bode types

Complex TCurveDataBase::Convert_Value_BodeType(TBodeTypes aBodeType, int32_t aIndex, bool aKeepContPhase) const {
  return BodeValue(Get_ValueScaling(true), aBodeType, aIndex, aKeepContPhase);
}

void TCurveDataBase::Get_Values_BodeType(TBodeTypes aBodeType, std::span<const int32_t> aIndices, double* aOut) const {
  if (FBodeCache.Cache != nullptr) {
    for (std::size_t k = 0; k < aIndices.size(); ++k) aOut[k] = Get_Value_BodeType(aBodeType, aIndices[k], false).x;
    return;
  }
  // The constants are a pure function of the curve's state, so one set serves every value (as a cache block).
  const ValueScaling scaling = Get_ValueScaling(true);
  if (!FValues.IsVector && !scaling.HasPhase) {
    // BodeValue of a real value without a phase turn: the displayed value's first part (the same expression)
    // converted as a real.
    for (std::size_t k = 0; k < aIndices.size(); ++k) {
      const int32_t i = aIndices[k];
      const double v = Get_Value_Org(i).x * FactorAt(scaling, i) + scaling.DCOffset;
      aOut[k] = Convert_RealToBodeType(scaling.Is10Log, aBodeType, v, scaling.LevelRefdB);
    }
    return;
  }
  for (std::size_t k = 0; k < aIndices.size(); ++k) aOut[k] = BodeValue(scaling, aBodeType, aIndices[k], false).x;
}

// ---------------------------------------------------------------------------------------------------------------
// Value cache

void TCurveBodeValueCache::Fill_Block(const TCurveDataBase& aCurve, std::size_t aBlock) {
  // The same conversion as an uncached read, with the scaling constants worked out once for the block.
  const TCurveDataBase::ValueScaling k = aCurve.Get_ValueScaling(true);
  const int32_t first = static_cast<int32_t>(aBlock) << kBlockShift;
  const int32_t last = std::min(FCount, first + (int32_t{1} << kBlockShift));
  for (int32_t i = first; i < last; ++i) {
    FValues[static_cast<std::size_t>(i)] = aCurve.BodeValue(k, FBodeType, i, false);
  }
  FFilled[aBlock] = 1;
}

TCurveBodeValueScope::TCurveBodeValueScope(std::vector<TCurveBodeValueCache>& aStore,
                                           const std::vector<std::pair<const TCurveDataBase*, TBodeTypes>>& aCurves) {
  // The store is sized before any cache is attached: attached caches must not move.
  if (aStore.size() < aCurves.size()) aStore.resize(aCurves.size());
  FCurves.reserve(aCurves.size());
  std::size_t slot = 0;
  try {
    for (const auto& [curve, bodeType] : aCurves) {
      if (curve == nullptr || curve->FBodeCache.Cache != nullptr) continue;
      TCurveBodeValueCache& c = aStore[slot++];
      c.FBodeType = bodeType;
      c.FCount = std::max(curve->FCount, 0);
      c.FScope = this;
      c.FValues.resize(static_cast<std::size_t>(c.FCount));
      c.FFilled.assign(static_cast<std::size_t>((c.FCount >> TCurveBodeValueCache::kBlockShift) + 1), 0);
      curve->FBodeCache.Cache = &c;
      FCurves.push_back(curve);
    }
  } catch (...) {
    for (const TCurveDataBase* curve : FCurves) curve->FBodeCache.Cache = nullptr;
    throw;
  }
  FOuter = TCurveBodeValueCache::OpenScope;
  TCurveBodeValueCache::OpenScope = this;
}

TCurveBodeValueScope::~TCurveBodeValueScope() {
  TCurveBodeValueCache::OpenScope = FOuter;
  for (const TCurveDataBase* curve : FCurves) curve->FBodeCache.Cache = nullptr;
}

Complex TCurveDataBase::Get_Value_Org_BodeType(TBodeTypes aBodeType, int32_t aIndex, bool aKeepContPhase) const {
  if (CanUseAmplPhase()) {
    return Convert_AmplPhaseToBodeType(Is10LogLevel(), aBodeType, Get_Value_Org(aIndex), LevelRefdB(), aKeepContPhase);
  }
  return Convert_ValueToBodeType(FValues.IsVector, Is10LogLevel(), aBodeType, Get_Value_Org(aIndex), LevelRefdB());
}

Complex TCurveDataBase::Get_Value_BodeType(TBodeTypes aBodeType,
                                           double ax,
                                           bool aKeepContPhase,
                                           bool aContinued) const {
  if (!ValidData()) return {};
  const Location at = Locate(ax);
  const ValueScaling k = Get_ValueScaling(true);
  if (at.State != 0) return aContinued ? BodeValue(k, aBodeType, EndIndex(at.State), aKeepContPhase) : Complex{};
  if (at.i >= FCount - 1) return BodeValue(k, aBodeType, FCount - 1, aKeepContPhase);
  // The neighbours with continuous phase, so that an interpolated phase does not jump at a fold.
  return curve_values::Lerp(ax, Get_xAxisValue(at.i), Get_xAxisValue(at.i + 1), BodeValue(k, aBodeType, at.i, true),
                            BodeValue(k, aBodeType, at.i + 1, true));
}

void TCurveDataBase::Point_Mod_BodeType(TBodeTypes aBodeType, int32_t Comp, int32_t Index, double x, double z) {
  const Complex v = Get_Value_Org(Index);
  const bool amplPhase = CanUseAmplPhase();
  double a = z;
  Complex w = v;
  switch (aBodeType) {
    case btReal:
    case btImag:
    case btComplex: {
      if (amplPhase) return;
      // The real part of a complex view unscales like the real view (for a real curve that removes the DC
      // offset too, so the shown value reads back as edited).
      const bool real = aBodeType == btReal || (aBodeType == btComplex && Comp == 1);
      const bool imag = aBodeType == btImag || (aBodeType == btComplex && Comp == 2);
      if (real) {
        w.x = Unscale_Value(a);
      } else if (imag) {
        w.y = Unscale_Value(a);
      } else {
        return;
      }
      break;
    }
    case btPhase:
      if (!amplPhase) return;
      w = {v.x, Unscale_Phase(a, x)};
      break;
    case btLevel:
    case btLevelPhase:
    case btAmpl:
    case btMag:
    case btAmplPhase:
    case btMagPhase: {
      if (aBodeType == btLevel || aBodeType == btLevelPhase) {
        const double k = Is10LogLevel() ? 2.0 : 1.0;
        a = std::pow(10.0, (a + LevelRefdB()) * k * 0.05);
      }
      if (amplPhase) {
        w = {Unscale_Value(a), v.y};
      } else {
        const double m = Get_Ampl(Index);
        if (m <= 1e-30) {
          w = {Unscale_Value(a), 0.0};
        } else {
          w = Complex_MulDouble(v, a / m);
        }
      }
      break;
    }
  }
  // A factor of 0 (Amplification 0) or an overflow gives no usable stored value: the point stays as it was.
  if (!std::isfinite(w.x) || !std::isfinite(w.y)) return;
  Point_Mod(Index, x, w);
}
