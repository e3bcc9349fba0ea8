// TWGraph_Marker: the item commands the graph actions and the interaction call (new, edit, delete, cut, copy,
// paste, duplicate, select, show and hide, styles, processing window).

#include <algorithm>
#include <memory>
#include <utility>

#include "PrivateMessages.h"
#include "W_ConfirmForm.h"
#include "W_Procs_Window.h"
#include "XG_Graph_Marker.h"
#include "XG_Grid_Clipboard.h"
#include "XG_StyleManager.h"

namespace xg_graph_marker_cmd {

// Curves are drawn thin while a dialog is open, and bold again afterwards, also when the dialog fails.
class DrawNonBoldScope {
 public:
  // The flag is set as soon as the scope exists, so the scope is opened only after the early
  // returns for a missing dialog; a command that gives up before that leaves the drawing as it
  // was.
  explicit DrawNonBoldScope(TWGraph_Base& aGraph) : FGraph(aGraph) { FGraph.SetDrawNonBold(true); }
  // Sets false rather than an earlier value, so scopes must not be nested on one graph: the inner
  // one would end the thin drawing for the outer one too.
  ~DrawNonBoldScope() { FGraph.SetDrawNonBold(false); }
  // A copy would switch bold drawing back on when it dies, while the original scope is still open.
  DrawNonBoldScope(const DrawNonBoldScope&) = delete;
  DrawNonBoldScope& operator=(const DrawNonBoldScope&) = delete;

 private:
  // Held by reference only: the graph has to outlive the scope.
  TWGraph_Base& FGraph;
};

// Moves ownership over to the derived type. If the item is not a T the result is null and the item
// is freed with the parameter, so a caller that gets null has nothing left to clean up.
template <class T>
std::unique_ptr<T> Downcast(std::unique_ptr<TGraphItemBase> aItem) {
  if (auto* p = dynamic_cast<T*>(aItem.get())) {
    // Ownership is given up only once the cast has succeeded, and before the new pointer takes it,
    // so the item never has two owners.
    aItem.release();
    return std::unique_ptr<T>(p);
  }
  return nullptr;
}

// Frees every listed item from the list that owns it.
template <class List>
bool Free_Listed(List& aList, const std::vector<TGraphItemBase*>& aItems) {
  // Erasing destroys the items, so the pointers in aItems dangle afterwards and may only be
  // compared, not followed. Pointers that belong to another list are simply not found, which lets
  // a mixed selection be passed to both lists in turn.
  const auto before = aList.size();
  std::erase_if(aList, [&](const auto& i) { return std::find(aItems.begin(), aItems.end(), i.get()) != aItems.end(); });
  return aList.size() != before;
}

// Collects plain pointers in list order. The list keeps ownership, so they hold only until one of
// these items is erased.
template <class List>
void Append_Selected(const List& aList, std::vector<TGraphItemBase*>& aItems) {
  for (const auto& i : aList) {
    if (i->Selected()) aItems.push_back(i.get());
  }
}

// Deselects every item of the list and duplicates each that was selected; the copies are appended selected.
template <class T, class Append>
bool Duplicate_Selected(std::vector<std::unique_ptr<T>>& aList, Append aAppend) {
  // The copies wait in a vector of their own because aAppend adds to the very list the loop walks;
  // appending at once could invalidate the iterators and would visit the copies too.
  std::vector<std::unique_ptr<T>> copies;
  for (const auto& i : aList) {
    const bool wasSelected = i->Selected();
    i->SetSelected(false);
    if (wasSelected) {
      // An item whose duplicate is not a T is skipped, but it has lost its selection all the same.
      if (auto copy = Downcast<T>(i->Duplicate())) copies.push_back(std::move(copy));
    }
  }
  for (auto& copy : copies) {
    copy->SetSelected(true);
    aAppend(std::move(copy));
  }
  // Moving a copy out leaves a null pointer behind in the vector, not a shorter vector, so this
  // still tells whether there was something to duplicate.
  return !copies.empty();
}

// The question before deleting (Ctrl held answers it at once).
bool Confirm_Delete(QWidget* aOwner, const char* aText) { return Confirm_DeleteItems(aOwner, aText); }

}  // namespace xg_graph_marker_cmd

// ---------------------------------------------------------------------------------------------------------------
// Markers

void TWGraph_Marker::Execute_Marker_New() {
  const MarkerGraphDialogs& dialogs = Get_MarkerGraphDialogs();
  // Contour graphs and the other graphs have separate dialogs. If the one needed here is not
  // installed, the command ends without a change.
  if (IsContour() ? !dialogs.Execute_MarkerContourForm : !dialogs.Execute_MarkerGraphForm) return;
  const TGraphViewRec view = GetGraphView();
  const xg_graph_marker_cmd::DrawNonBoldScope thin(*this);
  T2Vector value;
  // Only the contour dialog is handed kind and can change it; for the other graphs the new marker
  // is always a line.
  TMarkerTypes kind = TMarkerTypes::mt_Line;
  const bool ok =
      IsContour() ? dialogs.Execute_MarkerContourForm(*this, view, Count_MarkersOfType(TMarkerTypes::mt_Cross), value,
                                                      kind, Count_MarkersOfType(TMarkerTypes::mt_LevelLegend))
                  : dialogs.Execute_MarkerGraphForm(*this, view, static_cast<int32_t>(FMarkers.size()), value);
  if (!ok) return;
  // The last argument goes with the position: the calls here pass 0 when the value counts and 1
  // when the pixel point does, as Execute_Marker_New_Auto does with the graph centre.
  TGraphMarkerLine* m = Add_Marker(kind, value, TPoint{}, 0);
  Do_GraphItemSel(m, TGraphItemSelTypes::gis_NewMarker);
}

// Adds a marker without a dialog: a selected copy of an existing marker if there is a model, else
// a fresh one at the graph centre.
void TWGraph_Marker::Execute_Marker_New_Auto() {
  const TMarkerTypes kind = IsContour() ? TMarkerTypes::mt_Cross : TMarkerTypes::mt_Line;
  // The copy is made of the last marker of the kind asked for: a projection or level-legend marker at the end of
  // the list is no model for a cross or line marker.
  TGraphMarkerLine* model = nullptr;
  // There is no break, so the last match wins. In a contour graph holding cross, projection,
  // cross, level legend, the third marker becomes the model.
  for (const auto& m : FMarkers) {
    if (m->MarkerType() == kind) model = m.get();
  }
  TGraphMarkerLine* marker = nullptr;
  if (model != nullptr) {
    std::unique_ptr<TGraphMarkerLine> copy = xg_graph_marker_cmd::Downcast<TGraphMarkerLine>(model->Duplicate());
    if (copy == nullptr) return;
    copy->SetSelected(true);
    // The list takes ownership; the raw pointer that comes back is kept only for the selection
    // event below.
    marker = Append_Marker(std::move(copy));
  } else {
    marker = Add_Marker(kind, T2Vector{}, FGraphCenter, 1);
  }
  Update_MarkerLegend();
  RePaint_All();
  Set_Modified();
  Do_GraphItemSel(marker, TGraphItemSelTypes::gis_NewMarker);
}

void TWGraph_Marker::Execute_Marker_New_Projection() {
  Add_Marker(TMarkerTypes::mt_Projection, T2Vector{}, TPoint{}, 0);
}

// Edits the given marker, or with null the selected one. The markers are made visible first, even
// if nothing is edited in the end.
void TWGraph_Marker::Execute_Marker_Edit(TGraphMarkerLine* aMarker) {
  FHideMarkers = false;
  TGraphMarkerLine* m = aMarker;
  if (m == nullptr) {
    TGraphMarkerLine* first = nullptr;
    int32_t count = 0;
    Get_SelectedMarkerPair(FMarkers, m, first, count);
    // With null the selection must be exactly one marker; with none or several it would be unclear
    // which one is meant.
    if (count != 1) return;
  }
  if (m->MarkerType() == TMarkerTypes::mt_Projection) {
    // The hosting contour or balloon form edits its projection marker itself.
    PostToHostingForm(platform::kMsgEditProjectionMarker, 0, 0);
    return;
  }
  const MarkerGraphDialogs& dialogs = Get_MarkerGraphDialogs();
  if (IsContour() ? !dialogs.Execute_MarkerContourForm_Item : !dialogs.Execute_MarkerGraphForm_Range) return;
  const TGraphViewRec view = GetGraphView();
  const xg_graph_marker_cmd::DrawNonBoldScope thin(*this);
  // The dialog works on this local value, and the marker gets it only after a confirmed dialog, so
  // cancelling needs no undo.
  T2Vector value = m->GetAbsc();
  const bool ok = IsContour() ? dialogs.Execute_MarkerContourForm_Item(*this, m->MarkerType(), view, value)
                              : dialogs.Execute_MarkerGraphForm_Range(*this, view, value);
  if (!ok) return;
  m->SetAbsc(value);
  Update_MarkerLegend();
  RePaint_All();
  Set_Modified();
  Do_GraphItemSel(m, TGraphItemSelTypes::gis_EditMarker);
}

bool TWGraph_Marker::Duplicate_SelectedMarkers() {
  return xg_graph_marker_cmd::Duplicate_Selected(FMarkers, [this](auto c) { Append_Marker(std::move(c)); });
}

// The copies go in unsorted: both callers run Sort_Annots afterwards, and a new caller has to do
// the same.
bool TWGraph_Marker::Duplicate_SelectedAnnots() {
  return xg_graph_marker_cmd::Duplicate_Selected(FAnnots, [this](auto c) { Append_Annot(std::move(c)); });
}

void TWGraph_Marker::Execute_Markers_Duplicate() {
  // The test is for zero or less because the count can be negative, a case
  // Execute_GraphItems_SelAll handles apart.
  if (NumSelectedMarkers() <= 0) return;
  Duplicate_SelectedMarkers();
  RePaint_All();
  Set_Modified();
}

void TWGraph_Marker::Execute_Markers_SelAll() {
  if (GetProcWinEnabled()) FProcWin->DeSelectAll();
  Select_AllGraphItems(MarkerItems());
  RePaint_All();
}

// Annotations keep their selection here, but an enabled processing window is deselected along with
// the markers.
void TWGraph_Marker::Execute_Markers_UnSelAll(bool SkipRePaint) { UnSelect_Items(false, SkipRePaint); }

void TWGraph_Marker::Execute_Markers_Delete() {
  // The order of the test matters: with hidden markers the deletion is not even tried. Unlike
  // annotations, markers go without a question.
  if (FHideMarkers || Delete_SelectedMarkers() == 0) return;
  Update_MarkerLegend();
  RePaint_All();
  if (FOnAfterDeleteMarker) FOnAfterDeleteMarker(this);
  Set_Modified();
}

void TWGraph_Marker::Execute_Marker_CopyCut(bool WithCut) {
  if (NumSelectedMarkers() <= 0) return;
  std::vector<TGraphItemBase*> items;
  xg_graph_marker_cmd::Append_Selected(FMarkers, items);
  // The items are written before the cut frees them; the other way round the clipboard list would
  // be built from dangling pointers.
  Write_ItemsToClipboard(items);
  if (!WithCut) return;
  xg_graph_marker_cmd::Free_Listed(FMarkers, items);
  Set_Modified();
  Update_MarkerLegend();
  RePaint_All();
}

void TWGraph_Marker::Execute_Markers_ShowHide() {
  FHideMarkers = !FHideMarkers;
  Update_MarkerLegend();
  Execute_Markers_UnSelAll(false);
  // Painted in any case, because the deselection above paints only if it changed something, while
  // showing or hiding changes the picture even without a selection.
  RePaint_All();
  Set_Modified();
}

// ---------------------------------------------------------------------------------------------------------------
// Annotations

void TWGraph_Marker::Execute_Annot_New(TGraphStyle_Annot* aStyle) {
  FHideAnnots = false;
  // The model of a copy is chosen before the selection is cleared, so that it can be the selected one.
  TGraphAnnot* model = Get_FirstSelectedAnnot(Annots());
  Execute_GraphItems_UnSelAll(false);
  TGraphStyle_Annot* style = aStyle;
  if (style == nullptr) {
    // The look is searched in three steps: the style used last, by name, then the first annotation
    // style the manager lists, and if neither gives one, the model or a plain annotation below.
    if (const TStyleManager* manager = GlobalStyleManager()) {
      style = dynamic_cast<TGraphStyle_Annot*>(manager->Get_Style(TGraphStyleTypes::gst_Annot, FStylename_Annot));
      if (style == nullptr) {
        std::vector<std::pair<std::string, TGraphStyle_Base*>> names;
        manager->Get_Stylenames(TGraphStyleTypes::gst_Annot, names);
        if (!names.empty()) style = dynamic_cast<TGraphStyle_Annot*>(names.front().second);
      }
    }
  }
  TGraphAnnot* annot = nullptr;
  // The formerly selected annotation serves as a model only if no style was found; a style takes
  // precedence over it.
  if (style == nullptr && model != nullptr) {
    std::unique_ptr<TGraphAnnot> copy = xg_graph_marker_cmd::Downcast<TGraphAnnot>(model->Duplicate());
    if (copy == nullptr) return;
    annot = Append_Annot(std::move(copy));
  } else {
    annot = Append_Annot(std::make_unique<TGraphAnnot>(this, std::string()));
    if (style != nullptr) {
      TAnnotParamClass param;
      param.Assign(style->Annot());
      param.FStylename = style->FStylename;
      annot->Set_Param(param);
    }
    annot->ResizeAnnot();
    annot->Fit_BoxToText();
    // The list already holds the new annotation, so with two existing ones the offset is 3;
    // successive new annotations thus get different offsets.
    annot->Offset_Annot(static_cast<int32_t>(FAnnots.size()));
  }
  // Remembered as the style for the next new annotation.
  FStylename_Annot = annot->AnnotParam().FStylename;
  annot->SetSelected(true);
  Sort_Annots();
  With_ControlCanvas([annot](platform::Canvas& canvas) { annot->Draw_Copy(canvas, false); });
  Set_Modified();
  if (FOnAfterNewAnnotation) FOnAfterNewAnnotation(this);
}

// Null means the selected annotations. An item that is not an annotation leaves the list empty,
// and the command then ends without a dialog.
void TWGraph_Marker::Execute_Annots_Edit(TGraphItemBase* A) {
  FHideAnnots = false;
  std::vector<TGraphAnnot*> list;
  if (auto* annot = dynamic_cast<TGraphAnnot*>(A)) {
    list.push_back(annot);
  } else if (A == nullptr) {
    Get_SelectedAnnots(Annots(), list);
  }
  const auto& dialog = Get_MarkerGraphDialogs().Execute_AnnotForm;
  if (list.empty() || !dialog) return;
  dialog(*this, list);
}

// Applies the style to every annotation of the graph, selected or not.
void TWGraph_Marker::Execute_Annots_AssignStyle(const TGraphStyle_Annot& aStyle, bool SkipUpdate) {
  FHideAnnots = false;
  for (const auto& a : FAnnots) {
    // The style gives the look; the annotation keeps its own text.
    TAnnotParamClass param;
    param.Assign(aStyle.Annot());
    // Assign comes first because it fills the whole record from the style; the plain text and the
    // formatted text are put back over it, both of them, so that they stay in step.
    param.FText = a->AnnotParam().FText;
    param.FTextRVFStream = a->AnnotParam().FTextRVFStream;
    param.FStylename = aStyle.FStylename;
    a->Set_Param(param);
    a->ResizeAnnot();
  }
  FStylename_Annot = aStyle.FStylename;
  if (!SkipUpdate) {
    Update_MarkerLegend();
    RePaint_All();
  }
  Set_Modified();
}

void TWGraph_Marker::Execute_Annots_SelAll() {
  Select_AllGraphItems(AnnotItems());
  RePaint_All();
}

void TWGraph_Marker::Execute_Annots_UnSelAll(bool SkipRePaint) {
  // Resetting the action state also ends a keyboard move, which lives in the same field; KeyUp
  // then finds nothing to finish.
  FSelType = TGraphItemSelTypes::gis_Free;
  const bool changed = Reset_GraphItemsSelect(AnnotItems(), true);
  if (!SkipRePaint && changed) RePaint_All();
}

void TWGraph_Marker::Execute_Annots_Delete() {
  if (NumSelectedAnnots() <= 0) return;
  if (!xg_graph_marker_cmd::Confirm_Delete(this, kAskDeleteAnnots)) return;
  const int32_t n = Delete_SelectedAnnots();
  RePaint_All();
  if (n > 0) Set_Modified();
}

void TWGraph_Marker::Execute_Annots_Duplicate() {
  if (NumSelectedAnnots() <= 0) return;
  Duplicate_SelectedAnnots();
  Sort_Annots();
  RePaint_All();
  Set_Modified();
}

void TWGraph_Marker::Execute_Annots_CopyCut(bool WithCut) {
  if (NumSelectedAnnots() <= 0) return;
  std::vector<TGraphItemBase*> items;
  xg_graph_marker_cmd::Append_Selected(FAnnots, items);
  Write_ItemsToClipboard(items);
  // A cut asks no question, unlike Execute_Annots_Delete: the items are on the clipboard.
  if (WithCut) {
    xg_graph_marker_cmd::Free_Listed(FAnnots, items);
    Set_Modified();
  }
  RePaint_All();
}

void TWGraph_Marker::Execute_Annots_ShowHide() {
  FHideAnnots = !FHideAnnots;
  // Told to skip its own paint, since the full paint follows at once.
  Execute_Annots_UnSelAll(true);
  RePaint_All();
  Set_Modified();
}

// ---------------------------------------------------------------------------------------------------------------
// Both lists

void TWGraph_Marker::Execute_GraphItems_SelAll() {
  // Selects one whole list, and with both lists available repeated calls can alternate. With 1 of
  // 3 annotations and 2 of 5 markers selected, the markers win (1 < 2); the next call finds all 5
  // markers selected and turns to the annotations. A negative count leaves its list out.
  const int32_t a = NumSelectedAnnots();
  const int32_t m = NumSelectedMarkers();
  if (a < 0 && m < 0) return;
  if (a < 0) {
    Execute_Markers_SelAll();
  } else if (m < 0) {
    Execute_Annots_SelAll();
  } else if (a == static_cast<int32_t>(FAnnots.size())) {
    Execute_Markers_SelAll();
  } else if (m == static_cast<int32_t>(FMarkers.size())) {
    Execute_Annots_SelAll();
  } else {
    // Clears both lists so that only the chosen one ends up selected. On a tie, such as nothing
    // selected at all, the annotations are taken.
    Execute_GraphItems_UnSelAll(true);
    if (a < m) {
      Execute_Markers_SelAll();
    } else {
      Execute_Annots_SelAll();
    }
  }
}

void TWGraph_Marker::Execute_GraphItems_UnSelAll(bool SkipRePaint) { UnSelect_Items(true, SkipRePaint); }

void TWGraph_Marker::UnSelect_Items(bool aWithAnnots, bool SkipRePaint) {
  FSelType = TGraphItemSelTypes::gis_Free;
  bool changed = GetProcWinEnabled() && FProcWin->DeSelectAll();
  // The reset stands left of the "or" on purpose: the other way round, an earlier change would
  // short-circuit it and leave the items selected.
  if (aWithAnnots) changed = Reset_GraphItemsSelect(AnnotItems(), true) || changed;
  changed = Reset_GraphItemsSelect(MarkerItems(), true) || changed;
  if (SkipRePaint || !changed) return;
  RePaint_All();
  RedrawLegends();
  Update_MarkerLegend();
}

void TWGraph_Marker::Execute_GraphItems_Delete() {
  if (FHideMarkers && FHideAnnots) return;
  const int32_t a = NumSelectedAnnots();
  const int32_t m = NumSelectedMarkers();
  // The question comes before anything is deleted, so a refusal leaves both lists whole. Markers
  // alone are deleted without asking.
  if (a > 0 && m > 0) {
    if (!xg_graph_marker_cmd::Confirm_Delete(this, kAskDeleteAnnotsAndMarkers)) return;
  } else if (a > 0) {
    if (!xg_graph_marker_cmd::Confirm_Delete(this, kAskDeleteAnnots)) return;
  }
  // A hidden list is not touched: its items were not counted, so the question did not name them.
  const bool markersWent = !FHideMarkers && Delete_SelectedMarkers() > 0;
  const bool annotsWent = !FHideAnnots && Delete_SelectedAnnots() > 0;
  if (markersWent) Update_MarkerLegend();
  if (markersWent || annotsWent) RePaint_All();
  if (markersWent && FOnAfterDeleteMarker) FOnAfterDeleteMarker(this);
  if (markersWent || annotsWent) Set_Modified();
}

void TWGraph_Marker::Execute_GraphItems_Duplicate() {
  if (!HasSelectedItems()) return;
  Duplicate_SelectedMarkers();
  Duplicate_SelectedAnnots();
  Sort_Annots();
  RePaint_All();
  Set_Modified();
}

void TWGraph_Marker::Execute_GraphItems_CopyCut(bool WithCut) {
  if (!HasSelectedItems()) return;
  std::vector<TGraphItemBase*> items;
  // Items of a hidden list are not collected, so a cut neither copies nor frees them.
  if (!FHideMarkers) xg_graph_marker_cmd::Append_Selected(FMarkers, items);
  if (!FHideAnnots) xg_graph_marker_cmd::Append_Selected(FAnnots, items);
  Write_ItemsToClipboard(items);
  if (WithCut) {
    xg_graph_marker_cmd::Free_Listed(FMarkers, items);
    xg_graph_marker_cmd::Free_Listed(FAnnots, items);
    Set_Modified();
  }
  Update_MarkerLegend();
  RePaint_All();
}

void TWGraph_Marker::Execute_GraphItems_ShowHide() {
  // If either list is hidden, both are shown; only when both are visible are both hidden. With
  // hidden markers and visible annotations, hide is false and everything appears.
  const bool hide = !(FHideMarkers || FHideAnnots);
  FHideMarkers = hide;
  FHideAnnots = hide;
  Update_MarkerLegend();
  Execute_GraphItems_UnSelAll(true);
  RePaint_All();
  Set_Modified();
}

void TWGraph_Marker::Execute_Styles() {
  if (GlobalStyleManager() == nullptr) return;
  const MarkerGraphDialogs& dialogs = Get_MarkerGraphDialogs();
  if (!FHideAnnots && NumSelectedAnnots() > 0) {
    std::vector<TGraphAnnot*> selected;
    Get_SelectedAnnots(Annots(), selected);
    if (dialogs.Execute_AssignAnnotStyle && dialogs.Execute_AssignAnnotStyle(*this, selected)) {
      Set_Modified();
      if (!FAnnots.empty()) FStylename_Annot = FAnnots.front()->AnnotParam().FStylename;
    }
    // Selected annotations claim the command: even after a cancelled dialog the layout dialog does
    // not open.
    return;
  }
  if (dialogs.Execute_StyleAssignLayout && dialogs.Execute_StyleAssignLayout(*this) != 0) Set_Modified();
}

// ---------------------------------------------------------------------------------------------------------------
// Clipboard

void TWGraph_Marker::Write_ItemsToClipboard(const std::vector<TGraphItemBase*>& aItems) const {
  // The clipboard list takes a non-const graph, while this method is const, hence the cast.
  TGraphItemsClipboardList list(const_cast<TWGraph_Marker*>(this));
  for (TGraphItemBase* item : aItems) list.Add(item);
  list.WriteToClipboard();
}

bool TWGraph_Marker::Ask_AssignLayout(const TGraphStyle_Layout& aStyle) const {
  const TStyleManager* manager = GlobalStyleManager();
  if (manager == nullptr) return Confirm_OkCancel(kAskAssignLayout);
  // The name goes in as an argument of one format call, so that a name holding "%1" or "%s" stays as it is.
  const char* question = manager->HasStyleSameValues(aStyle) ? kAskAssignLayoutStyle : kAskAssignLayoutBasedOn;
  return Confirm_OkCancelFmt(question, {aStyle.FStylename});
}

bool TWGraph_Marker::Paste_GraphItems() {
  TGraphItemsClipboardList list(this);
  if (!list.ReadFromClipboard()) return false;
  bool took = false;
  TGraphStyle_Layout* layout = nullptr;
  // The index advances only past items that stay in the list; Take removes its item, so the next
  // one slides into place i. With marker, layout, annotation, the marker is taken at 0, the layout
  // passed at 0, the annotation taken at 1, and the loop ends with a count of 1.
  for (int32_t i = 0; i < list.Count();) {
    TGraphItemBase* item = list.Items(i);
    if (!item->SuitableFor().Contains(GraphType())) {
      ++i;
      continue;
    }
    if (item->GraphItemType() == TGraphItemTypes::gi_Marker) {
      std::unique_ptr<TGraphMarkerLine> marker = xg_graph_marker_cmd::Downcast<TGraphMarkerLine>(list.Take(i));
      // The item has left the list even when the cast failed, so going on without raising i is
      // right.
      if (marker == nullptr) continue;
      FHideMarkers = false;
      Append_Marker(std::move(marker))->SetSelected(true);
      took = true;
    } else if (item->GraphItemType() == TGraphItemTypes::gi_Annotation) {
      std::unique_ptr<TGraphAnnot> annot = xg_graph_marker_cmd::Downcast<TGraphAnnot>(list.Take(i));
      if (annot == nullptr) continue;
      FHideAnnots = false;
      Append_Annot(std::move(annot))->SetSelected(true);
      took = true;
    } else {
      // The first layout is kept as a pointer into the list and is valid only while that list
      // lives, which is until the method returns.
      if (layout == nullptr) layout = dynamic_cast<TGraphStyle_Layout*>(item);
      ++i;
    }
  }
  // Pasted items take precedence: a layout on the same clipboard is then ignored without a
  // question.
  if (took) {
    Sort_Annots();
    SizeAllAndUpdate();
    Set_Modified();
    return true;
  }
  if (layout == nullptr) return false;
  if (Ask_AssignLayout(*layout)) {
    StyleLayout().Assign(*layout, false);
    StyleLayout().Update_ID();
    LayoutChanged();
  }
  // True also after a refusal, since the clipboard did hold something usable.
  return true;
}

// ---------------------------------------------------------------------------------------------------------------
// Processing window

void TWGraph_Marker::Execute_ProcWin() {
  Execute_GraphItems_UnSelAll(false);
  const auto& create = Get_MarkerGraphDialogs().Create_ProcWinForm;
  if (!create) return;
  const TGraphViewRec view = GetGraphView();
  const bool hasSelCurves = HasSelectedCurves(false);
  const std::unique_ptr<ProcWinDialog> form = create(*this);
  if (form == nullptr) return;
  if (QWidget* w = form->Form()) Place_FormNextToControl(this, w, 3);
  // Declared after the form, so it is destroyed before it: the curves are bold again while the
  // form object still exists.
  const xg_graph_marker_cmd::DrawNonBoldScope thin(*this);
  form->SetParam(view, hasSelCurves, *FProcWin);
  form->ShowModal();
}

void TWGraph_Marker::Set_ProcWinFromForm(const ProcWinValueSource& aForm, bool aIsReplacement) {
  // The values go straight into the window, so the cut below works with the new ones, and it runs
  // before the window is made inactive.
  aForm.GetParam(*FProcWin);
  if (aIsReplacement) {
    Cut_CurvesToProcWin();
    FProcWin->SetActive(false);
    FProcWin->SetOnlyPhase(false);
  }
  FProcWin->ResizeMarker();
  // The contour graph is updated as a whole with an empty axis set; the others resize their data,
  // paint and refresh the readout step by step.
  if (IsContour()) {
    UpdateGraph(TGraphAxisSet{});
  } else {
    Size_Data();
    RePaint_All();
    Update_ProcWinLegend();
  }
  if (FOnProcWinChange) FOnProcWinChange(this);
  Set_Modified();
}
