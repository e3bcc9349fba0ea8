#pragma once

// TBallonDataPoint: one sampled direction of a balloon.  It holds the curves measured in that direction (not
// owned: the balloon curve list owns them), their mean direction as a unit vector, the length of that mean and the
// complex value at the balloon's current parameter.  A point read from a stream holds only the identities of its
// curves until AfterLoad_Fixup finds them; until then it has no curves and no valid data.

#include <cstdint>
#include <memory>
#include <vector>

#include "W_Stream.h"
#include "W_Utils.h"

class TCurveDataBase;
class TCurveDataListBase;

class TBallonDataPoint : public TObject {
 public:
  // With a curve: the curve is its first curve and its Coord the mean coordinate; without one an empty point at
  // the zero direction.
  explicit TBallonDataPoint(TCurveDataBase* aCD);
  // A point without curves at the direction of aCoord (normalised; Distance its length).
  static std::unique_ptr<TBallonDataPoint> Create_Coord(const T3Vector& aCoord);
  // A point without curves whose mean coordinate is aCoord as given, Distance 1.0.
  static std::unique_ptr<TBallonDataPoint> Create_CoordUnNormalized(const T3Vector& aCoord);
  // An empty point for the stream reader.
  static std::unique_ptr<TBallonDataPoint> Create_Load();

  // The point block (version 1): curve count, the curves' IDs (the pending IDs of a point not yet fixed up), mean
  // coordinate, Distance and Value.
  void StreamWriter(TWStreamer& S) const;
  // Reads a point block: the curve count is checked against the bytes left and the coordinates must be finite,
  // else EBrokenStream.  The curves read are pending IDs; the point has no curves until AfterLoad_Fixup.
  void StreamReader(TWStreamer& S);
  // Resolves the pending IDs against aList: with aWithID by the curves' current IDs, else by the IDs they had
  // before loading; curves not found are dropped.  The pending IDs are cleared.
  void AfterLoad_Fixup(const TCurveDataListBase& aList, bool aWithID);

  // The mean over the curves with valid data of their displayed values at the parameter value ax (amplitude and
  // phase kept as a pair for amplitude/phase curves, zero outside a curve's range); zero without such curves.
  Complex Calc_Value(double ax) const;
  // The mean over every curve of its displayed value at abscissa index aIndex (pairs kept as above).
  Complex Calc_Value_AtIndex(int32_t aIndex) const;
  // The mean over the curves with valid data of their amplitudes at ax (zero outside a curve's range).
  double Calc_Ampl(double ax) const;
  // Value := Calc_Value(ax).
  void Update_Values(double ax);
  // Abscissa points and values of the first curve (0 without curves).
  int32_t Get_NumParameters() const;
  double Get_ParameterValue(int32_t aIndex) const;
  double Get_xAxisValue(int32_t aIndex) const { return Get_ParameterValue(aIndex); }
  // The point has a curve and its first curve has valid data.
  bool ValidData() const;
  // With curves: aCD becomes a copy of the first curve (unshared) holding the point's mean value at every abscissa
  // index; its coordinate system stays and ExtParam.Coord becomes aDirection in it (angles in degrees).  Without
  // curves only the coordinate is written.
  void PointDataToCD(TCurveDataBase& aCD, const T3Vector& aDirection) const;
  // The same at the point's own direction.
  void PointDataToCD(TCurveDataBase& aCD) const { PointDataToCD(aCD, FMeanCoord); }
  TCurveDataBase* Get_FirstCD() const { return FCurves.empty() ? nullptr : FCurves.front(); }

  // Distance := the length of aCoord, mean coordinate := aCoord normalised (the zero vector at length <= 1e-100).
  void Set_MeanCoord(const T3Vector& aCoord);
  // The mean coordinate recomputed from the curves' Coord.
  void Recalc_MeanCoord();
  const T3Vector& MeanCoord() const { return FMeanCoord; }
  // Overwrites the unit direction only (Distance stays): the triangulator's copy of the same direction.
  void Set_Direction(const T3Vector& aUnit) { FMeanCoord = aUnit; }
  double Distance() const { return FDistance; }
  const Complex& Value() const { return FValue; }
  void SetValue(const Complex& aValue) { FValue = aValue; }
  const std::vector<TCurveDataBase*>& Curves() const { return FCurves; }
  void Add_Curve(TCurveDataBase* aCD) {
    if (aCD != nullptr) FCurves.push_back(aCD);
  }
  const std::vector<int64_t>& PendingCurveIDs() const { return FPendingIDs; }
  int32_t Tag() const { return FTag; }
  void SetTag(int32_t aTag) { FTag = aTag; }

 private:
  T3Vector FMeanCoord;
  double FDistance = 1.0;
  Complex FValue;
  std::vector<TCurveDataBase*> FCurves;
  std::vector<int64_t> FPendingIDs;
  int32_t FTag = 0;
};
