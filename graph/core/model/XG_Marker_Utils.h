#pragma once

// XG_Marker utilities without Qt: the readout texts the curve and contour graphs build from markers, the small
// nudge a duplicated marker takes, and the processing window as arithmetic on its parameter record: the weight
// that the curves are multiplied with (Calc_Window, called for every curve point), its bounds for cutting curves,
// and the rule that moves one edge component and carries the selected others along.  Pure functions.

#include <cmath>
#include <cstdint>
#include <string>

#include "W_MathFFT.h"
#include "W_Utils.h"
#include "XG_Utils.h"
#include "XG_Utils_Records.h"

// ---------------------------------------------------------------------------------------------------------------
// Readout texts (numbers by FloatToUnitStr_Deci with trailing zeros kept)

// "x= %s" with a blank before the unit.
std::string Format_MarkerX(const TDeciUnitsRec& aUnits, double x);
// "x= %s,  y= %s" (two blanks after the comma), blanks before the units.
std::string Format_MarkerXY(const T2Vector& aPoint, const TDeciUnitsRec& axUnits, const TDeciUnitsRec& ayUnits);
// "dx=%s" of x2 - x1 without a blank before the unit; when x1 is not 0 followed by ", rx=%s" with x2 / x1 in
// scientific notation with the same decimals.
std::string Format_MarkerDeltaX(const TDeciUnitsRec& aUnits, double x1, double x2);
// "dx=%s, dy=%s" of P2 - P1 (no blanks before units); when P1.x is not 0 followed by ", rx=%s" as above.
std::string Format_MarkerDeltaXY(const T2Vector& P1,
                                 const T2Vector& P2,
                                 const TDeciUnitsRec& axUnits,
                                 const TDeciUnitsRec& ayUnits);
// "z= %s" without a blank before the unit.
std::string Format_MarkerZ(const TDeciUnitsRec& aUnits, double z);
// btReal, btAmpl, btMag, btImag: "rz=%s" of z2 / z1, "rz=oo" for z1 = 0; btLevel, btPhase: "rz=%s" of z2 - z1;
// every other Bode type: "".
std::string Format_MarkerRatioZ(TBodeTypes aBodeType, const TDeciUnitsRec& aUnits, double z1, double z2);

// A value moved by 1 % of a valid range (maximum above minimum; otherwise unchanged): on a logarithmic axis type
// with Min * Max > 1e-100 by the factor f = (Max / Min)^0.01 (value * f when it stays <= Max, else value / f when
// that stays > Min), otherwise by the step (Max - Min) * 0.01 the same way; unchanged when neither fits.
double Nudge_ValueInRange(const TMinMaxRec& aRange, TAxisTypes aAxisType, double aValue);

// ---------------------------------------------------------------------------------------------------------------
// Processing window

// The lower edge exists for pwst_Up and pwst_Both, the upper one for pwst_Down and pwst_Both.
inline bool ProcWin_HasLowerEdge(const TGraphProcWinRec& aRec) {
  return aRec.SideType == pwst_Up || aRec.SideType == pwst_Both;
}
inline bool ProcWin_HasUpperEdge(const TGraphProcWinRec& aRec) {
  return aRec.SideType == pwst_Down || aRec.SideType == pwst_Both;
}

// The raised-cosine taper of a transition band from m (weight 1) to s (weight 0); 0 for a band no wider than
// 1e-100.
inline double ProcWin_Taper(double m, double s, double x) {
  if (std::fabs(s - m) <= 1e-100) return 0.0;
  return ProcWin_CosTaper(s, m, x);
}

// The weight of the window at x.  Not active: 1.  With aApplyRectWin the complete window (0 outside, 0.5 exactly
// on a step edge, the tapers in the bands, 1 inside); without it only the tapers and the zero beyond a band's
// outer end, while step edges have no effect (the curves are cut to the bounds elsewhere).  A cosine edge whose
// band is empty or reversed counts as a step.  Inline: the curve code calls it for every point.
inline double Calc_Window(const TGraphProcWinRec& aRec, bool aActive, bool aApplyRectWin, double x) {
  if (!aActive) return 1.0;
  const TProcWinSideTypes side = aRec.SideType;
  // The pass band gives 1 whatever the edges say, so it is tested first (most points of a curve lie in it).
  if ((side == pwst_Up && x > aRec.v1main) || (side == pwst_Down && x < aRec.v2main) ||
      (side == pwst_Both && aRec.v1main < x && x < aRec.v2main)) {
    return 1.0;
  }
  double w = aApplyRectWin ? 0.0 : 1.0;
  if (side != pwst_Down) {
    if (aRec.WinType1 == pwt_Cos && aRec.v1sub < aRec.v1main) {
      if (x < aRec.v1sub) {
        w = 0.0;
      } else if (x <= aRec.v1main) {
        w = ProcWin_Taper(aRec.v1main, aRec.v1sub, x);
      }
    } else if (aApplyRectWin) {
      if (x == aRec.v1main) w = 0.5;
    } else if (x <= aRec.v1main) {
      w = 1.0;
    }
  }
  if (side != pwst_Up) {
    if (aRec.WinType2 == pwt_Cos && aRec.v2sub > aRec.v2main) {
      if (x > aRec.v2sub) {
        w = 0.0;
      } else if (x >= aRec.v2main) {
        w = ProcWin_Taper(aRec.v2main, aRec.v2sub, x);
      }
    } else if (aApplyRectWin) {
      if (x == aRec.v2main) w = 0.5;
    } else if (x >= aRec.v2main) {
      w = 1.0;
    }
  }
  return w;
}

// The extent of the window for cutting curves: the value is v1sub (v2sub) for a cosine edge, else v1main (v2main),
// and is given also when the bound does not apply; it applies when aActive and the edge exists.
ProcWinBound Get_ProcWinLowerBound(const TGraphProcWinRec& aRec, bool aActive);
ProcWinBound Get_ProcWinUpperBound(const TGraphProcWinRec& aRec, bool aActive);

// shift(a -> x)(b): the value b carried along when a moves to x: x * (b / a) on a logarithmic x axis with a not 0,
// else x + (b - a).
double ProcWin_ShiftAlong(bool aIsLogAxis, double a, double x, double b);

// Moves the grabbed component aGrabbed (gpwc_Main1, gpwc_Sub1, gpwc_Main2 or gpwc_Sub2; any other does nothing)
// to x, carries the components of aSelected along (shifted by the grabbed one's move, with their values before it
// moved) and restores the invariants v1sub <= v1main, v2main <= v2sub and v1main at least aPoolWidth pixels left
// of v2main, pixels taken on the x range record aXRange (its axis type decides the logarithmic shift).
void Apply_ProcWinEdgeMove(TGraphProcWinRec& aRec,
                           TGraphProcWinCompTypes aGrabbed,
                           TGraphProcWinCompSet aSelected,
                           double x,
                           const TGraphRangeRec& aXRange,
                           int32_t aPoolWidth);

// Whether the x axis of aXRange can place x: finite, above 0 on a positive logarithmic type, below 0 on a negative
// one.  Nothing raises on a value that cannot be mapped, so the items check it before they store pixel geometry.
bool Is_AbscValueMappable(const TGraphRangeRec& aXRange, double x);
