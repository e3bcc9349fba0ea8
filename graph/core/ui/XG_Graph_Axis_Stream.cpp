// Stream blocks of the axes (layout in XG_Graph_Axis.h) and the conversion of old axis settings.

#include "XG_Filer.h"
#include "XG_GraphStyles.h"
#include "XG_Graph_Axis.h"
#include "XG_Graph_Base.h"

namespace xg_axis_stream {

// The octave step an old log-abscissa setting stood for.
TGraphStepLogTypes OctaveStepOf(TGraphOldLogAbscTypes type) {
  switch (type) {
    case TGraphOldLogAbscTypes::gla_oct_1:
      return TGraphStepLogTypes::gsl_oct1;
    case TGraphOldLogAbscTypes::gla_oct_3:
      return TGraphStepLogTypes::gsl_oct3;
    case TGraphOldLogAbscTypes::gla_oct_6:
      return TGraphStepLogTypes::gsl_oct6;
    case TGraphOldLogAbscTypes::gla_oct_12:
      return TGraphStepLogTypes::gsl_oct12;
    case TGraphOldLogAbscTypes::gla_oct_24:
      return TGraphStepLogTypes::gsl_oct24;
    case TGraphOldLogAbscTypes::gla_Continuous:
      break;
  }
  return TGraphStepLogTypes::gsl_None;
}

}  // namespace xg_axis_stream

void TWAxisBase::StreamWriter(TWStreamer& S) const {
  const TGraphLegendFormatRec format = FGraph->Get_LegendFormat(FGraphAxisType, false);
  S.WriteBegin(kAxisBaseStreamVersion);
  S.WriteType(Get_GraphType());
  S.WriteType(FPolarType);
  S.WriteInt(IsLogAxisType(FAxisType) ? 1 : 0);
  S.WriteInt(format.DeciUnits.D);
  S.WriteBoolean(FRangeShifting);
  S.WriteType(format.DeciUnits.U);
  S.WriteDummyBytes(1);
  S.WriteType(Get_GridStyle());
  S.WriteString(format.LegendStr);
  S.WriteZahl(FLigShift);
  S.WriteType(FAxisType);
  S.WriteDummyBytes(1);
  S.WriteEnd();
}

void TWAxisBase::StreamReader(TWStreamer& S) {
  TGraphTypes graphType = Get_GraphType();
  int32_t logFlag = 0;
  int32_t decimals = 0;
  TUnitTypes unit = ut_SCI;
  TGridStyleTypes gridStyle = Get_GridStyle();
  std::string legend;
  const int32_t v = S.ReadBegin(kAxisBaseStreamVersion);
  S.ReadType(graphType);
  S.ReadType(FPolarType);
  S.ReadInt(logFlag);
  S.ReadInt(decimals);
  S.ReadBoolean(FRangeShifting);
  S.ReadType(unit);
  S.ReadDummyBytes(1, 2);
  S.ReadType(gridStyle);
  S.ReadString(legend);
  S.ReadZahl(FLigShift, 4);
  S.ReadType(FAxisType, 5);
  S.ReadDummyBytes(1, 6);
  S.ReadEnd();

  // Up to version 4 the axis carried the graph type, its scale as a log flag and its legend format; those
  // settings now live in the graph and its layout style.
  if (v <= 4) {
    FGraph->SetGraphType(graphType);
    FAxisType = logFlag == 1 ? dat_log : dat_lin;
    TGraphLegendFormatRec format;
    Get_StyleLayout().Get_LegendFormat(graphType, FGraphAxisType, format);
    format.DeciUnits.U = unit;
    format.LegendStr = legend;
    if (v <= 2) {
      Check_StreamedLegendDecimals(decimals);
      format.DeciUnits.D = decimals;
    }
    Get_StyleLayout().Set_LegendFormat(graphType, FGraphAxisType, format);
  }
  // The layout style keeps (stores, copies and compares) the grid styles of curve and contour graphs only; a
  // balloon graph's grid is a setting of its own, so an old block's grid style of a balloon graph is dropped
  // instead of landing in an entry that no copy of the style carries.
  if (v <= 2 && graphType != TGraphTypes::gt_Ballon) Get_StyleLayout().FGrid.GridStyles[graphType] = gridStyle;
  if (FAxisLinOnly) FAxisType = dat_lin;
}

void TWAxisRanged::StreamWriter_RangeItems(TWStreamer& S) const {
  S.WriteZahl(FStep.Lin);
  S.WriteType(FStep.RoundingMode);
  S.WriteZahl(FRange.min);
  S.WriteZahl(FRange.max);
  StreamWriter_AxisPrevRangeArr(FPrevRanges, S);
  S.WriteZahl(FLogGap.min);
  S.WriteZahl(FLogGap.max);
  StreamWriter_AxisPrevRangeArr(FPrevLogGaps, S);
  StreamWriter_GraphStepRec(FStep, S);
}

void TWAxisRanged::StreamReader_RangeItems(TWStreamer& S, int32_t aVersion) {
  S.ReadZahl(FStep.Lin);
  S.ReadType(FStep.RoundingMode);
  S.ReadZahl(FRange.min);
  S.ReadZahl(FRange.max);
  StreamReader_AxisPrevRangeArr(FPrevRanges, S);
  // Blocks of exactly version 2 carry 4 further bytes after the range list.
  S.ReadDummyBytes(4, 2, 2);
  S.ReadZahl(FLogGap.min, 4);
  S.ReadZahl(FLogGap.max, 4);
  if (aVersion >= 4) StreamReader_AxisPrevRangeArr(FPrevLogGaps, S);
  if (aVersion >= 5) StreamReader_GraphStepRec(FStep, S);
}

void TWAxisX::StreamWriter(TWStreamer& S) const {
  TWAxisRanged::StreamWriter(S);
  S.WriteBegin(kAxisXStreamVersion);
  StreamWriter_RangeItems(S);
  S.WriteEnd();
}

void TWAxisX::StreamReader(TWStreamer& S) {
  TWAxisRanged::StreamReader(S);
  const int32_t v = S.ReadBegin(kAxisXStreamVersion);
  StreamReader_RangeItems(S, v);
  S.ReadEnd();
  // Older files kept octave abscissas as decade axes with a compatibility setting of the layout style.
  const TStyleOldAxisCompatibilityRec& compat = Get_StyleLayout().FCompatibility;
  if (v <= 4 && FAxisType == dat_log && compat.Applicable &&
      compat.LogAbscType != TGraphOldLogAbscTypes::gla_Continuous) {
    FAxisType = dat_oct;
    FStep.Oct = xg_axis_stream::OctaveStepOf(compat.LogAbscType);
  }
}

void TWAxisY::StreamWriter(TWStreamer& S) const {
  TWAxisRanged::StreamWriter(S);
  S.WriteBegin(kAxisYStreamVersion);
  StreamWriter_RangeItems(S);
  StreamWriter_IsoGridRec(FIsoGrid, S);
  S.WriteEnd();
}

void TWAxisY::StreamReader(TWStreamer& S) {
  TWAxisRanged::StreamReader(S);
  const int32_t v = S.ReadBegin(kAxisYStreamVersion);
  StreamReader_RangeItems(S, v);
  if (v >= 5) StreamReader_IsoGridRec(FIsoGrid, S);
  S.ReadEnd();
}
