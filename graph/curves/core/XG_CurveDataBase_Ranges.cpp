// Abscissa analysis, index ranges for abscissa ranges and extrema of TCurveDataBase.
//
// Ranges work in ascending scaled abscissa (AscX), which is the stored order unless a negative Stretch reverses
// it; the indexes handed back are stored point indexes.

#include <algorithm>
#include <cmath>

#include "W_Math0.h"
#include "XG_CurveDataBase.h"

namespace curve_ranges {

// Serves as the zero limit for ranges on logarithmic axes: an abscissa counts as positive only
// above 1e-30 and as negative only below -1e-30.
constexpr double kLogRangeTol = 1e-30;
// Relative tolerance, so its absolute width grows with the abscissas compared.
constexpr double kSameAbscTol = 1e-12;

}  // namespace curve_ranges

// Returns a position in ascending X, not a stored index; callers convert it with AscIndex or read
// it through AscX.
int32_t TCurveDataBase::AscPosAt(double x) const {
  const int32_t i = Get_xAxisIndex(x);
  if (!StretchFlips()) return i;
  // Stored index i holds the last point not below x in falling X; the last ascending position at or below x is
  // i itself on an exact hit, else the point after it.
  const int32_t p = Get_xAxisValue(i) <= x ? FCount - 1 - i : FCount - 2 - i;
  // With stored X 50, 40, 30, 20, 10 and x = 35, the index found is 1 (X 40), so p = 5 - 2 - 1 =
  // 2, which is X 30 in ascending order. An x below the lowest point gives -1 and is lifted to 0,
  // so the point returned can then lie above x.
  return std::max(p, 0);
}

// ---------------------------------------------------------------------------------------------------------------
// Abscissa analysis

double TCurveDataBase::Get_DeltaX() const {
  if (!ValidData() || FCount < 2) return 0.0;
  return std::fabs(Get_xAxisValue(1) - Get_xAxisValue(0));
}

TMinMaxRec TCurveDataBase::Calc_DeltaXMinMax(bool IgnoreDeltaZeros) const {
  if (!ValidData() || FCount < 2) return {};
  if (FCount == 2) {
    const double d = Get_xAxisValue(1) - Get_xAxisValue(0);
    return {d, d};
  }
  const double d0 = Get_DeltaX();
  TMinMaxRec r{d0, d0};
  // Starts at 2 because the step between points 0 and 1 already seeds both limits.
  for (int32_t i = 2; i < FCount; ++i) {
    const double step = Get_xAxisValue(i) - Get_xAxisValue(i - 1);
    if (IgnoreDeltaZeros && std::fabs(step) < 1e-100) continue;
    r.min = std::min(r.min, step);
    r.max = std::max(r.max, step);
  }
  return r;
}

bool TCurveDataBase::UniqueAbscPoints() const {
  if (!ValidData() || FCount < 2) return false;
  return !Equal_RelTol(0.0, Calc_DeltaXMinMax(false).min, curve_ranges::kSameAbscTol);
}

bool TCurveDataBase::IsXAxisLinear() const {
  // With fewer than three points there is at most one step, so nothing can deviate from it.
  if (FCount < 3) return true;
  const double dx = Get_DeltaX();
  const TMinMaxRec d = Calc_DeltaXMinMax(false);
  return Equal_SignifDigits(3, dx, d.min) && Equal_SignifDigits(3, dx, d.max);
}

// Tests for a constant ratio between neighbours, as in 100, 200, 400 with ratio 2. Falling X
// passes too, with a ratio below 1. Requiring a positive minimum first keeps zero out of the
// divisions.
bool TCurveDataBase::IsXAxisLogarithmic() const {
  if (!ValidData() || FCount < 2 || !(Get_xRangeOrdered().min > 0)) return false;
  const double first = Get_xAxisValue(1) / Get_xAxisValue(0);
  double lo = first;
  double hi = first;
  for (int32_t i = 2; i < FCount; ++i) {
    const double ratio = Get_xAxisValue(i) / Get_xAxisValue(i - 1);
    lo = std::min(lo, ratio);
    hi = std::max(hi, ratio);
  }
  return Equal_SignifDigits(3, first, lo) && Equal_SignifDigits(3, first, hi);
}

double TCurveDataBase::PointsPerOctave() const {
  if (!ValidData() || FCount < 2) return -1.0;
  const TMinMaxRec r = Get_xRangeOrdered();
  if (!(r.min > 0)) return -1.0;
  // Divides ln 2 by the mean logarithmic step. Seven points from 100 to 800 span three octaves in
  // six steps, giving 2 points per octave. If all abscissas are equal the logarithm is 0, the
  // quotient is not finite and -1 is returned.
  const double ppo = kLn2 / (std::log(r.max / r.min) / (FCount - 1));
  return std::isfinite(ppo) ? ppo : -1.0;
}

double TCurveDataBase::PointsPerOctave(int32_t Index1, int32_t Index2) const {
  if (!ValidData(Index1) || !ValidData(Index2) || Index1 >= Index2) return -1.0;
  const double a = Get_xAxisValue(Index1);
  const double b = Get_xAxisValue(Index2);
  if (!(a > 0) || !(b > 0)) return -1.0;
  // The absolute value makes the result independent of whether X rises or falls between the two
  // indexes.
  const double ppo = kLn2 / (std::fabs(std::log(b / a)) / (Index2 - Index1));
  return std::isfinite(ppo) ? ppo : -1.0;
}

// ---------------------------------------------------------------------------------------------------------------
// Ranges

double TCurveDataBase::Get_xMinPositive() const {
  if (!ValidData()) return 0.0;
  const TMinMaxRec r = Get_xRangeOrdered();
  if (r.min > 0) return r.min;
  if (r.min == 0) return FCount >= 2 ? AscX(1) : r.max * 0.1;
  if (r.min < 0 && 0 <= r.max) {
    // The position found is the last one at or below 0, so the next one is the first positive
    // abscissa: for -10, 0, 10 it is p = 1 and the result is 10.
    const int32_t p = AscPosAt(0.0);
    if (p + 1 < FCount) return AscX(p + 1);
  }
  return r.max * 0.1;
}

double TCurveDataBase::Get_xMaxNegative() const {
  if (!ValidData()) return 0.0;
  const TMinMaxRec r = Get_xRangeOrdered();
  if (r.max < 0) return r.max;
  if (r.max == 0) return FCount >= 2 ? AscX(FCount - 2) : r.min * 10;
  if (r.min <= 0 && 0 < r.max) {
    // The largest negative abscissa: the point found at 0 when it lies below 0, else the one before it.
    const int32_t p = AscPosAt(0.0);
    if (AscX(p) < 0) return AscX(p);
    if (p > 0) return AscX(p - 1);
  }
  return r.min * 10;
}

bool TCurveDataBase::Get_xRange_Show(TAxisTypes aAxisType, TMinMaxRec& aR) const {
  const TMinMaxRec r = Get_xRangeOrdered();
  switch (Get_AxisTypeLogSign(aAxisType)) {
    case 1:
      aR = {Get_xMinPositive(), r.max};
      break;
    case -1:
      aR = {r.min, Get_xMaxNegative()};
      break;
    default:
      aR = r;
      break;
  }
  // The limits are handed back even when the result is false. At ordinary magnitudes the tolerance
  // vanishes in rounding, so this is a plain max > min test and a range of zero width fails.
  return aR.max - curve_ranges::kLogRangeTol > aR.min;
}

bool TCurveDataBase::CorrectRange(TMinMaxRec& xR, int32_t& i1, int32_t& i2, int32_t& imin, int32_t& imax) const {
  // Set before the checks, so the index bounds of the whole curve are handed back even when the
  // call fails.
  imin = 0;
  imax = FCount - 1;
  const TMinMaxRec r = Get_xRangeOrdered();
  if (!ValidData() || !MinMaxRec_Overlap(xR, r)) {
    i1 = -1;
    i2 = -1;
    return false;
  }
  MinMaxRec_Order(xR);
  xR.min = std::max(xR.min, r.min);
  xR.max = std::min(xR.max, r.max);
  // Positions in ascending X: p1 the first point inside, p2 the last one.
  int32_t p1 = 0;
  if (r.min < xR.min) {
    p1 = AscPosAt(xR.min);
    const double x1 = AscX(p1);
    // AscPosAt gives the point at or below the limit, so one truly below it is stepped over; a
    // point that misses the limit only by rounding still counts as inside.
    if (x1 < xR.min && !Equal_RelTol(x1, xR.min, curve_ranges::kSameAbscTol)) ++p1;
    p1 = std::clamp(p1, imin, imax);
  }
  const int32_t p2 = AscPosAt(xR.max);
  // The range snaps to existing points: for X 10, 20, 30, 40 the range 15 to 35 becomes 20 to 30,
  // with indexes 1 and 2.
  xR.min = AscX(p1);
  xR.max = AscX(p2);
  // Under a negative Stretch the high-X end has the lower stored index, so the ends are swapped to
  // keep i1 the lower stored end.
  i1 = AscIndex(StretchFlips() ? p2 : p1);
  i2 = AscIndex(StretchFlips() ? p1 : p2);
  return true;
}

bool TCurveDataBase::CorrectLogRange(TMinMaxRec& axRange, int32_t& ai1, int32_t& ai2, int32_t& aimin) const {
  // Acts only when the range reaches from zero or below into positive X; otherwise it returns
  // false and leaves its arguments untouched.
  if (!ValidData() || !(axRange.min <= curve_ranges::kLogRangeTol && curve_ranges::kLogRangeTol < axRange.max)) {
    return false;
  }
  int32_t p = AscPosAt(Get_xMinPositive());
  if (!(AscX(p) > curve_ranges::kLogRangeTol) && p + 1 < FCount) ++p;
  axRange.min = AscX(p);
  // When the order is reversed, the lowest X sits at the upper stored index, so ai2 moves and
  // aimin stays as passed in.
  if (StretchFlips()) {
    ai2 = AscIndex(p);
  } else {
    ai1 = p;
    aimin = ai1;
  }
  return true;
}

// Mirror image of CorrectLogRange for negative logarithmic axes: it pulls the upper limit down to
// the last point below -1e-30.
bool TCurveDataBase::CorrectLonRange(TMinMaxRec& axRange, int32_t& ai1, int32_t& ai2, int32_t& aimax) const {
  if (!ValidData() || !(axRange.min < -curve_ranges::kLogRangeTol && -curve_ranges::kLogRangeTol <= axRange.max)) {
    return false;
  }
  int32_t p = AscPosAt(Get_xMaxNegative());
  if (!(AscX(p) < -curve_ranges::kLogRangeTol) && p > 0) --p;
  axRange.max = AscX(p);
  if (StretchFlips()) {
    ai1 = AscIndex(p);
  } else {
    ai2 = p;
    aimax = ai2;
  }
  return true;
}

bool TCurveDataBase::RangeToIndex(
    const TMinMaxRec& axRange, int32_t& ai1, int32_t& ai2, int32_t& aimin, int32_t& aimax) const {
  // CorrectRange snaps its range argument to the points, so a copy protects the caller's range.
  TMinMaxRec copy = axRange;
  return CorrectRange(copy, ai1, ai2, aimin, aimax);
}

bool TCurveDataBase::RangeToIndex(const TMinMaxRec& axRange, int32_t& ai1, int32_t& ai2) const {
  int32_t imin = 0;
  int32_t imax = 0;
  return RangeToIndex(axRange, ai1, ai2, imin, imax);
}

// ---------------------------------------------------------------------------------------------------------------
// Extrema

bool TCurveDataBase::Get_xAxisIndex_MinMax(
    int32_t i1, int32_t i2, TBodeTypes aBodeType, TMinMaxTypes MinMaxType, int32_t& xIndex) const {
  // An invalid i1 fails and leaves xIndex unchanged, while an i2 past the end is merely clipped.
  // If i2 lies below i1, the loop does not run and i1 is the answer.
  if (i1 < 0 || i1 >= FCount || !ValidData()) return false;
  i2 = std::min(i2, FCount - 1);
  xIndex = i1;
  double best = Get_Value_BodeType(aBodeType, i1, false).x;
  for (int32_t i = i1 + 1; i <= i2; ++i) {
    Update_MinMaxIndex(MinMaxType, i, xIndex, Get_Value_BodeType(aBodeType, i, false).x, best);
  }
  return true;
}

bool TCurveDataBase::Get_xAxisIndex_MinMax(TBodeTypes aBodeType, TMinMaxTypes MinMaxType, int32_t& xIndex) const {
  return Get_xAxisIndex_MinMax(0, FCount - 1, aBodeType, MinMaxType, xIndex);
}

void TCurveDataBase::Get_Extrema(
    TBodeTypes aBodeType, int32_t i1, int32_t i2, bool KeepContPhase, TMinMaxRec& xMM, TMinMaxRec& zMM) const {
  if (i1 < 0 || i1 >= FCount || !ValidData()) return;
  i2 = std::min(i2, FCount - 1);
  // For complex curves both components take part in one common range, so a value (3, -4)
  // contributes -4 as low and 3 as high; otherwise only x counts.
  const bool bothParts = aBodeType == btComplex && IsVector();
  const auto lowHigh = [&](int32_t i) -> TMinMaxRec {
    const Complex z = Get_Value_BodeType(aBodeType, i, KeepContPhase);
    return bothParts ? TMinMaxRec{std::min(z.x, z.y), std::max(z.x, z.y)} : TMinMaxRec{z.x, z.x};
  };
  zMM = lowHigh(i1);
  // xMM holds the abscissas where the extrema occur, not an ordered range, so its min can exceed
  // its max.
  xMM = {Get_xAxisValue(i1), Get_xAxisValue(i1)};
  for (int32_t i = i1 + 1; i <= i2; ++i) {
    const TMinMaxRec v = lowHigh(i);
    // Ties move to the later point here and for the maximum: values 3, 5, 5 report the maximum at
    // the third point.
    if (v.min <= zMM.min) {
      zMM.min = v.min;
      xMM.min = Get_xAxisValue(i);
    }
    if (v.max >= zMM.max) {
      zMM.max = v.max;
      xMM.max = Get_xAxisValue(i);
    }
  }
}

void TCurveDataBase::Get_Extrema(TBodeTypes aBodeType, bool KeepContPhase, TMinMaxRec& xMM, TMinMaxRec& zMM) const {
  Get_Extrema(aBodeType, 0, FCount - 1, KeepContPhase, xMM, zMM);
}
