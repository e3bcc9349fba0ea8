/*
 * Connects the menu and keyboard commands to whatever object they are aimed at: a graph, the curve
 * legend list of a graph, or a text editor. An action answers whether it handles a target, sets
 * its enabled state for it and carries the command out, and the helpers in wi_actions sort the
 * target by casts. A list is resolved to its graph, and commands on graph items pick markers,
 * annotations or both from the invocation's tag. Add_GraphActions has to run before
 * Fill_GraphPopupMenu, which looks the actions up by type. Errors thrown by a command end in
 * ReportError.
 */
#include "GraphActions.h"

#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QTextEdit>

#include "MTCustomEdit.h"
#include "RichViewEdit.h"
#include "RtEditor.h"
#include "W_Procs_Window.h"
#include "W_Utils.h"
#include "XG_GraphActionTarget.h"
#include "XG_Graph_Base.h"
#include "XG_Graph_Marker.h"
#include "XG_StyleManager.h"

namespace wi_actions {

using Kind = GraphActionTargetKind;

// These casts give nullptr for a null target as well as for one of another class, so the tests
// built on them accept a missing target.
TWGraph_Base* AsGraph(QObject* t) { return dynamic_cast<TWGraph_Base*>(t); }
TWGraph_Marker* AsMarkerGraph(QObject* t) { return dynamic_cast<TWGraph_Marker*>(t); }
GraphActionTarget* AsActionTarget(QObject* t) { return dynamic_cast<GraphActionTarget*>(t); }

// None stands both for a null target and for an object that isn't an action target.
Kind KindOf(QObject* t) {
  const GraphActionTarget* a = AsActionTarget(t);
  return a != nullptr ? a->ActionTargetKind() : Kind::None;
}

// A list is recognised by its kind and not by its class. A target that passes is therefore known
// to be a GraphActionTarget, which is why Get_TargetGraph can use the cast without testing it.
bool IsList(QObject* t) { return KindOf(t) == Kind::CurveLegendList; }
bool IsGraphOrList(QObject* t) { return AsGraph(t) != nullptr || IsList(t); }
// The graph itself is of that kind (a list is not).
bool IsGraphOfKind(QObject* t, Kind k) { return AsGraph(t) != nullptr && KindOf(t) == k; }

platform::RtEditor* AsRichEdit(QObject* t) { return qobject_cast<platform::RtEditor*>(t); }
QLineEdit* AsEdit(QObject* t) { return qobject_cast<QLineEdit*>(t); }
QPlainTextEdit* AsPlainMemo(QObject* t) { return qobject_cast<QPlainTextEdit*>(t); }
// A plain text edit that is not a rich-text editor.
QTextEdit* AsTextMemo(QObject* t) { return AsRichEdit(t) != nullptr ? nullptr : qobject_cast<QTextEdit*>(t); }
// Rich-text editors are left out here; IsTextTarget adds them back. Paste needs the difference,
// because it asks a rich editor itself what it can take.
bool IsMemo(QObject* t) { return AsPlainMemo(t) != nullptr || AsTextMemo(t) != nullptr; }
bool IsEditOrMemo(QObject* t) { return AsEdit(t) != nullptr || IsMemo(t); }
bool IsTextTarget(QObject* t) { return IsEditOrMemo(t) || AsRichEdit(t) != nullptr; }

bool IsVisible(QObject* t) {
  // An object that isn't a widget counts as not visible.
  const auto* w = qobject_cast<QWidget*>(t);
  return w != nullptr && w->isVisible();
}

// The rich-text editor hosting a graph, or nullptr.
platform::RtEditor* HostingRichEdit(TWGraph_Base& g) {
  // A graph can sit inside a rich-text document. Its read-only state and text selection then come
  // from that editor, so the callers must expect nullptr for a graph that stands alone.
  return dynamic_cast<platform::RtEditor*>(g.Get_PointerToHostingRichView());
}

bool RichEditHasSelection(const platform::RtEditor* e) { return e != nullptr && e->textCursor().hasSelection(); }

// The marker graph a command works on; EInvalidCast for a graph of another class.
TWGraph_Marker& MarkerOf(QObject* t) {
  // Get_TargetGraph goes first, so a legend list leads to its graph. A target without a graph
  // fails there with EMTSystem, which leaves the cast error for graphs of the wrong class.
  auto* m = dynamic_cast<TWGraph_Marker*>(TWAction::Get_TargetGraph(t));
  if (m == nullptr) throw EInvalidCast();
  return *m;
}

// The curve graph a command works on; EInvalidCast for a graph of another class.
GraphActionTarget& CurvesOf(QObject* t) {
  // Accepts the list as well as the graph, since both lead to the same curve graph. The kind is
  // tested too, because contour and ballon graphs are also action targets.
  TWGraph_Base* g = TWAction::Get_TargetGraph(t);
  GraphActionTarget* a = AsActionTarget(g);
  if (a == nullptr || a->ActionTargetKind() != Kind::CurvesGraph) throw EInvalidCast();
  return *a;
}

// The selected-curve count of a list's graph; -1 when the list has no curve graph.
int32_t ListSelectedCurves(QObject* t) {
  // The -1 keeps "no curve graph" apart from "nothing selected". Select all is possible at 0 but
  // not at -1, while the selection test asks for more than 0.
  const GraphActionTarget* list = AsActionTarget(t);
  if (list == nullptr) return -1;
  const GraphActionTarget* graph = AsActionTarget(list->ActionGraph());
  if (graph == nullptr || graph->ActionTargetKind() != Kind::CurvesGraph) return -1;
  return graph->NumSelectedCurves();
}

// The group of graph items a menu entry's Tag names.
enum class Group { Markers, Annots, All };
// Any tag other than the two group tags means all items, including the default 0 and the tag of
// the paste entry.
Group GroupOf(const platform::Invocation& inv) {
  if (inv.tag == kTagMarkers) return Group::Markers;
  if (inv.tag == kTagAnnots) return Group::Annots;
  return Group::All;
}

bool ClipboardHasText() {
  // Qt may return no clipboard data at all, hence the null test.
  const QMimeData* data = QGuiApplication::clipboard()->mimeData();
  return data != nullptr && data->hasText();
}

// Deletes the selected text and does nothing for a target that isn't a text widget.
void ClearTextSelection(QObject* t) {
  if (QLineEdit* e = AsEdit(t)) {
    // Only the selection goes: without one, del() would remove the character after the caret.
    if (e->hasSelectedText()) e->del();
  } else if (QPlainTextEdit* m = AsPlainMemo(t)) {
    // textCursor returns a copy, but removing text through it edits the shared document, so the
    // copy needn't be set back.
    QTextCursor c = m->textCursor();
    c.removeSelectedText();
  } else if (QTextEdit* r = qobject_cast<QTextEdit*>(t)) {
    QTextCursor c = r->textCursor();
    c.removeSelectedText();
  }
}

// Rethrows the stored exception to sort it by type. ESilentAbort is swallowed, as the user isn't
// to see a message for it, and its handler must stay ahead of the one for std::exception.
void ReportError(std::exception_ptr error) {
  try {
    std::rethrow_exception(error);
  } catch (const ESilentAbort&) {
  } catch (const std::exception& e) {
    Show_ErrorMsg(e.what());
  } catch (...) {
    Show_ErrorMsg("Unknown error");
  }
}

}  // namespace wi_actions

using namespace wi_actions;

// ---------------------------------------------------------------------------------------------------------------
// TWAction helpers

TWGraph_Base* TWAction::Get_TargetGraph(QObject* aTarget) {
  // A graph answers for itself and a list for the graph it belongs to. A list without a graph
  // falls through to the exception, so callers can use the result without a null test.
  if (TWGraph_Base* g = AsGraph(aTarget)) return g;
  if (IsList(aTarget)) {
    if (TWGraph_Base* g = AsActionTarget(aTarget)->ActionGraph()) return g;
  }
  throw EMTSystem(kCheckActionNoGraph);
}

// A graph has no read-only state of its own here: it is locked when the editor hosting it is, and
// editable when it stands alone. Targets that match none of the tests, such as a legend list,
// count as editable.
bool TWAction::IsTargetReadOnly(QObject* aTarget) {
  if (TWGraph_Base* g = AsGraph(aTarget)) {
    const platform::RtEditor* host = HostingRichEdit(*g);
    return host != nullptr && host->isReadOnly();
  }
  if (QLineEdit* e = AsEdit(aTarget)) return e->isReadOnly();
  if (QPlainTextEdit* m = AsPlainMemo(aTarget)) return m->isReadOnly();
  if (auto* r = qobject_cast<QTextEdit*>(aTarget)) return r->isReadOnly();
  return false;
}

bool TWAction::MarkerGraphHasSelection(QObject* aTarget) {
  TWGraph_Marker* m = AsMarkerGraph(aTarget);
  if (m == nullptr) return false;
  // Text selected in the hosting editor counts as well, so Delete stays available for it while no
  // graph item is selected.
  return m->HasSelectedItems() || RichEditHasSelection(HostingRichEdit(*m));
}

bool TWAction::TargetHasSelection(QObject* aTarget) {
  if (MarkerGraphHasSelection(aTarget)) return true;
  // A list without a curve graph reports -1 and so counts as having no selection.
  if (IsList(aTarget)) return ListSelectedCurves(aTarget) > 0;
  if (QLineEdit* e = AsEdit(aTarget)) return e->hasSelectedText();
  if (QPlainTextEdit* m = AsPlainMemo(aTarget)) return m->textCursor().hasSelection();
  if (auto* r = qobject_cast<QTextEdit*>(aTarget)) return r->textCursor().hasSelection();
  return false;
}

// ---------------------------------------------------------------------------------------------------------------
// The actions

TWActionRange::TWActionRange() : TWAction("&Range...", QKeySequence("Ctrl+R")) {}
bool TWActionRange::handlesTarget(QObject* t) const { return IsGraphOrList(t); }
void TWActionRange::executeTarget(QObject* t, const platform::Invocation&) {
  Get_TargetGraph(t)->Execute_Range(TGraphAxisTypes::gar_DontCare);
}

TWActionNewAnnot::TWActionNewAnnot() : TWAction("&Annotation...", QKeySequence("Shift+Ctrl+A")) {}
bool TWActionNewAnnot::handlesTarget(QObject* t) const { return AsGraph(t) != nullptr; }
void TWActionNewAnnot::executeTarget(QObject* t, const platform::Invocation&) {
  // The action is offered for any graph, but a graph that isn't a marker graph ends in
  // EInvalidCast here, which the error handler reports.
  MarkerOf(t).Execute_Annot_New(nullptr);
}

TWActionNewMarker::TWActionNewMarker() : TWAction("&Marker...", QKeySequence("Ctrl+M")) {}
bool TWActionNewMarker::handlesTarget(QObject* t) const { return AsGraph(t) != nullptr; }
void TWActionNewMarker::executeTarget(QObject* t, const platform::Invocation&) { MarkerOf(t).Execute_Marker_New(); }

TWActionEditMarker::TWActionEditMarker() : TWAction("&Marker/Annot edit...", QKeySequence()) {}
void TWActionEditMarker::updateTarget(QObject* t) {
  // For a target that isn't a graph the enabled state is left untouched rather than switched off.
  if (AsGraph(t) == nullptr) return;
  const TWGraph_Marker* m = AsMarkerGraph(t);
  setEnabled(m != nullptr && (m->IsSingleMarkerSelected() || m->NumSelectedAnnots() > 0));
}
void TWActionEditMarker::executeTarget(QObject* t, const platform::Invocation&) {
  TWGraph_Marker& m = MarkerOf(t);
  // The marker is tried first, so the annotation editor isn't opened when both conditions hold.
  // With neither, the command does nothing.
  if (m.IsSingleMarkerSelected()) {
    m.Execute_Marker_Edit(nullptr);
  } else if (m.NumSelectedAnnots() > 0) {
    m.Execute_Annots_Edit(nullptr);
  }
}

TWActionProcWin::TWActionProcWin() : TWAction("&Process window...", QKeySequence("Ctrl+W")) {}
bool TWActionProcWin::handlesTarget(QObject* t) const {
  const TWGraph_Base* g = AsGraph(t);
  // The graph itself decides whether it has a process window to offer.
  return g != nullptr && g->GetProcWinEnabled();
}
void TWActionProcWin::executeTarget(QObject* t, const platform::Invocation&) { MarkerOf(t).Execute_ProcWin(); }

TWActionSwapAxis::TWActionSwapAxis() : TWAction("&Assign to other axis", QKeySequence()) {}
bool TWActionSwapAxis::handlesTarget(QObject* t) const { return IsList(t); }
void TWActionSwapAxis::updateTarget(QObject* t) {
  // Walks from the list to its graph step by step, and a missing link disables the command. The
  // graph has the last word through CanCurvesSwapAxis.
  const GraphActionTarget* list = IsList(t) ? AsActionTarget(t) : nullptr;
  const GraphActionTarget* graph = list != nullptr ? AsActionTarget(list->ActionGraph()) : nullptr;
  setEnabled(graph != nullptr && graph->ActionTargetKind() == Kind::CurvesGraph && graph->CanCurvesSwapAxis());
}
void TWActionSwapAxis::executeTarget(QObject* t, const platform::Invocation&) { CurvesOf(t).Execute_CurvesSwapAxis(); }

TWActionScale::TWActionScale() : TWAction("&Scaling...", QKeySequence("Shift+F3")) {}
bool TWActionScale::handlesTarget(QObject* t) const {
  return IsList(t) || IsGraphOfKind(t, Kind::ContourGraph) || IsGraphOfKind(t, Kind::BallonGraph);
}
// A list needs at least one selected curve, while contour and ballon graphs are scaled as a whole
// and need no selection.
void TWActionScale::updateTarget(QObject* t) { setEnabled(IsList(t) ? TargetHasSelection(t) : true); }
void TWActionScale::executeTarget(QObject* t, const platform::Invocation&) {
  if (IsList(t)) {
    CurvesOf(t).Execute_CurvesScaling();
  } else if (IsGraphOfKind(t, Kind::ContourGraph)) {
    // Called on the target directly, because CurvesOf would reject a contour graph.
    AsActionTarget(t)->Execute_CurvesScaling();
  } else if (IsGraphOfKind(t, Kind::BallonGraph)) {
    AsActionTarget(t)->Execute_BallonScaling();
  }
}

TWActionDelete::TWActionDelete() : TWAction("&Delete", QKeySequence("Ctrl+Del")) {}
bool TWActionDelete::handlesTarget(QObject* t) const { return IsGraphOrList(t) || IsTextTarget(t); }
void TWActionDelete::updateTarget(QObject* t) {
  // Text targets are enabled even without a selection, in which case ClearTextSelection changes
  // nothing. Graphs and lists need a selection.
  setEnabled(!IsTargetReadOnly(t) && (IsTextTarget(t) || TargetHasSelection(t)));
}
void TWActionDelete::executeTarget(QObject* t, const platform::Invocation& inv) {
  if (IsList(t)) {
    CurvesOf(t).Execute_CurvesDelete();
  } else if (AsGraph(t) != nullptr) {
    TWGraph_Marker& m = MarkerOf(t);
    // Selected graph items take precedence over text. The hosting editor's selection is deleted
    // when no item is selected, which matches what MarkerGraphHasSelection accepts.
    if (m.HasSelectedItems()) {
      switch (GroupOf(inv)) {
        case Group::Markers:
          m.Execute_Markers_Delete();
          break;
        case Group::Annots:
          m.Execute_Annots_Delete();
          break;
        case Group::All:
          m.Execute_GraphItems_Delete();
          break;
      }
    } else if (platform::RtEditor* host = HostingRichEdit(m)) {
      ClearTextSelection(host);
    }
  } else {
    ClearTextSelection(t);
  }
}

TWActionPaste::TWActionPaste() : TWAction("&Paste", QKeySequence("Ctrl+V")) {}
bool TWActionPaste::handlesTarget(QObject* t) const { return IsGraphOrList(t) || IsTextTarget(t); }
void TWActionPaste::updateTarget(QObject* t) {
  bool can = false;
  // For a graph or list the clipboard isn't examined at this point; the command is offered
  // whenever the target may be changed.
  if (IsGraphOrList(t)) {
    can = true;
  } else if (platform::RtEditor* r = AsRichEdit(t)) {
    can = r->canPaste();
  } else if (IsEditOrMemo(t)) {
    can = ClipboardHasText();
  }
  setEnabled(!IsTargetReadOnly(t) && can);
}
void TWActionPaste::executeTarget(QObject* t, const platform::Invocation& inv) {
  if (IsGraphOrList(t)) {
    // A shortcut has no mouse position, so it passes (0, 0). Whether the point is meant as the
    // place to paste is told separately, by the tag.
    const QPoint p = inv.fromPopup ? inv.popupPoint : QPoint(0, 0);
    Get_TargetGraph(t)->Execute_Paste(inv.tag == kTagPasteHere, TPoint{p.x(), p.y()});
  } else if (QLineEdit* e = AsEdit(t)) {
    e->paste();
  } else if (QPlainTextEdit* m = AsPlainMemo(t)) {
    m->paste();
  } else if (auto* r = qobject_cast<QTextEdit*>(t)) {
    r->paste();
  }
}

namespace wi_actions {

// Shared by Copy and Cut so that both choose their objects in the same way; cut decides whether
// the selection is also removed. The text branches use the widgets' own commands.
void CopyCut(QObject* t, const platform::Invocation& inv, bool cut) {
  if (IsList(t)) {
    GraphActionTarget& c = CurvesOf(t);
    cut ? c.Execute_CurvesCut() : c.Execute_CurvesCopy();
  } else if (AsGraph(t) != nullptr) {
    TWGraph_Marker& m = MarkerOf(t);
    switch (GroupOf(inv)) {
      case Group::Markers:
        m.Execute_Marker_CopyCut(cut);
        break;
      case Group::Annots:
        m.Execute_Annots_CopyCut(cut);
        break;
      case Group::All:
        m.Execute_GraphItems_CopyCut(cut);
        break;
    }
  } else if (QLineEdit* e = AsEdit(t)) {
    cut ? e->cut() : e->copy();
  } else if (QPlainTextEdit* pm = AsPlainMemo(t)) {
    cut ? pm->cut() : pm->copy();
  } else if (auto* r = qobject_cast<QTextEdit*>(t)) {
    cut ? r->cut() : r->copy();
  }
}

}  // namespace wi_actions

TWActionCopy::TWActionCopy() : TWAction("&Copy", QKeySequence("Ctrl+C")) {}
bool TWActionCopy::handlesTarget(QObject* t) const { return IsGraphOrList(t) || IsTextTarget(t); }
// No read-only test, unlike Cut, because copying leaves the target unchanged.
void TWActionCopy::updateTarget(QObject* t) { setEnabled(TargetHasSelection(t)); }
void TWActionCopy::executeTarget(QObject* t, const platform::Invocation& inv) { CopyCut(t, inv, false); }

TWActionCut::TWActionCut() : TWAction("&Cut", QKeySequence("Ctrl+X")) {}
bool TWActionCut::handlesTarget(QObject* t) const { return IsGraphOrList(t) || IsTextTarget(t); }
void TWActionCut::updateTarget(QObject* t) { setEnabled(!IsTargetReadOnly(t) && TargetHasSelection(t)); }
void TWActionCut::executeTarget(QObject* t, const platform::Invocation& inv) { CopyCut(t, inv, true); }

TWActionDuplicate::TWActionDuplicate() : TWAction("&Duplicate", QKeySequence("Ctrl+D")) {}
bool TWActionDuplicate::handlesTarget(QObject* t) const { return IsGraphOrList(t); }
void TWActionDuplicate::updateTarget(QObject* t) { setEnabled(!IsTargetReadOnly(t) && TargetHasSelection(t)); }
void TWActionDuplicate::executeTarget(QObject* t, const platform::Invocation& inv) {
  // The list is dealt with first and returns, because the tag applies to markers and annotations
  // and not to curves.
  if (IsList(t)) {
    CurvesOf(t).Execute_CurvesDuplicate();
    return;
  }
  TWGraph_Marker& m = MarkerOf(t);
  switch (GroupOf(inv)) {
    case Group::Markers:
      m.Execute_Markers_Duplicate();
      break;
    case Group::Annots:
      m.Execute_Annots_Duplicate();
      break;
    case Group::All:
      m.Execute_GraphItems_Duplicate();
      break;
  }
}

TWActionSelectAll::TWActionSelectAll() : TWAction("&Select all", QKeySequence("Ctrl+A")) {}
bool TWActionSelectAll::handlesTarget(QObject* t) const { return IsGraphOrList(t) || IsTextTarget(t); }
void TWActionSelectAll::updateTarget(QObject* t) {
  const TWGraph_Marker* m = AsMarkerGraph(t);
  // A marker graph needs a visible item, and a list needs a curve graph behind it, even with no
  // curve selected yet. Text targets are enabled even when they are empty.
  setEnabled((m != nullptr && m->HasVisibleGraphItems()) || (IsList(t) && ListSelectedCurves(t) != -1) ||
             IsTextTarget(t));
}
void TWActionSelectAll::executeTarget(QObject* t, const platform::Invocation& inv) {
  if (IsList(t)) {
    CurvesOf(t).Execute_CurvesSelectAll();
  } else if (AsGraph(t) != nullptr) {
    TWGraph_Marker& m = MarkerOf(t);
    switch (GroupOf(inv)) {
      case Group::Markers:
        m.Execute_Markers_SelAll();
        break;
      case Group::Annots:
        m.Execute_Annots_SelAll();
        break;
      case Group::All:
        m.Execute_GraphItems_SelAll();
        break;
    }
  } else if (QLineEdit* e = AsEdit(t)) {
    e->selectAll();
  } else if (QPlainTextEdit* pm = AsPlainMemo(t)) {
    pm->selectAll();
  } else if (auto* r = qobject_cast<QTextEdit*>(t)) {
    r->selectAll();
  }
}

TWActionShowHide::TWActionShowHide() : TWAction("&Show/hide", QKeySequence("Ctrl+H")) {}
bool TWActionShowHide::handlesTarget(QObject* t) const { return IsGraphOrList(t); }
void TWActionShowHide::updateTarget(QObject* t) {
  const TWGraph_Marker* m = AsMarkerGraph(t);
  // A marker graph needs items but no selection, so hidden ones can be brought back. A list needs
  // a selected curve.
  setEnabled(m != nullptr ? m->HasGraphItems() : TargetHasSelection(t));
}
void TWActionShowHide::executeTarget(QObject* t, const platform::Invocation& inv) {
  if (IsList(t)) {
    // Curves have their own command; the tag is looked at for graph targets alone.
    CurvesOf(t).Execute_CurvesShowHide();
    return;
  }
  TWGraph_Marker& m = MarkerOf(t);
  switch (GroupOf(inv)) {
    case Group::Markers:
      m.Execute_Markers_ShowHide();
      break;
    case Group::Annots:
      m.Execute_Annots_ShowHide();
      break;
    case Group::All:
      m.Execute_GraphItems_ShowHide();
      break;
  }
}

TWActionDeselect::TWActionDeselect() : TWAction("&Deselect", QKeySequence("Ctrl+F5")) {}
bool TWActionDeselect::handlesTarget(QObject* t) const { return IsGraphOrList(t) || IsTextTarget(t); }
void TWActionDeselect::updateTarget(QObject* t) { setEnabled(TargetHasSelection(t)); }
void TWActionDeselect::executeTarget(QObject* t, const platform::Invocation& inv) {
  if (AsGraph(t) != nullptr) {
    TWGraph_Marker& m = MarkerOf(t);
    switch (GroupOf(inv)) {
      case Group::Markers:
        m.Execute_Markers_UnSelAll(false);
        break;
      case Group::Annots:
        m.Execute_Annots_UnSelAll(false);
        break;
      case Group::All:
        m.Execute_GraphItems_UnSelAll(false);
        break;
    }
    // A curve graph also drops its curve selection.
    if (KindOf(t) == Kind::CurvesGraph) AsActionTarget(t)->Execute_CurvesUnSelectAll();
  } else if (IsList(t)) {
    CurvesOf(t).Execute_CurvesUnSelectAll();
  } else if (QLineEdit* e = AsEdit(t)) {
    e->deselect();
  } else if (QPlainTextEdit* pm = AsPlainMemo(t)) {
    // The cursor is a copy, and clearing its selection doesn't touch the widget. Without
    // setTextCursor the text would stay selected on screen.
    QTextCursor c = pm->textCursor();
    c.clearSelection();
    pm->setTextCursor(c);
  } else if (auto* r = qobject_cast<QTextEdit*>(t)) {
    QTextCursor c = r->textCursor();
    c.clearSelection();
    r->setTextCursor(c);
  }
}

TWActionLegends::TWActionLegends() : TWAction("Edit &legends...", QKeySequence("Ctrl+F2")) {}
bool TWActionLegends::handlesTarget(QObject* t) const { return IsGraphOrList(t); }
void TWActionLegends::updateTarget(QObject* t) { setEnabled(IsGraphOrList(t)); }
void TWActionLegends::executeTarget(QObject* t, const platform::Invocation&) {
  if (TWGraph_Base* g = AsGraph(t)) {
    // The same editor opens for both kinds of target. The legend type passed along differs:
    // glt_Number from the graph, glt_Curve from the list.
    g->Execute_EditLegends(TGraphLegendItemTypes::glt_Number);
  } else {
    Get_TargetGraph(t)->Execute_EditLegends(TGraphLegendItemTypes::glt_Curve);
  }
}

TWActionColors::TWActionColors() : TWAction("&Colors...", QKeySequence()) {}
bool TWActionColors::handlesTarget(QObject* t) const { return IsGraphOfKind(t, Kind::CurvesGraph) || IsList(t); }
void TWActionColors::updateTarget(QObject* t) {
  // From the list exactly one curve must be selected: at 0, 2 or -1 the command is off. From the
  // curve graph it needs no selection.
  setEnabled(IsGraphOfKind(t, Kind::CurvesGraph) || (IsList(t) && ListSelectedCurves(t) == 1));
}
void TWActionColors::executeTarget(QObject* t, const platform::Invocation&) { CurvesOf(t).Execute_CurveColors(); }

TWActionLayout::TWActionLayout() : TWAction("&Layout...", QKeySequence("Ctrl+F2"), "Set layout of graph") {}
bool TWActionLayout::handlesTarget(QObject* t) const {
  return IsList(t) || IsGraphOfKind(t, Kind::CurvesGraph) || IsGraphOfKind(t, Kind::ContourGraph) ||
         IsGraphOfKind(t, Kind::BallonGraph);
}
// Repeats the target test, so a target the action doesn't handle also disables it.
void TWActionLayout::updateTarget(QObject* t) { setEnabled(handlesTarget(t)); }
void TWActionLayout::executeTarget(QObject* t, const platform::Invocation&) {
  Get_TargetGraph(t)->Execute_Layout(TGraphAxisTypes::gar_DontCare);
}

TWActionStyle::TWActionStyle() : TWAction("&Styles...", QKeySequence("Shift+F2"), "Get graph-layout from style") {}
bool TWActionStyle::handlesTarget(QObject* t) const {
  // A rich-text editor of the class TWRichViewEdit has styles of its own, so it is accepted beside
  // marker graphs and lists.
  return AsMarkerGraph(t) != nullptr || IsList(t) || qobject_cast<TWRichViewEdit*>(t) != nullptr;
}
// Styles come from the global manager; as long as none exists the command stays disabled.
void TWActionStyle::updateTarget(QObject* t) { setEnabled(GlobalStyleManager() != nullptr && handlesTarget(t)); }
void TWActionStyle::executeTarget(QObject* t, const platform::Invocation&) {
  // The editor has to be tested first, because MarkerOf throws for a target that leads to no
  // graph.
  if (auto* editor = qobject_cast<TWRichViewEdit*>(t)) {
    editor->Execute_Styles();
  } else {
    MarkerOf(t).Execute_Styles();
  }
}

TWActionProperties::TWActionProperties() : TWAction("&Properties...", QKeySequence("F3")) {}
bool TWActionProperties::handlesTarget(QObject* t) const {
  return IsList(t) || AsGraph(t) != nullptr || qobject_cast<TMTEdit*>(t) != nullptr;
}
void TWActionProperties::updateTarget(QObject* t) {
  // An edit field and a graph are enabled whatever is selected, but a list needs exactly one
  // selected curve, as the command then opens the properties of a single curve.
  setEnabled(qobject_cast<TMTEdit*>(t) != nullptr || AsGraph(t) != nullptr ||
             (IsList(t) && ListSelectedCurves(t) == 1));
}
void TWActionProperties::executeTarget(QObject* t, const platform::Invocation&) {
  // One command with three meanings: the form of the edit field, the property of the selected
  // curve, or the properties of the graph.
  if (auto* edit = qobject_cast<TMTEdit*>(t)) {
    edit->ShowPropertyForm("", -1, -1);
  } else if (IsList(t)) {
    CurvesOf(t).Execute_CurveProperty();
  } else {
    Get_TargetGraph(t)->Execute_GraphProperty(-1, -1);
  }
}

// ---------------------------------------------------------------------------------------------------------------
// Set-up

void Add_GraphActions(platform::ActionDispatcher& aDispatcher) {
  // Registers one instance of each action class. Find returns the first match by type, so a second
  // instance of a class wouldn't be reached by the popup menu.
  aDispatcher.emplace<TWActionRange>();
  aDispatcher.emplace<TWActionNewAnnot>();
  aDispatcher.emplace<TWActionNewMarker>();
  aDispatcher.emplace<TWActionEditMarker>();
  aDispatcher.emplace<TWActionProcWin>();
  aDispatcher.emplace<TWActionSwapAxis>();
  aDispatcher.emplace<TWActionScale>();
  aDispatcher.emplace<TWActionDelete>();
  aDispatcher.emplace<TWActionPaste>();
  aDispatcher.emplace<TWActionCopy>();
  aDispatcher.emplace<TWActionCut>();
  aDispatcher.emplace<TWActionDuplicate>();
  aDispatcher.emplace<TWActionSelectAll>();
  aDispatcher.emplace<TWActionShowHide>();
  aDispatcher.emplace<TWActionDeselect>();
  aDispatcher.emplace<TWActionLegends>();
  aDispatcher.emplace<TWActionColors>();
  aDispatcher.emplace<TWActionLayout>();
  aDispatcher.emplace<TWActionStyle>();
  aDispatcher.emplace<TWActionProperties>();
  // The commands throw on unsuitable targets, for instance EInvalidCast from MarkerOf, and rely on
  // this handler to turn that into a message.
  aDispatcher.setErrorHandler(&ReportError);
}

namespace wi_actions {

// Searches the registered actions by class, which spares the menu code from keeping pointers to
// them.
template <class A>
A* Find(platform::ActionDispatcher& d) {
  for (const auto& a : d.actions()) {
    if (auto* found = dynamic_cast<A*>(a.get())) return found;
  }
  return nullptr;
}

// An action that isn't registered is skipped without an error, so a dispatcher with fewer actions
// yields a shorter menu. The tag goes with the menu entry and not with the action, which lets one
// action appear several times with different meanings.
template <class A>
void Proxy(platform::ActionDispatcher& d, QMenu& menu, int tag = 0) {
  if (A* a = Find<A>(d)) d.addProxy(menu, *a, tag);
}

// The item commands of one group of graph items.
void FillItemMenu(platform::ActionDispatcher& d, QMenu& menu, int tag) {
  // Used for both submenus, so markers and annotations offer the same commands in the same order.
  Proxy<TWActionEditMarker>(d, menu, tag);
  menu.addSeparator();
  Proxy<TWActionCopy>(d, menu, tag);
  Proxy<TWActionCut>(d, menu, tag);
  Proxy<TWActionDelete>(d, menu, tag);
  Proxy<TWActionDuplicate>(d, menu, tag);
  menu.addSeparator();
  Proxy<TWActionSelectAll>(d, menu, tag);
  Proxy<TWActionDeselect>(d, menu, tag);
  Proxy<TWActionShowHide>(d, menu, tag);
}

}  // namespace wi_actions

// Adds to the menu without clearing it, so filling the same menu twice would double the entries.
void Fill_GraphPopupMenu(platform::ActionDispatcher& aDispatcher, QMenu& aMenu) {
  Proxy<TWActionRange>(aDispatcher, aMenu);
  Proxy<TWActionLayout>(aDispatcher, aMenu);
  Proxy<TWActionLegends>(aDispatcher, aMenu);
  Proxy<TWActionStyle>(aDispatcher, aMenu);
  aMenu.addSeparator();
  QMenu* markers = aMenu.addMenu("Marker");
  Proxy<TWActionNewMarker>(aDispatcher, *markers, kTagMarkers);
  // Delete from this submenu carries kTagMarkers and ends in Execute_Markers_Delete. The Delete
  // entry further down carries 0 and ends in Execute_GraphItems_Delete, for both groups.
  FillItemMenu(aDispatcher, *markers, kTagMarkers);
  QMenu* annots = aMenu.addMenu("Annotations");
  Proxy<TWActionNewAnnot>(aDispatcher, *annots, kTagAnnots);
  FillItemMenu(aDispatcher, *annots, kTagAnnots);
  aMenu.addSeparator();
  Proxy<TWActionCopy>(aDispatcher, aMenu);
  Proxy<TWActionCut>(aDispatcher, aMenu);
  // This tag makes the paste use the point where the popup was opened; Ctrl+V runs the same action
  // without a popup point.
  Proxy<TWActionPaste>(aDispatcher, aMenu, kTagPasteHere);
  Proxy<TWActionDelete>(aDispatcher, aMenu);
  Proxy<TWActionSelectAll>(aDispatcher, aMenu);
  Proxy<TWActionDeselect>(aDispatcher, aMenu);
  aMenu.addSeparator();
  Proxy<TWActionProcWin>(aDispatcher, aMenu);
  Proxy<TWActionProperties>(aDispatcher, aMenu);
}
