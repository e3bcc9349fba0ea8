/*
 * Runs the base list's operations for a balloon under the global lock and adds the steps that only
 * a balloon needs. Checking a complex frequency list leads into the conversion to magnitude and
 * continuous phase, which calls the check again once its flag is set. The angle ranges come from
 * the curves' spherical directions and decide whether, and by which formula, a mirror expansion
 * runs. The expansions share one template that appends copies in the old directions and turns the
 * originals.
 */
#include "XG_CurveDataListBallon.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "W_Math0.h"
#include "W_Math2.h"
#include "W_Procs_Thread.h"
#include "XG_Processing_Utils.h"

TCurveDataListBallon::TCurveDataListBallon() : TCurveDataListBase(nullptr) {}

void TCurveDataListBallon::StreamWriter(TWStreamer& S) {
  GlobalLockGuard lock;
  TCurveDataListBase::StreamWriter(S);
}

void TCurveDataListBallon::StreamReader(TWStreamer& S, bool WithID) {
  GlobalLockGuard lock;
  TCurveDataListBase::StreamReader(S, WithID);
}

void TCurveDataListBallon::AfterLoad() {
  GlobalLockGuard lock;
  TCurveDataListBase::AfterLoad();
}

void TCurveDataListBallon::Clear() {
  GlobalLockGuard lock;
  TCurveDataListBase::Clear();
}

void TCurveDataListBallon::Create_SharedCurves(const TCreateSharedCurveRec& aParam) {
  GlobalLockGuard lock;
  TCurveDataListBase::Create_SharedCurves(aParam);
}

bool TCurveDataListBallon::Check_Curves() {
  // The base check takes this lock again, so the guard has to allow nested locking by one thread.
  GlobalLockGuard lock;
  const bool result = TCurveDataListBase::Check_Curves();
  // Convert_ToContPhase calls Check_Curves once more at its end. By then the list is marked
  // continuous-phase, so this condition fails and the recursion ends there.
  if (result && IsVector() && Domain() == dom_Freq && !IsContPhase()) Convert_ToContPhase(nullptr);
  return result;
}

void TCurveDataListBallon::Convert_ToContPhase(const TProcNotifyEvent& aNotifyEvent) {
  GlobalLockGuard lock;
  if (FCurves.empty()) return;
  // A single frequency is unique by itself (the check refuses curves of fewer than two points).
  if (FCurves.front()->NumPoints() >= 2) Check_UniqueAbscPoints(*FCurves.front());
  Check_AvailMemForItems(FCurves.front()->NumPoints());
  // Magnitudes and phases are worked out for every curve first; the curves change only when all succeeded, so a
  // failure or a stop leaves values, flags and scaling as they were.
  const int32_t count = Get_NumCurves();
  // ResetCurveScaling hands back the first curve's scaling only, so the failure path needs one
  // record per curve.
  std::vector<TCurveScaleRec> before;
  before.reserve(static_cast<std::size_t>(count));
  for (int32_t i = 0; i < count; ++i) before.push_back(Get_Curve(i)->Scaling);
  // This throws on an empty list, which the early return above rules out.
  const TCurveScaleRec saved = ResetCurveScaling();
  std::vector<TZahlVector> amplitudes(static_cast<std::size_t>(count));
  std::vector<TZahlVector> phases(static_cast<std::size_t>(count));
  try {
    for (int32_t i = 0; i < count; ++i) {
      const TCurveDataGraph& c = *Get_Curve(i);
      TZahlVector& phase = phases[static_cast<std::size_t>(i)];
      TZahlVector& ampl = amplitudes[static_cast<std::size_t>(i)];
      phase.assign(static_cast<std::size_t>(c.NumPoints()), 0.0);
      if (c.NumPoints() > 0) Calc_ContPhase(c, phase, 0.0);
      ampl.resize(static_cast<std::size_t>(c.NumPoints()));
      for (int32_t j = 0; j < c.NumPoints(); ++j) ampl[static_cast<std::size_t>(j)] = c.Get_Ampl(j);
      // A stop raised here leaves through the catch block, while the curves' values are still
      // untouched.
      Call_ProgressEvent(i, 1, aNotifyEvent);
    }
  } catch (...) {
    for (int32_t i = 0; i < count; ++i) Get_Curve(i)->Scaling = before[static_cast<std::size_t>(i)];
    throw;
  }
  for (int32_t i = 0; i < count; ++i) {
    TCurveDataGraph& c = *Get_Curve(i);
    const TZahlVector& phase = phases[static_cast<std::size_t>(i)];
    const TZahlVector& ampl = amplitudes[static_cast<std::size_t>(i)];
    for (int32_t j = 0; j < c.NumPoints(); ++j) {
      c.Value_Mod(j, ampl[static_cast<std::size_t>(j)], phase[static_cast<std::size_t>(j)]);
    }
  }
  SetHistoryStr(std::string(kHistoryContPhase) + " f->f");
  // The flag must be set before Check_Curves, which would otherwise start the conversion again on
  // values that are already magnitude and phase.
  SetIsContPhase(true);
  Check_Curves();
  SetCurveScaling(saved);
}

void TCurveDataListBallon::Assign_Parameters(const TCurveDataListBallon& aSource) {
  GlobalLockGuard lock;
  if (aSource.Get_NumCurves() != Get_NumCurves()) return;
  for (int32_t i = 0; i < Get_NumCurves(); ++i) Get_Curve(i)->ExtParam = aSource.Get_Curve(i)->ExtParam;
}

TCurveDataBase* TCurveDataListBallon::Get_CurveAndCoord(int32_t aIndex) {
  TCurveDataGraph* c = Get_Curve(aIndex);
  if (c != nullptr) c->Coord = c->Get_CartesianCoord();
  return c;
}

T3Vector TCurveDataListBallon::Get_SphCoordRadiant(int32_t aIndex) const {
  const TCurveDataGraph* c = Get_Curve(aIndex);
  return c != nullptr ? c->Get_SphCoordRadiant() : T3Vector{};
}

T3Vector TCurveDataListBallon::SphDeg(const TCurveDataBase& c) { return c.Get_Coord(gcs_Spherical, true); }

TMinMaxRec TCurveDataListBallon::AngleRange(int32_t aComponent) const {
  GlobalLockGuard lock;
  TMinMaxRec r{};
  for (int32_t i = 0; i < Get_NumCurves(); ++i) {
    const T3Vector v = SphDeg(*Get_Curve(i));
    // Component 1 reads theta; any other number reads phi.
    const double a = aComponent == 1 ? v.y : v.z;
    // The first curve sets both ends, so the initial zeros do not count: thetas 30 and 60 give 30
    // to 60, not 0 to 60.
    if (i == 0) {
      r = {a, a};
    } else {
      MinMaxRec_Extend(r, a);
    }
  }
  return r;
}

TMinMaxRec TCurveDataListBallon::Get_ThetaRange() const { return AngleRange(1); }

TMinMaxRec TCurveDataListBallon::Get_PhiRange() const { return AngleRange(2); }

template <class Mirror>
void TCurveDataListBallon::Mirror_Expand(const TProcNotifyEvent& aNotifyEvent, bool aResetValues, Mirror aMirror) {
  GlobalLockGuard lock;
  // The count is taken before anything is appended; a loop up to the growing size would mirror its
  // own copies and never end. Thetas 0, 30 and 60 mirrored by 180 - theta leave 180, 150 and 120
  // in front and the copies at 0, 30 and 60 behind.
  const int32_t count = Get_NumCurves();
  for (int32_t i = 0; i < count; ++i) {
    TCurveDataGraph& c = *FCurves[static_cast<std::size_t>(i)];
    std::unique_ptr<TCurveDataGraph> copy = c.MakeCopy(false, c.Graph());
    TCurveDataGraph& added = Add_Curve(std::move(copy));
    if (aResetValues) added.Reset_Add(-1, -1);
    TCurveDataGraph& original = *FCurves[static_cast<std::size_t>(i)];
    T3Vector v = SphDeg(original);
    aMirror(v);
    // The direction goes back in the curve's own coordinate system, so CoordType stays valid for
    // the new coordinates.
    original.ExtParam.Coord = Convert_CoordSystem(gcs_Spherical, original.ExtParam.CoordType, v, true);
    Call_ProgressEvent(i, 50, aNotifyEvent);
  }
}

void TCurveDataListBallon::Mirror_Expand_Theta(const TProcNotifyEvent& aNotifyEvent, bool aResetValues) {
  const TMinMaxRec t = Get_ThetaRange();
  if (std::fabs(t.max - t.min) > 90.0) return;
  const bool positive = t.min >= 0 && t.max >= 0;
  // From a range of 0 to 90, 30 becomes 150; from -90 to 0, -30 becomes -150.
  Mirror_Expand(aNotifyEvent, aResetValues, [positive](T3Vector& v) { v.y = positive ? 180.0 - v.y : -180.0 - v.y; });
}

void TCurveDataListBallon::Mirror_Expand_Theta2(const TProcNotifyEvent& aNotifyEvent, bool aResetValues) {
  const TMinMaxRec t = Get_ThetaRange();
  if (std::fabs(t.max - t.min) > 180.0 || !(t.min < 0)) return;
  // With a range of -90 to 90, -30 becomes 210 and 30 becomes 150.
  Mirror_Expand(aNotifyEvent, aResetValues, [](T3Vector& v) { v.y = 180.0 - v.y; });
}

void TCurveDataListBallon::Mirror_Expand_Phi(const TProcNotifyEvent& aNotifyEvent, bool aResetValues) {
  const TMinMaxRec t = Get_ThetaRange();
  const TMinMaxRec p = Get_PhiRange();
  if (std::fabs(t.max - t.min) > 180.0 || t.min < -100000.0 || std::fabs(p.max - p.min) > 180.0) return;
  const double span = std::fabs(p.max - p.min);
  // The tests run in order, and a narrow span wins: 0 to 90 takes rule 0 although it also lies
  // within 0 to 180.
  int32_t rule = 3;
  if (span <= 90.0) {
    rule = 0;
  } else if (0 <= p.min && p.max <= 180.0) {
    rule = 1;
  } else if (90.0 <= p.min && p.max <= 270.0) {
    rule = 2;
  }
  Mirror_Expand(aNotifyEvent, aResetValues, [rule](T3Vector& v) {
    const double phi = v.z;
    switch (rule) {
      case 0:
        // 540 - phi is the direction of 180 - phi one turn further, so 200 gives 340 instead of
        // -20.
        v.z = (0 <= phi && phi <= 180.0) ? 180.0 - phi : 540.0 - phi;
        break;
      case 1:
        // 30 becomes 330, while 180 stays where it is.
        v.z = 360.0 - phi;
        break;
      case 2:
        // 120 becomes 60 and 200 becomes 340.
        v.z = (90.0 <= phi && phi <= 180.0) ? 180.0 - phi : 540.0 - phi;
        break;
      default:
        v.z = (0 <= phi && phi <= 90.0) ? 180.0 - phi : 540.0 - phi;
        break;
    }
  });
}
