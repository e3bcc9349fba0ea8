// The column and the venue items of the simulation model: geometry and stream blocks.
#include <cmath>
#include <utility>

#include "KO_Simul.h"
#include "W_Math0.h"
#include "W_Math2.h"

namespace {

// Guards divisions and lengths against zero only. It is far below any real dimension, so it does
// not act as a geometric tolerance.
constexpr double kItemTiny = 1e-100;
// How far in front of the face the cut and the shadow plane lie (display units).
constexpr double kFaceOffset = 0.001;

// Wmax and Hmax are only ever raised, so one pair can be carried through several calls to collect
// a common extent. The caller has to set the start values.
void RaiseExtensions(const T2Vector& P, double& Wmax, double& Hmax) {
  Wmax = std::max(Wmax, std::fabs(P.x));
  Hmax = std::max(Hmax, std::fabs(P.y));
}

}  // namespace

// ---------------------------------------------------------------------------------------------------------------
// TKOSpeakerItem

TQuadV2Rec TKOSpeakerItem::Draw_Rect(bool DoxOffset) const {
  // The cabinet is built in its own frame, x pointing out of the face and y running up it, then
  // rotated about the local origin and moved to Pos. The corners run rear bottom P1, front bottom
  // P2, front top P3, rear top P4; the other geometry methods rely on this order.
  const T2DimRec size = Get_SpeakerCabinetSize(FValues.SpeakerType);
  const double W = Meter_ToDisplay(size.W);
  const double H = Meter_ToDisplay(size.H);
  const double front = DoxOffset ? kFaceOffset : 0.0;
  const RotMatrix2 rot = RotMatrix2_Make(FValues.Angle * kPi / 180.0);
  const auto place = [&](double x, double y) { return Vec2_Add(RotMatrix2_Apply(rot, T2Vector{x, y}), FValues.Pos); };
  return TQuadV2Rec{place(-W, 0.0), place(front, 0.0), place(front, H), place(-W, H)};
}

// Without the offset P2 is the local origin, so this is Pos itself whatever the angle: tilting the
// column turns it about this point.
T2Vector TKOSpeakerItem::Get_RadPoint() const { return Draw_Rect(false).P2; }

T2Vector TKOSpeakerItem::Get_TopRadPoint() const { return Draw_Rect(false).P3; }

T2Vector TKOSpeakerItem::Get_DirRadPoint() const {
  const TQuadV2Rec r = Draw_Rect(false);
  return Vec2_Mid(r.P2, r.P3);
}

// The bottom edge from rear to front gives the outward direction of the face, which needs a
// cabinet depth above zero.
T2Vector TKOSpeakerItem::Get_Normal() const {
  const TQuadV2Rec r = Draw_Rect(false);
  return Vec2_Normalize(Vec2_Sub(r.P2, r.P1));
}

// Pa and Pb are the bottom and top of the face moved forward by kFaceOffset. An item end lying
// exactly on the real face therefore counts as behind this plane.
void TKOSpeakerItem::Get_FaceVectorParams(T2Vector& Pa, T2Vector& Pb, T2Vector& P0, T2Vector& N) const {
  const TQuadV2Rec r = Draw_Rect(true);
  Pa = r.P2;
  Pb = r.P3;
  P0 = Vec2_Mid(Pa, Pb);
  N = Vec2_Normalize(Vec2_Sub(r.P2, r.P1));
}

T2Vector TKOSpeakerItem::Get_TimeAlignPoint(double L) const {
  return Vec2_Add(Get_DirRadPoint(), Vec2_Scale(Get_Normal(), L));
}

void TKOSpeakerItem::GetMaxExtensions(double& Wmax, double& Hmax) const {
  const TQuadV2Rec r = Draw_Rect(false);
  for (const T2Vector& P : {r.P1, r.P2, r.P3, r.P4}) RaiseExtensions(P, Wmax, Hmax);
}

void TKOSpeakerItem::StreamWriter(TWStreamer& S) const {
  S.WriteBegin(kSpeakerItemBlockVersion);
  S.WriteType(FSpeakerItemType);
  StreamWriter_SpeakerItemRec(FValues, S);
  S.WriteEnd();
}

void TKOSpeakerItem::StreamReader(TWStreamer& S) {
  S.ReadBegin(kSpeakerItemBlockVersion);
  // The type is read only to move the stream past it; the item keeps the type it already has.
  TKOSpeakerItemTypes ignored = sit_Base;
  S.ReadType(ignored);
  StreamReader_SpeakerItemRec(S, FValues);
  S.ReadEnd();
}

// ---------------------------------------------------------------------------------------------------------------
// TKOVenueItem

void TKOVenueItem::Update_Orientation(const T2Vector& R) {
  // The normal must point to the side where R lies. Swapping the ends reverses it, and a point R
  // exactly on the item's line causes no swap. Pos11 and Pos21 are not swapped along, so
  // ResetCorrectionValues has to follow before they are used.
  T2Vector n = Vec2_UnitNormal(FValues.Pos10, FValues.Pos20);
  if (Vec2_Dot(n, Vec2_Sub(R, Vec2_Mid(FValues.Pos10, FValues.Pos20))) < 0.0) {
    // Only the ends change places: the levels stay with their positions in the list of ends as entered.
    std::swap(FValues.Pos10, FValues.Pos20);
    n = Vec2_UnitNormal(FValues.Pos10, FValues.Pos20);
  }
  // A vertical wall has n.y = 0 and so counts as a ceiling, and with it as a reflector.
  FValues.IsCeiling = !(n.y > 0.0);
  FValues.IsReflector = FValues.IsCeiling;
  // For example, n = (0.8, 0.6) gives 1.33 and makes a reflector, while n = (0.6, 0.8) gives 0.75
  // and does not.
  if (!FValues.IsCeiling) {
    // Steeper than 45 degrees.
    FValues.IsReflector = std::fabs(n.y) > kItemTiny && std::fabs(n.x / n.y) > 1.0;
  }
}

// Run this before CorrectOnSpeakerVector, which leaves Pos11 and Pos21 as they are whenever it
// finds no cut.
void TKOVenueItem::ResetCorrectionValues() {
  FValues.Pos11 = FValues.Pos10;
  FValues.Pos21 = FValues.Pos20;
  FValues.IsInShadow = false;
  FValues.IsCut = false;
}

void TKOVenueItem::CheckInShadow(const T2Vector& P0, const T2Vector& N) {
  // Both ends must lie strictly behind the plane; an item with one end in front is a case for the
  // cut instead.
  FValues.IsInShadow = Vec2_Dot(N, Vec2_Sub(FValues.Pos10, P0)) < 0.0 && Vec2_Dot(N, Vec2_Sub(FValues.Pos20, P0)) < 0.0;
}

// Cuts the item at the infinite line through Pa along Pba, not just at the height of the face, and
// keeps the part on the side N points to.
void TKOVenueItem::CorrectOnSpeakerVector(const T2Vector& Pa,
                                          const T2Vector& Pba,
                                          const T2Vector& P0,
                                          const T2Vector& N) {
  const T2Vector D = Vec2_Sub(FValues.Pos20, FValues.Pos10);
  const T2Vector A = Vec2_Sub(FValues.Pos10, Pa);
  if (Vec2_Length(D) < kItemTiny || Vec2_Length(A) < kItemTiny) return;
  const double e = D.x * Pba.y - D.y * Pba.x;
  if (std::fabs(e) <= kItemTiny) return;  // parallel to the face
  // From Pos10 + t D = Pa + s Pba, with s eliminated by the cross product. Pos10 = (-2, 0), Pos20
  // = (6, 0), Pa = (0, 0) and Pba = (0, 1) give e = 8 and t = 2 / 8 = 0.25, the point (0, 0).
  const double t = (Pba.x * A.y - Pba.y * A.x) / e;
  FValues.IsCut = t > 0.0 && t < 1.0;
  if (!FValues.IsCut) return;
  const T2Vector X = Vec2_Add(FValues.Pos10, Vec2_Scale(D, t));
  // The ends lie on opposite sides here, so testing Pos20 alone decides which one is replaced by
  // X.
  if (Vec2_Dot(N, Vec2_Sub(FValues.Pos20, P0)) > 0.0) {
    FValues.Pos11 = X;
    FValues.Pos21 = FValues.Pos20;
  } else {
    FValues.Pos11 = FValues.Pos10;
    FValues.Pos21 = X;
  }
}

TKODll_VenueItemRec TKOVenueItem::Get_DllVenueItemParams() const {
  TKODll_VenueItemRec r;
  // The engine gets the corrected ends, so the part behind the face is left out, while the levels
  // go over unchanged.
  r.x1 = FValues.Pos11.x;
  r.x2 = FValues.Pos21.x;
  r.y1 = FValues.Pos11.y;
  r.y2 = FValues.Pos21.y;
  r.SPL1 = FValues.SPL1;
  r.SPL2 = FValues.SPL2;
  r.IsPrimary = FValues.VenueType == vet_SPL ? 1.0 : 0.0;
  return r;
}

TKOVenueItemDrawRec TKOVenueItem::Get_DrawParams(int32_t Index) const {
  TKOVenueItemDrawRec d;
  d.Index = Index;
  d.Color = Get_VenueTypeColor(FValues.VenueType);
  d.IsSelected = FIsSelected;
  d.IsCut = FValues.IsCut;
  d.IsInShadow = FValues.IsInShadow;
  d.IsReflector = FValues.IsReflector;
  d.IsCeiling = FValues.IsCeiling;
  if (FValues.IsCut) {
    d.P1 = FValues.Pos11;
    d.P2 = FValues.Pos21;
    // The cut copies the end it keeps unchanged, so this exact comparison tells which end was
    // moved. P1s to P2s then spans the part cut away.
    if (FValues.Pos11 != FValues.Pos10) {
      d.P1s = FValues.Pos10;
      d.P2s = FValues.Pos11;
    } else {
      d.P1s = FValues.Pos21;
      d.P2s = FValues.Pos20;
    }
  } else {
    d.P1 = FValues.Pos10;
    d.P2 = FValues.Pos20;
    // An uncut item has no removed part: both points coincide and the segment has zero length.
    d.P1s = FValues.Pos10;
    d.P2s = FValues.Pos10;
  }
  std::string state =
      FValues.IsInShadow ? std::string("in shadow") : std::string(Get_VenueTypeLegend(FValues.VenueType));
  if (FValues.IsCut) state += " cut";
  if (FValues.IsReflector) state += " reflector";
  const std::string number = std::to_string(Index + 1);
  // Index 2 in shadow and reflecting gives "(3 in shadow reflector) " before the label; with no
  // state it is "(3) ".
  d.LegendStr =
      state.empty() ? "(" + number + ") " + FValues.LabelStr : "(" + number + " " + state + ") " + FValues.LabelStr;
  // Middle and normal come from the whole item as entered, even when it is cut.
  d.P0 = Vec2_Mid(FValues.Pos20, FValues.Pos10);
  d.Normal = Vec2_UnitNormal(FValues.Pos10, FValues.Pos20);
  return d;
}

void TKOVenueItem::StreamWriter(TWStreamer& S) const {
  S.WriteBegin(kVenueItemBlockVersion);
  StreamWriter_VenueItemRec(FValues, S);
  S.WriteID(FCDID);
  S.WriteEnd();
}

void TKOVenueItem::StreamReader(TWStreamer& S) {
  S.ReadBegin(kVenueItemBlockVersion);
  StreamReader_VenueItemRec(S, FValues);
  S.ReadID(FCDID, 2);
  S.ReadEnd();
}

// ---------------------------------------------------------------------------------------------------------------
// Record blocks

void StreamWriter_VenueItemRec(const TKOVenueItemRec& aRec, TWStreamer& S) {
  // The corrected ends and the flags are not stored. They follow from the geometry and must be
  // worked out again after reading. The field order has to match StreamReader_VenueItemRec.
  S.WriteBegin(kVenueRecordBlockVersion);
  S.WriteType(aRec.VenueType);
  S.WriteZahl(aRec.SPL1);
  S.WriteZahl(aRec.SPL2);
  S.WriteZahl(aRec.Pos10.x);
  S.WriteZahl(aRec.Pos10.y);
  S.WriteZahl(aRec.Pos20.x);
  S.WriteZahl(aRec.Pos20.y);
  S.WriteString(aRec.LabelStr);
  S.WriteEnd();
}

void StreamReader_VenueItemRec(TWStreamer& S, TKOVenueItemRec& aRec) {
  const int32_t version = S.ReadBegin(kVenueRecordBlockVersion);
  S.ReadType(aRec.VenueType);
  // Version 1 had no "not used" role: its ordinal 3 was don't-care.
  if (version < 2 && aRec.VenueType == vet_NotUsed) aRec.VenueType = vet_DontCare;
  S.ReadZahl(aRec.SPL1);
  S.ReadZahl(aRec.SPL2);
  S.ReadZahl(aRec.Pos10.x);
  S.ReadZahl(aRec.Pos10.y);
  S.ReadZahl(aRec.Pos20.x);
  S.ReadZahl(aRec.Pos20.y);
  S.ReadString(aRec.LabelStr);
  S.ReadEnd();
}

void StreamWriter_OptimizerCtrlRec(const TKOOptimizerCtrlRec& aRec, TWStreamer& S) {
  S.WriteBegin(kOptimizerCtrlBlockVersion);
  S.WriteBoolean(aRec.Implicit_DontCare);
  S.WriteZahl(aRec.MasterBeta);
  S.WriteBoolean(aRec.FillHoles);
  S.WriteEnd();
}

void StreamReader_OptimizerCtrlRec(TWStreamer& S, TKOOptimizerCtrlRec& aRec) {
  S.ReadBegin(kOptimizerCtrlBlockVersion);
  S.ReadBoolean(aRec.Implicit_DontCare);
  S.ReadZahl(aRec.MasterBeta);
  S.ReadBoolean(aRec.FillHoles);
  S.ReadEnd();
}
