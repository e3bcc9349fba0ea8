// The curve-data block, a format shared by project, graph and balloon files, the clipboard and the balloon driver.
//
// Block version 14 (Int32 114, Int64 end, fields, Int32 114).  Fields in order, with the first block version that
// holds them (since) and the last one that did (until); enumerations are 4-byte ordinal slots:
//    1 ID Int64                     18 ScaleXAxis.Stretch Double         35 Driving Double (since 3)
//    2 Count Int32                  19 xUnits                            36 Param Double (since 3)
//    3 IsCircularCompleted Bool     20 XRange, 2 Doubles (unscaled)      37 DrvIsRms Bool (since 3)
//    4 Aborted Bool                 21 8 zero bytes (until 8)            38 1 zero byte (since 3)
//    5 Domain (since 4)             22 OptRange, 2 Doubles               39 CoordFront Vector3 (since 5)
//    6 IsPower Bool                 23 abscissa points block             40 CoordTop Vector3 (since 5)
//    7 IsImpedance Bool             24 4 zero bytes (until 1)            41 LinkIDStr (since 8)
//    8 IsSound Bool                 25 yAxis Double                      42 UserParam.Size Int32
//    9 LevelRefIsOne Bool           26 ValUnits                          43 UserParam.IDStr (since 6)
//   10 Amplification Double         27 value points block                44 Size bytes of user data
//   11-13 Phase.t, x, phi Doubles   28-30 Tags[0..2] Int32               45 ScaleValue.DCOffset (since 10)
//   14 Phase.Conj Bool              31 SortingIndex Int32 (since 7)      46 LevelRef Double (since 11)
//   15 ScaleValue.dBLevel Double    32 CoordType (since 3)               47 AsYAxis (since 12)
//   16 ScaleValue.Ampl Double       33 AsYAxis old form (since 3)        48 Date DateTime (since 12)
//   17 ScaleXAxis.Shift Double      34 ExtParam.Coord Vector3 (since 3)  49 LevelType (since 13)
//                                                                        50 the curve's Coord Vector3 (since 14)
// The old-form AsYAxis holds at most cpy_Param (cpy_Date is written as cpy_Param).  Vectors are stored in the
// component order of T3Vector, cylindrical ones included.  The points blocks are StreamWriter_CurvePointsRec's;
// a shared abscissa carries no values.  HasPhase/HasScale, the base processing window, IDPrev and the scratch
// fields are not stored.

#include <algorithm>
#include <vector>

#include "W_Physics.h"
#include "XG_CurveDataBase.h"
#include "XG_Filer.h"

namespace curve_stream {

// The four level flags of streams before version 13 and the old-form AsYAxis.
struct LevelFlags {
  bool IsPower = false;
  bool IsImpedance = false;
  bool IsSound = false;
  bool LevelRefIsOne = false;
};

}  // namespace curve_stream

void TCurveDataBase::StreamWriter(TWStreamer& S) {
  TWFieldWriter run(S);
  Write_CurveBlock(run);
  run.Finish();
}

void TCurveDataBase::Write_CurveBlock(TWFieldWriter& run) {
  FIDPrev = FID;
  curve_stream::LevelFlags flags;
  LevelType_ToFlags(Scaling.Props.LevelType, flags.IsSound, flags.IsPower, flags.IsImpedance);
  flags.LevelRefIsOne = Scaling.Props.LevelRef == 1.0;

  run.Begin(kCurveDataBlockVersion);
  run.ID(FID);
  run.Int(FCount);
  run.Boolean(IsCircularCompleted);
  run.Boolean(Aborted);
  run.Type(Scaling.Props.Domain);
  run.Boolean(flags.IsPower);
  run.Boolean(flags.IsImpedance);
  run.Boolean(flags.IsSound);
  run.Boolean(flags.LevelRefIsOne);
  run.Zahl(Scaling.Amplification);
  run.Zahl(Scaling.Phase.t);
  run.Zahl(Scaling.Phase.x);
  run.Zahl(Scaling.Phase.phi);
  run.Boolean(Scaling.Phase.Conj);
  run.Zahl(Scaling.ScaleValue.dBLevel);
  run.Zahl(Scaling.ScaleValue.Ampl);
  run.Zahl(Scaling.ScaleXAxis.Shift);
  run.Zahl(Scaling.ScaleXAxis.Stretch);
  run.Type(xUnits);
  run.Record(FXRange);
  run.Record(FXOptRange);
  RunWriter_CurvePointsRec(FXAxis, run);
  run.Zahl(FYAxis);
  run.Type(ValUnits);
  RunWriter_CurvePointsRec(FValues, run);
  for (const int32_t tag : Tags) run.Int(tag);
  run.Int(SortingIndex);
  run.Type(ExtParam.CoordType);
  run.Type(std::min(ExtParam.AsYAxis, TCurveParamTypes::cpy_Param));
  run.Record(ExtParam.Coord);
  run.Zahl(ExtParam.Driving);
  run.Zahl(ExtParam.Param);
  run.Boolean(ExtParam.DrvIsRms);
  run.DummyBytes(1);
  run.Record(ExtParam.CoordFront);
  run.Record(ExtParam.CoordTop);
  run.String(LinkIDStr);
  const int32_t size = std::max(UserParam.Size, 0);
  run.Int(size);
  run.String(UserParam.IDStr);
  if (size > 0) {
    // The block holds Size bytes; a record whose Data fell short of its Size is completed with zeros.
    const std::size_t have = std::min<std::size_t>(UserParam.Data.size(), static_cast<std::size_t>(size));
    run.Bytes(UserParam.Data.data(), static_cast<int64_t>(have));
    run.DummyBytes(size - static_cast<int32_t>(have));
  }
  run.Zahl(Scaling.ScaleValue.DCOffset);
  run.Zahl(Scaling.Props.LevelRef);
  run.Type(ExtParam.AsYAxis);
  run.DateTime(ExtParam.Date);
  run.Type(Scaling.Props.LevelType);
  run.Record(Coord);
  run.End();
}

void TCurveDataBase::StreamReader(TWStreamer& S, bool WithID) {
  const int32_t version = S.ReadBegin(kCurveDataBlockVersion);
  curve_stream::LevelFlags flags;
  TCurveParamTypes oldAsYAxis = ExtParam.AsYAxis;
  try {
    // The fields and the nested points blocks are read by one run over the stream's bytes.
    TWFieldReader run(S);
    int64_t id = 0;
    run.ID(id);
    FIDPrev = id;
    if (WithID) FID = id;
    int32_t count = 0;
    run.Int(count);
    run.Boolean(IsCircularCompleted);
    run.Boolean(Aborted);
    run.Type(Scaling.Props.Domain, 4);
    run.Boolean(flags.IsPower);
    run.Boolean(flags.IsImpedance);
    run.Boolean(flags.IsSound);
    run.Boolean(flags.LevelRefIsOne);
    run.Zahl(Scaling.Amplification);
    run.Zahl(Scaling.Phase.t);
    run.Zahl(Scaling.Phase.x);
    run.Zahl(Scaling.Phase.phi);
    run.Boolean(Scaling.Phase.Conj);
    run.Zahl(Scaling.ScaleValue.dBLevel);
    run.Zahl(Scaling.ScaleValue.Ampl);
    run.Zahl(Scaling.ScaleXAxis.Shift);
    run.Zahl(Scaling.ScaleXAxis.Stretch);
    run.Type(xUnits);
    run.Record(FXRange);
    run.DummyBytes(8, -1, 8);  // a field of the first versions, unused since
    run.Record(FXOptRange);
    FSharedXData = nullptr;
    RunReader_CurvePointsRec(FXAxis, run);
    // An abscissa is real: a complex one is damage (its values would be read as twice as many doubles).
    if (FXAxis.IsVector) throw EBrokenStream();
    run.DummyBytes(4, -1, 1);  // a field of versions 0 and 1
    run.Zahl(FYAxis);
    run.Type(ValUnits);
    RunReader_CurvePointsRec(FValues, run);
    // The values always belong to the curve: a value block marked shared would announce values it does not hold.
    if (FValues.IsShared) {
      FValues.IsShared = false;
      Free_CurvePointsRec(FValues);
      throw EBrokenStream();
    }
    // Count must fit the value block and the abscissa: the own one, or the length a shared one had when written
    // (its values come from the list, which checks them when it re-attaches the abscissa).
    if (count < 0 || count > FValues.N || count > FXAxis.N) throw EBrokenStream();
    FCount = count;
    for (int32_t& tag : Tags) run.Int(tag);
    run.Int(SortingIndex, 7);
    run.Type(ExtParam.CoordType, 3);
    run.Type(oldAsYAxis, 3);
    run.Record(ExtParam.Coord, 3);
    run.Zahl(ExtParam.Driving, 3);
    run.Zahl(ExtParam.Param, 3);
    run.Boolean(ExtParam.DrvIsRms, 3);
    run.DummyBytes(1, 3);
    run.Record(ExtParam.CoordFront, 5);
    run.Record(ExtParam.CoordTop, 5);
    // Texts absent from an older block keep their values (a string read outside its versions would clear them).
    if (version >= 8) run.String(LinkIDStr);
    int32_t size = 0;
    run.Int(size);
    // Blocks from version 6 on store the identity text and replace the curve's own; only older blocks copy it (a
    // copy first would wait for the memory of a curve a list reader has only just made).
    std::string idStr;
    if (version >= 6) {
      run.String(idStr);
    } else {
      idStr = UserParam.IDStr;
    }
    // The stored size is checked against the bytes left before the block is allocated.
    if (size < 0 || (size > 0 && size > run.BytesLeft())) throw EBrokenStream();
    uint8_t* data = Alloc_UserParam(idStr, size);
    run.Bytes(data, size);
    run.Zahl(Scaling.ScaleValue.DCOffset, 10);
    run.Zahl(Scaling.Props.LevelRef, 11);
    run.Type(ExtParam.AsYAxis, 12);
    run.DateTime(ExtParam.Date, 12);
    run.Type(Scaling.Props.LevelType, 13);
    run.Record(Coord, 14);
    run.Finish();
    S.ReadEnd();
  } catch (...) {
    Clamp_Count();
    throw;
  }

  if (Scaling.Props.LevelRef == 0.0) Scaling.Props.LevelRef = 1.0;
  // Before version 3 the y-axis value was the only parameter.
  if (version < 3) CopyYAxisToParam();
  // Before version 4 the domain followed the abscissa unit.
  if (version < 4) {
    Scaling.Props.Domain = xUnits == ut_Frequency ? dom_Freq : (xUnits == ut_Time ? dom_Time : dom_Other);
  }
  // Before version 12 only the old form of AsYAxis existed (and before version 3 none: the current value stays).
  if (version < 12) ExtParam.AsYAxis = oldAsYAxis;
  // Up to version 10 the reference was not stored; the flag told a reference of 1.
  if (version <= 10 && flags.LevelRefIsOne) Scaling.Props.LevelRef = 1.0;
  if (version < 13) {
    // Before version 13 the level type was four flags, and sound levels stored their absolute reference.
    Scaling.Props.LevelType = LevelType_FromFlags(flags.IsPower, flags.IsImpedance, flags.IsSound, dbl_Peak);
    double& ref = Scaling.Props.LevelRef;
    if (!flags.LevelRefIsOne && ref > 0 && ref != 1.0) {
      if (Scaling.Props.LevelType == dbl_Sound_Pressure) ref /= Get_ReferenceLevels().PeakRefPressure;
      if (Scaling.Props.LevelType == dbl_Sound_Power) ref /= kRefSoundPowerW;
    }
  }
  Check_CurveScaleRec(Scaling);
}
