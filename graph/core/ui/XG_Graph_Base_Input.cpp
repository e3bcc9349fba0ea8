// Ranges, input, messages and commands of TWGraph_Base.

#include <QCursor>
#include <QKeyEvent>
#include <QMouseEvent>

#include <exception>
#include <utility>

#include "PrivateMessages.h"
#include "W_Math0.h"
#include "XG_Filer_Gui.h"
#include "XG_GraphFileOfGraph.h"
#include "XG_GraphWindowServices.h"
#include "XG_Graph_Axis.h"
#include "XG_Graph_Axis_Utils.h"
#include "XG_Graph_Base.h"
#include "XG_Graph_Grid.h"
#include "XG_Graph_Range_Utils.h"
#include "XG_Graph_Server.h"

namespace xg_graph_input {

// Gives TWGraph_Base its range records, grid snapping, axis hit-testing, commands and Qt event
// handling. Get_RangeEx fills what the axes share, GetxRangeEx completes it for the x axis, and
// the snapping functions read such a record together with the drawn grid lists. Paste, import and
// export are posted to the main window, while the picture window and the style manager are reached
// through one program-wide set of callbacks, created on first use here. Keys and private messages
// end in the same Execute_ methods, so a dialog can be opened by either route.
GraphWindowServices& Services() {
  static GraphWindowServices services;
  return services;
}

// The range record a snap works on: the x axis's for horizontal snaps, the y axis's for vertical ones.
TGraphRangeRec SnapRangeRec(const TWGraph_Base& aGraph, bool aHorizontal) {
  TGraphRangeRec RE;
  if (aHorizontal) {
    aGraph.GetxRangeEx(RE);
  } else {
    aGraph.GetyRangeEx(RE);
  }
  return RE;
}

}  // namespace xg_graph_input

// Replaces the whole set, so a callback left empty in aServices is empty afterwards, even if an
// earlier call had installed it.
void Install_GraphWindowServices(GraphWindowServices aServices) { xg_graph_input::Services() = std::move(aServices); }

// The reference is to the single static set, so a caller that keeps it also sees later installs.
const GraphWindowServices& Get_GraphWindowServices() { return xg_graph_input::Services(); }

// ---------------------------------------------------------------------------------------------------------------
// Ranges

bool TWGraph_Base::Get_LogDyn(TGraphAxisTypes GraphAxisType) const {
  // The x and y axes share LogDynAbsc and every other axis type uses LogDynOrdi. Setting the flag
  // for x therefore changes it for y too.
  const TStyleGridStyleRec& grid = StyleLayout().FGrid;
  return GraphAxisType == TGraphAxisTypes::gar_xAxis || GraphAxisType == TGraphAxisTypes::gar_yAxis ? grid.LogDynAbsc
                                                                                                    : grid.LogDynOrdi;
}

void TWGraph_Base::Set_LogDyn(TGraphAxisTypes GraphAxisType, bool Value) {
  TStyleGridStyleRec& grid = StyleLayout().FGrid;
  if (GraphAxisType == TGraphAxisTypes::gar_xAxis || GraphAxisType == TGraphAxisTypes::gar_yAxis) {
    grid.LogDynAbsc = Value;
  } else {
    grid.LogDynOrdi = Value;
  }
}

void TWGraph_Base::Set_DefRangeActive(TGraphAxisTypes GraphAxisType, bool Value) {
  // Works on a copy of the legend format, which has to be written back with Set_LegendFormat for
  // the change to take effect.
  TGraphLegendFormatRec f = Get_LegendFormat(GraphAxisType, false);
  f.DefRangeActive = Value;
  Set_LegendFormat(GraphAxisType, f);
}

// The handlers behind the four Notify methods are optional; with none assigned, the call does
// nothing.
void TWGraph_Base::NotifyRangeSet(TGraphRangeTypes RangeType) {
  if (FOnRangeSet) FOnRangeSet(this, RangeType);
}

void TWGraph_Base::NotifyRangeSetForSibling(TGraphRangeTypes RangeType) {
  if (FOnRangeSetForSibling) FOnRangeSetForSibling(this, RangeType);
}

void TWGraph_Base::NotifyLegendForSibling(TGraphAxisTypes GraphAxisType) {
  if (FOnLegendForSibling) FOnLegendForSibling(this, GraphAxisType);
}

void TWGraph_Base::NotifyDataPropForSibling(const TDataPropRec& DataProp) {
  if (FOnDataPropForSibling) FOnDataPropForSibling(this, DataProp);
}

// Fills only the part that does not depend on one axis's own range. R, Step and AxisType keep
// their defaults here, so a caller such as GetxRangeEx must set them afterwards.
void TWGraph_Base::Get_RangeEx(TGraphAxisTypes GraphAxisType, TGraphRangeRec& RE) const {
  // Clears whatever the caller's record held, so this method has to run before any axis-specific
  // field is set.
  RE = TGraphRangeRec{};
  RE.GraphAxisType = GraphAxisType;
  RE.GR = FGraphRects.Graph;
  RE.NLR = FGraphRects.NumLeg;
  RE.Spacer = GetSpacer();
  // Reads GR, NLR and Spacer from the record, so those three must be filled first.
  RE.GRR = Get_RightOrdiGraphRect(StyleLayout().FGrid.RightOrdi, RE.GR, RE.NLR, RE.Spacer);
  // Two thirds of the height of the numbers font: a height of 15 gives an offset of 10.
  RE.YLegOffset = MulDiv(2, Get_FontHeight(TGraphLegendTypes::glg_Numbers), 3);
  RE.Pol = Get_PolarData();
  RE.GraphType = FGraphType;
  RE.xAxisType = GetxAxisType();
  RE.xR = GetxRange();
  RE.FixeddB = StyleLayout().FRangeLevel.FixeddB;
  RE.FixedDecades = StyleLayout().FRangeLevel.FixedDecades;
  RE.LogDyn = Get_LogDyn(GraphAxisType);
  RE.IsShifting = Get_RangeShifting(GraphAxisType);
}

void TWGraph_Base::GetxRangeEx(TGraphRangeRec& RE) const {
  Get_RangeEx(TGraphAxisTypes::gar_xAxis, RE);
  RE.AxisType = GetxAxisType();
  RE.LigShift = GetxLigShift();
  RE.Step = GetxStep();
  RE.DeciUnits = Get_DeciUnits(TGraphAxisTypes::gar_xAxis, btReal);
  RE.IsEng = Is_EngUnitType(RE.DeciUnits.U);
  RE.R = GetxRange();
  RE.GridError = FXAxis->Get_GridError();
  // Comes last because it receives the whole record, including the range, step and units set
  // above.
  AutoStep_GraphRangeRec(RE);
}

void TWGraph_Base::Set_LegendStrUnits(TGraphAxisTypes GraphAxisType, const std::string& Value, TUnitTypes Units) {
  TGraphLegendFormatRec f = Get_LegendFormat(GraphAxisType, false);
  f.LegendStr = Value;
  f.DeciUnits.U = Units;
  Set_LegendFormat(GraphAxisType, f);
  Set_Modified();
}

void TWGraph_Base::Set_DeciUnits(TGraphAxisTypes GraphAxisType, const TDeciUnitsRec& Value) {
  TGraphLegendFormatRec f = Get_LegendFormat(GraphAxisType, false);
  f.DeciUnits = Value;
  Set_LegendFormat(GraphAxisType, f);
  Set_Modified();
}

TDeciUnitsRec TWGraph_Base::Get_DeciUnits(TGraphAxisTypes GraphAxisType, TBodeTypes BodeType) const {
  TDeciUnitsRec d = Get_LegendFormat(GraphAxisType, false).DeciUnits;
  // Adapts the unit to the Bode type in the returned copy only; the stored legend format keeps its
  // own unit.
  d.U = Get_BodeTypeUnit(BodeType, d.U);
  return d;
}

void TWGraph_Base::RoundToGridLines(THorizVertTypes aDirection,
                                    int32_t aMousePos,
                                    bool aIsLargeStep,
                                    double& aValue) const {
  // This overload passes aValue on without clamping it and reports no result, unlike the one that
  // takes a direction.
  const TGraphRangeRec RE = xg_graph_input::SnapRangeRec(*this, aDirection == hv_Horiz);
  RoundToGridLines_Value(RE.GR, aMousePos, aValue, aIsLargeStep, *FDrawGridList_Sub2, *FDrawGridList_Sub1,
                         *FDrawGridList_Main, aDirection);
}

bool TWGraph_Base::RoundToGridLines(TDirTypes aDirType, int32_t aMousePos, bool aIsLargeStep, double& aValue) const {
  const TGraphRangeRec RE = xg_graph_input::SnapRangeRec(*this, aDirType == dtLeft || aDirType == dtRight);
  // Brings the value into the axis range before the search: with a range of 0 to 10, 12 becomes
  // 10. The clamp acts on the caller's variable, so aValue can change even when the result is
  // false.
  Clamp_ToMinMaxRec(RE.R, aValue);
  return RoundToGridLines_Dir(RE.GR, RE.R, aMousePos, aValue, aIsLargeStep, *FDrawGridList_Sub2, *FDrawGridList_Sub1,
                              *FDrawGridList_Main, aDirType);
}

// ---------------------------------------------------------------------------------------------------------------
// Axis of a point

TGraphAxisTypes TWGraph_Base::ScreenPointToGraphAxisType(const TPoint& aScreenPoint) const {
  // Popup points arrive in screen coordinates, while the graph rectangles are compared in widget
  // coordinates.
  const QPoint p = mapFromGlobal(QPoint(aScreenPoint.X, aScreenPoint.Y));
  return ClientPointToGraphAxisType({p.x(), p.y()});
}

TGraphAxisTypes TWGraph_Base::ClientPointToGraphAxisType(const TPoint& aPoint) const {
  const TRect& g = FGraphRects.Graph;
  // The level legend is tested first, so it wins over the position tests below. Those do not check
  // that the point lies inside the graph: with Top 0 and Bottom 400, any Y above 300 gives the x
  // axis, even below the graph.
  if ((IsContour() || IsBallon()) && PtInRectIncl(FGraphRects.LevelLeg, aPoint)) return TGraphAxisTypes::gar_zAxis;
  // Below the line at three quarters of the graph's height.
  if (aPoint.Y > (g.Bottom * 3 + g.Top) / 4) return TGraphAxisTypes::gar_xAxis;
  if (IsContour()) return TGraphAxisTypes::gar_yAxis;
  // The middle itself counts as left: with Left 100 and Right 500, X 300 gives the left z axis and
  // 301 the right one.
  return aPoint.X > (g.Left + g.Right) / 2 ? TGraphAxisTypes::gar_zRAxis : TGraphAxisTypes::gar_zLAxis;
}

// ---------------------------------------------------------------------------------------------------------------
// Commands

void TWGraph_Base::Post_ToMainWindow(int Msg, std::intptr_t WParam) const {
  // Without a ready main window the command is dropped, and the caller is not told.
  if (!platform::IsMainWindowReady()) return;
  platform::Post_PrivateMessage(platform::Get_MainWindow(), Msg, WParam, FGraphServerHandle);
}

void TWGraph_Base::Execute_Paste(bool aWantsHere, const TPoint& aPopupPoint) {
  // Graph items take precedence; the main window is asked to paste only when this call handled
  // nothing.
  if (Paste_GraphItems()) return;
  // The axis under the popup is used only when the user asked to paste at that spot; otherwise the
  // receiver gets gar_DontCare.
  const TGraphAxisTypes axis = aWantsHere ? ScreenPointToGraphAxisType(aPopupPoint) : TGraphAxisTypes::gar_DontCare;
  Post_ToMainWindow(platform::kMsgGraphPaste, static_cast<std::intptr_t>(axis));
}

void TWGraph_Base::Execute_Import(bool aWantsHere, const TPoint& aPopupPoint) {
  const TGraphAxisTypes axis = aWantsHere ? ScreenPointToGraphAxisType(aPopupPoint) : TGraphAxisTypes::gar_DontCare;
  Post_ToMainWindow(platform::kMsgGraphImport, static_cast<std::intptr_t>(axis));
}

void TWGraph_Base::Execute_Export() { Post_ToMainWindow(platform::kMsgGraphExport, 0); }

void TWGraph_Base::Execute_ExportAsPicture() {
  if (const auto& show = Get_GraphWindowServices().Show_PictureWindow) show(*this);
}

bool TWGraph_Base::Execute_Save() {
  TGraphFileOfGraph file(*this);
  return SaveGraphFile(file, this);
}

bool TWGraph_Base::Execute_Open() {
  TGraphFileOfGraph file(*this);
  OpenGraphFile(file, this);
  // Success is judged by the file object, so an open that loaded nothing returns false without
  // marking the graph modified.
  if (!file.Loaded()) return false;
  Set_Modified();
  return true;
}

std::unique_ptr<TWGraph_Base> TWGraph_Base::Create_TrialGraph() const {
  auto graph = std::make_unique<TWGraph_Base>();
  // Only the graph type is carried over; the new graph otherwise has its constructor's defaults
  // and belongs to the caller.
  graph->FGraphType = FGraphType;
  return graph;
}

// ---------------------------------------------------------------------------------------------------------------
// Input

void TWGraph_Base::keyPressEvent(QKeyEvent* event) {
  QWidget::keyPressEvent(event);
  const int key = event->key();
  // Shift and Control leave the cursor alone, so holding a modifier does not reset it.
  if (key != Qt::Key_Shift && key != Qt::Key_Control) unsetCursor();
  // Either flag blocks the dialogs below, but the cursor has already been reset by then.
  if (FNoDialogs || FNoKeyBoard) return;
  if (key != Qt::Key_Return && key != Qt::Key_Enter) return;
  if (event->modifiers().testFlag(Qt::ControlModifier)) {
    Execute_Something();
  } else {
    Execute_Range(TGraphAxisTypes::gar_DontCare);
  }
}

void TWGraph_Base::mousePressEvent(QMouseEvent* event) {
  QWidget::mousePressEvent(event);
  // Takes the keyboard focus on a click, so that later keys reach keyPressEvent.
  setFocus(Qt::MouseFocusReason);
}

void TWGraph_Base::mouseReleaseEvent(QMouseEvent* event) {
  QWidget::mouseReleaseEvent(event);
  // Releases the grab only if this widget holds it, leaving another widget's grab untouched.
  if (QWidget::mouseGrabber() == this) releaseMouse();
}

TGraphDragObj* TWGraph_Base::DoStartDrag() {
  // Keeps at most one drag object per graph: a new drag destroys the previous one, so pointers to
  // it must not be kept. Deleting null is harmless when there was none.
  delete FGraphDragObj.data();
  auto* drag = new TGraphDragObj(this);
  FGraphDragObj = drag;
  return drag;
}

void TWGraph_Base::DoEndDrag(QObject* /*aTarget*/, int32_t /*X*/, int32_t /*Y*/) {
  delete FGraphDragObj.data();
  FGraphDragObj = nullptr;
}

TGraphDragObj* TWGraph_Base::GraphDragObj() const { return static_cast<TGraphDragObj*>(FGraphDragObj.data()); }

bool TWGraph_Base::event(QEvent* event) {
  // Messages handled in this switch get result 1 and return at once, without reaching
  // QWidget::event. Other private messages fall through to the normal handling.
  if (platform::PrivateMessageEvent* m = platform::AsPrivateMessage(event)) {
    switch (m->Msg()) {
      case platform::kMsgRelayout:
        // Only the last message of a burst re-lays out.
        if (FRelayout.Deliver() && !FLoading) {
          // FSizing is set only for the duration of SizeAll. Deliver() is evaluated before
          // FLoading, so a message arriving during loading is still counted, though no layout
          // follows.
          FSizing = true;
          SizeAll();
          FSizing = false;
          Invalidate();
        }
        m->SetResult(1);
        return true;
      case platform::kMsgRangeLayoutStyle: {
        const auto axis = static_cast<TGraphAxisTypes>(m->WParam());
        // WParam carries the axis and LParam picks the action: 0 range, 1 layout, 2 style manager.
        // Any other value does nothing but is still answered as handled.
        if (m->LParam() == 0) {
          Execute_Range(axis);
        } else if (m->LParam() == 1) {
          Execute_Layout(axis);
        } else if (m->LParam() == 2) {
          if (const auto& manager = Get_GraphWindowServices().Execute_StyleManager)
            manager(true, TGraphStyleTypes::gst_Layout, Get_Stylename());
        }
        m->SetResult(1);
        return true;
      }
      case platform::kMsgEditLegend:
        Execute_EditLegends(static_cast<TGraphLegendItemTypes>(m->WParam()));
        m->SetResult(1);
        return true;
      default:
        break;
    }
  }
  switch (event->type()) {
    case QEvent::WindowDeactivate:
    case QEvent::Hide:
      // Ends a mouse action in progress when the window loses activation or the graph is hidden.
      // The event then still goes on to QWidget.
      CancelMouseAction(false);
      break;
    default:
      break;
  }
  return QWidget::event(event);
}
