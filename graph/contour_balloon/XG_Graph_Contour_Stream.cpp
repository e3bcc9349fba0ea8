// The contour graph's stream block, the property copy and the copy of the curve list into other lists.
//
// Block (version 14, after the marker graph's stream): z Bode type Int32; z unit Int32; one skipped byte (up to
// 8); reserved Int32; the z ranges (AxisRangeArr block); the range history (AxisPrevRangeMat block); the steps
// (AxisStepArr blocks); the y axis; the curve list (read WithID); the colour blocks of grid 0 and grid 1 (from
// 2); the outlines flag Int32 (from 3); decimals of the z unit Int32 and a reserved byte (from 4); 48 skipped
// bytes (5 and 6 only); the outlines-only flag Int32 (from 6); user parameters: size Int32, ID string, size
// bytes (from 8); range shifting Boolean (from 11); axis types, log gaps, log-gap history blocks and the lig
// centre Double (from 12); a reserved byte (from 13); the render levels block (from 14).

#include <algorithm>
#include <memory>
#include <vector>

#include "XG_Filer.h"
#include "XG_Graph_Axis.h"
#include "XG_Graph_Contour.h"

namespace {

// The layout style's contour type as the two legacy flags store it (1 set, -1 not set).
int32_t OutlinesFlag(TContourTypes t) {
  return t == TContourTypes::con_OutlinesOnly || t == TContourTypes::con_ColorsOutlines ? 1 : -1;
}
int32_t OutlinesOnlyFlag(TContourTypes t) { return t == TContourTypes::con_OutlinesOnly ? 1 : -1; }

}  // namespace

void TWGraph_Contour::StreamWriter(TWStreamer& S) {
  TWGraph_Marker::StreamWriter(S);
  const TContourTypes contourType = StyleLayout().Contours().FContourType;
  S.WriteBegin(kContourGraphStreamVersion);
  S.WriteType(FBodeType);
  S.WriteType(Get_LegendFormat(TGraphAxisTypes::gar_zAxis, false).DeciUnits.U);
  S.WriteInt(0);
  StreamWriter_AxisRangeArr(FZRange.FRanges_zAxis, S);
  StreamWriter_AxisPrevRangeMat(FZRange.FPrevRanges_zAxis, S);
  StreamWriter_AxisStepArr(FZRange.FSteps_zAxis, S);
  FYAxis->StreamWriter(S);
  FCurveDataList->StreamWriter(S);
  FGrids[0]->StreamWriter(S);
  FGrids[1]->StreamWriter(S);
  S.WriteInt(OutlinesFlag(contourType));
  S.WriteInt(OutlinesOnlyFlag(contourType));
  S.WriteInt(Get_LegendFormat(TGraphAxisTypes::gar_zAxis, false).DeciUnits.D);
  S.WriteDummyBytes(1);
  const int32_t size = std::max(FUserParam.Size, 0);
  S.WriteInt(size);
  S.WriteString(FUserParam.IDStr);
  if (size > 0) {
    std::vector<uint8_t> bytes(FUserParam.Data.begin(),
                               FUserParam.Data.begin() + std::min<std::size_t>(FUserParam.Data.size(), size));
    bytes.resize(static_cast<std::size_t>(size), 0);
    S.WriteBytes(bytes.data(), size);
  }
  S.WriteBoolean(FZRange.FRangeShifting);
  StreamWriter_AxisTypeArr(FZRange.FAxisTypes, S);
  StreamWriter_AxisRangeArr(FZRange.FLogGaps_zAxis, S);
  StreamWriter_AxisPrevRangeMat(FZRange.FPrevLogGaps_zAxis, S);
  S.WriteZahl(FZRange.FLigShift_zAxis);
  S.WriteDummyBytes(1);
  StreamWriter_ContourRenderLevelArr(FContourRenderLevels, S);
  S.WriteEnd();
}

void TWGraph_Contour::StreamReader(TWStreamer& S, bool WithID) {
  TWGraph_Marker::StreamReader(S, WithID);
  const int32_t v = S.ReadBegin(kContourGraphStreamVersion);
  int32_t unit = static_cast<int32_t>(Get_LegendFormat(TGraphAxisTypes::gar_zAxis, false).DeciUnits.U);
  int32_t outlines = -1;
  int32_t outlinesOnly = -1;
  int32_t decimals = Get_LegendFormat(TGraphAxisTypes::gar_zAxis, false).DeciUnits.D;
  S.ReadType(FBodeType);
  S.ReadInt(unit);
  S.ReadDummyBytes(1, -1, 8);
  S.ReadDummyBytes(4);
  StreamReader_AxisRangeArr(FZRange.FRanges_zAxis, S);
  StreamReader_AxisPrevRangeMat(FZRange.FPrevRanges_zAxis, S);
  StreamReader_AxisStepArr(FZRange.FSteps_zAxis, S);
  FYAxis->StreamReader(S);
  FCurveDataList->StreamReader(S, WithID);
  if (v >= 2) {
    FGrids[0]->StreamReader(S);
    FGrids[1]->StreamReader(S);
  }
  S.ReadInt(outlines, 3);
  S.ReadInt(outlinesOnly, 6);
  S.ReadInt(decimals, 4);
  S.ReadDummyBytes(1, 4);
  S.ReadDummyBytes(48, 5, 6);
  if (v >= 8) {
    int32_t size = 0;
    S.ReadInt(size);
    std::string id;
    S.ReadString(id);
    // The stored size is checked against the bytes left before anything is allocated.
    if (size < 0 || static_cast<int64_t>(size) > S.BytesLeft()) throw EBrokenStream();
    uint8_t* data = Alloc_UserParam(id, size);
    if (size > 0) S.ReadBytes(data, size);
  }
  S.ReadBoolean(FZRange.FRangeShifting, 11);
  if (v >= 12) {
    StreamReader_AxisTypeArr(FZRange.FAxisTypes, S);
    StreamReader_AxisRangeArr(FZRange.FLogGaps_zAxis, S);
    StreamReader_AxisPrevRangeMat(FZRange.FPrevLogGaps_zAxis, S);
    S.ReadZahl(FZRange.FLigShift_zAxis);
  }
  S.ReadDummyBytes(1, 13);
  if (v >= 14) StreamReader_ContourRenderLevelArr(FContourRenderLevels, S);
  S.ReadEnd();

  if (v <= 9) {
    TStyleContours& contours = StyleLayout().Contours();
    if (outlines == 1 && outlinesOnly == 1) {
      contours.FContourType = TContourTypes::con_OutlinesOnly;
    } else if (outlines == 1) {
      contours.FContourType = TContourTypes::con_ColorsOutlines;
    } else {
      contours.FContourType = TContourTypes::con_ColorsOnly;
    }
    contours.FColorSelected = std::make_unique<TContourColor>(&FGrids[0]->ContourColor());
  }
  if (v <= 11) {
    TGraphLegendFormatRec fmt = Get_LegendFormat(TGraphAxisTypes::gar_zAxis, false);
    fmt.DeciUnits.U = static_cast<TUnitTypes>(unit);
    fmt.LegendStr = FCurveDataList->LegendStr();
    if (v <= 9 && v >= 4) {
      Check_StreamedLegendDecimals(decimals);
      fmt.DeciUnits.D = decimals;
    }
    Set_LegendFormat(TGraphAxisTypes::gar_zAxis, fmt);
  }
}

void TWGraph_Contour::AfterLoad() {
  TWGraph_Marker::AfterLoad();
  FYAxis->AfterLoad();
  FCurveDataList->AfterLoad();
  Invalidate_Grids();
  FLevelLegend->Clear_DrawBuffers();
  Assign_ContourColor(StyleLayout().Contours().FColorSelected.get());
}

void TWGraph_Contour::AssignGraphProperties(TWGraph_Base& Source) {
  TWGraph_Marker::AssignGraphProperties(Source);
  auto* src = dynamic_cast<TWGraph_Contour*>(&Source);
  if (!src || src == this) return;
  {
    GlobalLockGuard lock;
    std::unique_ptr<TWStreamer> mem = TWStreamer::Create_Memory();
    mem->WriteBegin(1);
    src->FGrids[0]->StreamWriter(*mem);
    src->FGrids[1]->StreamWriter(*mem);
    src->FYAxis->StreamWriter(*mem);
    mem->WriteEnd();
    mem->Reset();
    mem->ReadBegin(1);
    FGrids[0]->StreamReader(*mem);
    FGrids[1]->StreamReader(*mem);
    FYAxis->StreamReader(*mem);
    mem->ReadEnd();
  }
  FBodeType = src->FBodeType;
  FZRange = src->FZRange;
  FContourRenderLevels = src->FContourRenderLevels;
  Invalidate_Grids();
}

void TWGraph_Contour::AssignToCurveDataLists(TCurveDataListBase* aCDs1, TCurveDataListBase* /*aCDs2*/) {
  if (!aCDs1) return;
  GlobalLockGuard lock;
  std::unique_ptr<TWStreamer> mem = TWStreamer::Create_Memory();
  FCurveDataList->StreamWriter(*mem);
  mem->Reset();
  aCDs1->StreamReader(*mem, false);
  aCDs1->AfterLoad();
}
