/*
 * Builds the marker readout strings, nudges a value within a range and does the edge arithmetic of
 * the processing window. The readouts share two number helpers, one for values with units and one
 * for bare quotients. An edge drag runs through Apply_ProcWinEdgeMove, which shifts the selected
 * partners with ProcWin_ShiftAlong and then clamps the edge values in a fixed order. Nothing is
 * kept between calls, and only the edge move writes into a record of the caller.
 */
#include "XG_Marker_Utils.h"

#include <algorithm>
#include <cmath>

#include "W_Strings.h"
#include "XG_Utils_Mapping.h"

namespace xg_marker_utils {

// Numbers of the readouts keep their trailing zeros ("1.50 kHz").
std::string Num(const TDeciUnitsRec& aUnits, bool aBlank, double x) {
  return FloatToUnitStr_Deci(aUnits, aBlank, true, x);
}

// A ratio has no unit: scientific notation with the axis's decimals.
std::string Ratio(const TDeciUnitsRec& aUnits, double r) { return FloatToUnitStr(aUnits.D, ut_SCI, false, r, true); }

bool IsValidRange(const TMinMaxRec& R) { return std::isfinite(R.min) && std::isfinite(R.max) && R.max > R.min; }

}  // namespace xg_marker_utils

std::string Format_MarkerX(const TDeciUnitsRec& aUnits, double x) {
  return "x= " + xg_marker_utils::Num(aUnits, true, x);
}

std::string Format_MarkerXY(const T2Vector& aPoint, const TDeciUnitsRec& axUnits, const TDeciUnitsRec& ayUnits) {
  return "x= " + xg_marker_utils::Num(axUnits, true, aPoint.x) +
         ",  y= " + xg_marker_utils::Num(ayUnits, true, aPoint.y);
}

std::string Format_MarkerDeltaX(const TDeciUnitsRec& aUnits, double x1, double x2) {
  std::string s = "dx=" + xg_marker_utils::Num(aUnits, false, x2 - x1);
  // The quotient is left out for x1 = 0, where it would divide by zero; x1 = 100 and x2 = 250 give
  // a dx of 150 and an rx of 2.5.
  if (x1 != 0.0) s += ", rx=" + xg_marker_utils::Ratio(aUnits, x2 / x1);
  return s;
}

std::string Format_MarkerDeltaXY(const T2Vector& P1,
                                 const T2Vector& P2,
                                 const TDeciUnitsRec& axUnits,
                                 const TDeciUnitsRec& ayUnits) {
  std::string s = "dx=" + xg_marker_utils::Num(axUnits, false, P2.x - P1.x) +
                  ", dy=" + xg_marker_utils::Num(ayUnits, false, P2.y - P1.y);
  if (P1.x != 0.0) s += ", rx=" + xg_marker_utils::Ratio(axUnits, P2.x / P1.x);
  return s;
}

std::string Format_MarkerZ(const TDeciUnitsRec& aUnits, double z) {
  return "z= " + xg_marker_utils::Num(aUnits, false, z);
}

std::string Format_MarkerRatioZ(TBodeTypes aBodeType, const TDeciUnitsRec& aUnits, double z1, double z2) {
  switch (aBodeType) {
    case btReal:
    case btAmpl:
    case btMag:
    case btImag:
      if (z1 == 0.0) return "rz=oo";
      return "rz=" + xg_marker_utils::Ratio(aUnits, z2 / z1);
    case btLevel:
    case btPhase:
      // Levels and phases are logarithmic already: their ratio is the difference.
      return "rz=" + xg_marker_utils::Num(aUnits, false, z2 - z1);
    default:
      return "";
  }
}

double Nudge_ValueInRange(const TMinMaxRec& aRange, TAxisTypes aAxisType, double aValue) {
  if (!xg_marker_utils::IsValidRange(aRange)) return aValue;
  const double lo = aRange.min;
  const double hi = aRange.max;
  // The product test demands nonzero bounds of one sign, so pow gets a positive base; other ranges
  // take the linear step. For 100..10000 f is about 1.047: 500 becomes about 524, while 9800 would
  // pass 10000 and goes back to about 9359. With negative bounds f is below 1, which still moves a
  // value towards hi.
  if (!IsLinScaleAxisType(aAxisType) && lo * hi > 1e-100) {
    const double f = std::pow(hi / lo, 0.01);
    if (aValue * f <= hi) return aValue * f;
    if (aValue / f > lo) return aValue / f;
    return aValue;
  }
  const double step = (hi - lo) * 0.01;
  // On 0..100 the step is 1, so 40 becomes 41, but 99.5 would pass the end and becomes 98.5.
  if (aValue + step <= hi) return aValue + step;
  if (aValue - step > lo) return aValue - step;
  return aValue;
}

ProcWinBound Get_ProcWinLowerBound(const TGraphProcWinRec& aRec, bool aActive) {
  // The flag is set in a copy, so aActive overrides the stored Active while the caller's record
  // stays as it was.
  TGraphProcWinRec r = aRec;
  r.Active = aActive;
  return Get_ProcWinLowerBound(r);
}

ProcWinBound Get_ProcWinUpperBound(const TGraphProcWinRec& aRec, bool aActive) {
  TGraphProcWinRec r = aRec;
  r.Active = aActive;
  return Get_ProcWinUpperBound(r);
}

double ProcWin_ShiftAlong(bool aIsLogAxis, double a, double x, double b) {
  // Keeping the quotient b / a keeps the spacing in decades: a moving from 100 to 200 takes b from
  // 300 to 600, where the linear shift gives 400.
  if (aIsLogAxis && a != 0.0) return x * (b / a);
  return x + (b - a);
}

void Apply_ProcWinEdgeMove(TGraphProcWinRec& aRec,
                           TGraphProcWinCompTypes aGrabbed,
                           TGraphProcWinCompSet aSelected,
                           double x,
                           const TGraphRangeRec& aXRange,
                           int32_t aPoolWidth) {
  using C = TGraphProcWinCompTypes;
  const bool isLog = IsLogAxisType(aXRange.AxisType);
  // Every partner is shifted by the grabbed value's move, with the values before anything moved.
  const auto carry = [&](double a, C comp, double& b) {
    if (aSelected.Contains(comp)) b = ProcWin_ShiftAlong(isLog, a, x, b);
  };
  // The value W pixels right (aPixels > 0) or left of v.
  const auto valueBeside = [&](double v, int32_t aPixels) {
    return Get_AbscValueAtX(aXRange, Get_XAtAbscValue(aXRange, v) + aPixels);
  };
  switch (aGrabbed) {
    case C::gpwc_Main1:
    case C::gpwc_Sub1: {
      // The old position is copied before any write, because each carry measures the move from it.
      // The grabbed component is not carried, even when aSelected contains it, and ends exactly at
      // x.
      const double a = aGrabbed == C::gpwc_Main1 ? aRec.v1main : aRec.v1sub;
      if (aGrabbed == C::gpwc_Main1) {
        carry(a, C::gpwc_Sub1, aRec.v1sub);
      } else {
        carry(a, C::gpwc_Main1, aRec.v1main);
      }
      carry(a, C::gpwc_Main2, aRec.v2main);
      carry(a, C::gpwc_Sub2, aRec.v2sub);
      if (aGrabbed == C::gpwc_Main1) {
        aRec.v1main = x;
        aRec.v1sub = std::min(aRec.v1sub, aRec.v1main);
      } else {
        aRec.v1sub = x;
        aRec.v1main = std::max(aRec.v1main, aRec.v1sub);
      }
      // The limits run outward from the grabbed edge: v2main is pushed first and v2sub follows. In
      // the reverse order a raised v2main could end up beyond v2sub.
      aRec.v2main = std::max(aRec.v2main, valueBeside(aRec.v1main, aPoolWidth));
      aRec.v2sub = std::max(aRec.v2sub, aRec.v2main);
      break;
    }
    case C::gpwc_Main2:
    case C::gpwc_Sub2: {
      const double a = aGrabbed == C::gpwc_Main2 ? aRec.v2main : aRec.v2sub;
      if (aGrabbed == C::gpwc_Main2) {
        carry(a, C::gpwc_Sub2, aRec.v2sub);
      } else {
        carry(a, C::gpwc_Main2, aRec.v2main);
      }
      carry(a, C::gpwc_Main1, aRec.v1main);
      carry(a, C::gpwc_Sub1, aRec.v1sub);
      if (aGrabbed == C::gpwc_Main2) {
        aRec.v2main = x;
        aRec.v2sub = std::max(aRec.v2sub, aRec.v2main);
      } else {
        aRec.v2sub = x;
        aRec.v2main = std::min(aRec.v2main, aRec.v2sub);
      }
      // Mirror image of the lower edge: here the upper edge keeps its place and v1main, then
      // v1sub, give way to the left.
      aRec.v1main = std::min(aRec.v1main, valueBeside(aRec.v2main, -aPoolWidth));
      aRec.v1sub = std::min(aRec.v1sub, aRec.v1main);
      break;
    }
    default:
      break;
  }
}

bool Is_AbscValueMappable(const TGraphRangeRec& aXRange, double x) {
  if (!std::isfinite(x)) return false;
  // This test comes first because the negative types also count as logarithmic and would otherwise
  // be asked for x > 0; zero fails both tests.
  if (IsNegLogAxisType(aXRange.AxisType)) return x < 0.0;
  if (IsLogAxisType(aXRange.AxisType)) return x > 0.0;
  return true;
}
