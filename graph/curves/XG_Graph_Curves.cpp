// The curves graph: construction, curves, indices, axis accessors, ranges and streams.

#include "XG_Graph_Curves.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>

#include "W_Strings.h"
#include "W_Utils.h"
#include "XG_Graph_Axis_Utils.h"
#include "XG_Graph_Grid.h"
#include "XG_Graph_Range_Utils.h"
#include "XG_RangeForm_Utils.h"
#include "XG_Stream_Copy.h"

// Initialize runs last because it calls FZAxis->Initialize, so the ordinates must exist by then.
// Called from a constructor, it runs the version of this class even when a derived class overrides
// it.
TWGraph_Curves::TWGraph_Curves(QWidget* aParent) : TWGraph_Marker(aParent) {
  DrawGridList_Main().SetGridLineType(TGraphGridLineTypes::ggl_GraphGrid0);
  DrawGridList_Sub1().SetGridLineType(TGraphGridLineTypes::ggl_GraphGrid1);
  DrawGridList_Sub2().SetGridLineType(TGraphGridLineTypes::ggl_GraphGrid2);
  DrawGridList_Phase().SetGridLineType(TGraphGridLineTypes::ggl_GraphGridPhase);
  // FZAxis is itself the left ordinate and hands out the right one through Right(). It gets the x
  // axis here because auto-ranging x goes through it as well.
  FZAxis = std::make_unique<TWAxisZLR>(&xAxis(), this);
  FDrawCurveList = std::make_unique<TDrawCurveList>(this);
  // Curves dragged from a legend list box drop here.
  setAcceptDrops(true);
  Initialize();
}

TWGraph_Curves::~TWGraph_Curves() {
  setEnabled(false);
  // The drawn items refer to the curves: they go first, then the axes with both lists.
  FDrawCurveList->Clear();
  FZAxis.reset();
  FDrawCurveList.reset();
}

// ---------------------------------------------------------------------------------------------------------------
// Curves

TCurveDataGraph* TWGraph_Curves::AddCurve(
    TOrdiLocTypes aSide, int32_t NumPoints, bool IsVector, const std::string& LegendStr, bool AsFirst) {
  // The three indices are taken before the curve is added. Afterwards ForEachCurve would visit the
  // new curve too, and its initial colour, name and sorting index would count as used.
  const int32_t color = GetNextColorIndex();
  const int32_t number = GetNextCurveIndex();
  const int32_t sorting = GetNextSortingIndex(AsFirst);
  const bool left = aSide == TOrdiLocTypes::olt_Left;
  TCurveDataListGraph& list = left ? zLCurveDataList() : zRCurveDataList();
  TCurveDataGraph* CD = nullptr;
  {
    const GlobalLockGuard lock;
    CD = &list.Add_Curve(this, NumPoints, IsVector, LegendStr);
  }
  CD->SortingIndex = sorting;
  CD->SetColorIndex(color);
  CD->Set_DefaultNameStr(number);
  // The units are asked for with btReal, so they are those of the plain values whatever Bode type
  // the axis currently shows.
  CD->xUnits = Get_DeciUnits(TGraphAxisTypes::gar_xAxis, btReal).U;
  CD->ValUnits = Get_DeciUnits(left ? TGraphAxisTypes::gar_zLAxis : TGraphAxisTypes::gar_zRAxis, btReal).U;
  CD->SetOrdiLocation(aSide);
  Set_Modified();
  return CD;
}

TCurveDataGraph* TWGraph_Curves::AddLeftCurve(int32_t NumPoints,
                                              bool IsVector,
                                              const std::string& LegendStr,
                                              bool AsFirst) {
  return AddCurve(TOrdiLocTypes::olt_Left, NumPoints, IsVector, LegendStr, AsFirst);
}

TCurveDataGraph* TWGraph_Curves::AddRightCurve(int32_t NumPoints,
                                               bool IsVector,
                                               const std::string& LegendStr,
                                               bool AsFirst) {
  return AddCurve(TOrdiLocTypes::olt_Right, NumPoints, IsVector, LegendStr, AsFirst);
}

void TWGraph_Curves::AddCurveDataList(TOrdiLocTypes aSide, const TCurveDataListGraph& aCDs) {
  const bool left = aSide == TOrdiLocTypes::olt_Left;
  TCurveDataListGraph& list = left ? zLCurveDataList() : zRCurveDataList();
  // Taken once, before the loop, so that the copies keep the order of the source list behind the
  // curves already present. With base 5 and an empty entry at i = 1, the copies get 5 and 7; the
  // gap does no harm to the order.
  const int32_t base = GetNextSortingIndex(false);
  {
    const GlobalLockGuard lock;
    for (int32_t i = 0; i < aCDs.Get_NumCurves(); ++i) {
      TCurveDataGraph* source = aCDs.Get_Curve(i);
      if (source == nullptr) continue;
      // The list receives a copy of the source curve, so aCDs keeps its own curves and can be used
      // or destroyed independently.
      TCurveDataGraph& CD = list.Add_Curve(source->MakeCopy(true, this));
      CD.SortingIndex = base + i;
      CD.SetColorIndex(GetNextColorIndex());
      CD.Set_DefaultNameStr(GetNextCurveIndex());
      CD.SetOrdiLocation(aSide);
    }
    list.Check_Curves();
  }
  Set_Modified();
}

void TWGraph_Curves::AddLeftCurveDataList(const TCurveDataListGraph& aCDs) {
  AddCurveDataList(TOrdiLocTypes::olt_Left, aCDs);
}

void TWGraph_Curves::AddRightCurveDataList(const TCurveDataListGraph& aCDs) {
  AddCurveDataList(TOrdiLocTypes::olt_Right, aCDs);
}

namespace {

// Visits the left list, then the right one, and skips empty entries. The axes come in as const but
// the curves are handed out mutable, which GetNextSortingIndex uses to renumber them. The callback
// must not add or remove curves, since the loop walks the live lists by index.
template <class F>
void ForEachCurve(const TWAxisZLR& z, F&& f) {
  for (const TCurveDataListGraph* list : {&z.Get_CurveDataList_Left(), &z.Get_CurveDataList_Right()}) {
    for (int32_t i = 0; i < list->Get_NumCurves(); ++i) {
      if (TCurveDataGraph* CD = list->Get_Curve(i)) f(*CD);
    }
  }
}

// The caller has to do its arithmetic in 64 bits before the call; a sum that already overflowed in
// 32 bits could not be repaired by the clamp.
int32_t SaturatedInt32(int64_t v) {
  return static_cast<int32_t>(
      std::clamp<int64_t>(v, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}

}  // namespace

// Finds the first gap in the sorted colour indices of both sides, so a colour freed by a removed
// curve is used again. Indices 0, 1, 3 give 2, and 0, 0, 1 give 2, because duplicates differ by 0
// and make no gap.
int32_t TWGraph_Curves::GetNextColorIndex() const {
  try {
    std::vector<int32_t> idx;
    ForEachCurve(*FZAxis, [&](const TCurveDataGraph& CD) { idx.push_back(CD.ColorIndex()); });
    std::sort(idx.begin(), idx.end());
    if (idx.empty() || idx.front() > 0) return 0;
    // The single index is 0 or below at this point, so 1 is free.
    if (idx.size() == 1) return 1;
    for (size_t i = 1; i < idx.size(); ++i) {
      // Computed in 64 bits: stored indices come from files and may lie anywhere.
      if (static_cast<int64_t>(idx[i]) - idx[i - 1] > 1) return idx[i - 1] + 1;
    }
    // Indices read from files may lie anywhere: the next one past the largest Int32 is the first colour.
    return idx.back() < std::numeric_limits<int32_t>::max() ? idx.back() + 1 : 0;
  } catch (...) {
    // A failure while collecting the indices, such as lack of memory, costs no more than a
    // repeated colour, so adding the curve goes on with the first one.
    return 0;
  }
}

// Numbers a new curve after the largest number that ends an existing curve name, on either side.
// Names ending in 3 and 7 give 8: gaps are not filled. Names without a trailing number are passed
// over, and with none left, or with negative numbers alone, the result is 1.
int32_t TWGraph_Curves::GetNextCurveIndex() const {
  int32_t largest = 0;
  ForEachCurve(*FZAxis, [&](const TCurveDataGraph& CD) {
    std::string lead;
    double v = 0.0;
    if (!Split_TrailingFloat(CD.Curvename(), lead, v)) return;
    const double r = std::nearbyint(v);
    // A number beyond Int32 cannot be converted (undefined behaviour); such names are not counted.
    if (!std::isfinite(r) || r > std::numeric_limits<int32_t>::max() - 1 || r < std::numeric_limits<int32_t>::min())
      return;
    largest = std::max(largest, static_cast<int32_t>(r));
  });
  // Cannot overflow: the test above rejects values beyond the largest Int32 less one.
  return largest + 1;
}

// Not const, because making room in front can renumber the existing curves. The first curve of an
// empty graph gets 1.
int32_t TWGraph_Curves::GetNextSortingIndex(bool AsFirst) {
  std::vector<TCurveDataGraph*> all;
  ForEachCurve(*FZAxis, [&](TCurveDataGraph& CD) { all.push_back(&CD); });
  if (all.empty()) return 1;
  // A free place in front is used as it is: with a smallest index of 4 the new curve gets 3.
  // Otherwise all curves are shifted so that the smallest becomes 2 and the distances stay: 1, 2,
  // 5 become 2, 3, 6 and the new curve gets 1.
  if (AsFirst) {
    int32_t m = all.front()->SortingIndex;
    for (const TCurveDataGraph* CD : all) m = std::min(m, CD->SortingIndex);
    if (m > 1) return m - 1;
    // Saturated: sorting indices read from files may lie anywhere in Int32.
    for (TCurveDataGraph* CD : all) CD->SortingIndex = SaturatedInt32(static_cast<int64_t>(CD->SortingIndex) - m + 2);
    return 1;
  }
  int32_t m = all.front()->SortingIndex;
  for (const TCurveDataGraph* CD : all) m = std::max(m, CD->SortingIndex);
  // If the largest index is already the Int32 maximum, the new curve shares it instead of wrapping
  // round to a negative index, which would sort it to the front.
  return SaturatedInt32(static_cast<int64_t>(m) + 1);
}

void TWGraph_Curves::Delete_OrgCurves() {
  // The drawn items refer to the curves, so they are dropped before the lists delete anything.
  // UpdateGraph then lays out the graph again, with an empty set so that valid ranges stay as they
  // are.
  FDrawCurveList->Clear();
  {
    const GlobalLockGuard lock;
    zLCurveDataList().Delete_OrgCurves();
    zRCurveDataList().Delete_OrgCurves();
  }
  Set_Modified();
  UpdateGraph(TGraphAxisSet{});
}

// Copies both sides through a memory stream, so the targets get independent curves and share
// nothing with this graph. The targets are not cleared here; that is up to the caller.
void TWGraph_Curves::AssignToCurveDataLists(TCurveDataListGraph& aCDs1, TCurveDataListGraph& aCDs2) {
  const GlobalLockGuard lock;
  const auto copy = [](TCurveDataListGraph& source, TCurveDataListGraph& target) {
    const std::unique_ptr<TWStreamer> s = TWStreamer::Create_Memory();
    source.StreamWriter(*s);
    // Goes back to the start of the stream, so the reader begins where the writer began.
    s->Reset();
    target.StreamReader(*s, false);
    target.AfterLoad();
  };
  copy(zLCurveDataList(), aCDs1);
  copy(zRCurveDataList(), aCDs2);
}

// The colour belongs to the one curve, but aHaveSymbols is written to the style of the graph and
// so applies to its other curves too. The handler is called last, when the graph has been updated,
// and gets the resolved colour, not the index.
void TWGraph_Curves::Apply_CurveColorChoice(TCurveDataGraph& CD, int32_t aColorIndex, bool aHaveSymbols) {
  CD.SetColorIndex(aColorIndex);
  StyleLayout().FCurves.HaveSymbols = aHaveSymbols;
  UpdateGraph(TGraphAxisSet{});
  Set_Modified();
  if (FOnCurveColorChanged) FOnCurveColorChanged(this, &CD, Get_CurveColor(aColorIndex).C, aHaveSymbols);
}

void TWGraph_Curves::Get_AllCurves(std::vector<TCurveDataBase*>& List) {
  ForEachCurve(*FZAxis, [&](TCurveDataGraph& CD) { List.push_back(&CD); });
}

TCurveDataBase* TWGraph_Curves::Get_CurveOnID(int64_t anID) const {
  // The left side is searched first, so it wins if both sides hold the same ID; the result is null
  // if neither does.
  if (TCurveDataGraph* CD = zLCurveDataList().Get_CurveOnID(anID)) return CD;
  return zRCurveDataList().Get_CurveOnID(anID);
}

TCurveDataBase* TWGraph_Curves::Get_CurveOnLinkIDStr(const std::string& aLinkIDStr) const {
  if (TCurveDataGraph* CD = zLCurveDataList().Get_CurveOnLinkIDStr(aLinkIDStr)) return CD;
  return zRCurveDataList().Get_CurveOnLinkIDStr(aLinkIDStr);
}

// A curve found in neither list is left alone and the graph is not marked as modified. Unlike
// Delete_OrgCurves, this does not call UpdateGraph, so the caller has to do that, and it must not
// use the reference afterwards.
void TWGraph_Curves::Remove_Curve(TCurveDataGraph& curve) {
  TCurveDataListGraph* list = nullptr;
  if (zLCurveDataList().Has_Curve(&curve))
    list = &zLCurveDataList();
  else if (zRCurveDataList().Has_Curve(&curve))
    list = &zRCurveDataList();
  if (list == nullptr) return;
  FDrawCurveList->Clear();
  {
    const GlobalLockGuard lock;
    list->Delete_Curve(&curve);
  }
  Set_Modified();
}

void TWGraph_Curves::Notify_AfterShowHideCurves() {
  if (FOnAfterShowHideCurves) FOnAfterShowHideCurves(this);
}

// Drops what the graph still holds on a curve that is going away. The whole draw list is emptied,
// not just the items of this curve, and has to be set up again before the next drawing. The null
// test covers the time when the list does not exist, during construction and destruction.
void TWGraph_Curves::NotifyCurveDestroyed(TCurveDataGraph& curve) {
  if (FManuDC == &curve) FManuDC = nullptr;
  if (FDrawCurveList) FDrawCurveList->Clear();
}


TBodeTypes TWGraph_Curves::CurveToBodeType(TObject* CD) const {
  // A null pointer or an object of another class gives null here and ends as btReal, as does a
  // curve that belongs to neither side.
  auto* curve = dynamic_cast<TCurveDataGraph*>(CD);
  if (curve == nullptr) return btReal;
  if (zLCurveDataList().Has_Curve(curve)) return zLBodeType();
  if (zRCurveDataList().Has_Curve(curve)) return zRBodeType();
  return btReal;
}

bool TWGraph_Curves::Find_ManuCurve(const TPoint& aMousePos, TCurveDataGraph*& aCurve) {
  aCurve = nullptr;
  return FDrawCurveList->IsPixPointOnCurveManu(aMousePos, aCurve);
}

// ---------------------------------------------------------------------------------------------------------------
// Queries of the base

TCurveDataListBase* TWGraph_Curves::GetCurveDataList() const { return &zLCurveDataList(); }
void TWGraph_Curves::Initialize() {
  TWGraph_Marker::Initialize();
  FZAxis->Initialize(GraphType());
}
void TWGraph_Curves::ClearCurveFlags() {
  zLCurveDataList().ClearCurveFlags();
  zRCurveDataList().ClearCurveFlags();
}
bool TWGraph_Curves::HasValuesLeft(bool IgnoreHidden) const { return FZAxis->HasValuesL(IgnoreHidden); }
bool TWGraph_Curves::HasValuesRight(bool IgnoreHidden) const { return FZAxis->HasValuesR(IgnoreHidden); }
// Hidden curves count here: a graph whose curves are all hidden still has values.
bool TWGraph_Curves::HasValues() const { return HasValuesLeft(false) || HasValuesRight(false); }
bool TWGraph_Curves::ValidData(bool AllValid) const { return FZAxis->ValidData(AllValid); }
void TWGraph_Curves::Reset_SourceType() {
  zLCurveDataList().Reset_SourceType();
  zRCurveDataList().Reset_SourceType();
  UpdateLegendListbox();
  Set_Modified();
}

void TWGraph_Curves::SetPolarType(TGraphPolarTypes Value) {
  // On a graph that is not polar the call has no effect and does not mark the graph as modified.
  if (!IsPolar()) return;
  xAxis().Set_PolarType(Value);
  Set_Modified();
}
TGraphPolarTypes TWGraph_Curves::GetPolarType() const { return xAxis().Get_PolarType(); }
// The general z range of the base stands for the left ordinate; the right one has to be addressed
// by its own methods.
void TWGraph_Curves::SetzRange(const TMinMaxRec& Value) { SetzLRange(Value); }
TMinMaxRec TWGraph_Curves::GetzRange() const { return zLRange(); }

void TWGraph_Curves::Set_RangeShifting(TGraphAxisTypes GraphAxisType, bool Value) {
  // The base is told for each kind of axis, and an ordinate also keeps the flag itself.
  // Get_RangeShifting reads an ordinate's flag from the axis, so both places must be set together.
  TWGraph_Marker::Set_RangeShifting(GraphAxisType, Value);
  if (GraphAxisType == TGraphAxisTypes::gar_zLAxis) FZAxis->Set_RangeShifting(Value);
  if (GraphAxisType == TGraphAxisTypes::gar_zRAxis) FZAxis->Right().Set_RangeShifting(Value);
}

bool TWGraph_Curves::Get_RangeShifting(TGraphAxisTypes GraphAxisType) const {
  if (GraphAxisType == TGraphAxisTypes::gar_zLAxis) return FZAxis->Get_RangeShifting();
  if (GraphAxisType == TGraphAxisTypes::gar_zRAxis) return FZAxis->Right().Get_RangeShifting();
  return TWGraph_Marker::Get_RangeShifting(GraphAxisType);
}

bool TWGraph_Curves::Set_UserLegendStr(TGraphAxisTypes GraphAxisType, const std::string& Value) {
  // If the base does not accept the text, the curve lists stay untouched, so list and graph cannot
  // end up with different legends.
  if (!TWGraph_Marker::Set_UserLegendStr(GraphAxisType, Value)) return false;
  if (GraphAxisType == TGraphAxisTypes::gar_zLAxis) zLCurveDataList().SetUserLegendStr(Value);
  if (GraphAxisType == TGraphAxisTypes::gar_zRAxis) zRCurveDataList().SetUserLegendStr(Value);
  return true;
}

void TWGraph_Curves::Set_LegendStr(TGraphAxisTypes GraphAxisType, const std::string& Value) {
  TWGraph_Marker::Set_LegendStr(GraphAxisType, Value);
  if (GraphAxisType == TGraphAxisTypes::gar_zLAxis) zLCurveDataList().SetLegendStr(Value);
  if (GraphAxisType == TGraphAxisTypes::gar_zRAxis) zRCurveDataList().SetLegendStr(Value);
}

// ---------------------------------------------------------------------------------------------------------------
// Axes

void TWGraph_Curves::SetzLBodeType(TBodeTypes Value) {
  // This setter and the following ones for the ordinates store the value and mark the graph as
  // modified, but do not call UpdateGraph. Several changes can thus be made in a row and shown by
  // one update at the end.
  FZAxis->Set_BodeType(Value);
  Set_Modified();
}
void TWGraph_Curves::SetzRBodeType(TBodeTypes Value) {
  FZAxis->Right().Set_BodeType(Value);
  Set_Modified();
}
void TWGraph_Curves::SetzLAxisType(TAxisTypes Value) {
  FZAxis->Set_AxisType(Value);
  Set_Modified();
}
void TWGraph_Curves::SetzRAxisType(TAxisTypes Value) {
  FZAxis->Right().Set_AxisType(Value);
  Set_Modified();
}
void TWGraph_Curves::SetzLRange(const TMinMaxRec& Value) {
  FZAxis->Set_Range(Value);
  Set_Modified();
}
void TWGraph_Curves::SetzRRange(const TMinMaxRec& Value) {
  FZAxis->Right().Set_Range(Value);
  Set_Modified();
}
void TWGraph_Curves::Set_Range_zLAxis_Bode(TBodeTypes aBodeType, const TMinMaxRec& Value) {
  // The Bode type is given by the caller, so a range can be set for a type other than the one the
  // axis currently shows.
  FZAxis->Set_Range_Bode(aBodeType, Value);
  Set_Modified();
}
TMinMaxRec TWGraph_Curves::Get_Range_zLAxis_Bode(TBodeTypes aBodeType) const {
  return FZAxis->Get_Range_Bode(aBodeType);
}
void TWGraph_Curves::Set_Range_zRAxis_Bode(TBodeTypes aBodeType, const TMinMaxRec& Value) {
  FZAxis->Right().Set_Range_Bode(aBodeType, Value);
  Set_Modified();
}
TMinMaxRec TWGraph_Curves::Get_Range_zRAxis_Bode(TBodeTypes aBodeType) const {
  return FZAxis->Right().Get_Range_Bode(aBodeType);
}
void TWGraph_Curves::SetzLStep(const TGraphStepRec& Value) {
  FZAxis->Set_Step(Value);
  Set_Modified();
}
void TWGraph_Curves::SetzRStep(const TGraphStepRec& Value) {
  FZAxis->Right().Set_Step(Value);
  Set_Modified();
}
void TWGraph_Curves::SetzLLigShift(double Value) {
  FZAxis->Set_LigShift(Value);
  Set_Modified();
}
void TWGraph_Curves::SetzRLigShift(double Value) {
  FZAxis->Right().Set_LigShift(Value);
  Set_Modified();
}
void TWGraph_Curves::SetzLIsoGrid(const TIsoGridRec& Value) {
  FZAxis->Set_IsoGrid(Value);
  Set_Modified();
}
void TWGraph_Curves::SetzRIsoGrid(const TIsoGridRec& Value) {
  FZAxis->Right().Set_IsoGrid(Value);
  Set_Modified();
}
void TWGraph_Curves::ResetRange_zLAxis() {
  FZAxis->Reset_Range();
  Set_Modified();
}
void TWGraph_Curves::ResetRange_zRAxis() {
  FZAxis->Right().Reset_Range();
  Set_Modified();
}
void TWGraph_Curves::Clear_zLAxis() {
  // This empties the drawn items of both sides, although just the left curves go; the right ones
  // return to the drawing with the next update.
  FDrawCurveList->Clear();
  {
    const GlobalLockGuard lock;
    zLCurveDataList().Clear();
  }
  Set_Modified();
}
void TWGraph_Curves::Clear_zRAxis() {
  FDrawCurveList->Clear();
  {
    const GlobalLockGuard lock;
    zRCurveDataList().Clear();
  }
  Set_Modified();
}
void TWGraph_Curves::Reset_PrevRange() {
  xAxis().Reset_PrevRange();
  FZAxis->Reset_PrevRange();
  FZAxis->Right().Reset_PrevRange();
}

// Builds the complete range record of one ordinate: the base fills its part first, then the values
// of the axis itself are written over it. Callers use the record to test the range, to choose a
// maximizing type and to auto-range.
void TWGraph_Curves::Fill_zRangeEx(const TWAxisZ& aAxis, TGraphAxisTypes aKind, TGraphRangeRec& RE) const {
  Get_RangeEx(aKind, RE);
  auto& axis = const_cast<TWAxisZ&>(aAxis);
  RE.AxisType = axis.Get_AxisType();
  RE.LigShift = axis.Get_LigShift();
  RE.Step = axis.Get_Step();
  // The order matters from here: the units depend on the Bode type, and IsEng depends on the
  // units.
  RE.BodeType = axis.Get_BodeType();
  RE.DeciUnits = Get_DeciUnits(aKind, RE.BodeType);
  RE.IsEng = Is_EngUnitType(RE.DeciUnits.U);
  RE.IsoGrid = axis.Get_IsoGrid();
  RE.R = axis.Get_Range();
  RE.GridError = axis.Get_GridError();
  // Comes last because it works on the finished record, including the range, step and units set
  // above.
  AutoStep_GraphRangeRec(RE);
}

void TWGraph_Curves::GetzLRangeEx(TGraphRangeRec& RE) const { Fill_zRangeEx(*FZAxis, TGraphAxisTypes::gar_zLAxis, RE); }
void TWGraph_Curves::GetzRRangeEx(TGraphRangeRec& RE) const {
  Fill_zRangeEx(FZAxis->Right(), TGraphAxisTypes::gar_zRAxis, RE);
}
TGraphRangeRec TWGraph_Curves::zRangeEx() const {
  TGraphRangeRec RE;
  GetzLRangeEx(RE);
  return RE;
}

void TWGraph_Curves::AutoRange_Side(TWAxisZ& aAxis, TGraphAxisTypes aKind, TMaximizingTypes MaxType) {
  TGraphRangeRec RE;
  Fill_zRangeEx(aAxis, aKind, RE);
  // The ordinate is ranged over the x range in force at this moment. If x is to be ranged as well,
  // that has to happen first, as in UpdateGraph.
  RE.xR = Get_ProcWinRange_xAxis();
  aAxis.AutoRange_Values(MaxType, RE);
}

void TWGraph_Curves::AutoRange_zLAxis(TMaximizingTypes MaxType) {
  AutoRange_Side(*FZAxis, TGraphAxisTypes::gar_zLAxis, MaxType);
  Set_Modified();
}
void TWGraph_Curves::AutoRange_zRAxis(TMaximizingTypes MaxType) {
  AutoRange_Side(FZAxis->Right(), TGraphAxisTypes::gar_zRAxis, MaxType);
  Set_Modified();
}
void TWGraph_Curves::AutoRange_xAxis(TMaximizingTypes MaxType) {
  // The full extent of x depends on the curves of both sides, which is why the ordinate object
  // does this and not the x axis.
  FZAxis->AutoRange_xAxis(MaxType);
  Set_Modified();
}

void TWGraph_Curves::AutoRange(TGraphAxisSet AutoRangeSet) {
  TWGraph_Marker::AutoRange(AutoRangeSet);
  const struct {
    TWAxisZ* axis;
    TGraphAxisTypes kind;
  } sides[] = {{FZAxis.get(), TGraphAxisTypes::gar_zLAxis}, {&FZAxis->Right(), TGraphAxisTypes::gar_zRAxis}};
  for (const auto& side : sides) {
    TGraphRangeRec RE;
    Fill_zRangeEx(*side.axis, side.kind, RE);
    // A side without a usable range is ranged even if it was not asked for, so a call with an
    // empty set can still change an ordinate.
    if (!Is_GraphRangeRecValid(RE) || AutoRangeSet.Contains(side.kind)) {
      AutoRange_Side(*side.axis, side.kind, Get_AutoMaximizingType(RE.AxisType, RE.BodeType));
    }
  }
}

// Brings the graph up to date after a change. It collects the visible curves with the Bode type of
// their side, holds their converted values, ranges x and then the requested ordinates, and lays
// everything out. Then it releases the values, trims the store and refreshes the legend box before
// the base does its part.
void TWGraph_Curves::UpdateGraph(TGraphAxisSet AutoRangeSet) {
  // An update inside an update (from a hook) reads its values uncached: the outer one holds the store.
  const bool holdValues = !FBodeValuesHeld;
  std::size_t points = 0;
  std::size_t curves = 0;
  {
    // The auto-range's extrema and the mapping read the same values: each is converted once.
    const GlobalLockGuard lock;
    // Declared after the lock, so it is destroyed before the lock is released. It stays empty in a
    // nested update.
    std::optional<TCurveBodeValueScope> cache;
    if (holdValues) {
      std::vector<std::pair<const TCurveDataBase*, TBodeTypes>> held;
      for (const TWAxisZ* axis :
           {static_cast<const TWAxisZ*>(FZAxis.get()), static_cast<const TWAxisZ*>(&FZAxis->Right())}) {
        const TCurveDataListGraph& list = axis->CurveDataList();
        const TBodeTypes bodeType = axis->Get_BodeType();
        for (int32_t i = 0; i < list.Get_NumCurves(); ++i) {
          const TCurveDataGraph* cd = list.Get_Curve(i);
          // Hidden and invalid curves are not held, and their points do not count towards the
          // memory limit below.
          if (cd == nullptr || cd->HideCurve() || !cd->ValidData()) continue;
          held.emplace_back(cd, bodeType);
          points += static_cast<std::size_t>(cd->NumPoints());
        }
      }
      // Remembered outside the block because the list of held curves is gone when the store is
      // trimmed.
      curves = held.size();
      cache.emplace(FBodeValueCaches, held);
      // Set after the scope has been built: if building it throws, the flag is still false and the
      // next update can hold values again.
      FBodeValuesHeld = true;
    }
    // A nested update has an empty cache and leaves the flag alone, since the flag belongs to the
    // outer update that set it.
    const auto release = [&] {
      cache.reset();
      if (holdValues) FBodeValuesHeld = false;
    };
    try {
      // x comes before the ordinates because AutoRange_Side reads the x range.
      if (AutoRangeSet.Contains(TGraphAxisTypes::gar_xAxis)) AutoRange_xAxis(TMaximizingTypes::max_Full);
      // The sides asked for are ranged here, over the final x range; sides without a usable range are ranged by
      // AutoRange during the re-layout.
      for (TGraphAxisTypes kind : {TGraphAxisTypes::gar_zLAxis, TGraphAxisTypes::gar_zRAxis}) {
        if (!AutoRangeSet.Contains(kind)) continue;
        TWAxisZ& axis = kind == TGraphAxisTypes::gar_zLAxis ? static_cast<TWAxisZ&>(*FZAxis) : FZAxis->Right();
        TGraphRangeRec RE;
        // This record serves to choose the maximizing type from the axis type and Bode type;
        // AutoRange_Side fills its own.
        Fill_zRangeEx(axis, kind, RE);
        AutoRange_Side(axis, kind, Get_AutoMaximizingType(RE.AxisType, RE.BodeType));
      }
      SizeAllAndUpdate();
    } catch (...) {
      // Without this the flag would stay set after an exception, and later updates would all run
      // uncached.
      release();
      throw;
    }
    release();
  }
  // The memory of the curves shown, up to a million values, is kept for the next update; more is given back.
  if (holdValues && points > (std::size_t{1} << 20)) {
    // Swapping with an empty vector gives the memory back, which clear() need not do. The limit is
    // 1,048,576 values: three curves of 400,000 points make 1,200,000 and are released, two make
    // 800,000 and are kept. A nested update skips both branches, as the outer one still uses the
    // store.
    std::vector<TCurveBodeValueCache>().swap(FBodeValueCaches);
  } else if (holdValues && FBodeValueCaches.size() > curves) {
    // Drops the caches beyond the number of curves held: after an update with 3 curves, a store of
    // 5 loses its last two.
    FBodeValueCaches.resize(curves);
  }
  UpdateLegendListbox();
  TWGraph_Marker::UpdateGraph(AutoRangeSet);
}

void TWGraph_Curves::UpdateCurves() {
  // Neither ranges nor layout are computed here. A change that can affect them needs UpdateGraph.
  Setup_DataDrawing();
  Invalidate();
  RedrawLegends();
}

TGraphViewRec TWGraph_Curves::GetGraphView() {
  TGraphViewRec V = TWGraph_Marker::GetGraphView();
  // The fields named z describe the left ordinate and those named zR the right one. Hidden curves
  // count as values here.
  V.zHasValues = HasValuesLeft(false);
  V.zHasValuesR = HasValuesRight(false);
  V.zAxisType = zLAxisType();
  V.zRAxisType = zRAxisType();
  V.zRange = zLRange();
  V.zRRange = zRRange();
  V.zLigShift = zLLigShift();
  V.zRLigShift = zRLigShift();
  V.zUnits = Get_DeciUnits(TGraphAxisTypes::gar_zLAxis, btReal).U;
  V.zRUnits = Get_DeciUnits(TGraphAxisTypes::gar_zRAxis, btReal).U;
  V.zBodeType = zLBodeType();
  V.zRBodeType = zRBodeType();
  if (IsPolar()) V.Pol = Get_PolarData();
  // The data properties are those of the left list; the right list has no part in them.
  V.DataProps = zLCurveDataList().DataProps();
  return V;
}

// ---------------------------------------------------------------------------------------------------------------
// Lifetime and streams

void TWGraph_Curves::Clear() {
  // The graph is disabled while its contents are taken down and enabled again on both ways out, so
  // an exception cannot leave it disabled. The drawn items go before the curve data they refer to.
  setEnabled(false);
  try {
    TWGraph_Marker::Clear();
    FDrawCurveList->Clear();
    FZAxis->Clear_Data();
  } catch (...) {
    setEnabled(true);
    throw;
  }
  setEnabled(true);
}

void TWGraph_Curves::Clear_Data() {
  setEnabled(false);
  try {
    TWGraph_Marker::Clear_Data();
    FDrawCurveList->Clear();
    FZAxis->Clear_Data();
  } catch (...) {
    setEnabled(true);
    throw;
  }
  setEnabled(true);
}

void TWGraph_Curves::Assign_Style(const TGraphStyle_Layout& aStyle, bool aWithLegends, bool aWithDefRanges) {
  TWGraph_Marker::Assign_Style(aStyle, aWithLegends, aWithDefRanges);
  // Without aWithDefRanges the ordinates keep their ranges; the style alone is taken over.
  if (aWithDefRanges) FZAxis->Assign_Style_DefRange(GraphType());
}

// The order of the fields is the file format and must match StreamReader. The outline stands
// behind the curve data because it came with version 2, and a version 1 stream ends before it.
void TWGraph_Curves::StreamWriter(TWStreamer& S) {
  TWGraph_Marker::StreamWriter(S);
  const GlobalLockGuard lock;
  S.WriteBegin(kCurvesGraphStreamVersion);
  S.WriteInt(StyleLayout().FCurves.HaveSymbols ? 1 : 0);
  FZAxis->StreamWriter(S);
  FZAxis->StreamWriter_CurveData(S);
  S.WriteInt(static_cast<int32_t>(StyleLayout().FCurves.Outline));
  S.WriteEnd();
}

void TWGraph_Curves::StreamReader(TWStreamer& S, bool WithID) {
  TWGraph_Marker::StreamReader(S, WithID);
  const GlobalLockGuard lock;
  FDrawCurveList->Clear();
  // The previous state is remembered and restored, not simply set to false, so a load within a
  // larger load does not end the outer one's loading state.
  const bool wasLoading = IsLoading();
  Set_Loading(true);
  try {
    const int32_t version = S.ReadBegin(kCurvesGraphStreamVersion);
    // Both values start from the current style, so whatever the stream does not supply keeps its
    // present setting.
    int32_t haveSymbols = StyleLayout().FCurves.HaveSymbols ? 1 : 0;
    TCurveOutlineTypes outline = StyleLayout().FCurves.Outline;
    S.ReadInt(haveSymbols);
    FZAxis->StreamReader(S);
    // The stream replaces the curves (a list refuses to read into itself while it holds curves).
    FZAxis->Clear_Data();
    FZAxis->StreamReader_CurveData(S, true);
    if (version >= 2) {
      int32_t o = static_cast<int32_t>(outline);
      S.ReadInt(o);
      // A number that is no valid outline type is ignored and the current outline stays.
      if (IsValidOrdinal<TCurveOutlineTypes>(o)) outline = static_cast<TCurveOutlineTypes>(o);
    }
    S.ReadEnd();
    // From version 3 on, both values are read just to keep in step with the stream and do not
    // touch the style. Version 1 sets the symbols, version 2 the symbols and the outline.
    if (version < 3) {
      StyleLayout().FCurves.HaveSymbols = haveSymbols != 0;
      if (version >= 2) StyleLayout().FCurves.Outline = outline;
    }
  } catch (...) {
    // No half-read curve list stays behind.
    FZAxis->Clear_Data();
    Set_Loading(wasLoading);
    throw;
  }
  Set_Loading(wasLoading);
}

// StreamReader does not call this; whoever loads the graph has to do so once reading is finished.
void TWGraph_Curves::AfterLoad() {
  TWGraph_Marker::AfterLoad();
  FZAxis->AfterLoad();
  UpdateLegendListbox();
}

// Writes the axes without any curve data, under a version number separate from that of the full
// stream.
void TWGraph_Curves::StreamWriter_GraphProperties(TWStreamer& S) {
  TWGraph_Marker::StreamWriter_GraphProperties(S);
  const GlobalLockGuard lock;
  S.WriteBegin(kCurvesGraphPropertiesVersion);
  FZAxis->StreamWriter(S);
  S.WriteEnd();
}

void TWGraph_Curves::StreamReader_GraphProperties(TWStreamer& S) {
  TWGraph_Marker::StreamReader_GraphProperties(S);
  const GlobalLockGuard lock;
  S.ReadBegin(kCurvesGraphPropertiesVersion);
  FZAxis->StreamReader(S);
  S.ReadEnd();
}

void TWGraph_Curves::AssignGraphProperties(TWGraph_Base& Source) {
  TWGraph_Marker::AssignGraphProperties(Source);
  auto* source = dynamic_cast<TWGraph_Curves*>(&Source);
  // The base has already copied its part here, so a source of another graph class still passes on
  // what it shares. Copying a graph to itself stops at this point.
  if (source == nullptr || source == this) return;
  {
    const GlobalLockGuard lock;
    const std::unique_ptr<TWStreamer> s = TWStreamer::Create_Memory();
    // The axes are copied by writing and reading them in memory. The version 1 is local to this
    // pair of calls and independent of the file versions, so both ends must be changed together.
    s->WriteBegin(1);
    source->FZAxis->StreamWriter(*s);
    s->WriteEnd();
    s->Reset();
    s->ReadBegin(1);
    FZAxis->StreamReader(*s);
    s->ReadEnd();
  }
  FShowFormulaNames = source->FShowFormulaNames;
  FShowOnlyLegends = source->FShowOnlyLegends;
}

// Gives the caller an empty graph of the same type, without a parent and owned by the returned
// pointer. No curves, ranges or style are copied.
std::unique_ptr<TWGraph_Base> TWGraph_Curves::Create_TrialGraph() const {
  auto g = std::make_unique<TWGraph_Curves>();
  g->SetGraphType(GraphType());
  // The constructor has already initialized the graph for its initial type; this repeats it for
  // the type just set.
  g->Initialize();
  // The set-up above may have marked the graph as modified, so it is handed out with that mark
  // removed.
  g->Clear_Modified();
  return g;
}
