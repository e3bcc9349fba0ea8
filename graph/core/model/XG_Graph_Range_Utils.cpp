/*
 * Turns data ranges and stored axis settings into the interval and grid step an axis shows. A
 * default range is merged with the data range, the part an axis type can show is selected, and
 * that interval can be widened, stepped, rounded outward or cut to a number of decades. The
 * stepping functions test the range first, then choose a step, then round with it, because
 * rounding divides by the step or looks it up. Logarithmic axes take mirrored paths for positive
 * and negative values, with rounding done on magnitudes. The isotropic part computes an ordinate
 * range from a stored ratio and, in the other direction, the ratio from two shown ranges. Results
 * go back through return values and reference parameters; no state is kept between calls.
 */
#include "XG_Graph_Range_Utils.h"

#include <algorithm>
#include <cmath>

#include "W_Math0.h"
#include "XG_Graph_Axis_Utils.h"

namespace xg_range {

// The linear rule serves here as the test without an axis type, so a range may pass it and still
// be unfit for a logarithmic axis, for example (-1, 10).
bool Usable(const TMinMaxRec& R) { return MinMaxRec_IsValidForAxis(R, dat_lin); }

bool Finite(const TMinMaxRec& R) { return std::isfinite(R.min) && std::isfinite(R.max); }

// 10^k for a whole k, and x scaled by it, written so that exact decimal mantissas stay exact (0.3 is 3 x 10^-1,
// not 2.9999999999999996).
double ScaleByPow10(double x, double k) { return k < 0 ? x / std::pow(10.0, -k) : x * std::pow(10.0, k); }

// One bound of a decade axis rounded up or down to the shown mantissas of the step.
double RoundDecadeBound(double b, bool up, TGraphStepLogTypes step) {
  // Zero has no logarithm, so it is returned before the exponent is taken.
  if (b == 0) return 0;
  const double sign = b < 0 ? -1.0 : 1.0;
  if (b < 0) up = !up;  // up in value is down in magnitude
  const double a = std::fabs(b);
  // Magnitudes from 1 to 10 keep exponent 0, so 10 stays mantissa 10 instead of becoming 1 x 10^1.
  // Elsewhere the mantissa is split off: 250 gives k = 2 and m = 2.5.
  const double k = (a < 1 || a > 10) ? std::floor(std::log10(a)) : 0.0;
  const double m = ScaleByPow10(a, -k);
  double r = m;
  switch (step) {
    case TGraphStepLogTypes::gsl_Dec01:
      r = up ? Ceil_Tol(m) : Floor_Tol(m);
      break;
    case TGraphStepLogTypes::gsl_Dec0125:
      if (up) {
        // With m = 2.5 a bound of 250 goes up to 500 and down to 200. The comparisons include the
        // mantissa itself, so going up leaves 2 at 2, while going down takes 2 to 1 and 1 to 0.5.
        r = m <= 1 ? 1 : m <= 2 ? 2 : m <= 5 ? 5 : m <= 10 ? 10 : 20;
      } else {
        r = m <= 1 ? 0.5 : m <= 2 ? 1 : m <= 5 ? 2 : m <= 10 ? 5 : 10;
      }
      break;
    case TGraphStepLogTypes::gsl_Dec10:
      if (up) {
        r = m <= 1 ? 1 : m <= 10 ? 10 : 100;
      } else {
        r = m <= 1 ? 0.1 : m <= 10 ? 1 : 10;
      }
      break;
    default:
      break;
  }
  return sign * ScaleByPow10(r, k);
}

// Writes |b| as a power of q and rounds the exponent. For q = 2 and b = 5 the exponent is about
// 2.32, giving 8 upward and 4 downward. The logarithm of q is the divisor, so q has to be positive
// and different from 1. Negative bounds swap the direction, as rounding acts on the magnitude.
double RoundRatioBound(double b, bool up, double q) {
  if (b == 0) return 0;
  const double sign = b < 0 ? -1.0 : 1.0;
  if (b < 0) up = !up;
  const double e = std::log(std::fabs(b)) / std::log(q);
  return sign * std::pow(q, up ? Ceil_Tol(e) : Floor_Tol(e));
}

// The nominal band centre at or above (up) or at or below |b|; beyond the last band (or below the first) the
// last (first) band's centre, so that a bound never jumps to the other end of the band range.
double RoundOctaveBound(double b, bool up, TGraphStepLogTypes step) {
  if (b == 0) return 0;
  const double sign = b < 0 ? -1.0 : 1.0;
  if (b < 0) up = !up;
  const int32_t type = StepLog_ToBandType(step);
  const int32_t lo = Get_BandMinIndex(type), hi = Get_BandMaxIndex(type);
  int32_t i = up ? Find_BandAtOrAbove(type, std::fabs(b)) : Find_BandAtOrBelow(type, std::fabs(b));
  // A negative index means that no band was found on the wanted side; the end band in the
  // direction of rounding takes its place.
  if (i < 0) i = up ? hi : lo;
  i = std::clamp(i, lo, hi);
  return sign * Get_BandCenterFreq(type, i);
}

}  // namespace xg_range

// ---------------------------------------------------------------------------------------------------------------
// Default and data ranges, shown intervals

bool Merge_DefaultAndDataRange(const TMinMaxRec& D, const TMinMaxRec& A, TGraphDefRangeSet aFlags, TMinMaxRec& aOut) {
  // The result is cleared before D and A are read, so aOut must not be the same object as either
  // of them.
  aOut = TMinMaxRec{};
  const bool withMin = aFlags.Contains(TGraphDefRangeTypes::gdr_Min);
  const bool withMax = aFlags.Contains(TGraphDefRangeTypes::gdr_Max);
  const bool both = withMin && withMax && xg_range::Usable(D);
  const bool one = !both && (withMin || withMax);
  const bool dataOk = xg_range::Usable(A);
  if (!both && !dataOk) return false;
  if (both) {
    aOut = D;
  } else if (one) {
    // An end of D is taken only if it leaves something of the data: with A = (0, 10), D.min = 2
    // gives (2, 10), while D.min = 12 gives (0, 10) again. If both flags are set, the assignment
    // for the maximum below replaces this one.
    if (withMin) {
      aOut.min = D.min >= A.max ? A.min : D.min;
      aOut.max = A.max;
    }
    // Also when both flags are set but D is not usable.
    if (withMax) aOut = D.max > A.min ? TMinMaxRec{A.min, D.max} : A;
  } else {
    aOut = A;
  }
  // A default of (0, 1) taken whole against data (5, 10) is emptied here, yet the function still
  // returns true. A true result therefore does not promise a usable aOut.
  if (dataOk && !MinMaxRec_Overlap(aOut, A)) aOut = TMinMaxRec{};
  return both || dataOk;
}

// With a range of (-5, 1000) and a gap of (-0.1, 0.01), a positive logarithmic type gets (0.01,
// 1000) and a negative one (-5, -0.1). The final test turns anything the type cannot show into the
// empty range.
TMinMaxRec Select_RangeForAxisType(TAxisTypes aAxisType, const TMinMaxRec& aRange, const TMinMaxRec& aLogGap) {
  TMinMaxRec r = aRange;
  const int32_t sign = Get_AxisTypeLogSign(aAxisType);
  if (sign > 0) r = {aLogGap.max, aRange.max};
  if (sign < 0) r = {aRange.min, aLogGap.min};
  return MinMaxRec_IsValidForAxis(r, aAxisType) ? r : TMinMaxRec{};
}

// The inverse of Select_RangeForAxisType. Logarithmic types write just the two fields that belong
// to their sign, so the values for the other sign survive. R is stored without a check.
void Split_RangeForAxisType(TAxisTypes aAxisType, const TMinMaxRec& R, TMinMaxRec& aRange, TMinMaxRec& aLogGap) {
  const int32_t sign = Get_AxisTypeLogSign(aAxisType);
  if (sign > 0) {
    aLogGap.max = R.min;
    aRange.max = R.max;
  } else if (sign < 0) {
    aRange.min = R.min;
    aLogGap.min = R.max;
  } else {
    aRange = R;
  }
}

// A range that reaches or crosses zero does not tell which value lies nearest to zero, so in that
// case the gap stays as it is.
void Complete_LogGap(const TMinMaxRec& aRange, TMinMaxRec& aLogGap) {
  if (xg_range::Usable(aLogGap) || !xg_range::Usable(aRange)) return;
  if (aRange.min > 0) aLogGap.max = aRange.min;
  if (aRange.max < 0) aLogGap.min = aRange.max;
}

// Replaces the range without testing that it is degenerate, so the caller has to decide that
// first. If the rounded magnitude comes out as 0, the value 1 stands in, which keeps the result
// from having zero width.
void Widen_DegenerateRange(TMinMaxRec& aRange) {
  if (aRange.min > 0) {
    const double c = Ceil_2SignifDigitsBy5(aRange.max);
    aRange = {0, c != 0 ? c : 1.0};
  } else if (aRange.max >= 0) {
    aRange = {-1, 1};
  } else {
    const double c = Ceil_2SignifDigitsBy5(std::fabs(aRange.max));
    aRange = {-c, 0};
    if (-c == 0) aRange.min = -1;
  }
}

void Widen_RangeMargins(TAxisTypes aAxisType, TMinMaxRec& aRange, TMinMaxRec& aLogGap) {
  const int32_t sign = Get_AxisTypeLogSign(aAxisType);
  if (sign == 0) {
    // The margin is computed before either end moves: (0, 100) gives d = 5 and becomes (-5, 105).
    const double d = 0.05 * std::fabs(aRange.max - aRange.min);
    aRange = {aRange.min - d, aRange.max + d};
    return;
  }
  // Only a usable shown interval has a ratio to widen by; anything else would store infinities.
  if (!MinMaxRec_IsValidForAxis(Select_RangeForAxisType(aAxisType, aRange, aLogGap), aAxisType)) return;
  if (sign > 0) {
    // An interval of (1, 20) has the ratio 20, so f = 1 + 1 = 2 and the result is (0.5, 40). The
    // factor is fixed before the ends change, which makes the widening equal on both sides in the
    // logarithmic sense.
    const double f = 1 + std::log(aRange.max / aLogGap.max) / std::log(20.0);
    aLogGap.max /= f;
    aRange.max *= f;
  } else {
    // Both ends are negative here, so their quotient is positive: (-20, -1) becomes (-40, -0.5).
    const double f = 1 + std::log(aRange.min / aLogGap.min) / std::log(20.0);
    aLogGap.min /= f;
    aRange.min *= f;
  }
}

// On negative types the smaller value has the larger magnitude, hence the swapped quotient:
// (-1000, -1) gives 3, as (1, 1000) does on a positive type. Non-logarithmic types give 0.
double Get_RangeDecades(TAxisTypes aAxisType, const TMinMaxRec& R) {
  if (!MinMaxRec_IsValidForAxis(R, aAxisType)) return 0;
  const int32_t sign = Get_AxisTypeLogSign(aAxisType);
  if (sign > 0) return std::log10(R.max / R.min);
  if (sign < 0) return std::log10(R.min / R.max);
  return 0;
}

// For (100, 800) on a positive logarithmic type the quotient is 8, which gives 3 octaves.
double Get_RangeOctaves(TAxisTypes aAxisType, const TMinMaxRec& R) {
  if (!MinMaxRec_IsValidForAxis(R, aAxisType)) return 0;
  const int32_t sign = Get_AxisTypeLogSign(aAxisType);
  if (sign > 0) return std::log2(R.max / R.min);
  if (sign < 0) return std::log2(R.min / R.max);
  return 0;
}

// ---------------------------------------------------------------------------------------------------------------
// Steps and outward rounding

double Choose_LinStep(TRoundingModeTypes aMode, TUnitTypes aUnit, double aSpan, double aManualStep) {
  double step = aMode != TRoundingModeTypes::rmt_Auto && aManualStep != 0 ? aManualStep
                                                                          : Get_NiceGridStep(aUnit == ut_Degree, aSpan);
  // Round_LinRangeToStep and AutoRange_FullModes divide by a step, so neither zero nor a
  // non-finite value may leave this function.
  if (step == 0 || !std::isfinite(step)) step = 1;
  return step;
}

// With a step of 5 the range (3, 17) becomes (0, 20).
void Round_LinRangeToStep(TMinMaxRec& aRange, double s) {
  if (!xg_range::Usable(aRange) || s == 0) return;
  aRange.max = s * Ceil_Tol(aRange.max / s);
  aRange.min = s * Floor_Tol(aRange.min / s);
}

void AutoStep_LinAxisRange(const TGraphRangeRec& G, TMinMaxRec& RR, double& aStep) {
  if (!xg_range::Usable(G.R)) {
    RR = TMinMaxRec{};
    // The stored step is handed back unchanged, so AutoStep_GraphRangeRec writes the same value
    // back and the setting is not lost.
    aStep = G.Step.Lin;
    return;
  }
  RR = G.R;
  aStep = Choose_LinStep(G.Step.RoundingMode, G.DeciUnits.U, std::fabs(G.R.max - G.R.min), G.Step.Lin);
  // On exact and date axes the ends stay at the data, but the chosen step is still reported.
  if (G.Step.RoundingMode != TRoundingModeTypes::rmt_Exact && G.AxisType != dat_Date) Round_LinRangeToStep(RR, aStep);
}

// The more decades are shown, the coarser the step. The count n is in decades for octave and ratio
// types too, as AutoStep_LogAxisRange passes it. Six decades give gsl_Dec0125, ratio 10 or
// gsl_oct1, depending on the type. Whichever output does not belong to the type stays unchanged.
void Choose_LogStep(TAxisTypes aAxisType, double n, TGraphStepLogTypes& aLogStep, double& aRatio) {
  using enum TGraphStepLogTypes;
  if (IsDecadeAxisType(aAxisType)) {
    aLogStep = n > 8 ? gsl_Dec10 : n > 4 ? gsl_Dec0125 : gsl_Dec01;
  } else if (IsRatioAxisType(aAxisType)) {
    aRatio = n > 5 ? 10 : 2;
  } else if (IsOctaveAxisType(aAxisType)) {
    aLogStep = n > 5 ? gsl_oct1 : n > 3 ? gsl_oct3 : gsl_oct6;
  }
}

void Round_LogRangeToStep(TAxisTypes aAxisType, TGraphStepLogTypes aLogStep, TMinMaxRec& aRange, double aRatio) {
  const bool stepped = IsDecadeAxisType(aAxisType) || IsOctaveAxisType(aAxisType);
  // The step is checked before the range, so a missing step throws even if the range could not
  // have been rounded.
  if ((stepped && aLogStep == TGraphStepLogTypes::gsl_None) || (IsRatioAxisType(aAxisType) && aRatio == 0)) {
    throw EMTSystem(kCheckLogStepNotSet);
  }
  if (!MinMaxRec_IsValidForAxis(aRange, aAxisType)) return;
  if (IsDecadeAxisType(aAxisType)) {
    // The minimum goes down and the maximum up in value. With gsl_Dec01, (0.034, 620) becomes
    // (0.03, 700), and (-620, -0.034) becomes (-700, -0.03).
    aRange = {xg_range::RoundDecadeBound(aRange.min, false, aLogStep),
              xg_range::RoundDecadeBound(aRange.max, true, aLogStep)};
  } else if (IsRatioAxisType(aAxisType)) {
    aRange = {xg_range::RoundRatioBound(aRange.min, false, aRatio),
              xg_range::RoundRatioBound(aRange.max, true, aRatio)};
  } else if (IsOctaveAxisType(aAxisType)) {
    aRange = {xg_range::RoundOctaveBound(aRange.min, false, aLogStep),
              xg_range::RoundOctaveBound(aRange.max, true, aLogStep)};
  }
}

void AutoStep_LogAxisRange(
    const TGraphRangeRec& G, TMinMaxRec& RR, double& aRatio, TMaximizingTypes aMode, TGraphStepLogTypes& aLogStep) {
  // Both step outputs are filled before the range is tested, so an unusable range still returns
  // the stored step.
  aLogStep = Get_GraphStepLog(G.Step, G.AxisType);
  aRatio = G.Step.Ratio;
  if (!xg_range::Usable(G.R)) {
    RR = TMinMaxRec{};
    return;
  }
  RR = G.R;
  // A step is also chosen in the other rounding modes when none is set, which gives
  // Round_LogRangeToStep the step it insists on.
  const bool automatic =
      !(G.Step.RoundingMode != TRoundingModeTypes::rmt_Auto && Is_LogStepSet(G.AxisType, aLogStep, aRatio));
  // A range such as (-1, 10) on dat_log passes the linear test but has no decades. The default
  // count then selects the step, and the rounding leaves the range as it is.
  double n = DefaultNumDecades;
  if (aMode == TMaximizingTypes::max_Full_FixedDecades && G.FixedDecades > 0) {
    n = G.FixedDecades;
  } else if (MinMaxRec_IsValidForAxis(G.R, G.AxisType)) {
    n = Get_RangeDecades(G.AxisType, G.R);
  }
  if (automatic) Choose_LogStep(G.AxisType, n, aLogStep, aRatio);
  if (G.Step.RoundingMode != TRoundingModeTypes::rmt_Exact) Round_LogRangeToStep(G.AxisType, aLogStep, RR, aRatio);
}

void AutoStep_GraphRangeRec(TGraphRangeRec& G) {
  // The three locals start from the stored values because Set_GraphStep receives all of them,
  // while each branch updates just the ones it is given.
  double lin = G.Step.Lin;
  double ratio = G.Step.Ratio;
  TGraphStepLogTypes logStep = Get_GraphStepLog(G.Step, G.AxisType);
  TMinMaxRec RR;
  if (IsLogAxisType(G.AxisType)) {
    AutoStep_LogAxisRange(G, RR, ratio, TMaximizingTypes::max_Full, logStep);
  } else {
    AutoStep_LinAxisRange(G, RR, lin);
  }
  G.RR = RR;
  Set_GraphStep(G.Step, G.AxisType, lin, logStep, ratio);
}

// An unusable range leaves both RR and aStep as the caller set them. Modes without a case below
// copy the range and leave aStep alone.
void AutoRange_FullModes(TMaximizingTypes aMode, const TGraphRangeRec& G, TMinMaxRec& RR, double& aStep) {
  if (!xg_range::Usable(G.R)) return;
  RR = G.R;
  const bool exact = G.Step.RoundingMode == TRoundingModeTypes::rmt_Exact;
  const auto choose = [&G](double span) {
    return Choose_LinStep(G.Step.RoundingMode, G.DeciUnits.U, span, G.Step.Lin);
  };
  switch (aMode) {
    case TMaximizingTypes::max_Full_SymRange: {
      // The step is chosen for the full mirrored span: (-3, 8) has the span 16 and becomes (-8,
      // 8), which a step of 5 rounds to (-10, 10).
      aStep = choose(2 * std::max(std::fabs(G.R.min), std::fabs(G.R.max)));
      const double M = std::max(std::fabs(RR.min), std::fabs(RR.max));
      RR = {-M, M};
      if (!exact) Round_LinRangeToStep(RR, aStep);
      break;
    }
    case TMaximizingTypes::max_Full_ZeroBased:
      // The span counts from zero, not from the data minimum. With a step of 5, (2, 17) becomes
      // (0, 20).
      aStep = choose(std::fabs(G.R.max));
      RR.min = 0;
      if (!exact) RR.max = aStep * Ceil_Tol(RR.max / aStep);
      break;
    case TMaximizingTypes::max_Full_FixedLevel:
      // The step depends on the fixed level span, not on the data. The minimum is derived after
      // the maximum has been rounded, so the window keeps its exact height: a maximum of 87 with
      // step 10 and FixeddB 50 gives (40, 90).
      aStep = choose(G.FixeddB);
      if (!exact) RR.max = aStep * Ceil_Tol(RR.max / aStep);
      RR.min = RR.max - G.FixeddB;
      break;
    default:
      break;
  }
}

// The end farther from zero stays and the other is set without comparing, so a narrow range grows
// as well: for n = 3 both (0.001, 1000) and (100, 1000) become (1, 1000).
void Limit_RangeToDecades(TAxisTypes aAxisType, TMinMaxRec& aRange, double n) {
  if (n == 0 || !MinMaxRec_IsValidForAxis(aRange, aAxisType)) return;
  const int32_t sign = Get_AxisTypeLogSign(aAxisType);
  if (sign > 0) aRange.min = aRange.max / std::pow(10.0, n);
  if (sign < 0) aRange.max = aRange.min / std::pow(10.0, n);
}

// G.min at or above L.min takes L.min; below it, G.min moves up by whole steps but stays below L.min (k - 1 of the
// k steps that fit).  G.max above L.max moves down the same way and stays above it; otherwise it takes L.max.
void Align_RangeToLimitsByStep(const TMinMaxRec& L, TMinMaxRec& G, double s) {
  // A step of zero or less, or no step at all, gives no whole number of steps.
  if (!(s > 0) || !std::isfinite(s)) return;
  if (G.min >= L.min) {
    G.min = L.min;
  } else {
    // With L.min = 0, G.min = -23 and s = 5, four steps fit and three are taken, giving -8. Moving
    // by whole steps keeps the grid lines in their old positions.
    const double k = std::trunc(std::fabs(L.min - G.min) / s);
    G.min += s * std::max(k - 1, 0.0);
  }
  if (G.max > L.max) {
    const double k = std::trunc(std::fabs(L.max - G.max) / s);
    G.max -= s * std::max(k - 1, 0.0);
  } else {
    G.max = L.max;
  }
}

// ---------------------------------------------------------------------------------------------------------------
// Isotropic ordinate

double& IsoGrid_PairRatio(TIsoGridRec& aIso, TAxisTypes aXType, TAxisTypes aYType) {
  const bool xLog = IsLogAxisType(aXType), yLog = IsLogAxisType(aYType);
  if (yLog) return xLog ? aIso.yLog_xLog : aIso.yLog_xLin;
  return xLog ? aIso.yLin_xLog : aIso.yLin_xLin;
}

// The cast selects the overload above; without it the call would resolve to this function again
// and never end. The record is only read.
double IsoGrid_PairRatio(const TIsoGridRec& aIso, TAxisTypes aXType, TAxisTypes aYType) {
  return IsoGrid_PairRatio(const_cast<TIsoGridRec&>(aIso), aXType, aYType);
}

bool Is_IsoRatioSet(TAxisTypes aXType, TAxisTypes aYType, const TIsoGridRec& aIso) {
  return IsoGrid_PairRatio(aIso, aXType, aYType) > 0;
}

// The ordinate span d follows from the abscissa span, the pixel proportions and the stored ratio.
// With 800 x 400 pixels, x = (0, 100) and ratio 1, d is 50, so y = (0, 80) becomes (30, 80), (0,
// 50) or (15, 65) for ism_max, ism_min and the centre. A ratio of 0 gives a range of zero width,
// not the empty range; Is_IsoRatioSet tells beforehand whether the pair has a ratio.
TMinMaxRec Calc_IsoRange(TAxisTypes aXType,
                         TAxisTypes aYType,
                         const TMinMaxRec& x,
                         const TIsoGridRec& aIso,
                         const TWHRec& aSize,
                         const TMinMaxRec& y) {
  using enum TGraphIsoModeTypes;
  if (aSize.W < 1 || aSize.H <= 0 || aIso.Mode == ism_off) return {};
  const double m = static_cast<double>(aSize.H) / aSize.W;
  const double r = IsoGrid_PairRatio(aIso, aXType, aYType);
  const double d = IsLogAxisType(aXType) ? r * Get_RangeDecades(aXType, x) * m : r * std::fabs(m * (x.max - x.min));
  TMinMaxRec out;
  if (!IsLogAxisType(aYType)) {
    if (aIso.Mode == ism_max) {
      out = {y.max - d, y.max};
    } else if (aIso.Mode == ism_min) {
      out = {y.min, y.min + d};
    } else {
      const double c = (y.min + y.max) / 2;
      out = {c - d / 2, c + d / 2};
    }
  } else {
    // On a logarithmic ordinate d counts decades. For d = 2, y = (1, 1000) becomes (10, 1000) with
    // ism_max and (1, 100) with ism_min. On negative types ism_max keeps y.min, the end of larger
    // magnitude, and ism_min keeps y.max.
    const bool positive = Get_AxisTypeLogSign(aYType) > 0;
    if (aIso.Mode == ism_max) {
      const double g = std::pow(10.0, -d);
      out = positive ? TMinMaxRec{g * y.max, y.max} : TMinMaxRec{y.min, g * y.min};
    } else if (aIso.Mode == ism_min) {
      const double e = std::pow(10.0, d);
      out = positive ? TMinMaxRec{y.min, e * y.min} : TMinMaxRec{e * y.max, y.max};
    } else {
      const double w = std::pow(10.0, -d / 2);
      // The centre is the geometric mean, so each end lies d / 2 decades away from it.
      const double l = std::sqrt(std::fabs(y.max * y.min));
      out = positive ? TMinMaxRec{l * w, l / w} : TMinMaxRec{-l / w, -l * w};
    }
  }
  // Where the arithmetic overflowed or had no answer the caller keeps its range.
  return xg_range::Finite(out) ? out : TMinMaxRec{};
}

// The counterpart of Calc_IsoRange: 800 x 400 pixels with y = (0, 50) and x = (0, 100) give 2 x
// 0.5 = 1. An ordinate span of zero over a non-zero abscissa span stores 0, which Is_IsoRatioSet
// reports as not set.
void Calc_IsoRatios(TAxisTypes aXType,
                    TAxisTypes aYType,
                    const TMinMaxRec& x,
                    TIsoGridRec& aIso,
                    const TWHRec& aSize,
                    const TMinMaxRec& y) {
  if (aSize.W <= 0 || aSize.H <= 0) return;
  const double e = static_cast<double>(aSize.W) / aSize.H;
  const double ySpan = IsLogAxisType(aYType) ? Get_RangeDecades(aYType, y) : y.max - y.min;
  const double xSpan = IsLogAxisType(aXType) ? Get_RangeDecades(aXType, x) : x.max - x.min;
  const double ratio = std::fabs(e * ySpan / xSpan);
  // A zero abscissa span has no ratio: the stored one stays.
  if (std::isfinite(ratio)) IsoGrid_PairRatio(aIso, aXType, aYType) = ratio;
}
