/*
 * Keeps a value axis's scale type, range, step and history separately for each Bode view, and
 * joins a left and a right axis into a pair over one x axis. A range is read by completing the
 * stored log gap and then selecting the part that suits the scale type; an iso grid may replace it
 * with one derived from x. A new range enters through Set_Range_Bode, which first saves the old
 * pair in the view's ring, where Reset_Range finds it again. Autoranging measures the curves, fits
 * a step and ends in that same setter. The pair mostly forwards to its two sides and moves curve
 * ownership between their lists.
 */
#include "XG_Graph_AxisZ.h"

#include <utility>

#include "W_Math0.h"
#include "XG_GraphStyles.h"
#include "XG_Graph_Base.h"
#include "XG_Graph_Range_Utils.h"
#include "XG_RangeForm_Utils.h"

// ---------------------------------------------------------------------------------------------------------------
// TWAxisZ

TWAxisZ::TWAxisZ(TWAxisX* aXAxis, TWGraph_Base* aGraph, TGraphAxisTypes aGraphAxisType)
    : TWAxisBase(aGraph, aGraphAxisType),
      FXAxis(aXAxis),
      FCurveDataList(std::make_unique<TCurveDataListGraph>(aGraph)) {}

TWAxisZ::~TWAxisZ() = default;

void TWAxisZ::Set_BodeType(TBodeTypes Value) {
  // Uses the base setter because the type comes straight out of FAxisTypes and needs no storing
  // back.
  FBodeType = Value;
  TWAxisBase::Set_AxisType(FAxisTypes[Value]);
}

void TWAxisZ::Set_AxisType(TAxisTypes Value) {
  TWAxisBase::Set_AxisType(Value);
  // Stores FAxisType as the base setter left it, not Value, so the view's entry agrees with the
  // type the axis really uses.
  FAxisTypes[FBodeType] = FAxisType;
}

bool TWAxisZ::IsAmplPhase() const {
  return FBodeType == btAmplPhase || FBodeType == btMagPhase || FBodeType == btLevelPhase;
}

void TWAxisZ::Get_RangeOrg_Bode(TBodeTypes aBodeType, TMinMaxRec& aRange, TMinMaxRec& aLogGap) {
  // Completion works on the stored pair itself, so even a read may update the view's fields. This
  // is why the getters are not const.
  Complete_LogGap(FRanges[aBodeType], FLogGaps[aBodeType]);
  aRange = FRanges[aBodeType];
  aLogGap = FLogGaps[aBodeType];
}

TMinMaxRec TWAxisZ::Get_Range_Bode(TBodeTypes aBodeType) {
  TMinMaxRec range;
  TMinMaxRec logGap;
  Get_RangeOrg_Bode(aBodeType, range, logGap);
  // A lin-only axis reads its range as linear, whatever type the view has stored.
  const TAxisTypes yType = FAxisLinOnly ? dat_lin : FAxisTypes[aBodeType];
  const TMinMaxRec r = Select_RangeForAxisType(yType, range, logGap);
  TIsoGridRec& iso = FIsoGrids[aBodeType];
  if (iso.Mode == TGraphIsoModeTypes::ism_off || FXAxis == nullptr) return r;
  const TAxisTypes xType = FXAxis->Get_AxisType();
  const TMinMaxRec xr = FXAxis->Get_Range();
  if (!MinMaxRec_IsValidForAxis(xr, xType)) return r;
  const TWHRec size = FGraph->GetGraphRectSize();
  // iso refers to the stored record. While no ratio is set, the call below measures it from the
  // two current ranges and the own range is returned; once it is set, later reads derive the range
  // from x.
  if (Is_IsoRatioSet(xType, yType, iso)) return Calc_IsoRange(xType, yType, xr, iso, size, r);
  Calc_IsoRatios(xType, yType, xr, iso, size, r);
  return r;
}

void TWAxisZ::Set_Range_Bode(TBodeTypes aBodeType, const TMinMaxRec& Value) {
  // The history push is a callback because Push_PrevRange copies the pair still in the fields: it
  // has to run before they are overwritten, and only when Value is really taken.
  Store_ShownRange(FAxisTypes[aBodeType], Value, FRanges[aBodeType], FLogGaps[aBodeType],
                   [this, aBodeType] { Push_PrevRange(aBodeType); });
}

void TWAxisZ::AutoRange_Values(TMaximizingTypes MaxType, const TGraphRangeRec& zREAxis) {
  if (!FCurveDataList->ValidData(false)) return;
  TMinMaxRec x;
  if (!FCurveDataList->Get_xRange_Show(zREAxis.xAxisType, x)) return;
  // Only the part of the curves inside the graph's x range counts.
  Clamp_ToMinMaxRec(zREAxis.xR, x.min);
  Clamp_ToMinMaxRec(zREAxis.xR, x.max);
  // Working copies of the current step. The fitting calls below may change them, and whatever they
  // hold at the end is written back by Set_GraphStep.
  double lin = zREAxis.Step.Lin;
  double ratio = zREAxis.Step.Ratio;
  TGraphStepLogTypes logStep = Get_GraphStepLog(zREAxis.Step, zREAxis.AxisType);
  // A fixed level or decade count of 0 means nothing is fixed, so the mode falls back to max_Full.
  if ((MaxType == TMaximizingTypes::max_Full_FixedLevel && zREAxis.FixeddB == 0) ||
      (MaxType == TMaximizingTypes::max_Full_FixedDecades && zREAxis.FixedDecades == 0)) {
    MaxType = TMaximizingTypes::max_Full;
  }
  TGraphRangeRec L = zREAxis;
  const TBodeTypes b = zREAxis.BodeType == btComplex ? btComplex : BodeType_SplitPart(zREAxis.BodeType, 1);
  TMinMaxRec z;
  if (!FCurveDataList->Get_Extrema(b, x, zREAxis.yR, false, z)) return;
  // Extrema without any extent, as from a constant curve, are widened so that the step fit has an
  // interval to divide.
  if (!MinMaxRec_IsValidForAxis(z, dat_lin)) Widen_DegenerateRange(z);
  // If the data call for another scale type, the axis must take it over now: Set_Range_Bode below
  // stores z by the type in FAxisTypes, not by the one in L.
  if (Fit_LogAxisTypeToRange(z, L.AxisType)) Set_AxisType(L.AxisType);
  // Judged with the old type from zREAxis, since L.AxisType may just have changed.
  const bool oldUsable = MinMaxRec_IsValidForAxis(zREAxis.R, zREAxis.AxisType);
  if (Fix_RangeForLogAxis(L.AxisType, z)) {
    L.R = z;
    if (IsLinearAxisType(L.AxisType)) {
      if (MaxType == TMaximizingTypes::max_Full_SymRange || MaxType == TMaximizingTypes::max_Full_ZeroBased ||
          MaxType == TMaximizingTypes::max_Full_FixedLevel) {
        AutoRange_FullModes(MaxType, L, z, lin);
      } else {
        AutoStep_LinAxisRange(L, z, lin);
      }
    } else {
      AutoStep_LogAxisRange(L, z, ratio, MaxType, logStep);
      // The decade limit follows the step fit, so the fit cannot stretch the range beyond the
      // limit again.
      if (MaxType == TMaximizingTypes::max_Full_FixedDecades) Limit_RangeToDecades(L.AxisType, z, L.FixedDecades);
    }
    if (oldUsable) Apply_MaximizingType(MaxType, L.AxisType, zREAxis.R, z);
  } else if (oldUsable) {
    // The data give no range for this scale, so the previous one is kept. If that is not usable
    // either, z goes on to Set_Range_Bode, which ignores unusable ranges.
    z = zREAxis.R;
  }
  Set_Range_Bode(b, z);
  // BodeType_AddPhase changes its argument in place and reports whether there is a twin, hence the
  // copy of b. The range of btMag, for example, is stored for btMagPhase too.
  TBodeTypes twin = b;
  if (BodeType_AddPhase(twin)) Set_Range_Bode(twin, z);
  Set_GraphStep(L.Step, L.AxisType, lin, logStep, ratio);
  Set_Step(L.Step);
}

void TWAxisZ::Push_PrevRange(TBodeTypes aBodeType) {
  // Column aBodeType of the history: the oldest entry travels to the front and is overwritten there.
  for (int n = kAxisPrevRangeCount - 2; n >= 0; --n) {
    // Three entries a b c become a c b and then c a b, so the newer ones move back one place and c
    // is free to be replaced.
    const auto i = static_cast<std::size_t>(n);
    std::swap(FPrevRanges[i][aBodeType], FPrevRanges[i + 1][aBodeType]);
    std::swap(FPrevLogGaps[i][aBodeType], FPrevLogGaps[i + 1][aBodeType]);
  }
  Get_RangeOrg_Bode(aBodeType, FPrevRanges[0][aBodeType], FPrevLogGaps[0][aBodeType]);
}

void TWAxisZ::Pop_PrevRange(TBodeTypes aBodeType) {
  const TAxisTypes type = FAxisTypes[aBodeType];
  // Only the half of the pair that the current type shows is tested, but the whole pair is
  // restored. The pair it replaces is not saved, so a reset adds nothing to the history.
  if (MinMaxRec_IsValidForAxis(Select_RangeForAxisType(type, FPrevRanges[0][aBodeType], FPrevLogGaps[0][aBodeType]),
                               type)) {
    FRanges[aBodeType] = FPrevRanges[0][aBodeType];
    FLogGaps[aBodeType] = FPrevLogGaps[0][aBodeType];
  }
  // Entry 0 rotates to the back whether it was usable or not, so ten resets go once round the ring.
  for (std::size_t i = 1; i < FPrevRanges.size(); ++i) {
    // Three entries a b c become b a c and then b c a, the exact reverse of the rotation in
    // Push_PrevRange.
    std::swap(FPrevRanges[i - 1][aBodeType], FPrevRanges[i][aBodeType]);
    std::swap(FPrevLogGaps[i - 1][aBodeType], FPrevLogGaps[i][aBodeType]);
  }
}

void TWAxisZ::Reset_PrevRange() {
  // Relies on btReal and btLevelPhase enclosing all views; a view outside that span would keep its
  // history.
  for (int b = btReal; b <= btLevelPhase; ++b) {
    const auto bode = static_cast<TBodeTypes>(b);
    for (std::size_t i = 1; i < FPrevRanges.size(); ++i) {
      FPrevRanges[i][bode] = TMinMaxRec{};
      FPrevLogGaps[i][bode] = TMinMaxRec{};
    }
    Get_RangeOrg_Bode(bode, FPrevRanges[0][bode], FPrevLogGaps[0][bode]);
  }
}

void TWAxisZ::Take_StyleDefRange(TGraphTypes aGraphType) {
  TStyleRangeRec range;
  Init_StyleRangeRec(range);
  Get_StyleDefaultRange(aGraphType, range);
  // The view comes first because Set_AxisType writes to its entry, and the type comes before the
  // split because FAxisType decides how the range is divided. The fields are written directly, so
  // no history is pushed.
  FBodeType = range.BodeType;
  Set_AxisType(range.AxisType);
  Split_RangeForAxisType(FAxisType, range.Range, FRanges[FBodeType], FLogGaps[FBodeType]);
  FSteps[FBodeType] = range.Step;
  Get_StyleDefaultIsoGrid(aGraphType, FIsoGrids[FBodeType]);
}

void TWAxisZ::Initialize(TGraphTypes aGraphType) {
  TWAxisBase::Initialize(aGraphType);
  Take_StyleDefRange(aGraphType);
  // Gives Reset_Range an entry to take back even before a range change has been pushed.
  FPrevRanges[0][FBodeType] = FRanges[FBodeType];
  FPrevLogGaps[0][FBodeType] = FLogGaps[FBodeType];
}

void TWAxisZ::Assign_Style_DefRange(TGraphTypes aGraphType) {
  TWAxisBase::Assign_Style_DefRange(aGraphType);
  Take_StyleDefRange(Get_GraphType());
}

void TWAxisZ::Copy_ViewProperties(const TWAxisZ& Source) {
  if (&Source == this) return;
  FRanges = Source.FRanges;
  FPrevRanges = Source.FPrevRanges;
  FLogGaps = Source.FLogGaps;
  FPrevLogGaps = Source.FPrevLogGaps;
  FAxisTypes = Source.FAxisTypes;
  FIsoGrids = Source.FIsoGrids;
  FSteps = Source.FSteps;
  // The arrays have to be copied before this, as Set_BodeType looks up the scale type in
  // FAxisTypes. The curve list and the x axis link stay with their own axis.
  Set_BodeType(Source.Get_BodeType());
  Set_AxisType(Source.Get_AxisType());
  FLigShift = Source.FLigShift;
}

// ---------------------------------------------------------------------------------------------------------------
// TWAxisZLR

TWAxisZLR::TWAxisZLR(TWAxisX* aXAxis, TWGraph_Base* aGraph)
    : TWAxisZ(aXAxis, aGraph, TGraphAxisTypes::gar_zLAxis),
      ZAxisR(std::make_unique<TWAxisZ>(aXAxis, aGraph, TGraphAxisTypes::gar_zRAxis)) {
  if (aXAxis != nullptr) aXAxis->Set_YAxis(this);
}

TWAxisZLR::~TWAxisZLR() {
  // The x axis holds a plain pointer back to this pair. It is cleared only if it still points
  // here, so a pair registered later keeps its link.
  if (FXAxis != nullptr && FXAxis->YAxis() == this) FXAxis->Set_YAxis(nullptr);
  ZAxisR.reset();
}

void TWAxisZLR::AfterLoad() {
  TWAxisZ::AfterLoad();
  Get_CurveDataList_Left().AfterLoad();
  Get_CurveDataList_Right().AfterLoad();
}

void TWAxisZLR::Initialize(TGraphTypes aGraphType) {
  TWAxisZ::Initialize(aGraphType);
  ZAxisR->Initialize(aGraphType);
}

TCurveDataListGraph* TWAxisZLR::Get_CurveDataList(int32_t aCurveIndex) const {
  TCurveDataListGraph& left = Get_CurveDataList_Left();
  if (left.ValidData(aCurveIndex, false)) return &left;
  TCurveDataListGraph& right = Get_CurveDataList_Right();
  // The right list counts from 0 again: with 3 curves on the left, index 4 asks for curve 1 on the
  // right.
  if (right.ValidData(aCurveIndex - left.Get_NumCurves(), false)) return &right;
  return nullptr;
}

TCurveDataListGraph& TWAxisZLR::Get_CurveDataList(const TCurveDataGraph& CD) const {
  return CD.OrdiLocation() != TOrdiLocTypes::olt_Left ? Get_CurveDataList_Right() : Get_CurveDataList_Left();
}

bool TWAxisZLR::IsThereAnOriginal() const {
  return Get_CurveDataList_Left().IsThereAnOriginal() || Get_CurveDataList_Right().IsThereAnOriginal();
}

bool TWAxisZLR::ValidData(bool AllValid) const {
  const TCurveDataListGraph& left = Get_CurveDataList_Left();
  const TCurveDataListGraph& right = Get_CurveDataList_Right();
  if (!AllValid) return left.ValidData(false) || right.ValidData(false);
  const bool leftFull = left.Get_NumCurves() > 0;
  const bool rightFull = right.Get_NumCurves() > 0;
  if (!leftFull && !rightFull) return false;
  // An empty side does not spoil the result: two valid curves on the left and none on the right
  // give true, while two empty sides have already given false.
  return (!leftFull || left.ValidData(true)) && (!rightFull || right.ValidData(true));
}

void TWAxisZLR::Clear_Data() {
  Get_CurveDataList_Left().Clear();
  Get_CurveDataList_Right().Clear();
}

void TWAxisZLR::SwapAxis(TCurveDataGraph& CD) {
  TCurveDataListGraph& left = Get_CurveDataList_Left();
  TCurveDataListGraph& right = Get_CurveDataList_Right();
  TCurveDataListGraph* from = nullptr;
  TCurveDataListGraph* to = nullptr;
  TOrdiLocTypes location = TOrdiLocTypes::olt_Left;
  if (left.Has_Curve(&CD)) {
    from = &left;
    to = &right;
    location = TOrdiLocTypes::olt_Right;
  } else if (right.Has_Curve(&CD)) {
    from = &right;
    to = &left;
  }
  if (from == nullptr || !CD.CanBeDeleted()) return;
  // From here until Add_Curve the curve is owned by this local pointer alone.
  std::unique_ptr<TCurveDataGraph> taken = from->Remove_Curve(&CD);
  if (taken == nullptr) return;
  // The location is set before the handover, so the receiving list gets a curve already marked for
  // its side. Get_CurveDataList(CD) finds the list by this mark.
  taken->SetOrdiLocation(location);
  to->Add_Curve(std::move(taken));
}

void TWAxisZLR::PropertiesToRightYAxis() {
  const GlobalLockGuard lock;
  ZAxisR->Copy_ViewProperties(*this);
}

void TWAxisZLR::PropertiesToLeftYAxis() {
  // Copy_ViewProperties takes no lock itself, so the guard has to span the whole copy.
  const GlobalLockGuard lock;
  Copy_ViewProperties(*ZAxisR);
}

void TWAxisZLR::AutoRange_xAxis(TMaximizingTypes MaxType) {
  if (FXAxis == nullptr) return;
  const TAxisTypes xType = FXAxis->Get_AxisType();
  TMinMaxRec extent{};
  bool found = false;
  for (const TCurveDataListGraph* list : {&Get_CurveDataList_Left(), &Get_CurveDataList_Right()}) {
    TMinMaxRec side;
    if (!list->ValidData(false) || !list->Get_xRange_Show(xType, side)) continue;
    if (found) {
      MinMaxRec_ExtendByRec(side, extent);
    } else {
      // The first side is assigned, not merged, or the initial values of extent would enter the
      // union. Sides of 20 to 1000 and 100 to 20000 give 20 to 20000.
      extent = side;
      found = true;
    }
  }
  FXAxis->Set_AutoRange(MaxType, extent);
}
