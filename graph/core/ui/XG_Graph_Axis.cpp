/*
 * Keeps an axis's range as a stored pair, FRange with FLogGap, and derives from it the range shown
 * for the current axis type. Set_Range is the normal way in: it saves the old pair in the history
 * ring just before changing it, while style defaults, widening and resets write the pair directly.
 * Style, graph type and computed range records are asked from the graph on each call, so nothing
 * of them is cached here. With an iso mode on, the y axis follows the x axis instead of its own
 * stored pair.
 */
#include "XG_Graph_Axis.h"

#include <utility>

#include "XG_GraphStyles.h"
#include "XG_Graph_Base.h"
#include "XG_Graph_Range_Utils.h"
#include "XG_RangeForm_Utils.h"
#include "XG_Stream_Copy.h"

// ---------------------------------------------------------------------------------------------------------------
// TWAxisBase

TWAxisBase::TWAxisBase(TWGraph_Base* aGraph, TGraphAxisTypes aGraphAxisType)
    : FGraph(aGraph), FGraphAxisType(aGraphAxisType) {}

// The virtual writer and reader carry the subclass fields along, so both axes should be of the
// same kind: the x and y blocks differ.
void TWAxisBase::AssignProperties(const TWAxisBase& Source) { Assign_ThroughStream<TWAxisBase>(*this, Source); }

TGraphStyle_Layout& TWAxisBase::Get_StyleLayout() const { return FGraph->StyleLayout(); }

TGraphTypes TWAxisBase::Get_GraphType() const { return FGraph->GraphType(); }

TGridStyleTypes TWAxisBase::Get_GridStyle() const { return FGraph->Get_GridStyle(); }

void TWAxisBase::Get_StyleDefaultRange(TGraphTypes aGraphType, TStyleRangeRec& aRange) const {
  Get_StyleLayout().Get_DefaultRangeAxis(aGraphType, FGraphAxisType, aRange);
}

void TWAxisBase::Get_StyleDefaultIsoGrid(TGraphTypes aGraphType, TIsoGridRec& aIsoGrid) const {
  Get_StyleLayout().Get_DefaultIsoGrid(aGraphType, FGraphAxisType, aIsoGrid);
}

// RE is filled even when the answer is False; Set_AutoRange relies on that and goes on with its
// type and step.
bool TWAxisBase::Get_RangeRec(TGraphRangeRec& RE) const {
  switch (FGraphAxisType) {
    case TGraphAxisTypes::gar_xAxis:
      FGraph->GetxRangeEx(RE);
      break;
    case TGraphAxisTypes::gar_yAxis:
      FGraph->GetyRangeEx(RE);
      break;
    case TGraphAxisTypes::gar_zLAxis:
      FGraph->GetzLRangeEx(RE);
      break;
    case TGraphAxisTypes::gar_zRAxis:
      FGraph->GetzRRangeEx(RE);
      break;
    default:
      RE = TGraphRangeRec{};
      break;
  }
  return MinMaxRec_IsValidForAxis(RE.R, RE.AxisType);
}

// ---------------------------------------------------------------------------------------------------------------
// Range, log gap and history

void TWAxisRanged::Get_RangeOrg(TMinMaxRec& aRange, TMinMaxRec& aLogGap) {
  // Completion works on the members themselves, so a mere read can change FLogGap; this is why the
  // range getters are not const.
  Complete_LogGap(FRange, FLogGap);
  aRange = FRange;
  aLogGap = FLogGap;
}

TMinMaxRec TWAxisRanged::Get_ShownRange() {
  TMinMaxRec range;
  TMinMaxRec logGap;
  Get_RangeOrg(range, logGap);
  return Select_RangeForAxisType(Get_AxisType(), range, logGap);
}

// Must run before the stored pair changes, since it saves the current one. With three entries A B
// C the swaps give C A B, and the current pair then replaces C. Ranges and log gaps move in step
// so that equal indices stay one pair.
void TWAxisRanged::Push_PrevRange() {
  // The oldest entry travels to the front and is overwritten there.
  for (int n = kAxisPrevRangeCount - 2; n >= 0; --n) {
    std::swap(FPrevRanges[static_cast<std::size_t>(n)], FPrevRanges[static_cast<std::size_t>(n + 1)]);
    std::swap(FPrevLogGaps[static_cast<std::size_t>(n)], FPrevLogGaps[static_cast<std::size_t>(n + 1)]);
  }
  Get_RangeOrg(FPrevRanges[0], FPrevLogGaps[0]);
}

// The pair being replaced is not saved, so a reset cannot itself be undone unless the ring already
// holds that range.
void TWAxisRanged::Pop_PrevRange() {
  const TAxisTypes type = Get_AxisType();
  // Checked against the type of today: an entry saved under another axis type may show nothing
  // usable now.
  if (MinMaxRec_IsValidForAxis(Select_RangeForAxisType(type, FPrevRanges[0], FPrevLogGaps[0]), type)) {
    FRange = FPrevRanges[0];
    FLogGap = FPrevLogGaps[0];
  }
  // Entry 0 rotates to the back whether it was usable or not, so ten resets go once round the ring.
  for (std::size_t i = 1; i < FPrevRanges.size(); ++i) {
    std::swap(FPrevRanges[i - 1], FPrevRanges[i]);
    std::swap(FPrevLogGaps[i - 1], FPrevLogGaps[i]);
  }
}

void TWAxisRanged::Reset_PrevRange() {
  for (std::size_t i = 1; i < FPrevRanges.size(); ++i) {
    FPrevRanges[i] = TMinMaxRec{};
    FPrevLogGaps[i] = TMinMaxRec{};
  }
  Get_RangeOrg(FPrevRanges[0], FPrevLogGaps[0]);
}

// On a positive logarithmic type, 10 .. 1000 sets FLogGap.max to 10 and FRange.max to 1000 and
// leaves both min fields, so the negative side survives a change of type. The push sits in the
// callback so that a rejected or unchanged range adds no history entry.
void TWAxisRanged::Set_Range(const TMinMaxRec& Value) {
  Store_ShownRange(Get_AxisType(), Value, FRange, FLogGap, [this] { Push_PrevRange(); });
}

void TWAxisRanged::Set_AutoRange(TMaximizingTypes MaxType, const TMinMaxRec& RangeData) {
  TGraphRangeRec RE;
  Get_RangeRec(RE);
  // Tested as linear because the axis type may still switch to suit the data; the present type
  // could refuse them.
  const bool dataUsable = MinMaxRec_IsValidForAxis(RangeData, dat_lin);
  if (!dataUsable && !MinMaxRec_IsValidForAxis(RE.R, dat_lin)) return;
  // The type has to be switched before Set_Range, which picks the fields to store by the axis
  // type.
  if (Fit_LogAxisTypeToRange(dataUsable ? RangeData : RE.R, RE.AxisType)) Set_AxisType(RE.AxisType);
  const TMinMaxRec old = RE.R;
  if (dataUsable) RE.R = RangeData;
  AutoStep_GraphRangeRec(RE);
  Set_Step(RE.Step);
  if (!dataUsable) return;
  // The old range is tested against the possibly switched type: 1 .. 100 says nothing to an axis
  // that has just become negative logarithmic, so MaxType is then skipped.
  if (MinMaxRec_IsValidForAxis(old, RE.AxisType)) Apply_MaximizingType(MaxType, RE.AxisType, old, RE.RR);
  Set_Range(RE.RR);
}

void TWAxisRanged::WidenStoredRange() {
  TMinMaxRec range;
  TMinMaxRec logGap;
  Get_RangeOrg(range, logGap);
  const TAxisTypes type = Get_AxisType();
  if (!MinMaxRec_IsValidForAxis(Select_RangeForAxisType(type, range, logGap), type)) return;
  Widen_RangeMargins(type, range, logGap);
  FRange = range;
  FLogGap = logGap;
}

void TWAxisRanged::Take_StyleDefRange(TGraphTypes aGraphType) {
  TStyleRangeRec range;
  Init_StyleRangeRec(range);
  // Set before the style is asked, so that it holds only where the style has no default for this
  // graph type.
  if (FAxisLinOnly) range.AxisType = dat_lin;
  Get_StyleDefaultRange(aGraphType, range);
  // Stored as it is: on a lin-only axis a logarithmic default stays in the field (Get_AxisType hides it) and
  // decides how the range is split.
  FAxisType = range.AxisType;
  Split_RangeForAxisType(FAxisType, range.Range, FRange, FLogGap);
  FStep = range.Step;
  FLigShift = range.LigShift;
}

// ---------------------------------------------------------------------------------------------------------------
// TWAxisX

TWAxisX::TWAxisX(TWGraph_Base* aGraph) : TWAxisRanged(aGraph, TGraphAxisTypes::gar_xAxis) {}

void TWAxisX::Initialize(TGraphTypes aGraphType) {
  TWAxisRanged::Initialize(aGraphType);
  FPolarType = Get_StyleLayout().Get_PolarType();
  Take_StyleDefRange(aGraphType);
  // Entry 0 is overwritten, not pushed, so the first reset returns to the style's default range.
  FPrevRanges[0] = FRange;
  FPrevLogGaps[0] = FLogGap;
}

void TWAxisX::Assign_Style_DefRange(TGraphTypes aGraphType) {
  TWAxisRanged::Assign_Style_DefRange(aGraphType);
  Take_StyleDefRange(aGraphType);
  if (Get_StyleLayout().Has_PolarType()) FPolarType = Get_StyleLayout().Get_PolarType();
}

// The stored pair is bypassed on a polar graph, not changed.
TMinMaxRec TWAxisX::Get_Range() {
  if (IsPolarGraph()) return Get_PolarTypeAngleRange(FPolarType);
  return Get_ShownRange();
}

void TWAxisX::IncreaseRange() {
  if (IsPolarGraph()) return;
  WidenStoredRange();
}

// ---------------------------------------------------------------------------------------------------------------
// TWAxisY

TWAxisY::TWAxisY(TWAxisX* aXAxis, TWGraph_Base* aGraph)
    : TWAxisRanged(aGraph, TGraphAxisTypes::gar_yAxis), FXAxis(aXAxis) {
  // A null x axis is accepted; the range methods then treat the axis as having no iso rule.
  if (FXAxis != nullptr) FXAxis->Set_YAxis(this);
}

void TWAxisY::Initialize(TGraphTypes aGraphType) {
  TWAxisRanged::Initialize(aGraphType);
  Take_StyleDefRange(aGraphType);
  FPrevRanges[0] = FRange;
  FPrevLogGaps[0] = FLogGap;
  Get_StyleDefaultIsoGrid(aGraphType, FIsoGrid);
}

void TWAxisY::Assign_Style_DefRange(TGraphTypes aGraphType) {
  TWAxisRanged::Assign_Style_DefRange(aGraphType);
  Take_StyleDefRange(aGraphType);
  Get_StyleDefaultIsoGrid(aGraphType, FIsoGrid);
}

TMinMaxRec TWAxisY::Get_Range() {
  const TMinMaxRec r = Get_ShownRange();
  if (FIsoGrid.Mode == TGraphIsoModeTypes::ism_off || FXAxis == nullptr) return r;
  const TAxisTypes xType = FXAxis->Get_AxisType();
  const TMinMaxRec xr = FXAxis->Get_Range();
  if (!MinMaxRec_IsValidForAxis(xr, xType)) return r;
  const TAxisTypes yType = Get_AxisType();
  const TWHRec size = FGraph->GetGraphRectSize();
  if (Is_IsoRatioSet(xType, yType, FIsoGrid)) return Calc_IsoRange(xType, yType, xr, FIsoGrid, size, r);
  // Stores the measured ratios in FIsoGrid, so a later call can find them set and derive y from x.
  // This call still answers the own range, which the ratios were measured from.
  Calc_IsoRatios(xType, yType, xr, FIsoGrid, size, r);
  return r;
}

void TWAxisY::IncreaseRange() {
  // The shown y range may come from x here, so widening the own pair could go unseen; widening x
  // carries y along.
  if (FIsoGrid.Mode != TGraphIsoModeTypes::ism_off && FXAxis != nullptr) {
    FXAxis->IncreaseRange();
    return;
  }
  WidenStoredRange();
}
