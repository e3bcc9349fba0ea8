#pragma once

// What the value-axis tests share until the curve graph lands: the range record of a value axis as the curve graph
// completes it (the axis's view, scale type, shown range, step, lig shift), over the graph's common part.

#include "XG_Graph_AxisZ.h"
#include "XG_Graph_Axis_Utils.h"
#include "XG_Graph_Base.h"
#include "XG_Graph_Range_Utils.h"

// aDecimals < 0 takes the decimals and unit of the graph's legend format, else that many decimals.
inline void Fill_ValueAxisRangeRec(
    const TWGraph_Base& g, const TWAxisZ& a, TGraphAxisTypes kind, TGraphRangeRec& RE, int32_t aDecimals) {
  g.Get_RangeEx(kind, RE);
  auto& axis = const_cast<TWAxisZ&>(a);
  RE.BodeType = axis.Get_BodeType();
  RE.AxisType = axis.Get_AxisType();
  RE.R = axis.Get_Range();
  RE.Step = axis.Get_Step();
  RE.LigShift = axis.Get_LigShift();
  RE.GridError = axis.Get_GridError();
  if (aDecimals < 0) {
    RE.DeciUnits = g.Get_DeciUnits(kind, RE.BodeType);
    RE.IsEng = Is_EngUnitType(RE.DeciUnits.U);
  } else {
    RE.DeciUnits.D = aDecimals;
  }
  AutoStep_GraphRangeRec(RE);
}
