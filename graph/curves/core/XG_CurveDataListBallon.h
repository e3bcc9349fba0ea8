#pragma once

// TCurveDataListBallon: the curves of a balloon, one curve per direction around a source, each direction given by
// its curve parameters (ExtParam: coordinate system and coordinates).  The balloon data turn such a list into a
// sampled sphere.  No fields and no stream data of its own: the base stream with yUnit 0, the initial y scaling
// and not periodic written, the values read ignored.  It adds locking around the base operations, the conversion
// of complex frequency-domain balloons to magnitude and continuous phase, the curves' positions and mirror
// expansions of a measured part of the sphere.  A balloon list has no graph.
//
// theta and phi are the second and third components of a curve's ExtParam.Coord in spherical degrees.

#include <cstdint>

#include "XG_CurveDataListBase.h"

class TCurveDataListBallon : public TCurveDataListBase {
 public:
  TCurveDataListBallon();

  void StreamWriter(TWStreamer& S) override;
  void StreamReader(TWStreamer& S, bool WithID) override;
  void AfterLoad() override;
  void Clear() override;
  void Create_SharedCurves(const TCreateSharedCurveRec& aParam) override;
  // The base checks; a complex frequency-domain list not yet continuous-phase then converts (Convert_ToContPhase).
  bool Check_Curves() override;

  // Every curve becomes (magnitude, continuous phase in degrees) with its scaling restored afterwards; the history
  // gets "Continuous phase f->f".  aNotifyEvent (optional) hears (i, 1) after curve i and stops the conversion by
  // answering True ("The process has been aborted").  Nothing changes when the abscissa is not unique, memory is
  // short or the conversion fails or is stopped.
  void Convert_ToContPhase(const TProcNotifyEvent& aNotifyEvent);
  // Curve i takes source curve i's ExtParam when both lists hold as many curves; otherwise nothing happens.
  void Assign_Parameters(const TCurveDataListBallon& aSource);
  // Curve aIndex with its Coord set to its ExtParam.Coord in Cartesian coordinates.
  TCurveDataBase* Get_CurveAndCoord(int32_t aIndex);
  // The position of curve aIndex in spherical coordinates with the angles in radians.
  T3Vector Get_SphCoordRadiant(int32_t aIndex) const;
  // The range of theta (phi) over the curves; the zero range for an empty list.
  TMinMaxRec Get_ThetaRange() const;
  TMinMaxRec Get_PhiRange() const;
  // Each curve present at the start is copied and appended (emptied with aResetValues); the curve itself takes the
  // mirrored direction.  aNotifyEvent hears (i, 50) after curve i.
  // Theta: when theta spans at most 90 degrees, theta := 180 - theta (both ends >= 0) or -180 - theta.
  void Mirror_Expand_Theta(const TProcNotifyEvent& aNotifyEvent, bool aResetValues);
  // Theta2: when theta spans at most 180 degrees and starts below 0, theta := 180 - theta.
  void Mirror_Expand_Theta2(const TProcNotifyEvent& aNotifyEvent, bool aResetValues);
  // Phi: when theta spans at most 180 degrees (from -100000 on) and phi at most 180, phi mirrored by the rule
  // chosen from the phi range.
  void Mirror_Expand_Phi(const TProcNotifyEvent& aNotifyEvent, bool aResetValues);

 private:
  // The spherical direction of a curve in degrees.
  static T3Vector SphDeg(const TCurveDataBase& c);
  TMinMaxRec AngleRange(int32_t aComponent) const;
  // Copies and appends every curve present at the start, then gives curve i the direction aMirror(direction).
  template <class Mirror>
  void Mirror_Expand(const TProcNotifyEvent& aNotifyEvent, bool aResetValues, Mirror aMirror);
};
