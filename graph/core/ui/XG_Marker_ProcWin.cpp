/*
 * Keeps a processing window on the x axis of a graph, with a lower edge, an upper edge or both,
 * and lets the user drag, select and remove them. Each edge has a main value bounding the pass
 * range and a sub value at the outer end of its transition. FParam holds these axis values;
 * SetAbsc1 and SetAbsc2 derive the pixel positions that hit testing and drawing use, so they or
 * ResizeMarker must run after values, axis range or plot size change. A press goes through
 * MouseDownCheck, which records the component in FClickType and notes selection changes;
 * SetClickOffset and Move_Mouse carry the drag, and MouseUpSelect applies the noted changes or
 * removes an edge dragged out of the plot.
 */
#include "XG_Marker_ProcWin.h"

#include <algorithm>
#include <cmath>

#include "ColorCodec.h"
#include "W_Procs_Geometry.h"
#include "W_Strings.h"
#include "XG_Graph_Base.h"
#include "XG_Marker_Shared.h"
#include "XG_Utils_Mapping.h"

namespace xg_procwin {

using C = TGraphProcWinCompTypes;

constexpr TColor kRed = 0x0000FF;
constexpr TColor kYellow = 0x00FFFF;
constexpr TColor kBlack = 0x000000;
// Member counts of the two general-library enumerations stored in the block.
constexpr int32_t kWinTypeCount = 2;
constexpr int32_t kSideTypeCount = 3;

// The two pool types fail this test: they have no handle position, and Position returns the origin
// for them.
bool IsEdgeComp(C c) { return c == C::gpwc_Main1 || c == C::gpwc_Sub1 || c == C::gpwc_Main2 || c == C::gpwc_Sub2; }

// The inclusive pixel rectangle of a handle at x: main handles just above the plot area, sub handles just inside
// it; W x H pixels with the left edge at x - W div 2.
TRect MainHandle(int32_t x, const TRect& GR, const TWHRec& pool) {
  // With W = 9, H = 12, x = 100 and the plot top at 50, the handle covers columns 96 to 104 and
  // rows 37 to 48, both ends included.
  const int32_t l = x - pool.W / 2;
  return {l, GR.Top - pool.H - 1, l + pool.W - 1, GR.Top - 2};
}
TRect SubHandle(int32_t x, const TRect& GR, const TWHRec& pool) {
  // For the same numbers the sub handle covers rows 52 to 63, so main and sub handles at the same
  // x do not overlap.
  const int32_t l = x - pool.W / 2;
  return {l, GR.Top + 2, l + pool.W - 1, GR.Top + pool.H + 1};
}

}  // namespace xg_procwin

// Starts with step edges and pwst_Down, which means an upper edge alone: the pass range runs from
// the left plot border to main 2. pwst_Up is the mirror case with a lower edge alone.
TGraphProcWin::TGraphProcWin(TWGraph_Base* aGraph) : FGraph(aGraph) {
  FParam.WinType1 = pwt_Heav;
  FParam.WinType2 = pwt_Heav;
  FParam.SideType = pwst_Down;
}

TPoint TGraphProcWin::Position() const {
  switch (FClickType) {
    case TGraphProcWinCompTypes::gpwc_Main1:
      return FM1;
    case TGraphProcWinCompTypes::gpwc_Sub1:
      return FS1;
    case TGraphProcWinCompTypes::gpwc_Main2:
      return FM2;
    case TGraphProcWinCompTypes::gpwc_Sub2:
      return FS2;
    default:
      return {};
  }
}

// Contour graphs mask the option without clearing it. The stream writes the stored field, not this
// result, so the setting is kept.
bool TGraphProcWin::OnlyOnSelectedCurves() const {
  if (FGraph != nullptr && FGraph->IsContour()) return false;
  return FOnlyOnSelectedCurves;
}

// Goes through SetOnlyPhase so that the edge types agree with the flag. Pixel positions are not
// updated here; ResizeMarker does that.
void TGraphProcWin::SetParamRec(const TGraphProcWinRec& Value) {
  FParam = Value;
  SetOnlyPhase(FParam.OnlyPhase);
}

// Setting the flag forces both edges to cosine transitions. Clearing it leaves the types as they
// are, since the earlier ones are not remembered.
void TGraphProcWin::SetOnlyPhase(bool Value) {
  FParam.OnlyPhase = Value;
  if (Value) {
    FParam.WinType1 = pwt_Cos;
    FParam.WinType2 = pwt_Cos;
  }
}

// The selection change waiting for mouse up: 1 selects the component, -1 deselects it, 0 leaves it
// alone.
int32_t TGraphProcWin::PendingSelect(TGraphProcWinCompTypes aComp) const {
  switch (aComp) {
    case TGraphProcWinCompTypes::gpwc_Main1:
      return FDoSelectM1;
    case TGraphProcWinCompTypes::gpwc_Sub1:
      return FDoSelectS1;
    case TGraphProcWinCompTypes::gpwc_Main2:
      return FDoSelectM2;
    case TGraphProcWinCompTypes::gpwc_Sub2:
      return FDoSelectS2;
    default:
      return 0;
  }
}

// ---------------------------------------------------------------------------------------------------------------
// Stream

void TGraphProcWin::StreamWriter(TWStreamer& S) const {
  // StreamReader reads the fields in exactly this order, so a new field belongs at the end, read
  // with its own version number as the last two are.
  S.WriteBegin(kProcWinStreamVersion);
  S.WriteZahl(FParam.v1main);
  S.WriteZahl(FParam.v1sub);
  S.WriteZahl(FParam.v2main);
  S.WriteZahl(FParam.v2sub);
  S.WriteType(FParam.WinType1);
  S.WriteType(FParam.WinType2);
  S.WriteType(FParam.SideType);
  S.WriteBoolean(FParam.Active);
  S.WriteDummyBytes(1);
  S.WriteBoolean(FIsUsed1);
  S.WriteBoolean(FIsUsed2);
  S.WriteBoolean(FOnlyOnSelectedCurves);
  S.WriteBoolean(FParam.OnlyPhase);
  S.WriteEnd();
}

void TGraphProcWin::StreamReader(TWStreamer& S) {
  S.ReadBegin(kProcWinStreamVersion);
  S.ReadZahl(FParam.v1main);
  S.ReadZahl(FParam.v1sub);
  S.ReadZahl(FParam.v2main);
  S.ReadZahl(FParam.v2sub);
  S.ReadType(FParam.WinType1, -1, 0, xg_procwin::kWinTypeCount);
  S.ReadType(FParam.WinType2, -1, 0, xg_procwin::kWinTypeCount);
  S.ReadType(FParam.SideType, -1, 0, xg_procwin::kSideTypeCount);
  S.ReadBoolean(FParam.Active);
  // Skips the filler byte of the writer; without it the flags that follow would be read one byte
  // off.
  S.ReadDummyBytes(1);
  S.ReadBoolean(FIsUsed1);
  S.ReadBoolean(FIsUsed2);
  // Version 1 blocks end here; OnlyOnSelectedCurves came with version 2, OnlyPhase with version 3.
  S.ReadBoolean(FOnlyOnSelectedCurves, 2);
  S.ReadBoolean(FParam.OnlyPhase, 3);
  S.ReadEnd();
  // Applies the phase rule to the loaded edge types, since a block can carry the flag together
  // with step edges. The pixel positions still need a ResizeMarker afterwards.
  SetOnlyPhase(FParam.OnlyPhase);
}

// ---------------------------------------------------------------------------------------------------------------
// Geometry

TRect TGraphProcWin::Get_ClickRectPool1(bool ForClick) const {
  if (FGraph == nullptr) return {};
  const TRect& gr = FGraph->GraphRect();
  const TWHRec pool = FGraph->Get_PoolSize();
  // The pool lies outside the plot, two pixels from its left border. With Left = 50 and W = 10 it
  // spans 38 to 48; for clicks it grows by a full pool size on every side, to 28 to 58, and so
  // reaches into the plot.
  TRect r{gr.Left - 2 - pool.W, gr.Top, gr.Left - 2, gr.Top + pool.H};
  if (ForClick) r = {r.Left - pool.W, r.Top - pool.H, r.Right + pool.W, r.Bottom + pool.H};
  return r;
}

TRect TGraphProcWin::Get_ClickRectPool2(bool ForClick) const {
  if (FGraph == nullptr) return {};
  const TRect& gr = FGraph->GraphRect();
  const TWHRec pool = FGraph->Get_PoolSize();
  TRect r{gr.Right + 2, gr.Top, gr.Right + 2 + pool.W, gr.Top + pool.H};
  if (ForClick) r = {r.Left - pool.W, r.Top - pool.H, r.Right + pool.W, r.Bottom + pool.H};
  return r;
}

// Both setters take the sub value before the main one. An inactive window is skipped, so its pixel
// positions can be out of date until it is switched on.
void TGraphProcWin::ResizeMarker() {
  if (!Active()) return;
  SetAbsc1(FParam.v1sub, FParam.v1main);
  SetAbsc2(FParam.v2sub, FParam.v2main);
}

namespace xg_procwin {

// The pixel positions of one edge; False (positions at aPark) when a value cannot be placed on the x axis.
bool EdgePixels(const TWGraph_Base& G, double xsub, double xmain, bool aLower, TPoint& aSub, TPoint& aMain) {
  TGraphRangeRec R;
  G.GetxRangeEx(R);
  const TRect& gr = R.GR;
  // An edge that cannot be placed waits at its own side of the plot: the lower one left, the upper
  // one right.
  const TPoint park{aLower ? gr.Left : gr.Right, gr.Top};
  // Nothing raises for such a value on Linux, so it is tested here.
  if (!Is_AbscValueMappable(R, xsub) || !Is_AbscValueMappable(R, xmain)) {
    aSub = park;
    aMain = park;
    return false;
  }
  // A value that is mappable but out of view is drawn at the border and still counts as placed;
  // its true value stays in FParam.
  aMain = {xg_marker::ClampInt(Get_XAtAbscValue(R, xmain), gr.Left, gr.Right), gr.Top};
  aSub = {xg_marker::ClampInt(Get_XAtAbscValue(R, xsub), gr.Left, gr.Right), gr.Top};
  return true;
}

}  // namespace xg_procwin

// Stores the values before anything can fail, so they survive a missing graph or an axis that
// cannot show them. In the latter case FIsUsed1 turns false and both handles are parked at the
// left.
void TGraphProcWin::SetAbsc1(double xsub, double xmain) {
  FParam.v1sub = xsub;
  FParam.v1main = xmain;
  if (FGraph == nullptr) return;
  try {
    FIsUsed1 = xg_procwin::EdgePixels(*FGraph, xsub, xmain, true, FS1, FM1);
  } catch (...) {
    FM1 = FS1 = {FGraph->GraphRect().Left, FGraph->GraphRect().Top};
    FIsUsed1 = false;
  }
}

// Counterpart of SetAbsc1 for the upper edge, parking at the right border.
void TGraphProcWin::SetAbsc2(double xsub, double xmain) {
  FParam.v2sub = xsub;
  FParam.v2main = xmain;
  if (FGraph == nullptr) return;
  try {
    FIsUsed2 = xg_procwin::EdgePixels(*FGraph, xsub, xmain, false, FS2, FM2);
  } catch (...) {
    FM2 = FS2 = {FGraph->GraphRect().Right, FGraph->GraphRect().Top};
    FIsUsed2 = false;
  }
}

// ---------------------------------------------------------------------------------------------------------------
// Mouse and keys

bool TGraphProcWin::CheckForClick(const TPoint& aMousePos) {
  using xg_procwin::C;
  // The deletion mark belongs to a running drag, so each new hit test starts without it.
  FSignDeletion = false;
  if (!GenerallyEnabled || FGraph == nullptr) return false;
  const TRect& gr = FGraph->GraphRect();
  const TWHRec pool = FGraph->Get_PoolSize();
  // A main handle whose edge is a step reaches down over the sub position.
  const auto mainHit = [&](const TPoint& p, TProcWinTypes kind) {
    TRect r = xg_procwin::MainHandle(p.X, gr, pool);
    if (kind != pwt_Cos) r.Bottom = gr.Top + pool.H + 1;
    return PtInRectIncl(r, aMousePos);
  };
  const auto subHit = [&](const TPoint& p) { return PtInRectIncl(xg_procwin::SubHandle(p.X, gr, pool), aMousePos); };
  bool hit = false;
  // A miss leaves FClickType unchanged, so the component used last remains the target of Move_Key.
  C type = FClickType;
  if (Active()) {
    // The lower edge is tested first and wins where handles of both edges overlap. A sub handle
    // counts just for cosine edges; a step has no separate sub position.
    if (ProcWin_HasLowerEdge(FParam)) {
      if (mainHit(FM1, FParam.WinType1)) {
        type = C::gpwc_Main1;
        hit = true;
      } else if (FParam.WinType1 == pwt_Cos && subHit(FS1)) {
        type = C::gpwc_Sub1;
        hit = true;
      }
    }
    if (!hit && ProcWin_HasUpperEdge(FParam)) {
      if (mainHit(FM2, FParam.WinType2)) {
        type = C::gpwc_Main2;
        hit = true;
      } else if (FParam.WinType2 == pwt_Cos && subHit(FS2)) {
        type = C::gpwc_Sub2;
        hit = true;
      }
    }
  }
  // The pools come last because their enlarged click areas reach into the plot and would otherwise
  // take clicks meant for a handle near the border.
  if (!hit) {
    if (PtInRectIncl(Get_ClickRectPool1(true), aMousePos)) {
      type = C::gpwc_Pool1;
      hit = true;
    } else if (PtInRectIncl(Get_ClickRectPool2(true), aMousePos)) {
      type = C::gpwc_Pool2;
      hit = true;
    }
  }
  if (hit) FClickType = type;
  return hit;
}

// Decides what a press means for the selection. Most changes are noted as pending and carried out
// by MouseUpSelect. The return value tells whether a handle or pool was hit.
bool TGraphProcWin::MouseDownCheck(const TPoint& aMousePos, bool CtrlKey) {
  using xg_procwin::C;
  if (!GenerallyEnabled) return false;
  const bool hit = CheckForClick(aMousePos);
  // Both tables list the components in the same order, so one index serves for a component and its
  // pending value.
  int32_t* const pending[4] = {&FDoSelectM1, &FDoSelectS1, &FDoSelectM2, &FDoSelectS2};
  const C comps[4] = {C::gpwc_Main1, C::gpwc_Sub1, C::gpwc_Main2, C::gpwc_Sub2};
  const auto clearPending = [&] {
    for (int32_t* p : pending) *p = 0;
  };
  // Pools are handled before the Active test because they must also react while the window is off.
  // FClickType keeps the pool type, which EnableFromPoolClick needs afterwards.
  if (hit && (FClickType == C::gpwc_Pool1 || FClickType == C::gpwc_Pool2)) {
    FSelectedSet = {FClickType == C::gpwc_Pool1 ? C::gpwc_Main1 : C::gpwc_Main2};
    clearPending();
    return true;
  }
  if (!Active()) return hit;
  if (!hit) {
    // A press on empty space marks the whole selection for removal at mouse up; with Ctrl the
    // selection is kept.
    if (!CtrlKey) {
      for (int i = 0; i < 4; ++i) {
        if (FSelectedSet.Contains(comps[i])) *pending[i] = -1;
      }
    }
    return false;
  }
  // Relies on the enumeration numbering Main1, Sub1, Main2 and Sub2 from 0 to 3 in table order.
  // Pool types have already returned above, so the index stays within the tables.
  const int hitIndex = static_cast<int>(FClickType);
  if (CtrlKey) {
    *pending[hitIndex] = FSelectedSet.Contains(FClickType) ? -1 : 1;
  } else if (FSelectedSet.Contains(FClickType)) {
    // Pressing a component that is already selected cancels pending changes, so the whole
    // selection can be dragged together.
    clearPending();
  } else {
    for (int i = 0; i < 4; ++i) {
      if (FSelectedSet.Contains(comps[i])) *pending[i] = -1;
    }
    *pending[hitIndex] = 1;
    // The hit component becomes the only selection at once, so that it alone is dragged.
    FSelectedSet.Include(FClickType);
    // If Main1 was selected and Main2 is pressed, Main1 gets -1 and Main2 gets 1, and the set
    // holds Main2 alone from here on. MouseUpSelect repeats the same changes without further
    // effect.
    for (int i = 0; i < 4; ++i) {
      if (*pending[i] == -1) FSelectedSet.Exclude(comps[i]);
    }
  }
  return true;
}

// Adds the edge whose pool was pressed, provided the window is off or has just the opposite edge;
// otherwise it returns false. It depends on the pool type left in FClickType by the hit test.
bool TGraphProcWin::EnableFromPoolClick(bool CtrlKey) {
  using xg_procwin::C;
  if (FGraph == nullptr) return false;
  TGraphRangeRec R;
  FGraph->GetxRangeEx(R);
  // Read before SetActive, because the new side type depends on the earlier state: an active
  // window gains a second edge, while an inactive one starts with the pressed edge alone.
  const bool wasActive = Active();
  bool result = false;
  if (FClickType == C::gpwc_Pool1 && (!wasActive || FParam.SideType == pwst_Down)) {
    // Switching from the pool to the main handle lets the same press carry on as a drag of the new
    // edge.
    FClickType = C::gpwc_Main1;
    FParam.SideType = wasActive && FParam.SideType == pwst_Down ? pwst_Both : pwst_Up;
    SetActive(true);
    if (CtrlKey) FParam.WinType1 = pwt_Cos;
    // The new edge starts at the visible minimum with sub equal to main, so it cuts off nothing in
    // view until it is dragged.
    SetAbsc1(R.R.min, R.R.min);
    result = true;
  } else if (FClickType == C::gpwc_Pool2 && (!wasActive || FParam.SideType == pwst_Up)) {
    FClickType = C::gpwc_Main2;
    FParam.SideType = wasActive && FParam.SideType == pwst_Up ? pwst_Both : pwst_Down;
    SetActive(true);
    if (CtrlKey) FParam.WinType2 = pwt_Cos;
    SetAbsc2(R.R.max, R.R.max);
    result = true;
  }
  SetOnlyPhase(FParam.OnlyPhase);
  return result;
}

int32_t TGraphProcWin::Get_CursorID() const {
  switch (FClickType) {
    case TGraphProcWinCompTypes::gpwc_Main1:
    case TGraphProcWinCompTypes::gpwc_Sub1:
    case TGraphProcWinCompTypes::gpwc_Pool1:
      return platform::crGraphMoveProcWin1;
    case TGraphProcWinCompTypes::gpwc_Main2:
    case TGraphProcWinCompTypes::gpwc_Sub2:
    case TGraphProcWinCompTypes::gpwc_Pool2:
      return platform::crGraphMoveProcWin2;
  }
  return 0;
}

void TGraphProcWin::SetClickOffset(const TPoint& aMousePos) {
  // A pool has no position to measure from, so its drag starts without an offset.
  if (!xg_procwin::IsEdgeComp(FClickType)) {
    FOff = T2Vector{};
    return;
  }
  const TPoint p = Position();
  FOff = {static_cast<double>(aMousePos.X) - p.X, static_cast<double>(aMousePos.Y) - p.Y};
}

void TGraphProcWin::Move_Mouse(const TPoint& aMousePos, bool aIsCtrlKey, bool aIsShiftKey) {
  if (!Active() || FGraph == nullptr) return;
  try {
    TGraphRangeRec R;
    FGraph->GetxRangeEx(R);
    const TRect& gr = R.GR;
    TPoint p{xg_marker::RoundPix(aMousePos.X - FOff.x), xg_marker::RoundPix(aMousePos.Y - FOff.y)};
    // Tested before clamping, since afterwards the position would lie inside in every case. The
    // flag just colours the handle red; MouseUpSelect decides on removal from the mouse position,
    // with a pool width of tolerance. With Left = 50, W = 10 and no offset, 45 shows red but keeps
    // the edge, and 39 removes it.
    FSignDeletion = p.X < gr.Left || p.X > gr.Right;
    p = {xg_marker::ClampInt(p.X, gr.Left, gr.Right), xg_marker::ClampInt(p.Y, gr.Top, gr.Bottom)};
    double x = 0.0;
    // A plot without width has no usable pixel mapping, so the edge goes to an end of the axis
    // range instead.
    if (gr.Right > gr.Left) {
      x = Get_AbscValueAtX(R, p.X);
      if (!aIsShiftKey) FGraph->RoundToGridLines(hv_Horiz, p.X, aIsCtrlKey, x);
    } else {
      x = ProcWin_HasLowerEdge(FParam) ? R.R.min : R.R.max;
    }
    // A value the axis cannot show is refused: the window stays where it was.
    if (!Is_AbscValueMappable(R, x)) return;
    Apply_ProcWinEdgeMove(FParam, FClickType, FSelectedSet, x, R, FGraph->Get_PoolSize().W);
    // The selection passed to the move can include components of both edges, so both pairs of
    // pixel positions are derived again.
    SetAbsc1(FParam.v1sub, FParam.v1main);
    SetAbsc2(FParam.v2sub, FParam.v2main);
  } catch (...) {
    // The parameters stay as far as they got.
  }
}

// Steps the component last clicked, starting from its stored value and pixel position. Nothing
// changes if that is a pool or if the rounding finds no step.
void TGraphProcWin::Move_Key(TDirTypes aDirType, bool aIsLargeStep) {
  using xg_procwin::C;
  if (!Active() || FGraph == nullptr) return;
  const TRect& gr = FGraph->GraphRect();
  if (gr.Right <= gr.Left || !xg_procwin::IsEdgeComp(FClickType)) return;
  try {
    double x = 0.0;
    switch (FClickType) {
      case C::gpwc_Main1:
        x = FParam.v1main;
        break;
      case C::gpwc_Sub1:
        x = FParam.v1sub;
        break;
      case C::gpwc_Main2:
        x = FParam.v2main;
        break;
      // Can only be Sub2 here, because the pools were turned away above.
      default:
        x = FParam.v2sub;
        break;
    }
    if (!FGraph->RoundToGridLines(aDirType, Position().X, aIsLargeStep, x)) return;
    TGraphRangeRec R;
    FGraph->GetxRangeEx(R);
    Apply_ProcWinEdgeMove(FParam, FClickType, FSelectedSet, x, R, FGraph->Get_PoolSize().W);
    SetAbsc1(FParam.v1sub, FParam.v1main);
    SetAbsc2(FParam.v2sub, FParam.v2main);
  } catch (...) {
    // The parameters stay as far as they got.
  }
}

void TGraphProcWin::MouseUpSelect(bool /*HasMoved*/, const TPoint& aMousePos) {
  using xg_procwin::C;
  FSignDeletion = false;
  if (FGraph == nullptr) return;
  const TRect& gr = FGraph->GraphRect();
  const int32_t w = FGraph->Get_PoolSize().W;
  // A release inside the plot, or up to one pool width beside it, ends a normal click or drag:
  // pending changes are carried out and cleared. Only X is compared, so leaving at the top or
  // bottom removes nothing.
  if (aMousePos.X >= gr.Left - w && aMousePos.X <= gr.Right + w) {
    int32_t* const pending[4] = {&FDoSelectM1, &FDoSelectS1, &FDoSelectM2, &FDoSelectS2};
    const C comps[4] = {C::gpwc_Main1, C::gpwc_Sub1, C::gpwc_Main2, C::gpwc_Sub2};
    for (int i = 0; i < 4; ++i) {
      if (*pending[i] == -1) FSelectedSet.Exclude(comps[i]);
      if (*pending[i] == 1) FSelectedSet.Include(comps[i]);
      *pending[i] = 0;
    }
    FOff = T2Vector{};
    return;
  }
  // Dragged out of the plot area: the grabbed component's edge goes.
  const bool outLeft = aMousePos.X < gr.Left - w;
  switch (FClickType) {
    case C::gpwc_Main1:
    case C::gpwc_Main2:
      // With two edges the other one survives: dropping main 1 leaves pwst_Down, the upper edge
      // alone. Dropping the single edge of a window switches it off.
      if (FParam.SideType == pwst_Both) {
        FParam.SideType = FClickType == C::gpwc_Main1 ? pwst_Down : pwst_Up;
      } else {
        FParam.Active = false;
      }
      break;
    case C::gpwc_Sub1:
      // Pulling the sub handle out on its own side removes just the transition and leaves a step;
      // pulling it out on the far side switches the window off.
      if (outLeft) {
        FParam.WinType1 = pwt_Heav;
      } else {
        FParam.Active = false;
      }
      break;
    case C::gpwc_Sub2:
      if (!outLeft) {
        FParam.WinType2 = pwt_Heav;
      } else {
        FParam.Active = false;
      }
      break;
    default:
      break;
  }
}

// Replaces the selection by the handles whose positions lie in the rectangle. A component with a
// pending 1 is left out, as MouseUpSelect will add it. The result is true for an active window
// even if nothing was caught.
bool TGraphProcWin::SelectInRect(const TRect& R) {
  using xg_procwin::C;
  if (!Active()) return false;
  FSelectedSet = {};
  const auto add = [&](C comp, const TPoint& p, int32_t pendingValue) {
    if (PtInRectExcl(R, p) && pendingValue != 1) FSelectedSet.Include(comp);
  };
  if (ProcWin_HasLowerEdge(FParam)) {
    add(C::gpwc_Main1, FM1, FDoSelectM1);
    if (FParam.WinType1 == pwt_Cos) add(C::gpwc_Sub1, FS1, FDoSelectS1);
  }
  if (ProcWin_HasUpperEdge(FParam)) {
    add(C::gpwc_Main2, FM2, FDoSelectM2);
    if (FParam.WinType2 == pwt_Cos) add(C::gpwc_Sub2, FS2, FDoSelectS2);
  }
  return true;
}

bool TGraphProcWin::DeSelectAll() {
  if (!Active()) return false;
  // Has to be read before the set and the pending values are cleared, because it is the return
  // value.
  const bool was = GetSelected();
  FSelectedSet = {};
  FDoSelectM1 = FDoSelectS1 = FDoSelectM2 = FDoSelectS2 = 0;
  return was;
}

// A pending 1 already counts as selected, so a component pressed with Ctrl reacts before the
// button is released. A pending -1 is still selected until then.
bool TGraphProcWin::GetSelected() const {
  if (!Active()) return false;
  return !FSelectedSet.IsEmpty() || FDoSelectM1 == 1 || FDoSelectS1 == 1 || FDoSelectM2 == 1 || FDoSelectS2 == 1;
}

// ---------------------------------------------------------------------------------------------------------------
// Bounds and readout

bool TGraphProcWin::Get_LowerBound(double& x) const {
  // x is written even when the bound is not valid, so callers must check the result before using
  // it.
  const ProcWinBound b = Get_ProcWinLowerBound(FParam, Active());
  x = b.Value;
  return b.Valid;
}

bool TGraphProcWin::Get_UpperBound(double& x) const {
  const ProcWinBound b = Get_ProcWinUpperBound(FParam, Active());
  x = b.Value;
  return b.Valid;
}

// Lists the values from left to right. Two cosine edges at 1, 2, 8 and 9 appear in the order x10 =
// 1, x11 = 2, x21 = 8, x20 = 9; a step edge leaves out its sub value. The text is empty while
// nothing is selected.
std::string TGraphProcWin::Create_Legend() const {
  if (!GetSelected() || FGraph == nullptr) return "";
  const TDeciUnitsRec units = FGraph->Get_DeciUnits(TGraphAxisTypes::gar_xAxis, btReal);
  const auto num = [&](double v) { return FloatToUnitStr_Deci(units, true, true, v); };
  std::string s = "W:  ";
  if (ProcWin_HasLowerEdge(FParam)) {
    if (FParam.WinType1 == pwt_Cos) s += "x10= " + num(FParam.v1sub) + ", ";
    s += "x11= " + num(FParam.v1main);
    if (FParam.SideType == pwst_Both) s += ",  ";
  } else {
    // A window with only an upper edge has no prefix.
    s.clear();
  }
  if (ProcWin_HasUpperEdge(FParam)) {
    s += "x21= " + num(FParam.v2main);
    if (FParam.WinType2 == pwt_Cos) s += ", x20= " + num(FParam.v2sub);
  }
  return s;
}

// ---------------------------------------------------------------------------------------------------------------
// Drawing

void TGraphProcWin::Draw(platform::PenMode PenMode) {
  using xg_procwin::C;
  if (!Active() || FGraph == nullptr) return;
  Marker_WithCanvas(FGraph, FCanvas, [&](platform::Canvas& c) {
    const TRect& gr = FGraph->GraphRect();
    const TWHRec pool = FGraph->Get_PoolSize();
    TColor handle = 0;
    TColor stop = 0;
    TColor trans = 0;
    TColor pass = 0;
    FGraph->Get_ProcWinColors(handle, stop, trans, pass);
    const bool opaque =
        FGraph->Get_BkGroundColor(TGraphBkGroundTypes::gbk_Handles).PaintType == TBkGroundPaintTypes::bp_Opaque;
    const bool lower = ProcWin_HasLowerEdge(FParam);
    const bool upper = ProcWin_HasUpperEdge(FParam);
    const bool cos1 = FParam.WinType1 == pwt_Cos;
    const bool cos2 = FParam.WinType2 == pwt_Cos;
    // A sub handle of a step edge sits at the main position.
    const TPoint s1 = cos1 ? FS1 : FM1;
    const TPoint s2 = cos2 ? FS2 : FM2;
    const TRect m1r = xg_procwin::MainHandle(FM1.X, gr, pool);
    const TRect s1r = xg_procwin::SubHandle(s1.X, gr, pool);
    const TRect m2r = xg_procwin::MainHandle(FM2.X, gr, pool);
    const TRect s2r = xg_procwin::SubHandle(s2.X, gr, pool);
    // Handles of both edges share the same rows, so the lower edge's rectangles give the line
    // heights even when just the upper edge exists.
    const int32_t yMain = (m1r.Top + m1r.Bottom) / 2;
    const int32_t ySub = (s1r.Top + s1r.Bottom) / 2;
    const auto selected = [&](C comp) { return FSelectedSet.Contains(comp) || PendingSelect(comp) == 1; };

    c.setPenMode(PenMode);
    c.setPenWidth(1);
    c.setPenStyle(platform::PenStyle::Solid);
    c.setBrushStyle(platform::BrushStyle::Solid);
    const auto line = [&](TColor color, int32_t x0, int32_t y0, int32_t x1, int32_t y1) {
      c.setPenColor(color);
      c.moveTo(x0, y0);
      c.lineTo(x1, y1);
    };
    // A filled handle rectangle over its pixels; the component's colours (the main one's for a step sub).
    const auto drawHandle = [&](const TRect& r, C comp, bool isLowerEdge) {
      c.setPenColor(selected(comp) ? Get_ContrastColor(handle) : handle);
      c.setBrushColor(FSignDeletion && comp == FClickType ? xg_procwin::kRed : handle);
      // The handle rectangles include their last pixel while this call excludes it, hence the + 1:
      // columns 96 to 104 are passed as 96 and 105.
      c.rectangle({r.Left, r.Top, r.Right + 1, r.Bottom + 1});
      // A phase-only window is marked by a diagonal in each handle, rising to the right on the
      // lower edge and falling on the upper one.
      if (FParam.OnlyPhase) {
        if (isLowerEdge) {
          line(xg_procwin::kBlack, r.Right - 1, r.Top + 1, r.Left + 1, r.Bottom - 1);
        } else {
          line(xg_procwin::kBlack, r.Left + 1, r.Top + 1, r.Right - 1, r.Bottom - 1);
        }
      }
    };
    // Without an opaque handle background the filled boxes are left out, but the pass, stop and
    // transition lines still show.
    if (opaque) {
      if (lower) {
        drawHandle(m1r, C::gpwc_Main1, true);
        drawHandle(s1r, cos1 ? C::gpwc_Sub1 : C::gpwc_Main1, true);
      }
      if (upper) {
        drawHandle(m2r, C::gpwc_Main2, false);
        drawHandle(s2r, cos2 ? C::gpwc_Sub2 : C::gpwc_Main2, false);
      }
    }
    // Pass line between the main handles, stop lines outside the sub handles.
    if (FParam.SideType == pwst_Up) {
      // A window with one edge has its pass line run on to the plot border on the open side.
      line(pass, m1r.Right + 1, yMain, gr.Right, yMain);
    } else if (FParam.SideType == pwst_Down) {
      line(pass, gr.Left, yMain, m2r.Left, yMain);
    } else {
      line(pass, m1r.Right + 1, yMain, m2r.Left, yMain);
    }
    if (lower) line(stop, gr.Left, ySub, s1r.Left, ySub);
    if (upper) line(stop, s2r.Right + 1, ySub, gr.Right, ySub);
    // Transitions: a cubic curve through the band, or a vertical line at a step.
    const bool linearAxis = IsLinearAxisType(FGraph->GetxAxisType());
    // Places the bend of the curve between two pixels: the arithmetic mean on linear axes, else
    // the geometric mean. For 100 and 400 that is 250 or 200. The cast makes the product a double,
    // so it cannot overflow an integer.
    const auto middle = [&](int32_t a, int32_t b) {
      return linearAxis ? (a + b) / 2 : xg_marker::RoundPix(std::sqrt(static_cast<double>(a) * b));
    };
    c.setPenColor(trans);
    if (lower) {
      if (cos1) {
        const int32_t a = s1r.Right + 1;
        const int32_t b = m1r.Left;
        const int32_t cx = middle(a, b);
        // The two inner control points share cx and lie at the heights of the end points, so the
        // curve leaves the stop line and meets the pass line horizontally.
        const platform::GdiPoint pts[4] = {{a, ySub}, {cx, ySub}, {cx, yMain}, {b, yMain}};
        c.polyBezier(pts);
      } else {
        line(trans, FM1.X, m1r.Bottom + 1, FM1.X, s1r.Top);
      }
    }
    if (upper) {
      if (cos2) {
        const int32_t a = m2r.Right + 1;
        const int32_t b = s2r.Left;
        const int32_t cx = middle(a, b);
        // The mirrored course for the upper edge, from the pass height down to the stop height.
        const platform::GdiPoint pts[4] = {{a, yMain}, {cx, yMain}, {cx, ySub}, {b, ySub}};
        c.setPenColor(trans);
        c.polyBezier(pts);
      } else {
        line(trans, FM2.X, m2r.Bottom + 1, FM2.X, s2r.Top);
      }
    }
    // Selection marks show only while the window moves (inverting modes), never in copies.
    if (PenMode != platform::PenMode::Copy) {
      const auto mark = [&](C comp, const TPoint& p, const TRect& r) {
        if (FSelectedSet.Contains(comp)) line(xg_procwin::kYellow, p.X, r.Bottom, p.X, gr.Bottom);
      };
      if (lower) {
        mark(C::gpwc_Main1, FM1, m1r);
        mark(C::gpwc_Sub1, FS1, s1r);
      }
      if (upper) {
        mark(C::gpwc_Main2, FM2, m2r);
        mark(C::gpwc_Sub2, FS2, s2r);
      }
    }
  });
}

void TGraphProcWin::DrawExternal(platform::Canvas& Canvas) {
  // Reuses Draw in Copy mode, so the external picture gets no yellow selection lines, though
  // selected handles keep their contrasting outline.
  if (!Active()) return;
  Marker_DrawOnCanvas(FCanvas, Canvas, [&] { Draw(platform::PenMode::Copy); });
}
