#pragma once

// The designer's simulation model: one column (TKOSpeakerItem) and an ordered list of venue items (TKOVenueItem),
// the optimiser settings, the engine's frequency list and the buffer that receives the engine's field values.
// It is the one place where the side-view geometry entered by the user becomes what the engine expects: metres,
// a radiation point, a tilt, a time-alignment point and, per venue item, the part of the segment in front of the
// column.  All engine traffic goes through the global binding KolvarDll(); destroying the model frees it.
//
// Coordinates are those of the side view in the current display unit: x the horizontal distance in front of the
// column, y the height; angles in degrees, positive counter-clockwise.  Values for the engine are converted to
// metres (0.3048 m per foot), the tilt never.  The model belongs to the GUI thread.
//
// Stream blocks (TWStreamer; Type = 4-byte ordinal, Int 4 bytes, Zahl 8-byte double, ID 8 bytes, Bool 1 byte):
//   TKOSimul, version 4: FFrequType Type; Int 1; FSpeakerItemType Type; column block; Int n; n x (FVenueItemType
//     Type, venue-item block); one filler byte; optimiser-control block (since 2); FDoShadow Bool (since 3);
//     FHeadroom Zahl (since 4).
//   TKOSpeakerItem, version 1: FSpeakerItemType Type; speaker record block (KO_SpeakerRecord.h).
//   TKOVenueItem, version 2: venue record block; FCDID ID (since 2).
//   Venue record, version 2: VenueType Type; SPL1, SPL2, Pos10.x, Pos10.y, Pos20.x, Pos20.y Zahl; LabelStr
//     string.  In version 1 blocks ordinal 3 meant don't-care and reads as vet_DontCare.
//   Optimiser control, version 1: Implicit_DontCare Bool; MasterBeta Zahl; FillHoles Bool.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "KO_BallonFormat.h"
#include "KO_Utils.h"
#include "PlatformHooks.h"
#include "W_Procs.h"
#include "W_Stream.h"
#include "W_Utils.h"

class TCurveDataGraph;
class TCurveDataListGraph;

// The Escape test of long computations: true stops them with EMTAbort.
using EscapeCheckFn = std::function<bool()>;

inline constexpr int32_t kSimulBlockVersion = 4;
inline constexpr int32_t kSpeakerItemBlockVersion = 1;
inline constexpr int32_t kVenueItemBlockVersion = 2;
inline constexpr int32_t kVenueRecordBlockVersion = 2;
inline constexpr int32_t kOptimizerCtrlBlockVersion = 1;
// The engine's frequency list and the field buffer: 215 lines x 1600 points.
inline constexpr int32_t kBaseFrequsSize = 215;
inline constexpr int32_t kTransFunSize = 344000;

// The column.
class TKOSpeakerItem : public TObject {
 public:
  TKOSpeakerItem() { Init_SpeakerItemRec(FValues); }

  const TKOSpeakerItemRec& Values() const { return FValues; }
  void SetValues(const TKOSpeakerItemRec& aValues) { FValues = aValues; }
  TKOSpeakerItemTypes SpeakerItemType() const { return FSpeakerItemType; }

  // The outline corners P1 (back bottom), P2 (front bottom = Pos), P3 (front top), P4 (back top), rotated by the
  // tilt and shifted to Pos; with DoxOffset the front corners lie 0.001 further forward.
  TQuadV2Rec Draw_Rect(bool DoxOffset) const;
  T2Vector Get_RadPoint() const;     // P2, the base point of the front face
  T2Vector Get_TopRadPoint() const;  // P3
  T2Vector Get_DirRadPoint() const;  // midpoint of P2 and P3
  T2Vector Get_Normal() const;       // (cos a, sin a)
  // Face ends Pa, Pb (with the offset), their midpoint P0 and the front normal N.
  void Get_FaceVectorParams(T2Vector& Pa, T2Vector& Pb, T2Vector& P0, T2Vector& N) const;
  // Midpoint of the front face plus L along the normal.
  T2Vector Get_TimeAlignPoint(double L) const;
  // Raises Wmax and Hmax to the largest |x| and |y| of the outline corners.
  void GetMaxExtensions(double& Wmax, double& Hmax) const;

  void StreamWriter(TWStreamer& S) const;
  void StreamReader(TWStreamer& S);

 private:
  TKOSpeakerItemTypes FSpeakerItemType = sit_Base;
  TKOSpeakerItemRec FValues;
};

// One venue item.
class TKOVenueItem : public TObject {
 public:
  TKOVenueItem() { Init_VenueItemRec(FValues); }
  explicit TKOVenueItem(const TKOVenueItemRec& aValues) : FValues(aValues) {}

  const TKOVenueItemRec& Values() const { return FValues; }
  void SetValues(const TKOVenueItemRec& aValues) { FValues = aValues; }
  TKOVenueItemTypes VenueItemType() const { return FVenueItemType; }
  int64_t CDID() const { return FCDID; }
  void SetCDID(int64_t aID) { FCDID = aID; }
  bool IsSelected() const { return FIsSelected; }
  void SetIsSelected(bool aValue) { FIsSelected = aValue; }
  // Handed to the optimiser by the last selection.
  bool Tag() const { return FTag; }
  void SetTag(bool aValue) { FTag = aValue; }

  // Orients the item so that its unit normal points to the side of R (swapping Pos10 and Pos20, not the levels)
  // and derives IsCeiling and IsReflector from the normal.
  void Update_Orientation(const T2Vector& R);
  // Pos11 := Pos10, Pos21 := Pos20, not in shadow, not cut.
  void ResetCorrectionValues();
  // In shadow when both ends lie behind the plane of the front face (point P0, normal N).
  void CheckInShadow(const T2Vector& P0, const T2Vector& N);
  // Cuts the item at the line of the front face (Pa, direction Pba), keeping the part in front.
  void CorrectOnSpeakerVector(const T2Vector& Pa, const T2Vector& Pba, const T2Vector& P0, const T2Vector& N);
  // The engine record of the kept part in display units (IsPrimary 1.0 for vet_SPL).
  TKODll_VenueItemRec Get_DllVenueItemParams() const;
  TKOVenueItemDrawRec Get_DrawParams(int32_t Index) const;

  void StreamWriter(TWStreamer& S) const;
  void StreamReader(TWStreamer& S);

 private:
  TKOVenueItemTypes FVenueItemType = vit_Base;
  TKOVenueItemRec FValues;
  int64_t FCDID = 0;
  bool FIsSelected = false;
  bool FTag = false;
};

// The venue record block and the optimiser-control block (shared by the item and the model).
void StreamWriter_VenueItemRec(const TKOVenueItemRec& aRec, TWStreamer& S);
void StreamReader_VenueItemRec(TWStreamer& S, TKOVenueItemRec& aRec);
void StreamWriter_OptimizerCtrlRec(const TKOOptimizerCtrlRec& aRec, TWStreamer& S);
void StreamReader_OptimizerCtrlRec(TWStreamer& S, TKOOptimizerCtrlRec& aRec);

class TKOSimul : public TObject {
 public:
  // Buffers allocated once, band ft_MidBand, the default column, no venue items, the optimiser controls and the
  // shadow flag of new projects (program settings).  The engine is not touched: NewProject sets it up.
  TKOSimul();
  // Frees the items and the column, then the engine binding (Free_KolvarDll).
  ~TKOSimul() override;
  TKOSimul(const TKOSimul&) = delete;
  TKOSimul& operator=(const TKOSimul&) = delete;

  // ---- State
  TKOFrequTypes FrequType() const { return FFrequType; }
  void SetFrequType(TKOFrequTypes aBand) { FFrequType = aBand; }
  bool IsOptimized() const { return FIsOptimized; }
  bool KolvarDllOK() const { return FKolvarDllOK; }
  int32_t BaseFrequsNum() const { return FBaseFrequsNum; }
  const TZahlVector& BaseFrequs() const { return FBaseFrequs; }
  // The engine's field values of the last Calc_Greens, point after point (beyond the values of that call the
  // buffer holds whatever earlier calls left).
  const TZahlVector& TransFun() const { return FTransFun; }
  double Headroom() const { return FHeadroom; }
  const TKOOptimizerCtrlRec& OptimizerCtrl() const { return FOptimizerCtrl; }
  void SetOptimizerCtrl(const TKOOptimizerCtrlRec& aCtrl) { FOptimizerCtrl = aCtrl; }
  bool DoShadow() const { return FDoShadow; }
  void SetDoShadow(bool aValue) { FDoShadow = aValue; }
  const TKOSpeakerItem& SpeakerItem() const { return *FSpeakerItem; }

  // ---- Persistence
  void StreamWriter(TWStreamer& S) const;
  // Reads a block of version 1 to 4 (a newer one as far as known).  The item count and every text are checked
  // against the bytes left: damage raises EBrokenStream with the model partly read (the caller starts a new
  // project then).
  void StreamReader(TWStreamer& S);
  void BeforeLoad() { NewProject(); }
  // Keeps the loaded headroom, sets up the engine for the loaded column, orients every item towards the
  // column's top radiation point (as editing does) and leaves the model not optimised.
  void AfterLoad();
  // Clears the venue items and the engine state; optimiser controls and shadow flag back to the program
  // settings; Setup_Dll.  The column keeps its record.
  void NewProject();

  // ---- Venue items (Index counted from 0; ERangeError outside the list)
  void VenueItem_Add(const TKOVenueItemRec& aValues);
  void VenueItem_Insert(int32_t AtIndex, const TKOVenueItemRec& aValues);
  void VenueItem_Delete(int32_t Index);
  int32_t VenueItem_Count() const { return FVenueItems.Count(); }
  // Copies the values, then orients the item towards the column's top radiation point.
  void VenueItem_SetValues(int32_t Index, const TKOVenueItemRec& aValues);
  TKOVenueItemRec VenueItem_GetValues(int32_t Index) const;
  void VenueItem_SetLabelStr(int32_t Index, const std::string& aLabel);
  std::string VenueItem_GetLabelStr(int32_t Index) const;
  void VenueItem_Set_CDID(int32_t Index, int64_t aID);
  int64_t VenueItem_Get_CDID(int32_t Index) const;
  // Selects the item at Index and deselects the others (an index outside the list deselects all).
  void VenueItem_Select(int32_t Index);
  bool VenueItem_IsSelected(int32_t Index) const;
  bool VenueItem_Tag(int32_t Index) const;
  void VenueItem_CorrectForConcaveness(const T2Vector& aSpeakerTopRadPoint);
  TKOVenueItemDrawRec VenueItem_Get_DrawParams(int32_t Index) const;

  // ---- Column
  // A changed speaker type reloads the engine's model and clears the optimisation; position or tilt alone keep
  // it.  Every item is oriented towards the new top radiation point.
  void SpeakerItem_SetValues(const TKOSpeakerItemRec& aValues);
  TKOSpeakerItemRec SpeakerItem_GetValues() const { return FSpeakerItem->Values(); }
  TQuadV2Rec SpeakerItem_Draw_Rect() const { return FSpeakerItem->Draw_Rect(false); }
  // aMinPos := (min(0, every item end's x), min(0, every item end's y)); Wmax, Hmax raised to the largest |x|,
  // |y| of the column's outline and of every item end.  True when there is at least one item.
  bool GetMaxExtensions(T2Vector& aMinPos, double& Wmax, double& Hmax) const;
  double GetMaxExtension() const;

  // ---- Engine
  bool Can_Optimize() const { return FKolvarDllOK && VenueItem_Count() > 0; }
  // Runs the optimiser on the selected items; failures are shown as "KolvarLib: %s" and leave the state.
  // Optimizer_Prepare, Optimizer_Call and Optimizer_Result in a row.
  void Optimizer();
  // The optimiser in three steps, so that the engine call can run on a worker while the GUI thread goes on.
  // Prepare (GUI thread): the engine's inputs in metres into aJob; false, with the state left and nothing to
  // call, without an engine, without items or when no item is selected.  Call (any thread): the engine call on
  // the job alone, serialised by the binding; the outcome carries the library's error text on failure.  Result
  // (GUI thread): a successful outcome makes the model optimised, a failed one shows "KolvarLib: %s".
  struct OptimizerJob {
    double Height = 0, Alpha = 0, Xta = 0, Yta = 0, ImplicitDontCare = 0, MasterBeta = 0, FillHoles = 0;
    TKODll_VenueItemVector Items;
  };
  struct OptimizerOutcome {
    bool OK = false;
    std::string Error;
  };
  bool Optimizer_Prepare(OptimizerJob& aJob);
  static OptimizerOutcome Optimizer_Call(const OptimizerJob& aJob);
  void Optimizer_Result(const OptimizerOutcome& aOutcome);
  void Reset_Optimizing();
  // The engine set-up (check, model, frequency list); FKolvarDllOK tells the outcome.
  void Setup_Dll();
  void Update_DllSpeaker();
  // Re-derives shadow and cut of every item from the column's face.
  void Update_VenueCorrections();
  // Tags the items the optimiser takes and returns their records in list order (display units); false when none.
  bool Get_DllVenueItems(TKODll_VenueItemVector& aItems);

  // ---- Sound field (metres)
  // The engine's values for the frequency positions af_Index1..af_Index2 at the points into TransFun().  False,
  // without calling the engine, unless optimised, when the positions are not ascending from 0, the point arrays
  // differ, or points x positions exceed the buffer; False when the engine fails (shown) or answers a value that
  // is not finite.
  bool Calc_Greens(int32_t af_Index1, int32_t af_Index2, const TZahlVector& ax, const TZahlVector& ay);
  // Pressure sqrt(2 * mean over the lines) at every point; aff1 = -1 takes the lines of FrequType().  False
  // leaves aPressures untouched.  aPressures must hold a value per point.
  bool Calc_Field_SPL(
      const TZahlVector& axPos, const TZahlVector& ayPos, int32_t aff1, int32_t aff2, TZahlVector& aPressures);
  // Calc_Greens and Calc_Field_SPL in three steps, so that the engine call can run on a worker while the window
  // goes on painting: the preparation (the checks above, no engine call; false: nothing to compute), the call
  // (owns everything it touches; any thread), the result (stores values and headroom, shows an engine error).
  struct GreensJob {
    double Height = 0, Alpha = 0;
    int32_t f1 = 0, f2 = 0;
    TZahlVector x, y;
  };
  struct GreensOutcome {
    bool OK = false;
    std::string Error;
    TZahlVector H;  // the lines of each point in turn
    double Headroom = 0;
  };
  bool Greens_Prepare(int32_t af_Index1, int32_t af_Index2, const TZahlVector& ax, const TZahlVector& ay,
                      GreensJob& aJob) const;
  static GreensOutcome Greens_Call(const GreensJob& aJob);
  bool Greens_Result(const GreensJob& aJob, const GreensOutcome& aOutcome);
  // aff1 = -1 resolved to FrequType()'s lines, then Greens_Prepare.
  bool Field_SPL_Prepare(const TZahlVector& axPos, const TZahlVector& ayPos, int32_t aff1, int32_t aff2,
                         GreensJob& aJob) const;
  // Greens_Result, then the pressures.  aPressures must hold a value per point.
  bool Field_SPL_Result(const GreensJob& aJob, const GreensOutcome& aOutcome, TZahlVector& aPressures);
  // An Nx x Ny grid over the ranges (display units), rows outside: xPos0/yPos0 get every point, OKs whether it
  // is visible from the column (always with the shadow off), xPos/yPos the visible ones.  Returns their number.
  // The five arrays must hold Nx x Ny values.
  int32_t Create_FieldPoints(const TMinMaxRec& xRange,
                             const TMinMaxRec& yRange,
                             int32_t Nx,
                             int32_t Ny,
                             TZahlVector& xPos0,
                             TZahlVector& yPos0,
                             TZahlVector& xPos,
                             TZahlVector& yPos,
                             TBooleanVector& OKs) const;
  // Appends the level along venue item aVenueIndex to aCD, one sample per allocated point (at least 2), and
  // checks the curve.  The abscissa is the horizontal position, or for a reflector with ReflectorsAtZero the
  // distance along the item.
  void Calc_Projected_SPL(int32_t aVenueIndex, TCurveDataGraph& aCD);
  // True when the segment P..Q crosses a venue item other than aSkipIndex (ends included); items whose ends
  // coincide are skipped.
  bool IsPathBlocked(const T2Vector& P, const T2Vector& Q, int32_t aSkipIndex) const;

  // ---- Balloon data (KO_Simul_Ballon.cpp)
  // n >= 2 points on the half circle of radius r (display units) around the radiation point in the column's
  // tilted frame: point i at theta = i pi / (n - 1) from the column's axis upward (pi/2 on the front normal).
  // xs, ys are resized to n; angles (radians) when given.  ERangeError for n < 2.
  void Create_VertArcPoints(int32_t n, TZahlVector& xs, double r, TZahlVector& ys, TZahlVector* angles) const;
  // The vertical-plane table of the balloon file: 19 third-octave frequencies 125..8000 Hz (outer) x 18
  // distances 0.1..100 m x 181 arc angles, 342 engine calls of 181 points, each over the frequency lines of
  // f 2^(-1/12) .. f 2^(1/12).  Distances in metres whatever the display unit.  Exception "Error in ballon
  // calculations" when a field computation fails (for instance unless optimised); EMTAbort when aIsEscapePressed
  // answers true, which it is asked after each frequency.
  TKOBallonVertTable Calc_BallonVert(const EscapeCheckFn& aIsEscapePressed = platform::Hook_IsEscapePressed);
  // Calc_BallonVert, then the vertical-plane block into aStreamer; nothing is written after a failure.
  void Create_BallonVCB_Vert_Stream(TWStreamer& aStreamer,
                                    const EscapeCheckFn& aIsEscapePressed = platform::Hook_IsEscapePressed);
  // The phi/theta balloon of a text type (kob_Odra_xhn, kob_Catt_SD1, kob_CLF; grid of Get_BallonGrid over
  // 72 x 37) for the third-octave bands 125..8000 Hz (kob_Catt_SD1: the octave bands 125..8000 Hz), from the field
  // on a 100-point arc of 100 m (330 ft) and the horizontal curves aMCDs (frequency x azimuth in degrees).  Each
  // band's table, normalised on axis, goes to the type's writer: kob_Catt_SD1 to Write_CattBandBlock (with
  // aBallonFilename), the others to Write_BandTable.  aSensitivities[k] receives the band's 1-m level in dB SPL
  // (from the on-axis value for kob_Odra_xhn, from the largest for the others).  "Error in ballon calculations"
  // when a field computation fails or a band has no on-axis pressure; ERangeError for kob_VCB.
  void Create_BallonMatrix(TKOBallonTypes aBallonType,
                           const TCurveDataListGraph& aMCDs,
                           const std::string& aBallonFilename,
                           TKOZahlFrequArr& aSensitivities,
                           TStringVector& aFileLines);

 private:
  void Init_Buffers();
  TKOVenueItem& Item(int32_t Index) const;
  // Height of the radiation point in metres, for the engine.
  double Get_DllHeight() const;

  TKOFrequTypes FFrequType = ft_MidBand;
  std::unique_ptr<TKOSpeakerItem> FSpeakerItem;
  TObjList FVenueItems;
  bool FIsOptimized = false;
  bool FKolvarDllOK = false;
  bool FDllChecked = false;  // the engine's initial check passed (FKolvarDllOK also needs the column's model)
  int32_t FBaseFrequsNum = 0;
  TZahlVector FBaseFrequs;
  TZahlVector FTransFun;
  double FHeadroom = 0.0;
  TKOOptimizerCtrlRec FOptimizerCtrl;
  bool FDoShadow = false;
};
