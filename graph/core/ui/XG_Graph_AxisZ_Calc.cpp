// Grid passes of the value axes.

#include <cmath>

#include "XG_Graph_AxisCalc.h"
#include "XG_Graph_AxisZ.h"
#include "XG_Graph_Base.h"
#include "XG_ValueAxisSizing.h"

void TWAxisZ::CalcAxis_Left() {
  TGraphRangeRec RE;
  Get_RangeRec(RE);
  TWGraph_Base* graph = FGraph;
  Run_AxisGridPass(*this, RE, {RE.GR.Bottom, RE.GR.Top, 1}, false,
                   [graph](const TGraphRangeRec& R, double v, int32_t p, TGraphGridLevelTypes l, bool d) {
                     graph->SizeAxis_VertLeft(R, v, p, l, d);
                   });
}

void TWAxisZ::CalcAxis_Right(TGraphRightOrdiTypes RightOrdiType) {
  auto* sizing = dynamic_cast<ValueAxisSizing*>(FGraph);
  if (sizing == nullptr) return;
  TGraphRangeRec RE;
  Get_RangeRec(RE);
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
  const int32_t r0 = RE.Pol.R0();
  const auto inner = static_cast<int32_t>(std::nearbyint(0.02 * r0));
  const TGraphAxisTypes kind = FGraphAxisType;
  int32_t index = 0;
  Run_AxisGridPass(*this, RE, {r0, inner, 0}, false,
                   [&](const TGraphRangeRec& R, double v, int32_t p, TGraphGridLevelTypes l, bool d) {
                     if (sizing->SizeAxis_Ordi_Polar(R, v, R.Pol, YL1, YL2, index, p, l, kind, d)) ++index;
                   });
}
