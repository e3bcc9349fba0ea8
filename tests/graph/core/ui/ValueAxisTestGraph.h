#pragma once

// What the value-axis tests share until the curve graph lands: the range record of a value axis as the curve graph
// completes it (the axis's view, scale type, shown range, step, lig shift), over the graph's common part.

#include "XG_Graph_AxisZ.h"
#include "XG_Graph_Axis_Utils.h"
#include "XG_Graph_Base.h"
#include "XG_Graph_Range_Utils.h"
#include "XG_ValueAxisSizing.h"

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

// The curve graph's part the value-axis tests stand in for: a value-axis pair over the x axis whose range records
// are completed as above with aDecimals; the tests give the sizing operations.
class ValueAxisPairGraph : public TWGraph_Base, public ValueAxisSizing {
 public:
  explicit ValueAxisPairGraph(int32_t aDecimals) : FDecimals(aDecimals) {}

  TWAxisZLR z{&xAxis(), this};

  void GetzLRangeEx(TGraphRangeRec& RE) const override {
    Fill_ValueAxisRangeRec(*this, z, TGraphAxisTypes::gar_zLAxis, RE, FDecimals);
  }
  void GetzRRangeEx(TGraphRangeRec& RE) const override {
    Fill_ValueAxisRangeRec(*this, z.Right(), TGraphAxisTypes::gar_zRAxis, RE, FDecimals);
  }

 private:
  int32_t FDecimals;
};
