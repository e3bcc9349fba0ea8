// The curves graph's commands on the curves selected in its legend list box, its posted messages and keys, the
// dialog launchers and the drop of curves dragged from a legend list box.

#include <QApplication>
#include <QCursor>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QKeyEvent>
#include <QMimeData>

#include <algorithm>

#include "ClipFormats.h"
#include "PrivateMessages.h"
#include "W_ConfirmForm.h"
#include "W_Procs_Window.h"
#include "W_Utils.h"
#include "XG_CurveDataGraph.h"
#include "XG_Curves_Clip_Copy.h"
#include "XG_Curves_Clip_Paste.h"
#include "XG_Curves_Legends.h"
#include "XG_Graph_Curves.h"

namespace {

// Built on the first call and kept until the program ends, so one set of dialog factories serves
// every curves graph.
CurvesGraphDialogs& CurvesDialogsRegistry() {
  static CurvesGraphDialogs dialogs;
  return dialogs;
}

// Restores the cursor when the operation ends, also by an exception.
struct BusyCursorScope {
  // Qt keeps override cursors on a stack, so each set needs exactly one restore. That is why the
  // scope can't be copied: a copy would restore a second time.
  BusyCursorScope() { QApplication::setOverrideCursor(Qt::WaitCursor); }
  ~BusyCursorScope() { QApplication::restoreOverrideCursor(); }
  BusyCursorScope(const BusyCursorScope&) = delete;
  BusyCursorScope& operator=(const BusyCursorScope&) = delete;
};

// DrawNonBold for the time a dialog is open, cleared (and the graph marked modified) also by an exception.
struct NonBoldScope {
  TWGraph_Curves& g;
  // The flag goes up before the dialog is created, so the factory already runs with it set.
  explicit NonBoldScope(TWGraph_Curves& aGraph) : g(aGraph) { g.SetDrawNonBold(true); }
  ~NonBoldScope() {
    g.SetDrawNonBold(false);
    g.Set_Modified();
  }
  NonBoldScope(const NonBoldScope&) = delete;
  NonBoldScope& operator=(const NonBoldScope&) = delete;
};

// Takes a missing box and an empty one alike, so callers can test both with one call before they
// use the pointer.
bool BoxHasItems(const TWGListbox* box) { return box != nullptr && box->Count() > 0; }

}  // namespace

// Replaces the whole set at once. A factory left empty in aDialogs turns its launcher below into a
// no-op, because each launcher tests its factory first.
void Install_CurvesGraphDialogs(CurvesGraphDialogs aDialogs) { CurvesDialogsRegistry() = std::move(aDialogs); }
const CurvesGraphDialogs& Get_CurvesGraphDialogs() { return CurvesDialogsRegistry(); }

// ---------------------------------------------------------------------------------------------------------------
// Selection

void TWGraph_Curves::Set_CurveSelected(TCurveDataGraph& curve, bool value) {
  if (FLegendListbox) FLegendListbox->Set_CurveSelected(&curve, value);
}

bool TWGraph_Curves::Get_CurveSelected(const TCurveDataGraph& curve) const {
  return FLegendListbox && FLegendListbox->Get_CurveSelected(&curve);
}

// Returns -1 when there is no box or it has no items, and 0 when there are items but none is
// selected. HasSelectedCurves relies on that difference.
int32_t TWGraph_Curves::NumSelectedCurves() const {
  const TWGListbox* box = FLegendListbox.data();
  if (!BoxHasItems(box)) return -1;
  int32_t n = 0;
  for (int32_t i = 0; i < box->Count(); ++i)
    if (box->Selected(i)) ++n;
  return n;
}

// With SingleCountsAsSelected a lone unselected curve counts as selected: one item and no
// selection gives n = 0 and Count() = 1, so true, while two items and no selection give false.
bool TWGraph_Curves::HasSelectedCurves(bool SingleCountsAsSelected) const {
  const int32_t n = NumSelectedCurves();
  // n == 0 is tested before the box is used. It can only come from a box with items, since a
  // missing box gives -1, so the pointer is valid here.
  return n > 0 || (SingleCountsAsSelected && n == 0 && FLegendListbox->Count() == 1);
}

TCurveDataGraph* TWGraph_Curves::GetSelectedCurve() const {
  return FLegendListbox ? FLegendListbox->GetSelCurve() : nullptr;
}

TCurveDataGraph* TWGraph_Curves::Get_Curve(int32_t Index) const {
  return FLegendListbox ? FLegendListbox->Get_Curve(Index) : nullptr;
}

// Brings the graph in line with a changed selection. The draw list is sorted before the paint, so
// the new order already shows in it, and the owner's handler runs last, when the graph is up to
// date.
void TWGraph_Curves::GraphLegendListSelChanged() {
  FDrawCurveList->SortOnLastSelected();
  Paint_All(false, false);
  update();
  if (FOnSelChangedCurves) FOnSelChangedCurves(this);
}

void TWGraph_Curves::Execute_CurvesSelectAll() {
  if (!BoxHasItems(FLegendListbox.data())) return;
  FLegendListbox->selectAll();
}

void TWGraph_Curves::Execute_CurvesUnSelectAll() {
  if (!BoxHasItems(FLegendListbox.data())) return;
  FLegendListbox->UnSelectAll();
  // Runs the selection handling directly after the box is cleared, so the draw order and the
  // owner's handler follow the empty selection before the legends are redrawn.
  GraphLegendListSelChanged();
  RedrawLegends();
}

// ---------------------------------------------------------------------------------------------------------------
// Deletion

void TWGraph_Curves::Delete_Curve(TCurveDataGraph* CD, bool SuppressUpdate) {
  if (CD == nullptr) return;
  // Looks in the left list first and then in the right one. Membership is settled before anything
  // is changed, so a curve of another graph leaves this one untouched.
  TCurveDataListGraph* list = zLCurveDataList().Has_Curve(CD)   ? &zLCurveDataList()
                              : zRCurveDataList().Has_Curve(CD) ? &zRCurveDataList()
                                                                : nullptr;
  if (list == nullptr) return;
  // Drops the reference to the curve being edited by hand before the curve goes, otherwise FManuDC
  // would point to a deleted object.
  if (FManuDC == CD) FManuDC = nullptr;
  // The draw list is emptied ahead of the deletion so it can't lead to a curve that is gone.
  // UpdateGraph follows here or in the caller.
  FDrawCurveList->Clear();
  {
    // The lock covers just the change to the list. The inner block ends it before UpdateGraph
    // runs.
    const GlobalLockGuard lock;
    list->Delete_Curve(CD);
  }
  if (!SuppressUpdate) UpdateGraph(TGraphAxisSet{});
  Set_Modified();
}

void TWGraph_Curves::Delete_Curve(int64_t anID, bool SuppressUpdate) {
  // An unknown ID, or one whose curve isn't a TCurveDataGraph, ends as a null pointer here, which
  // the other overload ignores.
  Delete_Curve(dynamic_cast<TCurveDataGraph*>(Get_CurveOnID(anID)), SuppressUpdate);
}

// Works in the same order as Delete_Curve: empty the draw list, change both lists under one lock,
// then update after the lock is released.
void TWGraph_Curves::Delete_NonCopiedCurves() {
  FDrawCurveList->Clear();
  {
    const GlobalLockGuard lock;
    zLCurveDataList().Delete_NonCopiedCurves();
    zRCurveDataList().Delete_NonCopiedCurves();
  }
  UpdateGraph(TGraphAxisSet{});
  Set_Modified();
}

void TWGraph_Curves::Delete_FlaggedCurves() {
  FDrawCurveList->Clear();
  {
    const GlobalLockGuard lock;
    zLCurveDataList().Delete_FlaggedCurves();
    zRCurveDataList().Delete_FlaggedCurves();
  }
  UpdateGraph(TGraphAxisSet{});
  Set_Modified();
}

// Deletes the selected curves after a confirmation. A single curve that can't be deleted gets a
// message, while in a multiple selection such curves are passed over silently: of three selected
// with one protected, two go.
void TWGraph_Curves::Execute_CurvesDelete() {
  TWGListbox* box = FLegendListbox.data();
  if (!BoxHasItems(box)) return;
  std::vector<TCurveDataGraph*> sel;
  box->GetSelCurves(sel);
  // An empty selection takes this branch too. GetSelCurve then decides whether there is a curve to
  // work on, and null ends the command.
  if (sel.size() <= 1) {
    TCurveDataGraph* cd = box->GetSelCurve();
    if (cd == nullptr) return;
    if (!cd->CanBeDeleted()) {
      Show_InfoMsg("Processed and original curves cannot be deleted");
      return;
    }
    // The user's legend goes in as one argument: a "%1" in it stays as it is.
    if (!Confirm_DeleteItems(this, "Curve: " + Get_CurveLegendText(*cd))) return;
    Delete_Curve(cd, false);
  } else {
    if (!Confirm_DeleteItems(this, "(Multiple curves...)")) return;
    // Each deletion suppresses its own update, so the graph is updated once after the loop however
    // many curves go.
    for (TCurveDataGraph* cd : sel)
      if (cd != nullptr && cd->CanBeDeleted()) Delete_Curve(cd, true);
    UpdateGraph(TGraphAxisSet{});
  }
  Set_Modified();
  if (FOnAfterDeleteCurves) FOnAfterDeleteCurves(this);
  if (FOnSelChangedCurves) FOnSelChangedCurves(this);
}

// ---------------------------------------------------------------------------------------------------------------
// Clipboard

void TWGraph_Curves::CopyCutCurves(bool aIsCutOperation) {
  TWGListbox* box = FLegendListbox.data();
  if (!BoxHasItems(box)) return;
  TClipCurvesCopy& copy = ClipCurvesCopy();
  std::vector<TCurveDataGraph*> collected;
  try {
    // Lives inside the try block, so the normal cursor is back before the handler below resets the
    // operation and rethrows.
    BusyCursorScope busy;
    copy.Setup_CopyOperation(this, aIsCutOperation);
    std::vector<TCurveDataGraph*> sel;
    box->GetSelCurves(sel);
    for (TCurveDataGraph* cd : sel) {
      if (cd == nullptr) continue;
      copy.Add_ExternalCurve(cd);
      // Deletable curves are only noted here, since deleting them now would take them away before
      // WriteToClipboard has run.
      if (aIsCutOperation && cd->CanBeDeleted()) collected.push_back(cd);
    }
    // The curves go only once the clipboard holds them: a failed copy raises before anything is deleted.
    copy.WriteToClipboard();
    if (aIsCutOperation) {
      for (TCurveDataGraph* cd : collected) Delete_Curve(cd, true);
      UpdateGraph(TGraphAxisSet{});
      Set_Modified();
      if (FOnAfterDeleteCurves) FOnAfterDeleteCurves(this);
      if (FOnSelChangedCurves) FOnSelChangedCurves(this);
    }
  } catch (...) {
    copy.Reset_CopyOperation();
    throw;
  }
  copy.Reset_CopyOperation();
}

void TWGraph_Curves::Execute_CurvesCopy() { CopyCutCurves(false); }
void TWGraph_Curves::Execute_CurvesCut() { CopyCutCurves(true); }

// Tries the clipboard as curves first and hands it to the marker graph when Paste_ClipCurves
// reports that it pasted none. The popup point picks the axis side only if aWantsHere is set,
// otherwise the side is left open as gar_DontCare.
void TWGraph_Curves::Execute_Paste(bool aWantsHere, const TPoint& aPopupPoint) {
  const TGraphAxisTypes side = aWantsHere ? ScreenPointToGraphAxisType(aPopupPoint) : TGraphAxisTypes::gar_DontCare;
  bool pasted = false;
  try {
    pasted = Paste_ClipCurves(this, true, nullptr, side);
  } catch (const ESilentAbort&) {
    // A silent abort ends the whole command: no marker paste is tried and no handler is called.
    return;
  }
  if (!pasted) {
    TWGraph_Marker::Execute_Paste(aWantsHere, aPopupPoint);
    return;
  }
  UpdateGraph(TGraphAxisSet{});
  if (FOnAfterPasteCurves) FOnAfterPasteCurves(this);
  if (FOnSelChangedCurves) FOnSelChangedCurves(this);
  Set_Modified();
}

// ---------------------------------------------------------------------------------------------------------------
// Duplicate, show/hide, swap

void TWGraph_Curves::Execute_CurvesDuplicate() {
  TWGListbox* box = FLegendListbox.data();
  if (!BoxHasItems(box)) return;
  const int32_t itemIndex = box->ItemIndex();
  std::vector<TCurveDataGraph*> sel;
  box->GetSelCurves(sel);
  for (TCurveDataGraph* cd : sel) {
    if (cd == nullptr) continue;
    // Taken anew for each curve and released at the end of each pass, so the lock is no longer
    // held when UpdateGraph runs.
    const GlobalLockGuard lock;
    std::unique_ptr<TCurveDataGraph> copy = cd->MakeCopy(false, this);
    copy->Set_IsCopy();
    copy->SetColorIndex(GetNextColorIndex());
    copy->Set_DefaultNameStr(GetNextCurveIndex());
    // The copy takes the negated index of its source, for example -3 for a curve with 3, which
    // marks it as different from the source while keeping the number.
    copy->SortingIndex = -cd->SortingIndex;
    copy->SetOrdiLocation(cd->OrdiLocation());
    TCurveDataListGraph& list =
        cd->OrdiLocation() == TOrdiLocTypes::olt_Right ? zRCurveDataList() : zLCurveDataList();
    // Ownership moves to the list here, so the copy must be fully set up before this line and copy
    // is null after it.
    list.Add_Curve(std::move(copy));
  }
  if (NumSelectedCurves() > 0) {
    UpdateGraph(TGraphAxisSet{});
    // Puts back the current item saved before the copies were added, once the graph has been
    // updated with them.
    box->SetItemIndex(itemIndex);
    Set_Modified();
    if (FOnAfterPasteCurves) FOnAfterPasteCurves(this);
  }
}

// Flips each selected curve on its own, so a mixed selection is exchanged: the hidden curves
// appear and the visible ones vanish. A hidden curve can always be shown, but a visible one is
// hidden only if it has valid data.
void TWGraph_Curves::Execute_CurvesShowHide() {
  TWGListbox* box = FLegendListbox.data();
  if (box == nullptr) return;
  std::vector<TCurveDataGraph*> sel;
  box->GetSelCurves(sel);
  for (TCurveDataGraph* cd : sel) {
    if (cd == nullptr) continue;
    if (cd->HideCurve()) {
      cd->SetHideCurve(false);
    } else if (cd->ValidData()) {
      cd->SetHideCurve(true);
    }
  }
  UpdateGraph(TGraphAxisSet{});
  Set_Modified();
  if (FOnAfterShowHideCurves) FOnAfterShowHideCurves(this);
  if (FOnSelChangedCurves) FOnSelChangedCurves(this);
}

// One deletable curve among those selected is enough for a yes. Without a box or a selection the
// answer is no.
bool TWGraph_Curves::CanCurvesSwapAxis() const {
  const TWGListbox* box = FLegendListbox.data();
  if (box == nullptr) return false;
  std::vector<TCurveDataGraph*> sel;
  box->GetSelCurves(sel);
  return std::any_of(sel.begin(), sel.end(), [](const TCurveDataGraph* cd) { return cd != nullptr && cd->CanBeDeleted(); });
}

void TWGraph_Curves::Execute_CurvesSwapAxis() {
  // Without a linked box nothing is selected: nothing to swap.
  if (!FLegendListbox) return;
  std::vector<TCurveDataGraph*> sel;
  FLegendListbox->GetSelCurves(sel);
  CurveSwapAxis(&sel, nullptr, false);
}

// Moves curves to the opposite ordinate axis. A non-null CD wins and CDs is then ignored; null
// entries in CDs are skipped. SkipProperties leaves the legend formats and axis properties as they
// are.
void TWGraph_Curves::CurveSwapAxis(const std::vector<TCurveDataGraph*>* CDs, TCurveDataGraph* CD, bool SkipProperties) {
  if (CD == nullptr && (CDs == nullptr || CDs->empty())) return;
  {
    const GlobalLockGuard lock;
    if (!SkipProperties) {
      // An axis without values and without an active default range takes over the other axis's
      // format and properties. This must be decided before the swap, which changes which side has
      // values. With all curves on the left, moving one first gives the right axis the left one's
      // look.
      if (!HasValuesRight(false) && !Get_LegendFormat(TGraphAxisTypes::gar_zRAxis, false).DefRangeActive) {
        Set_LegendFormat(TGraphAxisTypes::gar_zRAxis, Get_LegendFormat(TGraphAxisTypes::gar_zLAxis, false));
        FZAxis->PropertiesToRightYAxis();
      } else if (!HasValuesLeft(false) && !Get_LegendFormat(TGraphAxisTypes::gar_zLAxis, false).DefRangeActive) {
        Set_LegendFormat(TGraphAxisTypes::gar_zLAxis, Get_LegendFormat(TGraphAxisTypes::gar_zRAxis, false));
        FZAxis->PropertiesToLeftYAxis();
      }
    }
    FDrawCurveList->Clear();
    if (CD != nullptr) {
      FZAxis->SwapAxis(*CD);
    } else {
      for (TCurveDataGraph* c : *CDs)
        if (c != nullptr) FZAxis->SwapAxis(*c);
    }
  }
  UpdateGraph(TGraphAxisSet{});
  Set_Modified();
}

// ---------------------------------------------------------------------------------------------------------------
// Dialogs

void TWGraph_Curves::Place_AtListItem(QWidget* aForm, int32_t aPosition) {
  TWGListbox* box = FLegendListbox.data();
  if (BoxHasItems(box) && box->ItemIndex() >= 0) {
    // visualRect is relative to the viewport of the list, so the viewport does the mapping to the
    // screen. An 80 by 16 item at screen point (100, 200) gives the rectangle 100, 200, 180, 216.
    const QRect r = box->visualRect(box->Model().index(box->ItemIndex()));
    const QPoint p = box->viewport()->mapToGlobal(r.topLeft());
    Place_FormAtRect(TRect{p.x(), p.y(), p.x() + r.width(), p.y() + r.height()}, aForm);
  } else if (box != nullptr) {
    Place_FormNextToControl(box, aForm, 0);
  } else {
    Place_FormNextToControl(this, aForm, aPosition);
  }
}

void TWGraph_Curves::Execute_Range(TGraphAxisTypes GraphAxisType) {
  const auto& create = Get_CurvesGraphDialogs().Create_RangeForm;
  if (!create) return;
  // Declared before the form, so the form is destroyed first and the flag is cleared after that.
  // The scope also marks the graph as modified, so no call for it is needed here.
  NonBoldScope nonBold(*this);
  std::unique_ptr<CurvesGraphDialog> form = create(*this, GraphAxisType);
  if (!form) return;
  Place_FormNextToControl(this, form->Form(), 3);
  form->ShowModal();
}

void TWGraph_Curves::Execute_Layout(TGraphAxisTypes GraphAxisType) {
  const auto& create = Get_CurvesGraphDialogs().Create_LayoutForm;
  if (!create) return;
  std::unique_ptr<CurvesGraphDialog> form = create(*this, GraphAxisType);
  if (!form) return;
  Place_FormNextToControl(this, form->Form(), 3);
  form->ShowModal();
  Set_Modified();
}

void TWGraph_Curves::Execute_GraphProperty(int32_t aX, int32_t aY) {
  const auto& create = Get_CurvesGraphDialogs().Create_GraphPropertyForm;
  if (!create) return;
  std::unique_ptr<CurvesGraphDialog> form = create(*this);
  if (!form) return;
  // Only both values at -1 mean that no position was given. A single -1, as in (-1, 50), is taken
  // as a real screen coordinate.
  if (aX == -1 && aY == -1) {
    Place_FormNextToControl(this, form->Form(), 0);
  } else {
    Place_FormAt(QPoint(aX, aY), form->Form(), false);
  }
  form->ShowModal();
}

void TWGraph_Curves::Execute_CurveProperty() {
  const auto& create = Get_CurvesGraphDialogs().Create_CurvePropertyForm;
  if (!create || !BoxHasItems(FLegendListbox.data())) return;
  std::unique_ptr<CurvesGraphDialog> form = create(*this);
  if (!form) return;
  Place_AtListItem(form->Form(), 3);
  form->ShowModal();
  Set_Modified();
}

void TWGraph_Curves::Execute_Parameter() {
  const auto& create = Get_CurvesGraphDialogs().Create_ParamForm;
  if (!create) return;
  std::unique_ptr<CurvesGraphDialog> form = create(*this);
  if (!form) return;
  Place_FormNextToControl(this, form->Form(), 0);
  form->ShowModal();
}

void TWGraph_Curves::Execute_CurvesScaling() {
  // Without a linked box there is no selection to scale.
  const auto& create = Get_CurvesGraphDialogs().Create_ScalingForm;
  if (!create || !FLegendListbox) return;
  NonBoldScope nonBold(*this);
  std::unique_ptr<CurvesGraphDialog> form = create(*this);
  if (!form) return;
  Place_AtListItem(form->Form(), 3);
  form->ShowModal();
}

void TWGraph_Curves::Execute_EditLegends(TGraphLegendItemTypes aLegendType) {
  const auto& create = Get_CurvesGraphDialogs().Create_LegendsForm;
  if (!create || NoDialogs()) return;
  std::unique_ptr<CurvesGraphDialog> form = create(*this, aLegendType);
  if (!form) return;
  if (FLegendListbox && aLegendType == TGraphLegendItemTypes::glt_Curve) {
    Place_AtListItem(form->Form(), 3);
  } else {
    Place_FormNextToControl(this, form->Form(), 3);
  }
  // Only a result of 1 applies the edited legends. Any other result leaves before Apply, so
  // nothing is sorted, updated or marked as modified.
  if (form->ShowModal() != 1) return;
  form->Apply();
  if (FLegendListbox) {
    FLegendListbox->SortOnCDSortingIndex(true);
    if (FOnCurveLegendChanged) FOnCurveLegendChanged(this);
  }
  UpdateGraph(TGraphAxisSet{});
  Set_Modified();
}

void TWGraph_Curves::Execute_CurveColors() {
  TWGListbox* box = FLegendListbox.data();
  if (!BoxHasItems(box) || NoDialogs()) return;
  TCurveDataGraph* cd = box->GetSelCurve();
  if (cd == nullptr) return;
  const QRect r = box->visualRect(box->Model().index(box->ItemIndex()));
  // Passes the top left corner of the current legend item in screen coordinates, so the colour
  // choice can open at the curve's entry.
  Execute_CurveColorsOf(*cd, box->viewport()->mapToGlobal(r.topLeft()));
}

// ---------------------------------------------------------------------------------------------------------------
// Messages and keys

bool TWGraph_Curves::event(QEvent* event) {
  if (platform::PrivateMessageEvent* m = platform::AsPrivateMessage(event)) {
    switch (m->Msg()) {
      case platform::kMsgCurveColorDialog:
        Run_Guarded([&] { Execute_CurveColors(); });
        m->SetResult(1);
        return true;
      case platform::kMsgUnselectCurves:
        Run_Guarded([&] { Execute_CurvesUnSelectAll(); });
        m->SetResult(1);
        return true;
      case platform::kMsgResetAxisRange: {
        const auto axis = static_cast<TGraphAxisTypes>(m->WParam());
        Run_Guarded([&] {
          TGraphRangeTypes range = TGraphRangeTypes::grt_None;
          if (axis == TGraphAxisTypes::gar_xAxis) {
            ResetRange_xAxis();
            range = TGraphRangeTypes::grt_xAxisRange;
          } else if (axis == TGraphAxisTypes::gar_zLAxis) {
            ResetRange_zLAxis();
            range = TGraphRangeTypes::grt_zLAxisRange;
          } else if (axis == TGraphAxisTypes::gar_zRAxis) {
            ResetRange_zRAxis();
            range = TGraphRangeTypes::grt_zRAxisRange;
          }
          // Leaves only the lambda. An axis that matched none of the branches skips the update and
          // the notice, and the message is still answered below.
          if (range == TGraphRangeTypes::grt_None) return;
          UpdateGraph(TGraphAxisSet{});
          NotifyRangeSet(range);
          Set_Modified();
        });
        m->SetResult(1);
        return true;
      }
      default:
        break;
    }
  }
  return TWGraph_Marker::event(event);
}

void TWGraph_Curves::keyPressEvent(QKeyEvent* event) {
  // The marker graph sees the key first, even when the keyboard is switched off for the curve
  // commands.
  TWGraph_Marker::keyPressEvent(event);
  if (IsNoKeyBoard()) return;
  const int key = event->key();
  // Ctrl+Break can arrive as Key_Cancel or as Pause with Ctrl held, so both forms are tested.
  const bool ctrlBreak = key == Qt::Key_Cancel || (key == Qt::Key_Pause && event->modifiers().testFlag(Qt::ControlModifier));
  if (key == Qt::Key_Escape || ctrlBreak) {
    Run_Guarded([&] { Execute_CurvesUnSelectAll(); });
    event->accept();
  }
}

// ---------------------------------------------------------------------------------------------------------------
// Drop of dragged curves

void TWGraph_Curves::dragEnterEvent(QDragEnterEvent* event) {
  if (TCurveDragObj::Is_CurveDragObj(event->mimeData())) {
    // Qt sends the later move and drop events only to a widget that accepted the enter event.
    event->acceptProposedAction();
  } else {
    event->ignore();
  }
}

void TWGraph_Curves::dragMoveEvent(QDragMoveEvent* event) {
  const bool accepted = TCurveDragObj::Is_CurveDragObj(event->mimeData());
  Set_Cursor(TCurveDragObj::GetDragCursor(accepted));
  if (accepted) {
    event->acceptProposedAction();
  } else {
    event->ignore();
  }
}

void TWGraph_Curves::dropEvent(QDropEvent* event) {
  TCurveDragObj* drag = TCurveDragObj::Current();
  // Both tests are needed: the mime data tells what kind of drag it is, but the curves themselves
  // come from the current drag object.
  if (drag == nullptr || !TCurveDragObj::Is_CurveDragObj(event->mimeData())) {
    event->ignore();
    return;
  }
  event->acceptProposedAction();
  // The event's position is relative to this widget, while Do_CurveDrop finds the axis side from a
  // screen point.
  const QPoint p = mapToGlobal(event->position().toPoint());
  Do_CurveDrop(*drag, TPoint{p.x(), p.y()});
}

// Copies the dragged curves for this graph and pastes them on the side under the mouse. Any
// exception is turned into false after the copies are cleared, so none leaves the drop event, also
// not one raised by the handlers after the paste.
bool TWGraph_Curves::Do_CurveDrop(TCurveDragObj& aDragObj, const TPoint& aScreenPoint) {
  try {
    aDragObj.MakeCopy(*this);
    const TGraphAxisTypes side = ScreenPointToGraphAxisType(aScreenPoint);
    if (!Paste_ClipCurves(this, true, &aDragObj.ClipCurves(), side)) return false;
    UpdateGraph(TGraphAxisSet{});
    if (FOnAfterPasteCurves) FOnAfterPasteCurves(this);
    if (FOnSelChangedCurves) FOnSelChangedCurves(this);
    Set_Modified();
    return true;
  } catch (...) {
    aDragObj.ClipCurves().Clear();
    return false;
  }
}
