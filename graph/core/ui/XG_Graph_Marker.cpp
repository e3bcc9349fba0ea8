// TWGraph_Marker: creation, the dialog registry, queries over the item lists, the marker legend and the list
// helpers the commands, painting and streaming share.

#include "XG_Graph_Marker.h"

#include <QContextMenuEvent>

#include <algorithm>
#include <utility>

#include "W_Procs_Geometry.h"
#include "XG_CurveDataGraph.h"
#include "XG_StyleManager.h"
#include "XG_Utils_Draw.h"

namespace xg_graph_marker {

// The static lives inside the function, so it is built at the first call and can be used whatever
// the start-up order of other units. Installer and getter share this one object.
MarkerGraphDialogs& Registry() {
  static MarkerGraphDialogs dialogs;
  return dialogs;
}

}  // namespace xg_graph_marker

// Replaces the whole set: dialogs installed earlier are dropped, not merged with the new ones.
void Install_MarkerGraphDialogs(MarkerGraphDialogs aDialogs) { xg_graph_marker::Registry() = std::move(aDialogs); }

const MarkerGraphDialogs& Get_MarkerGraphDialogs() { return xg_graph_marker::Registry(); }


// ---------------------------------------------------------------------------------------------------------------
// Creation

TWGraph_Marker::TWGraph_Marker(QWidget* aParent)
    : TWGraph_Base(aParent), FProcWin(std::make_unique<TGraphProcWin>(this)) {
  // Without a style manager, or without annotation styles, FStylename_Annot keeps its initial
  // value; otherwise the first name listed becomes the default.
  if (const TStyleManager* manager = GlobalStyleManager()) {
    std::vector<std::pair<std::string, TGraphStyle_Base*>> names;
    manager->Get_Stylenames(TGraphStyleTypes::gst_Annot, names);
    if (!names.empty()) FStylename_Annot = names.front().first;
  }
}

// The items go before the window and the base, which they refer to.
TWGraph_Marker::~TWGraph_Marker() {
  FAnnots.clear();
  // From here FProcWin is null while the markers are still to be destroyed. The processing-window
  // methods dereference it unchecked, so a marker's destructor must not call them.
  FProcWin.reset();
  FMarkers.clear();
}

// Only the graph type is carried over; markers, annotations and processing-window settings are
// those of a new graph. It has no parent widget, so the caller owns it.
std::unique_ptr<TWGraph_Base> TWGraph_Marker::Create_TrialGraph() const {
  auto graph = std::make_unique<TWGraph_Marker>();
  graph->FGraphType = FGraphType;
  return graph;
}

void TWGraph_Marker::contextMenuEvent(QContextMenuEvent* event) {
  // While a curve point is being edited the right button belongs to the edit.
  if (FManuDC != nullptr && FManuDC->CurveManu.Typ != TGraphManuTypes::gmt_Off) {
    // Accepting keeps Qt from passing the event on to the parent widget, which could otherwise
    // open its own menu during the edit.
    event->accept();
    return;
  }
  TWGraph_Base::contextMenuEvent(event);
}

// ---------------------------------------------------------------------------------------------------------------
// Processing-window switches

bool TWGraph_Marker::GetProcWinEnabled() const { return FProcWin->GenerallyEnabled && !IsPolar(); }

// Enabling a polar graph stores false. Only a false Value also deactivates the window; with true
// its active flag is left alone and GetProcWinActive masks it.
void TWGraph_Marker::SetProcWinEnabled(bool Value) {
  FProcWin->GenerallyEnabled = Value && !IsPolar();
  if (!Value) FProcWin->SetActive(false);
}

// Stricter than ProcWinActive, which passes on the window's own flag: this one is also false while
// the window is disabled or the graph is polar.
bool TWGraph_Marker::GetProcWinActive() const { return GetProcWinEnabled() && FProcWin->Active(); }

// A request to activate while the window is disabled or the graph polar acts as a deactivation.
void TWGraph_Marker::SetProcWinActive(bool Value) { FProcWin->SetActive(Value && GetProcWinEnabled()); }

void TWGraph_Marker::RectWin_Apply() { FProcWin->ApplyRectWin = true; }

void TWGraph_Marker::RectWin_Reset() { FProcWin->ApplyRectWin = false; }

// ---------------------------------------------------------------------------------------------------------------
// Lists

namespace xg_graph_marker {

// Out is named by the caller and T deduced, so one list can be handed out as its own type or as a
// base type. The pointers are borrowed, in list order, and dangle once their item is freed.
template <class Out, class T>
std::vector<Out*> Pointers(const std::vector<std::unique_ptr<T>>& aList) {
  std::vector<Out*> out;
  out.reserve(aList.size());
  for (const auto& i : aList) out.push_back(i.get());
  return out;
}

// Frees the selected items, last to first; the number freed.
template <class T>
int32_t Free_Selected(std::vector<std::unique_ptr<T>>& aList) {
  int32_t n = 0;
  // Going downwards, an erase shifts only entries already visited. With items 1 and 3 of 0..3
  // selected, 3 goes first, then 1, and the result is 2. The index is signed so that the loop can
  // end below 0, also for an empty list.
  for (auto i = static_cast<std::ptrdiff_t>(aList.size()) - 1; i >= 0; --i) {
    if (!aList[static_cast<std::size_t>(i)]->Selected()) continue;
    aList.erase(aList.begin() + i);
    ++n;
  }
  return n;
}

}  // namespace xg_graph_marker

std::vector<TGraphMarkerLine*> TWGraph_Marker::Markers() const {
  return xg_graph_marker::Pointers<TGraphMarkerLine>(FMarkers);
}

std::vector<TGraphAnnot*> TWGraph_Marker::Annots() const { return xg_graph_marker::Pointers<TGraphAnnot>(FAnnots); }

std::vector<TGraphItemBase*> TWGraph_Marker::MarkerItems() const {
  return xg_graph_marker::Pointers<TGraphItemBase>(FMarkers);
}

std::vector<TGraphItemBase*> TWGraph_Marker::AnnotItems() const {
  return xg_graph_marker::Pointers<TGraphItemBase>(FAnnots);
}

// Sorts plain pointers first, then swaps the owners into that order, so no annotation is copied or
// freed and pointers held elsewhere stay valid.
void TWGraph_Marker::Sort_Annots() {
  std::vector<TGraphAnnot*> order = Annots();
  Sort_AnnotList(order);
  // The owners follow the sorted order.
  for (std::size_t i = 0; i < order.size(); ++i) {
    if (FAnnots[i].get() == order[i]) continue;
    // Places before i are settled, so the search starts behind i. Owners c, a, b with order a, b,
    // c become a, c, b and then a, b, c. The search must succeed, as its result is dereferenced:
    // Sort_AnnotList may reorder the pointers but not add or replace any.
    const auto it = std::find_if(FAnnots.begin() + static_cast<std::ptrdiff_t>(i) + 1, FAnnots.end(),
                                 [&](const std::unique_ptr<TGraphAnnot>& a) { return a.get() == order[i]; });
    std::swap(FAnnots[i], *it);
  }
}

// Adds at the end, unlike Add_Marker, which inserts at the front, and leaves selection, legend and
// modified state alone. The list takes ownership; the returned pointer is borrowed.
TGraphMarkerLine* TWGraph_Marker::Append_Marker(std::unique_ptr<TGraphMarkerLine> aMarker) {
  FMarkers.push_back(std::move(aMarker));
  return FMarkers.back().get();
}

TGraphAnnot* TWGraph_Marker::Append_Annot(std::unique_ptr<TGraphAnnot> aAnnot) {
  FAnnots.push_back(std::move(aAnnot));
  return FAnnots.back().get();
}

// Only frees the markers: the legend, the picture and the modified state are left to the caller,
// and pointers obtained earlier to the freed markers become invalid.
int32_t TWGraph_Marker::Delete_SelectedMarkers() { return xg_graph_marker::Free_Selected(FMarkers); }

int32_t TWGraph_Marker::Delete_SelectedAnnots() { return xg_graph_marker::Free_Selected(FAnnots); }

void TWGraph_Marker::Do_GraphItemSel(TObject* aItem, TGraphItemSelTypes aSelType) {
  if (FOnGraphItemSel) FOnGraphItemSel(this, aItem, aSelType);
}

void TWGraph_Marker::RePaint_All() {
  // The painting is done first; update() then merely schedules a Qt paint event, so the widget
  // shows the result when control returns to the event loop.
  Paint_All(false, false);
  update();
}

// ---------------------------------------------------------------------------------------------------------------
// Queries

namespace xg_graph_marker {

template <class List>
int32_t NumSelected(const List& aList, bool aHidden) {
  // -1 tells an empty list from one without a selection. Hidden items count as not selected: three
  // markers with two selected give 2, but 0 while hidden.
  if (aList.empty()) return -1;
  if (aHidden) return 0;
  return static_cast<int32_t>(std::count_if(aList.begin(), aList.end(), [](const auto& i) { return i->Selected(); }));
}

}  // namespace xg_graph_marker

int32_t TWGraph_Marker::NumSelectedMarkers() const { return xg_graph_marker::NumSelected(FMarkers, FHideMarkers); }

int32_t TWGraph_Marker::NumSelectedAnnots() const { return xg_graph_marker::NumSelected(FAnnots, FHideAnnots); }

// The comparison has to be > 0, since an empty list yields -1, which would count as true.
bool TWGraph_Marker::HasSelectedItems() const { return NumSelectedMarkers() > 0 || NumSelectedAnnots() > 0; }

bool TWGraph_Marker::HasGraphItems() const { return !FMarkers.empty() || !FAnnots.empty(); }

bool TWGraph_Marker::HasVisibleGraphItems() const {
  return (!FMarkers.empty() && !FHideMarkers) || (!FAnnots.empty() && !FHideAnnots);
}

bool TWGraph_Marker::IsSingleMarkerSelected() const { return NumSelectedMarkers() == 1; }

// The one selected marker, else the only marker of the list even if it is not selected, else null.
// Two selected markers out of three give null. FHideMarkers is not considered, so a hidden marker
// can be returned.
TGraphMarkerLine* TWGraph_Marker::Get_SelMarker() const {
  TGraphMarkerLine* last = nullptr;
  TGraphMarkerLine* first = nullptr;
  int32_t count = 0;
  Get_SelectedMarkerPair(FMarkers, last, first, count);
  if (count == 1) return last;
  return FMarkers.size() == 1 ? FMarkers.front().get() : nullptr;
}

// On False aAbsc is left as it was.
bool TWGraph_Marker::Get_SelMarker_Absc(T2Vector& aAbsc) const {
  const TGraphMarkerLine* m = Get_SelMarker();
  if (m == nullptr) return false;
  aAbsc = m->GetAbsc();
  return true;
}

TMinMaxRec TWGraph_Marker::Get_MarkerRange_xAxis() const {
  const TMinMaxRec full = GetxRange();
  TMinMaxRec R = full;
  TGraphMarkerLine* last = nullptr;
  TGraphMarkerLine* first = nullptr;
  int32_t count = 0;
  if (Get_SelectedMarkerPair(FMarkers, last, first, count)) {
    // The last selected marker gives the lower end; a second one gives the upper end, otherwise
    // the axis maximum stays. On an axis 0..10 one marker at 4 gives 4..10; markers at 7 and 3
    // give 7..3, which the swap below turns into 3..7.
    R.min = last->GetAbsc().x;
    if (count == 2) R.max = first->GetAbsc().x;
  }
  if (R.min > R.max) std::swap(R.min, R.max);
  // A range of no width, as from two markers at the same abscissa, falls back to the full axis.
  return R.min == R.max ? full : R;
}

TMinMaxRec TWGraph_Marker::Get_ProcWinRange_xAxis() const {
  TMinMaxRec R = GetxRange();
  double x = 0.0;
  // Each bound replaces its end of the axis range only if the window has it, so one end may come
  // from the window and the other from the axis.
  if (FProcWin->Get_LowerBound(x)) R.min = x;
  if (FProcWin->Get_UpperBound(x)) R.max = x;
  return R;
}

// Appends to List without clearing it, so the result is also True when only earlier entries are
// there. The entries point to the records of the annotations and are not copies.
bool TWGraph_Marker::Get_AnnotParams(std::vector<TAnnotParamClass*>& List) {
  for (const auto& a : FAnnots) List.push_back(&a->AnnotParam());
  return !List.empty();
}

int32_t TWGraph_Marker::Count_MarkersOfType(TMarkerTypes aMarkerType) const {
  return static_cast<int32_t>(
      std::count_if(FMarkers.begin(), FMarkers.end(), [&](const auto& m) { return m->MarkerType() == aMarkerType; }));
}

// Appends without clearing aList, and selects by class rather than by MarkerType.
void TWGraph_Marker::GetLevelLegendMarkers(std::vector<TGraphMarkerLevelLegend*>& aList) const {
  for (const auto& m : FMarkers) {
    if (auto* l = dynamic_cast<TGraphMarkerLevelLegend*>(m.get())) aList.push_back(l);
  }
}

// A selected level legend wins; without one the first in the list serves, so null means that the
// graph has none.
TGraphMarkerLevelLegend* TWGraph_Marker::GetLevelLegendMarkerSelected() const {
  std::vector<TGraphMarkerLevelLegend*> list;
  GetLevelLegendMarkers(list);
  for (TGraphMarkerLevelLegend* l : list) {
    if (l->Selected()) return l;
  }
  return list.empty() ? nullptr : list.front();
}

bool TWGraph_Marker::GetLevelLegendMarkerValue(double& aValue) const {
  const TGraphMarkerLevelLegend* l = GetLevelLegendMarkerSelected();
  // aValue is written in both cases; only the result tells a level of 0 from a missing marker.
  aValue = l != nullptr ? l->Get_Level() : 0.0;
  return l != nullptr;
}

TGraphMarkerProjection* TWGraph_Marker::Get_ProjectionMarker() const {
  for (const auto& m : FMarkers) {
    if (auto* p = dynamic_cast<TGraphMarkerProjection*>(m.get())) return p;
  }
  return nullptr;
}

T2Vector TWGraph_Marker::Get_ProjectionMarker_Value() const {
  const TGraphMarkerProjection* p = Get_ProjectionMarker();
  return p != nullptr ? p->GetAbsc() : T2Vector{};
}

// ---------------------------------------------------------------------------------------------------------------
// Setters of the contour and balloon graphs

void TWGraph_Marker::SetLevelLegendMarkerValue(double azValue) {
  // Must come before Update_MarkerLegend, which only clears the marker text while the markers are
  // hidden.
  FHideMarkers = false;
  TGraphMarkerLine* m = GetLevelLegendMarkerSelected();
  // Place mode 2 creates the marker without drawing it; its value is set next and RePaint_All
  // draws it.
  if (m == nullptr) m = Add_Marker(TMarkerTypes::mt_LevelLegend, T2Vector{}, TPoint{}, 2);
  m->SetAbsc(T2Vector{azValue, 0.0});
  Update_MarkerLegend();
  RePaint_All();
  Set_Modified();
  // The handler is called last, when value, legend, picture and modified state are up to date.
  Do_GraphItemSel(m, TGraphItemSelTypes::gis_EditMarker);
}

void TWGraph_Marker::Set_ProjectionMarker_Value(const T2Vector& aValue) {
  TGraphMarkerLine* m = Get_ProjectionMarker();
  // Only a newly added marker makes hidden markers visible again; an existing one gets its value
  // but stays hidden. No selection event is sent here.
  if (m == nullptr) m = Add_Marker(TMarkerTypes::mt_Projection, T2Vector{}, TPoint{}, 2);
  m->SetAbsc(aValue);
  Update_MarkerLegend();
  RePaint_All();
  Set_Modified();
}

// ---------------------------------------------------------------------------------------------------------------
// Adding markers

TGraphMarkerLine* TWGraph_Marker::Add_Marker(TMarkerTypes aMarkerType,
                                             const T2Vector& aAbsc,
                                             const TPoint& aMousePos,
                                             int32_t aPlaceMode) {
  FHideMarkers = false;
  // Unselecting comes before the insertion, so that it cannot affect the new marker, which is
  // selected below and read out by Update_MarkerLegend.
  Execute_GraphItems_UnSelAll(false);
  FMarkers.insert(FMarkers.begin(), Create_Marker(aMarkerType, this));
  TGraphMarkerLine* m = FMarkers.front().get();
  m->ResizeMarker();
  m->SetSelected(true);
  // Mode 0 places by aAbsc and draws; mode 1 places by the mouse position and ignores aAbsc; other
  // values place by aAbsc and leave the drawing to the caller.
  switch (aPlaceMode) {
    case 0:
      m->SetAbsc(aAbsc);
      m->Draw(platform::PenMode::Copy);
      break;
    case 1:
      m->MoveMarker_Mouse(aMousePos, false, true);
      // In not-xor mode drawing the same line again restores the pixels, so a marker being dragged
      // can be erased without a repaint.
      m->Draw(platform::PenMode::NotXor);
      break;
    default:
      m->SetAbsc(aAbsc);
      break;
  }
  Update_MarkerLegend();
  Set_Modified();
  return m;
}

// ---------------------------------------------------------------------------------------------------------------
// Marker legend

void TWGraph_Marker::SetMarkerLegendPosition(int32_t X, int32_t Y, int32_t W, int32_t HorizAlign) {
  FMarkerLegend.X = X;
  FMarkerLegend.Y = Y;
  FMarkerLegend.W = W;
  FMarkerLegend.HorizAlign = HorizAlign;
  // The height is taken from the font now in use, so the position has to be set again after a
  // change of the marker font.
  FMarkerLegend.H = Get_FontHeight(TGraphLegendTypes::glg_Marker);
}

void TWGraph_Marker::Update_ProcWinLegend() {
  // Only the window's part of the text is rebuilt; the marker part stays as last set, and the
  // legend is drawn on the control at once.
  FMarkerLegend.ProcWinStr = FProcWin->Create_Legend();
  Draw_MarkerLegend(nullptr);
}

void TWGraph_Marker::Update_MarkerLegend() {
  if (FHideMarkers) {
    FMarkerLegend.MarkerStr.clear();
    return;
  }
  TGraphMarkerLine* last = nullptr;
  TGraphMarkerLine* first = nullptr;
  int32_t count = 0;
  // With no or more than two selected markers both pointers reach Set_MarkerReadout as null. One
  // marker comes as the first argument with null as the second; of two, the one with the smaller x
  // comes first.
  if (Get_SelectedMarkerPair(FMarkers, last, first, count)) Order_PairByAbscissa(last, first);
  Set_MarkerReadout(last, first);
}

void TWGraph_Marker::Draw_MarkerLegend(platform::Canvas* aCanvas) {
  // One routine serves both targets. A null aCanvas means the control's own canvas, where the old
  // text must be cleared; a given canvas counts as external and its background is left alone.
  const auto draw = [&](platform::Canvas& canvas) {
    const TColor bk = Get_BkGroundColor(TGraphBkGroundTypes::gbk_BkGround).C;
    const TStyleGraphFontSubRec style = Get_FontStyle(TGraphLegendTypes::glg_Marker);
    // Starts from the canvas's current font, so height and escapement are reset below lest a
    // previous, perhaps rotated, text affects the legend.
    platform::FontSpec font = canvas.font();
    font.face = Get_FontName();
    font.size = std::max(Get_FontSize(TGraphLegendTypes::glg_Marker), 1);
    font.height = 0;
    font.escapement = 0;
    // Automatic colour, or the background's own colour, gives the contrast of the background.
    font.color = style.ColorAuto || style.Color == bk ? Get_ContrastColor(bk) : style.Color;
    font.bold = style.StyleSet.Contains(gfsBold);
    font.italic = style.StyleSet.Contains(gfsItalic);
    font.underline = style.StyleSet.Contains(gfsUnderline);
    font.strikeOut = style.StyleSet.Contains(gfsStrikeOut);
    canvas.setFont(font);
    Draw_MarkerLegendText(canvas, bk, aCanvas != nullptr, FMarkerLegend, FGraphRects.Env);
  };
  if (aCanvas != nullptr) {
    draw(*aCanvas);
  } else {
    With_ControlCanvas(draw);
  }
}

void Draw_MarkerLegendText(platform::Canvas& aCanvas,
                           TColor aBkColor,
                           bool aIsExternal,
                           const TGraphMarkerLegendRec& aLegend,
                           const TRect& aEnv) {
  const std::string text = Get_MarkerLegendText(aLegend);
  aCanvas.setBkMode(platform::BkMode::Transparent);
  // Width 0 means a legend without a box: the text is anchored at X, Y and nothing is cleared, on
  // the control either.
  if (aLegend.W == 0) {
    if (!text.empty())
      TextOut_WithAlign(aCanvas, text, aLegend.X, aLegend.Y, static_cast<uint32_t>(aLegend.HorizAlign));
    return;
  }
  const TRect box = Calc_MarkerLegendBox(aLegend, aEnv);
  if (!aIsExternal) {
    // The box is cleared first so that a shorter readout leaves nothing of the previous one.
    const platform::BrushSpec brush = aCanvas.brush();
    aCanvas.setBrush(platform::BrushSpec{aBkColor, platform::BrushStyle::Solid});
    // Also done for an empty text, which is how a readout disappears from the control.
    aCanvas.fillRect(platform::GdiRect{box.Left, box.Top, box.Right, box.Bottom});
    aCanvas.setBrush(brush);
  }
  if (!text.empty()) TextOut_Aligned(aCanvas, text, box, static_cast<uint32_t>(aLegend.HorizAlign));
}

// ---------------------------------------------------------------------------------------------------------------
// Routines of the marker lists

bool Get_SelectedMarkerPair(const TMarkerList& aList,
                            TGraphMarkerLine*& aLast,
                            TGraphMarkerLine*& aFirst,
                            int32_t& aCount) {
  aLast = nullptr;
  aFirst = nullptr;
  aCount = 0;
  for (const auto& m : aList) {
    if (!m->Selected()) continue;
    ++aCount;
    if (aFirst == nullptr) aFirst = m.get();
    aLast = m.get();
  }
  // Three or more selected markers count as no pair, but aCount keeps the true number. For a list
  // a, b, c with b and c selected, aFirst is b and aLast is c.
  if (aCount != 1 && aCount != 2) {
    aLast = nullptr;
    aFirst = nullptr;
    return false;
  }
  // A single marker is reported in aLast alone, so callers can read aLast whenever the result is
  // True but need a count of 2 for aFirst.
  if (aFirst == aLast) aFirst = nullptr;
  return true;
}

void Order_PairByAbscissa(TGraphMarkerLine*& A, TGraphMarkerLine*& B) {
  // Equal abscissas keep their order, and a pair with a null is left alone.
  if (A != nullptr && B != nullptr && B->GetAbsc().x < A->GetAbsc().x) std::swap(A, B);
}

void Order_PairByDirection(TDirTypes aDirType, TGraphMarkerLine*& A, TGraphMarkerLine*& B) {
  if (A == nullptr || B == nullptr) return;
  const TPoint a = A->GetPosition();
  const TPoint b = B->GetPosition();
  bool swap = false;
  // Afterwards A is the marker lying further in the direction. For dtLeft with A at X 10 and B at
  // X 4 they are swapped; equal positions, or another direction, change nothing.
  switch (aDirType) {
    case dtLeft:
      swap = b.X < a.X;
      break;
    case dtRight:
      swap = b.X > a.X;
      break;
    case dtTop:
      swap = b.Y < a.Y;
      break;
    case dtBottom:
      swap = b.Y > a.Y;
      break;
  }
  if (swap) std::swap(A, B);
}

// ---------------------------------------------------------------------------------------------------------------
// The processing window as the curves see it

bool TWGraph_Marker::ProcWinActive() const { return FProcWin->Active(); }
bool TWGraph_Marker::ProcWin_OnlyPhase() const { return FProcWin->OnlyPhase(); }
double TWGraph_Marker::ProcWin_Calc_Window(double x) const { return FProcWin->Calc_Window(x); }
ProcWinBound TWGraph_Marker::ProcWin_Get_LowerBound() const {
  ProcWinBound b;
  // Value has a meaning only when Valid is set, so callers must test Valid first.
  b.Valid = FProcWin->Get_LowerBound(b.Value);
  return b;
}
ProcWinBound TWGraph_Marker::ProcWin_Get_UpperBound() const {
  ProcWinBound b;
  b.Valid = FProcWin->Get_UpperBound(b.Value);
  return b;
}
// Sets the same flag as RectWin_Apply and RectWin_Reset.
void TWGraph_Marker::ProcWin_SetApplyRectWin(bool value) { FProcWin->ApplyRectWin = value; }
