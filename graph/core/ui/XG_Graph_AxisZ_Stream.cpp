// Stream blocks of the value axes (layout in XG_Graph_AxisZ.h) and the conversions of older value-axis blocks.

#include <cmath>

#include "XG_GraphStyles.h"
#include "XG_Graph_AxisZ.h"
#include "XG_Graph_Base.h"

void TWAxisZ::StreamWriter(TWStreamer& S) const {
  TWAxisBase::StreamWriter(S);
  // Older readers know no amplitude view on a logarithmic scale; they read it as the magnitude view.
  TBodeTypes legacy = FBodeType;
  if (IsLogAxisType(FAxisType)) {
    if (legacy == btAmpl) legacy = btMag;
    if (legacy == btAmplPhase) legacy = btMagPhase;
  }
  S.WriteBegin(kAxisZStreamVersion);
  S.WriteType(legacy);
  S.WriteInt(0);
  StreamWriter_AxisStepArr(FSteps, S);
  StreamWriter_AxisRangeArr(FRanges, S);
  StreamWriter_AxisPrevRangeMat(FPrevRanges, S);
  S.WriteBoolean(FAxisType == dat_Po4);
  StreamWriter_AxisTypeArr(FAxisTypes, S);
  StreamWriter_AxisRangeArr(FLogGaps, S);
  StreamWriter_AxisPrevRangeMat(FPrevLogGaps, S);
  S.WriteType(FBodeType);
  StreamWriter_IsoGridArr(FIsoGrids, S);
  S.WriteEnd();
}

void TWAxisZ::StreamReader(TWStreamer& S) {
  TWAxisBase::StreamReader(S);
  // The scale read by the base block belongs to the view of the file; older blocks carry no per-view types.
  const TAxisTypes baseType = FAxisType;
  TBodeTypes legacy = FBodeType;
  int32_t isoMarker = 0;
  bool wasPo4 = false;
  const int32_t v = S.ReadBegin(kAxisZStreamVersion);
  S.ReadType(legacy);
  S.ReadInt(isoMarker);
  StreamReader_AxisStepArr(FSteps, S);
  StreamReader_AxisRangeArr(FRanges, S);
  StreamReader_AxisPrevRangeMat(FPrevRanges, S);
  S.ReadBoolean(wasPo4, 2);
  S.ReadDummyBytes(48, 3, 3);
  if (v >= 6) {
    StreamReader_AxisTypeArr(FAxisTypes, S);
    StreamReader_AxisRangeArr(FLogGaps, S);
    StreamReader_AxisPrevRangeMat(FPrevLogGaps, S);
  }
  S.ReadType(FBodeType, 7);
  if (v >= 8) StreamReader_IsoGridArr(FIsoGrids, S);
  S.ReadEnd();

  if (v <= 6) FBodeType = legacy;
  if (v < 6) FAxisTypes[FBodeType] = baseType;

  const TStyleOldAxisCompatibilityRec& compat = Get_StyleLayout().FCompatibility;
  // Magnitude views became amplitude views on a logarithmic (or binary ratio) scale whose lower bound is the old
  // magnitude minimum.
  const bool magConverted = FBodeType == btMag || FBodeType == btMagPhase;
  if (magConverted) {
    const TAxisTypes t =
        compat.Applicable && compat.LogOrdiType == TGraphOldLogOrdiTypes::glo_LinBinary ? dat_rat : dat_log;
    FBodeType = BodeType_MagToAmpl(FBodeType);
    FAxisTypes[btAmpl] = t;
    FAxisTypes[btAmplPhase] = t;
    FLogGaps[btAmpl].max = FRanges[btMag].min;
    FLogGaps[btAmplPhase].max = FRanges[btMagPhase].min;
  }
  // The first iso-grid files stored a dB-per-octave slope in the layout style.
  if (compat.Applicable && v <= 8 && isoMarker == 2) {
    TIsoGridRec& iso = FIsoGrids[FBodeType];
    iso.Mode = TGraphIsoModeTypes::ism_max;
    if (FBodeType == btLevel || FBodeType == btLevelPhase) {
      // dB per decade from dB per octave.
      iso.yLin_xLog = std::log2(10.0) * compat.dB_Oct;
    } else if (magConverted) {
      // Decades of amplitude per decade of x: dB_Oct dB per octave are log2(10) * dB_Oct / 20 decades per decade.
      iso.yLog_xLog = std::log2(10.0) * 0.05 * compat.dB_Oct;
    }
  }
  if (v <= 5 && wasPo4 && IsPolarGraph()) FAxisTypes[FBodeType] = dat_Po4;
  TWAxisBase::Set_AxisType(FAxisTypes[FBodeType]);
}

void TWAxisZLR::StreamWriter(TWStreamer& S) const {
  TWAxisZ::StreamWriter(S);
  S.WriteBegin(kAxisZLRStreamVersion);
  ZAxisR->StreamWriter(S);
  S.WriteEnd();
}

void TWAxisZLR::StreamReader(TWStreamer& S) {
  TWAxisZ::StreamReader(S);
  S.ReadBegin(kAxisZLRStreamVersion);
  ZAxisR->StreamReader(S);
  S.ReadEnd();
}

void TWAxisZLR::StreamWriter_CurveData(TWStreamer& S) const {
  S.WriteBegin(kAxisZCurveDataStreamVersion);
  Get_CurveDataList_Left().StreamWriter(S);
  Get_CurveDataList_Right().StreamWriter(S);
  S.WriteEnd();
}

void TWAxisZLR::StreamReader_CurveData(TWStreamer& S, bool WithID) {
  S.ReadBegin(kAxisZCurveDataStreamVersion);
  Get_CurveDataList_Left().StreamReader(S, WithID);
  S.ReadDummyBytes(4, 0, 1);
  Get_CurveDataList_Right().StreamReader(S, WithID);
  S.ReadEnd();
}
