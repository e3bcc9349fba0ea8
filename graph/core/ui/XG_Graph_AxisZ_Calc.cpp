// Grid passes of the value axes.

#include <cmath>

#include "XG_Graph_AxisCalc.h"
#include "XG_Graph_AxisZ.h"
#include "XG_Graph_Axis_Utils.h"
#include "XG_Graph_Base.h"
#include "XG_ValueAxisSizing.h"

namespace xg_axisz_calc {

// The radius axis of the polar circle: pixels from the centre, 2 % of R0 (the inner tick circle) to R0.
AxisGridExtent PolarRadiusExtent(const TGraphRangeRec& RE) {
  // An R0 of 200 pixels gives a radius axis from 4 to 200.
  const int32_t r0 = RE.Pol.R0();
  return {r0, static_cast<int32_t>(std::nearbyint(0.02 * r0)), 0};
}

}  // namespace xg_axisz_calc

void TWAxisZ::CalcAxis_Left() {
  TGraphRangeRec RE;
  Get_RangeRec(RE);
  // Needs no sizing interface of its own, unlike the right and polar passes, because the helper
  // works with the base graph.
  Run_AxisGridPass_VertLeft(*this, FGraph, RE, false);
}

void TWAxisZ::CalcAxis_Right(TGraphRightOrdiTypes RightOrdiType) {
  // The right and polar sizing belong to a separate interface that not every graph need implement;
  // on a graph without it the pass draws nothing.
  auto* sizing = dynamic_cast<ValueAxisSizing*>(FGraph);
  if (sizing == nullptr) return;
  TGraphRangeRec RE;
  Get_RangeRec(RE);
  // The pass finds the grid lines and hands each one to the callback, which adds RightOrdiType, a
  // setting the pass itself is not given. The pixels run over the right axis's own rectangle GRR.
  Run_AxisGridPass(
      *this, RE, {RE.GRR.Bottom, RE.GRR.Top, 1}, false,
      [sizing, RightOrdiType](const TGraphRangeRec& R, double v, int32_t p, TGraphGridLevelTypes l, bool d) {
        sizing->SizeAxis_OrdiRight_Cartesian(R, v, p, RightOrdiType, l, d);
      });
}

void TWAxisZ::CalcAxis_PolarOrdi(int32_t YL1, int32_t YL2) {
  auto* sizing = dynamic_cast<ValueAxisSizing*>(FGraph);
  if (sizing == nullptr) return;
  TGraphRangeRec RE;
  Get_RangeRec(RE);
  const TGraphAxisTypes kind = FGraphAxisType;
  int32_t index = 0;
  Run_AxisGridPass(*this, RE, xg_axisz_calc::PolarRadiusExtent(RE), false,
                   [&](const TGraphRangeRec& R, double v, int32_t p, TGraphGridLevelTypes l, bool d) {
                     // The index advances only when the sizing accepts the circle, so a refused
                     // one leaves no gap: if the second of three is refused, the calls get 0, 1
                     // and 1.
                     if (sizing->SizeAxis_Ordi_Polar(R, v, R.Pol, YL1, YL2, index, p, l, kind, d)) ++index;
                   });
}

// ---------------------------------------------------------------------------------------------------------------
// The pair

bool TWAxisZLR::Get_RangeRecs(TGraphRangeRec& REL, TGraphRangeRec& RER) const {
  // Both calls are made before the results are combined; joined directly with &&, an unusable left
  // range would leave RER unfilled.
  const bool left = Get_RangeRec(REL);
  const bool right = ZAxisR->Get_RangeRec(RER);
  return left && right;
}

void TWAxisZLR::SizeAxis_Coupled(AxisGridFamily aFamily, bool aPolar, int32_t YL1, int32_t YL2) {
  auto* sizing = dynamic_cast<ValueAxisSizing*>(FGraph);
  if (sizing == nullptr) return;
  TGraphRangeRec REL;
  TGraphRangeRec RER;
  // Each line carries a left and a right value, so one unusable range stops the whole pass.
  if (!Get_RangeRecs(REL, RER)) return;
  const AxisGridExtent extent =
      aPolar ? xg_axisz_calc::PolarRadiusExtent(REL) : AxisGridExtent{REL.GR.Bottom, REL.GR.Top, 1};
  const double length = static_cast<double>(extent.High) - extent.Low;
  // The right axis read at the left axis's pixel offsets.  On logarithmic right axes the mapping works on the
  // range brought to magnitudes of at least 1, so its result is scaled back by the normalising factor.
  const AxisPixelScale right = Get_AxisPixelsPerUnit(RER.AxisType, RER.R, 0.0, RER.LigShift, extent.High, extent.Low);
  // A decade right axis over the left range takes the left numbers' decimals (only where the log pass sets them).
  const bool shareDecimals = aFamily == AxisGridFamily::Log && IsDecadeAxisType(RER.AxisType) && RER.R == REL.R &&
                             Normalize_LogAxisRange(REL.AxisType, REL.R).Factor == 1.0;
  int32_t index = 0;
  // The grid is that of the left axis; the right axis is only read at the same offset. With linear
  // scales of 0 to 10 on the left and 0 to 100 on the right, the left line at 5 lies halfway and
  // gets the right value 50.
  Run_AxisGridFamilyPass(*this, aFamily, REL, extent, [&](const TGraphRangeRec& L, const AxisGridEntry& g) {
    const double valueR =
        right.Factor * Get_CoupledAxisValue(L.AxisType, RER.AxisType, RER.LigShift, right, g.Offset, length);
    // Without a finite right value the line is dropped altogether, its left value included.
    if (!std::isfinite(valueR)) return;
    // Has to precede the sizing calls, which receive RER together with the line.
    if (shareDecimals) RER.DeciUnits.D = L.DeciUnits.D;
    if (!aPolar) {
      sizing->SizeAxis_OrdiBoth_Cartesian(L, RER, g.Value, valueR, g.Pixel, g.GridLevel, g.DoLegend);
    } else if (sizing->SizeAxis_Ordi_Polar(L, RER, g.Value, valueR, L.Pol, YL1, YL2, index, g.Pixel, g.GridLevel,
                                           g.DoLegend)) {
      ++index;
    }
  });
}

// The cartesian variants pass zeros because SizeAxis_Coupled uses YL1 and YL2 only on its polar
// path.
void TWAxisZLR::SizeAxis_Lin_Both() { SizeAxis_Coupled(AxisGridFamily::Lin, false, 0, 0); }
void TWAxisZLR::SizeAxis_Lig_Both() { SizeAxis_Coupled(AxisGridFamily::Lig, false, 0, 0); }
void TWAxisZLR::SizeAxis_Ratio_Both() { SizeAxis_Coupled(AxisGridFamily::Ratio, false, 0, 0); }
void TWAxisZLR::SizeAxis_Log_Both() { SizeAxis_Coupled(AxisGridFamily::Log, false, 0, 0); }
void TWAxisZLR::SizeAxis_Lin_BothPolar(int32_t YL1, int32_t YL2) {
  SizeAxis_Coupled(AxisGridFamily::Lin, true, YL1, YL2);
}
void TWAxisZLR::SizeAxis_Lig_BothPolar(int32_t YL1, int32_t YL2) {
  SizeAxis_Coupled(AxisGridFamily::Lig, true, YL1, YL2);
}
void TWAxisZLR::SizeAxis_Ratio_BothPolar(int32_t YL1, int32_t YL2) {
  SizeAxis_Coupled(AxisGridFamily::Ratio, true, YL1, YL2);
}
void TWAxisZLR::SizeAxis_Log_BothPolar(int32_t YL1, int32_t YL2) {
  SizeAxis_Coupled(AxisGridFamily::Log, true, YL1, YL2);
}

void TWAxisZLR::CalcAxis_Cartesian(bool HasLeft, bool HasRight, TGraphRightOrdiTypes RightOrdiType) {
  // Both axes are reset even if only one is drawn, so the hidden side keeps no grid error from an
  // earlier pass.
  CalcAxis();
  ZAxisR->CalcAxis();
  if (HasLeft && HasRight && RightOrdiType == TGraphRightOrdiTypes::gro_Coupled) {
    // The left type alone picks the family. The right axis may have a different scale, since its
    // values are converted line by line.
    switch (Get_AxisGridFamily(Get_AxisType(), false)) {
      case AxisGridFamily::Lin:
        SizeAxis_Lin_Both();
        break;
      case AxisGridFamily::Lig:
        SizeAxis_Lig_Both();
        break;
      case AxisGridFamily::Ratio:
        SizeAxis_Ratio_Both();
        break;
      case AxisGridFamily::Log:
        SizeAxis_Log_Both();
        break;
      case AxisGridFamily::Date:
      case AxisGridFamily::None:
        break;
    }
    // Coupled axes never fall through to the single passes, so a left date or octave axis leaves
    // both sides without a grid.
    return;
  }
  // Reached when the axes are not coupled or when only one side has values; a right side on its
  // own gets its own grid even with gro_Coupled.
  if (HasLeft) CalcAxis_Left();
  if (HasRight) ZAxisR->CalcAxis_Right(RightOrdiType);
}

void TWAxisZLR::CalcAxis_Polar(bool HasLeft, bool HasRight, int32_t YL1, int32_t YL2) {
  // There is no RightOrdiType here: when both sides have values they share the circles of the left
  // axis, with the right values read off at the same radii.
  if (HasLeft && HasRight) {
    switch (Get_AxisGridFamily(Get_AxisType(), false)) {
      case AxisGridFamily::Lin:
        SizeAxis_Lin_BothPolar(YL1, YL2);
        break;
      case AxisGridFamily::Lig:
        SizeAxis_Lig_BothPolar(YL1, YL2);
        break;
      case AxisGridFamily::Ratio:
        SizeAxis_Ratio_BothPolar(YL1, YL2);
        break;
      case AxisGridFamily::Log:
        SizeAxis_Log_BothPolar(YL1, YL2);
        break;
      case AxisGridFamily::Date:
      case AxisGridFamily::None:
        break;
    }
  } else if (HasLeft) {
    CalcAxis_PolarOrdi(YL1, YL2);
  } else if (HasRight) {
    // The right axis runs the same radius pass on its own range, and its FGraphAxisType tells the
    // sizing which side the circles belong to.
    ZAxisR->CalcAxis_PolarOrdi(YL1, YL2);
  }
}
