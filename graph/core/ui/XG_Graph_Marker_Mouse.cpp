// TWGraph_Marker: the mouse.  One action at a time runs between a press and the end of the mouse capture (the last
// button going up, the focus or the window lost, a modal dialog, a move that arrives without a button); its kind
// is FSelType.  A press picks the action from the items under the mouse, each move runs the action's drag step,
// and CancelMouseAction finishes it.
//
// Drawing during an action goes to the frame the graph shows: at the start of a drag the graph is painted without
// the moving items (the picture), and the moving items are drawn over it in not-xor, so that drawing them again
// removes them exactly; moving annotations are opaque boxes and are redrawn over the picture's pixels instead.  The
// rubber band is the dotted xor focus frame and the zoom rectangle inverted pixels.  The end of every action paints
// the graph in full.

#include <QApplication>
#include <QMouseEvent>
#include <QPointer>
#include <QRubberBand>

#include <algorithm>
#include <exception>
#include <optional>

#include "EscapeLatch.h"
#include "PrivateMessages.h"
#include "W_Math0.h"
#include "W_Procs_Draw.h"
#include "W_Procs_Geometry.h"
#include "XG_CurveDataGraph.h"
#include "XG_Graph_Grid.h"
#include "XG_Graph_Marker.h"
#include "XG_Graph_Marker_Input.h"
#include "XG_Graph_Server.h"
#include "XG_Utils_Mapping.h"

namespace xg_marker_mouse {

using Sel = TGraphItemSelTypes;

// The width of the outer sizing bar in pixels.
constexpr int kSizingBarWidth = 5;

// Looks at the state after a click was applied: with Ctrl a click can deselect the item it hit, so
// a hit alone does not mean that something is selected and can be dragged.
template <class List>
bool AnySelected(const List& aList) {
  return std::any_of(aList.begin(), aList.end(), [](const auto& item) { return item->Selected(); });
}

// A zone of the layout as the hit tests take it: the right and bottom edges excluded.
bool InZone(const TRect& R, const TPoint& P) {
  // Half-open on purpose, so that neighbouring zones do not share a pixel: a point on the bottom
  // line of the plot rectangle belongs to the zone below it, not to the one on the left.
  return P.X >= R.Left && P.X < R.Right && P.Y >= R.Top && P.Y < R.Bottom;
}

// A pool rectangle (inclusive as drawn); an empty rectangle is no pool.
bool InPool(const TRect& R, const TPoint& P) { return R.Right > R.Left && R.Bottom > R.Top && PtInRectIncl(R, P); }

// The zoom zones beside the plot rectangle G: under it the x numbers, left of it the left ordinate's, right of it
// the right ordinate's (R2, the right-ordinate rectangle), each a spacer S deep.
struct ZoomZones {
  // The bounds are in client pixels. Press, double click and cursor all use the same zones, so
  // what the cursor promises and what a press does stay together; change them here, not in the
  // callers.
  TRect X;
  TRect Left;
  TRect Right;
  TRect R2;
};

// With a plot rectangle from (60, 20) to (460, 320) and a spacer of 40, the x zone runs from (60,
// 320) to (460, 360) and the left zone from (20, 20) to (60, 320). The corner below the left zone
// belongs to neither.
ZoomZones Get_ZoomZones(const TWGraph_Base& aGraph) {
  const TRect& G = aGraph.GraphRect();
  const int32_t S = aGraph.GetSpacer();
  ZoomZones z;
  z.R2 = Get_RightOrdiGraphRect(aGraph.StyleLayout().FGrid.RightOrdi, G, aGraph.GraphRects().NumLeg, S);
  z.X = Rect_Make(G.Left, G.Bottom, G.Right, G.Bottom + S);
  z.Left = Rect_Make(G.Left - S, G.Top, G.Left, G.Bottom);
  z.Right = Rect_Make(G.Right, z.R2.Top, z.R2.Right + S, z.R2.Bottom);
  return z;
}

// A positive d widens the rectangle on all four sides; Drag_Annots uses 1 to take in a pixel of
// margin round a moving box.
TRect Inflated(const TRect& R, int32_t d) { return Rect_Make(R.Left - d, R.Top - d, R.Right + d, R.Bottom + d); }

// The rubber lines of one position P of the point.
void Draw_ManuRubberLinesAt(platform::Canvas& aCanvas, const TCurveManuRec& M, const TPoint& P, int32_t aCount) {
  // Without IsMoveXY the point keeps its own x and only follows the mouse vertically.
  const int32_t x = M.IsMoveXY ? P.X : M.P0.X;
  // The end points of a curve have one neighbour only. With 5 points, index 0 draws just the line
  // to the next point and index 4 just the line from the previous one.
  if (M.Index > 0) {
    aCanvas.moveTo(M.P_1.X, M.P_1.Y);
    aCanvas.lineTo(x, P.Y);
  }
  if (M.Index < aCount - 1) {
    aCanvas.moveTo(x, P.Y);
    aCanvas.lineTo(M.P1.X, M.P1.Y);
  }
}

}  // namespace xg_marker_mouse

// Draws the lines for P and for Q in the same call. In not-xor a second drawing restores the
// pixels, so the position that is already on the frame vanishes and the other appears; which of
// the two is passed first does not matter.
void Draw_ManuRubberLines(platform::Canvas& aCanvas,
                          TColor aColor,
                          const TCurveManuRec& M,
                          const TPoint& P,
                          const TPoint& Q,
                          int32_t aCount) {
  aCanvas.setPen(platform::PenSpec{aColor, 1, platform::PenStyle::Solid, platform::PenMode::NotXor});
  xg_marker_mouse::Draw_ManuRubberLinesAt(aCanvas, M, P, aCount);
  xg_marker_mouse::Draw_ManuRubberLinesAt(aCanvas, M, Q, aCount);
  // The pen mode is put back so that later drawing on this canvas does not go on in not-xor.
  aCanvas.setPenMode(platform::PenMode::Copy);
}

// ---------------------------------------------------------------------------------------------------------------
// Qt events

bool TWGraph_Marker::event(QEvent* event) {
  switch (event->type()) {
    case QEvent::Polish:
      // The cursor follows the items under the mouse also while no button is held.
      setMouseTracking(true);
      break;
    case QEvent::WindowBlocked:
      // A modal dialog took the mouse.
      CancelMouseAction(platform::Query_KeyboardModifiers().testFlag(Qt::ControlModifier));
      break;
    case QEvent::ActivationChange:
      // Only losing the activation ends the action. It ends as if Ctrl were up, whatever the
      // keyboard says.
      if (!isActiveWindow()) CancelMouseAction(false);
      break;
    default:
      break;
  }
  return TWGraph_Base::event(event);
}

void TWGraph_Marker::mousePressEvent(QMouseEvent* event) {
  // A double click arrives here as well (QWidget's own double-click handler passes it on).
  const TGraphShiftState shift{event->modifiers(), event->buttons(), event->type() == QEvent::MouseButtonDblClick};
  // One action at a time: a second button ends the action in progress first.
  if (FIsMouseDown) CancelMouseAction(shift.Ctrl());
  TWGraph_Base::mousePressEvent(event);
  const QPoint p = event->position().toPoint();
  Run_Guarded([&] { MouseDown(event->button(), shift, p.x(), p.y()); });
}

void TWGraph_Marker::mouseMoveEvent(QMouseEvent* event) {
  const TGraphShiftState shift{event->modifiers(), event->buttons(), false};
  // The release went to another window: the action ends as a release would end it.
  if (FIsMouseDown && event->buttons() == Qt::NoButton) CancelMouseAction(shift.Ctrl());
  TWGraph_Base::mouseMoveEvent(event);
  event->accept();
  const QPoint p = event->position().toPoint();
  Run_Guarded([&] { MouseMove(shift, p.x(), p.y()); });
}

void TWGraph_Marker::mouseReleaseEvent(QMouseEvent* event) {
  TWGraph_Base::mouseReleaseEvent(event);
  // The capture of the control ends with its last button.
  if (event->buttons() == Qt::NoButton) {
    Run_Guarded([&] { CancelMouseAction(event->modifiers().testFlag(Qt::ControlModifier)); });
  }
}

// Used by the mouse and the key handlers alike. With FIsMouseDown false, the release that still
// follows a failed action finds nothing to finish, since CancelMouseAction returns early.
void TWGraph_Marker::Run_Guarded(const std::function<void()>& aWork) {
  try {
    aWork();
  } catch (...) {
    // Nothing escapes an event handler: the action is dropped unfinished and the graph painted afresh.
    FIsMouseDown = false;
    // The moved flags, the action kind and the sizing bar are cleared together: a leftover flag
    // would make the next drag believe that its picture has already been painted.
    FGraphDragFrom.reset();
    FSelType = TGraphItemSelTypes::gis_Free;
    FHasMovedAnnot = FHasMovedMarker = FHasMovedProcWin = FHasMovedSizer = false;
    FSizingBar.reset();
    Invalidate();
  }
}

void TWGraph_Marker::Set_Cursor(int32_t aCursorId) {
  // The id alone is not enough: if the widget has no cursor of its own, it has to be set even
  // though the id is unchanged.
  if (aCursorId == FCursorId && testAttribute(Qt::WA_SetCursor)) return;
  FCursorId = aCursorId;
  setCursor(Get_GraphCursor(aCursorId));
}

// ---------------------------------------------------------------------------------------------------------------
// Press

void TWGraph_Marker::MouseDown(Qt::MouseButton Button, const TGraphShiftState& Shift, int32_t X, int32_t Y) {
  // Starts each press from a clean state. FMousePos0 is the position of the last step handled,
  // FMousePos1 the current one; both begin at the press, which the hit tests rely on when they use
  // one or the other.
  FMousePos0 = FMousePos1 = Point_Make(X, Y);
  FClickOffset = TPoint{};
  FIsMouseDown = true;
  FHasMovedMarker = FHasMovedMarkerProjection = FHasMovedAnnot = FHasMovedProcWin = FHasMovedSizer = false;
  FSingleAnnotSelected = FSingleMarkerSelected = false;
  FManuDC = nullptr;
  FSelType = TGraphItemSelTypes::gis_Free;
  FFocusRect = Rect_Make(X, Y, X, Y);
  FGraphDragFrom.reset();
  Set_Cursor(platform::crDefault);
  // A double click leaves FSelType at gis_Free, so the release that follows has no action to
  // finish.
  if (Shift.DoubleClick) {
    if (Button == Qt::LeftButton && !NoDialogs()) MouseDblClick_Items(Shift, FMousePos0);
    return;
  }
  if (Button == Qt::LeftButton) {
    if (!MouseDown_Items(Shift, FMousePos0)) {
      Draw_ProcWin();
      Draw_Markers();
      Draw_Annots();
      // On empty ground Ctrl only arms the dragging of the whole graph, which MouseMove starts
      // after enough distance; without Ctrl the rubber band starts.
      if (Shift.Ctrl()) {
        FGraphDragFrom = FMousePos0;
      } else {
        FSelType = TGraphItemSelTypes::gis_FocusRect;
      }
    }
    update();
    return;
  }
  if (Button == Qt::RightButton && !NoDialogs()) MouseDownRight_Items(Shift, FMousePos0);
}

// Picks the action for a press by trying the targets in a fixed order; the first hit wins. The
// tests are not pure, as they select, create a marker or set the zoom rectangle, so changing the
// order changes what a press does where targets overlap.
bool TWGraph_Marker::MouseDown_Items(const TGraphShiftState& Shift, const TPoint& aMousePos) {
  using xg_marker_mouse::Sel;
  if (FSelType != Sel::gis_Free) return false;
  const bool ctrl = Shift.Ctrl();
  const auto deselectProcWin = [this] {
    if (GetProcWinEnabled()) FProcWin->DeSelectAll();
  };
  const auto deselectMarkers = [this] { Reset_GraphItemsSelect(MarkerItems(), true); };
  const auto deselectAnnots = [this] { Reset_GraphItemsSelect(AnnotItems(), true); };

  const auto hitItems = [&]() -> bool {
    TDirTypes side = dtLeft;
    TMarkerTypes kind = TMarkerTypes::mt_Line;
    // The click can select, deselect, or leave a change pending in DoSelect; Finish_Annots settles
    // a pending change only if no drag followed.
    if (!FHideAnnots && Select_GraphItemsByClick(AnnotItems(), FMousePos1, ctrl, FSingleAnnotSelected)) {
      deselectProcWin();
      deselectMarkers();
      if (xg_marker_mouse::AnySelected(FAnnots)) {
        for (auto it = FAnnots.rbegin(); it != FAnnots.rend(); ++it) {
          if ((*it)->Selected()) (*it)->SetClickOffset(FMousePos1, FSingleAnnotSelected);
        }
        // Set before the mouse has moved at all. Whether it was a move or just a click is told
        // later by FHasMovedAnnot.
        FSelType = Sel::gis_MoveAnnot;
      } else {
        FSelType = Sel::gis_SelectAnnot;
      }
      // The new selection shows at once (handles), not only when the box moves.
      RePaint_All();
      return true;
    }
    // Comes after the annotations, so a box lying on the edge of the graph can still be grabbed,
    // but ahead of the curves, the markers and the zones.
    if (!NoDialogs() && Check_SizingStrip(aMousePos, side)) {
      FSizeSide = side;
      FSelType = Sel::gis_Sizing;
      Begin_Sizing();
      return true;
    }
    if (!NoDialogs() && Check_CurveManu()) {
      deselectProcWin();
      deselectMarkers();
      deselectAnnots();
      FSelType = Sel::gis_CurveManu;
      return true;
    }
    if (!NoDialogs() && GetProcWinEnabled() && FProcWin->MouseDownCheck(FMousePos0, ctrl)) {
      deselectMarkers();
      deselectAnnots();
      // A window newly enabled from its pool or one that is selected can be dragged at once;
      // otherwise the press counts as a selection, which Finish_ProcWin hands to MouseUpSelect.
      if (FProcWin->EnableFromPoolClick(ctrl) || FProcWin->Selected()) {
        FProcWin->SetClickOffset(FMousePos1);
        FSelType = Sel::gis_MoveProcWin;
      } else {
        FSelType = Sel::gis_SelectProcWin;
      }
      return true;
    }
    if (!FHideMarkers && Select_GraphItemsByClick(MarkerItems(), FMousePos1, ctrl, FSingleMarkerSelected)) {
      deselectProcWin();
      deselectAnnots();
      if (xg_marker_mouse::AnySelected(FMarkers)) {
        // The picture without markers; the markers are drawn over it until the drag moves them.
        Paint_All(true, false);
        Draw_ProcWin();
        Update_MarkerLegend();
        Draw_Markers();
        for (const auto& m : FMarkers) {
          // Each selected marker notes its own distance to the mouse, so that several keep their
          // spacing while dragged together.
          if (m->Selected()) m->SetClickOffset(FMousePos1);
        }
        FSelType = Sel::gis_MoveMarker;
      } else {
        FSelType = Sel::gis_SelectMarker;
      }
      return true;
    }
    if (Check_MarkerPoolClick(kind)) {
      deselectProcWin();
      deselectAnnots();
      // The marker is created at the mouse and the press goes straight on as a move, so it is
      // pulled out of the pool in one gesture. If it reports ToBeDeleted at the release,
      // Finish_Markers removes it.
      Add_Marker(kind, T2Vector{}, FMousePos0, 1);
      FSelType = Sel::gis_MoveMarker;
      return true;
    }
    // The zones come near the end, so that a marker or an annotation lying over an axis is hit
    // before the axis is.
    if (Check_LevelZoomClick(FMousePos0)) {
      FSelType = Sel::gis_ZoomContour;
      return true;
    }
    if (Check_AxisZoomClick(FMousePos0)) {
      FSelType = Sel::gis_Zoom;
      return true;
    }
    if (Rotation_MouseDown(aMousePos, ctrl)) {
      FSelType = Sel::gis_Rotation;
      return true;
    }
    return false;
  };
  const bool hit = hitItems();
  // The offset is taken from the frame round all selected annotations, not from the single box
  // that was hit.
  if (FSelType == Sel::gis_MoveAnnot) {
    TRect box;
    if (Get_SelectedAnnotsRect(Annots(), box))
      FClickOffset = Point_Make(FMousePos1.X - box.Left, FMousePos1.Y - box.Top);
  }
  return hit;
}

// Records the curve point under the mouse but leaves FSelType at gis_Free, so the right button
// starts no drag.
bool TWGraph_Marker::MouseDownRight_Items(const TGraphShiftState& /*Shift*/, const TPoint& /*aMousePos*/) {
  if (FSelType != TGraphItemSelTypes::gis_Free) return false;
  return Check_CurveManu();
}

bool TWGraph_Marker::Check_CurveManu() {
  // Cleared before the search, so that after a miss the drag and the finish find null and do
  // nothing.
  FManuDC = nullptr;
  TCurveDataGraph* curve = nullptr;
  if (!Find_ManuCurve(FMousePos1, curve) || curve == nullptr) return false;
  FManuDC = curve;
  if (curve->CurveManu.Typ == TGraphManuTypes::gmt_OnDot) Set_Cursor(platform::crHandPoint);
  return true;
}

// Tests the press position FMousePos0 rather than taking a point, and writes aKind only on a hit.
bool TWGraph_Marker::Check_MarkerPoolClick(TMarkerTypes& aKind) const {
  using xg_marker_mouse::InPool;
  if (InPool(Get_MarkerPoolRect(true), FMousePos0) || InPool(Get_MarkerPoolRect2(true), FMousePos0)) {
    aKind = IsContour() ? TMarkerTypes::mt_Cross : TMarkerTypes::mt_Line;
    return true;
  }
  // A balloon graph neither places nor draws a marker from its level legend's pool: nothing is pulled there.
  if (!IsBallon() && InPool(Get_ClickRectMarkerPool(true), FMousePos0)) {
    aKind = IsContour() ? TMarkerTypes::mt_LevelLegend : TMarkerTypes::mt_Line;
    return true;
  }
  return false;
}

// On a hit it leaves the start rectangle and the axis behind for the drag and the finish; on a
// miss both stay as they were.
bool TWGraph_Marker::Check_LevelZoomClick(const TPoint& aMousePos) {
  if (!(IsContour() || IsBallon()) || NoDialogs() || !HasValues()) return false;
  TRect r;
  if (!Get_LevelLegendZoomRect(aMousePos, r)) return false;
  FFocusRect = r;
  FZoomAxisType = TGraphAxisTypes::gar_zAxis;
  return true;
}

// The start rectangle has no width along the zoomed axis and spans the plot across it. A press at
// x = 200 under a plot from y = 20 to 320 gives (200, 20, 200, 320), and the drag then moves its
// right side only.
bool TWGraph_Marker::Check_AxisZoomClick(const TPoint& aMousePos) {
  using xg_marker_mouse::InZone;
  if (NoDialogs() || IsPolar() || IsBallon()) return false;
  const TRect& G = GraphRect();
  const xg_marker_mouse::ZoomZones z = xg_marker_mouse::Get_ZoomZones(*this);
  const TPoint& p = aMousePos;
  if (InZone(z.X, p)) {
    FZoomAxisType = TGraphAxisTypes::gar_xAxis;
    FFocusRect = Rect_Make(p.X, G.Top, p.X, G.Bottom);
    return true;
  }
  if (InZone(z.Left, p) && (IsContour() || HasValuesLeft(true))) {
    FZoomAxisType = IsContour() ? TGraphAxisTypes::gar_yAxis : TGraphAxisTypes::gar_zLAxis;
    FFocusRect = Rect_Make(G.Left, p.Y, G.Right, p.Y);
    return true;
  }
  // Here the height comes from the right ordinate's own rectangle, which need not be that of the
  // plot.
  if (InZone(z.Right, p) && IsCartesian() && HasValuesRight(true)) {
    FZoomAxisType = TGraphAxisTypes::gar_zRAxis;
    FFocusRect = Rect_Make(z.R2.Left, p.Y, z.R2.Right, p.Y);
    return true;
  }
  return false;
}

TRect TWGraph_Marker::Get_SizingRect() const {
  return FSizingMode == TGraphSizingModeTypes::gsm_GraphArea ? GraphRect() : GetOuterRect();
}

bool TWGraph_Marker::Check_SizingStrip(const TPoint& aMousePos, TDirTypes& aSide) const {
  if (NoDialogs() || !HasSizing()) return false;
  int32_t PW = 0;
  Get_HandleSize(PW);
  const TRect R = Get_SizingRect();
  // In a corner two strips can overlap; the order of this list lets left and right win over top
  // and bottom. aSide is written only on a hit.
  for (const TDirTypes side : {dtLeft, dtRight, dtTop, dtBottom}) {
    if (FSizingSet.Contains(side) && PtInRectIncl(Get_SizingStripRect(R, PW, side), aMousePos)) {
      aSide = side;
      return true;
    }
  }
  return false;
}

// ---------------------------------------------------------------------------------------------------------------
// Double click

bool TWGraph_Marker::MouseDblClick_Items(const TGraphShiftState& Shift, const TPoint& aMousePos) {
  const std::intptr_t ctrl = Shift.Ctrl() ? 1 : 0;
  if (GetProcWinEnabled() && FProcWin->CheckForClick(aMousePos)) {
    Execute_ProcWin();
    return true;
  }
  if (!FHideMarkers) {
    for (const auto& m : FMarkers) {
      if (m->CheckForClick(aMousePos)) {
        Execute_Marker_Edit(m.get());
        return true;
      }
    }
  }
  if (!FHideAnnots) {
    for (const auto& a : FAnnots) {
      if (a->CheckForClick(aMousePos)) {
        Execute_Annots_Edit(a.get());
        return true;
      }
    }
  }
  const auto area = static_cast<std::intptr_t>(ClientPointToGraphAxisType(aMousePos));
  if (PtInRectIncl(GraphRect(), aMousePos)) {
    if (!NoDialogs()) platform::Post_PrivateMessage(this, platform::kMsgRangeLayoutStyle, area, ctrl);
    return true;
  }
  TGraphLegendItemTypes legendType{};
  if (DrawAxisLegendList().MouseDownCheck(aMousePos, legendType)) {
    if (!NoDialogs())
      platform::Post_PrivateMessage(this, platform::kMsgEditLegend, static_cast<std::intptr_t>(legendType), 0);
    return true;
  }
  // Whichever test succeeds has just set FZoomAxisType, which the message passes on. The rectangle
  // it set as well is not used here.
  if (Check_LevelZoomClick(aMousePos) || Check_AxisZoomClick(aMousePos)) {
    platform::Post_PrivateMessage(this, platform::kMsgResetAxisRange, static_cast<std::intptr_t>(FZoomAxisType), ctrl);
    return true;
  }
  platform::Post_PrivateMessage(this, platform::kMsgRangeLayoutStyle, area, ctrl);
  return false;
}

// ---------------------------------------------------------------------------------------------------------------
// Moves

void TWGraph_Marker::MouseMove(const TGraphShiftState& Shift, int32_t X, int32_t Y) {
  using xg_marker_mouse::Sel;
  FMousePos1 = Point_Make(X, Y);
  // Without an action the last position simply follows the mouse. That is why the start of a graph
  // drag is kept apart in FGraphDragFrom.
  if (FSelType == Sel::gis_Free) FMousePos0 = FMousePos1;
  const bool ctrl = Shift.Ctrl();
  const bool shift = Shift.Shift();
  bool moved = false;
  switch (FSelType) {
    case Sel::gis_Free:
      if (FGraphDragFrom && FIsMouseDown) {
        const QPoint d(X - FGraphDragFrom->X, Y - FGraphDragFrom->Y);
        // Small jitters of a click do not start a drag. The distance is the sum of both axes: with
        // a start distance of 10, 6 across and 4 down is enough.
        if (d.manhattanLength() >= QApplication::startDragDistance()) {
          // The graph itself is dragged (into a picture window, for example); the drag takes the mouse.
          FGraphDragFrom.reset();
          // The press is over for this class before the drag runs its own event loop, so that
          // events arriving meanwhile do not finish it a second time.
          FIsMouseDown = false;
          const QPointer<TGraphDragObj> drag = DoStartDrag();
          drag->exec(Qt::CopyAction);
          DoEndDrag(drag ? drag->target() : nullptr, X, Y);
        }
        // No cursor update while a drag of the graph is armed or has just ended.
        return;
      }
      Update_CursorAtPoint(Shift, FMousePos1);
      break;
    case Sel::gis_FocusRect:
      Draw_FocusRect();
      moved = true;
      break;
    case Sel::gis_MoveAnnot:
      moved = Drag_Annots();
      break;
    case Sel::gis_MoveMarker:
      moved = Drag_Markers(ctrl, shift);
      break;
    case Sel::gis_MoveProcWin:
      moved = Drag_ProcWin(ctrl, shift);
      break;
    case Sel::gis_CurveManu:
      moved = Drag_CurvePoint(ctrl);
      break;
    case Sel::gis_Zoom:
    case Sel::gis_ZoomContour:
      moved = Drag_ZoomRect();
      break;
    case Sel::gis_Sizing:
      moved = Drag_Sizer();
      break;
    case Sel::gis_Rotation:
      moved = Rotation_MouseMove(FMousePos0, FMousePos1, ctrl);
      break;
    default:
      break;
  }
  // Moves on only after a step that was carried out. If a step refuses, the position of the last
  // accepted one stays, and the next step compares with that.
  if (moved) FMousePos0 = FMousePos1;
}

void TWGraph_Marker::Draw_FocusRect() {
  // The old frame has to be drawn again exactly as it was to disappear in xor, so it is copied
  // before the corner moves.
  const TRect previous = FFocusRect;
  FFocusRect.Right = FMousePos1.X;
  FFocusRect.Bottom = FMousePos1.Y;
  With_ControlCanvas([&](platform::Canvas& canvas) {
    ::Draw_FocusFrame(canvas, previous, clBlack);
    ::Draw_FocusFrame(canvas, FFocusRect, clBlack);
  });
}

// The first step only builds the picture and draws the boxes where they are; from the second step
// on they follow the mouse. Move_Annot gets the current position rather than a difference, so
// nothing is lost by that.
bool TWGraph_Marker::Drag_Annots() {
  if (FMousePos1 == FMousePos0) return false;
  std::vector<TGraphAnnot*> moving;
  for (const auto& a : FAnnots) {
    if (a->Selected()) moving.push_back(a.get());
  }
  if (moving.empty()) return false;
  if (!FHasMovedAnnot) {
    for (auto it = moving.rbegin(); it != moving.rend(); ++it) (*it)->StartMoving();
    FHasMovedAnnot = true;
    // The picture: the graph with the annotations that stay; the moving ones are drawn over it.
    Paint_All(false, true);
    {
      platform::QtCanvas canvas(Surface().Picture());
      // Drawn from the back of the list to the front, so the first annotation ends on top; the hit
      // loops that walk forwards meet the topmost box first.
      for (auto it = FAnnots.rbegin(); it != FAnnots.rend(); ++it) {
        if (!(*it)->Selected()) (*it)->Draw_Copy(canvas, FHideAnnots);
      }
    }
    Surface().Reset_Frame();
  } else {
    // Each box leaves the picture's pixels behind, then all boxes are drawn at their new places.
    for (TGraphAnnot* a : moving) Surface().Restore_Frame(xg_marker_mouse::Inflated(a->OuterRect(), 1));
    for (TGraphAnnot* a : moving) a->Move_Annot(FMousePos1);
  }
  With_ControlCanvas([&](platform::Canvas& canvas) {
    for (auto it = moving.rbegin(); it != moving.rend(); ++it) (*it)->Draw_Copy(canvas, FHideAnnots);
  });
  update();
  return true;
}

bool TWGraph_Marker::Drag_Markers(bool aCtrl, bool aShift) {
  if (FMousePos1 == FMousePos0) return false;
  // The first step paints a picture without markers, so there is nothing to remove yet; hence the
  // first not-xor drawing below is skipped until FHasMovedMarker is set.
  if (!FHasMovedMarker) {
    Paint_All(true, false);
    Draw_ProcWin();
  }
  bool any = false;
  for (const auto& m : FMarkers) {
    if (m->Selected()) {
      any = true;
      // Removal, move, drawing, in this order: the marker must still be at its old place when it
      // is drawn the second time, or the old line stays visible.
      if (FHasMovedMarker) m->Draw(platform::PenMode::NotXor);
      m->MoveMarker_Mouse(FMousePos1, aCtrl, aShift);
      m->Draw(platform::PenMode::NotXor);
      if (m->MarkerType() == TMarkerTypes::mt_Projection) FHasMovedMarkerProjection = true;
    } else {
      // A moving line may have crossed it.
      m->Draw(platform::PenMode::Copy);
    }
  }
  if (any) {
    FHasMovedMarker = true;
    Update_MarkerLegend();
    Draw_MarkerLegend(nullptr);
  }
  update();
  return true;
}

bool TWGraph_Marker::Drag_ProcWin(bool aCtrl, bool aShift) {
  if (FMousePos1 == FMousePos0) return false;
  if (FProcWin->Selected()) {
    // Same scheme as for the markers: the first step paints the graph without the window, each
    // later one first removes the window where it was drawn.
    if (!FHasMovedProcWin) {
      Paint_All(true, false);
      Draw_Markers();
    } else {
      FProcWin->Draw(platform::PenMode::NotXor);
    }
    FProcWin->Move_Mouse(FMousePos1, aCtrl, aShift);
    FProcWin->Draw(platform::PenMode::NotXor);
    FHasMovedProcWin = true;
  }
  if (FHasMovedProcWin) {
    Update_ProcWinLegend();
    Set_Modified();
  }
  update();
  return true;
}

bool TWGraph_Marker::Drag_CurvePoint(bool aCtrl) {
  if (FManuDC == nullptr) return false;
  TCurveManuRec& M = FManuDC->CurveManu;
  // Keeps the record as it was before Ctrl is taken into it, because the old lines have to be
  // removed with the mode they were drawn in.
  const TCurveManuRec previous = M;
  M.IsMoveXY = aCtrl;
  const TRect& G = GraphRect();
  // The point has to stay 2 pixels inside the plot: with edges at 100 and 500, x may run from 102
  // to 498. Returning false keeps FMousePos0 at the last accepted position.
  if (!PtInRectIncl(Rect_Make(G.Left + 2, G.Top + 2, G.Right - 2, G.Bottom - 2), FMousePos1)) {
    Set_Cursor(platform::crNo);
    return false;
  }
  Set_Cursor(platform::crHandPoint);
  const TColor color = Get_CurveColor(FManuDC->ColorIndex()).C;
  const int32_t count = FManuDC->NumPoints();
  With_ControlCanvas([&](platform::Canvas& canvas) {
    // With the mode unchanged one call serves both positions; otherwise the old and the new lines
    // need different records, so they are drawn separately below.
    if (previous.IsMoveXY == M.IsMoveXY) {
      Draw_ManuRubberLines(canvas, color, M, FMousePos1, FMousePos0, count);
      return;
    }
    // Ctrl changed: the previous lines go as they were drawn.
    canvas.setPen(platform::PenSpec{color, 1, platform::PenStyle::Solid, platform::PenMode::NotXor});
    xg_marker_mouse::Draw_ManuRubberLinesAt(canvas, previous, FMousePos0, count);
    xg_marker_mouse::Draw_ManuRubberLinesAt(canvas, M, FMousePos1, count);
    canvas.setPenMode(platform::PenMode::Copy);
  });
  Show_ManuReadout(FMousePos1, FManuDC);
  return true;
}

// Only the side along the zoomed axis follows the mouse. It may pass the start, which leaves the
// rectangle reversed until Finish_Zoom normalizes it.
void TWGraph_Marker::Set_ZoomRectSide() {
  if (FZoomAxisType == TGraphAxisTypes::gar_xAxis) {
    FFocusRect.Right = FMousePos1.X;
  } else {
    FFocusRect.Bottom = FMousePos1.Y;
  }
}

bool TWGraph_Marker::Drag_ZoomRect() {
  const TRect previous = FFocusRect;
  Set_ZoomRectSide();
  With_ControlCanvas([&](platform::Canvas& canvas) {
    // Inverting twice restores a pixel. When the rectangle grows from 100..140 to 100..150, the
    // common part is inverted twice and stays as it was, and only the new strip changes.
    Invert_RectPixels(canvas, previous);
    Invert_RectPixels(canvas, FFocusRect);
  });
  // An invalid rectangle is still drawn and followed; only the cursor warns that a release here
  // would not zoom.
  if (!Is_ZoomRectValid(FFocusRect, GraphRects().Env, FMousePos1, FZoomAxisType)) {
    Set_Cursor(platform::crNo);
  } else {
    Set_Cursor(FZoomAxisType == TGraphAxisTypes::gar_xAxis ? platform::crHSplit : platform::crVSplit);
  }
  return true;
}

bool TWGraph_Marker::Drag_Sizer() {
  Set_Cursor(platform::crDefault);
  if (FMousePos1 == FMousePos0) return false;
  // Only the bar moves during the drag. The graph keeps its size until Finish_Sizing reports the
  // new one.
  Draw_SizingLine(FMousePos1);
  FHasMovedSizer = true;
  return true;
}

// ---------------------------------------------------------------------------------------------------------------
// Cursor

bool TWGraph_Marker::Update_CursorAtPoint(const TGraphShiftState& /*Shift*/, const TPoint& aMousePos) {
  using xg_marker_mouse::InZone;
  // During an action the drag steps choose the cursor themselves.
  if (FSelType != TGraphItemSelTypes::gis_Free) return false;
  const TPoint& p = aMousePos;
  const auto cursorAt = [&]() -> std::optional<int32_t> {
    TMarkerTypes kind = TMarkerTypes::mt_Line;
    TDirTypes side = dtLeft;
    TGraphLegendItemTypes legendType{};
    if (GetProcWinEnabled() && FProcWin->CheckForClick(p)) return FProcWin->Get_CursorID();
    // This test looks at FMousePos0, not at p. The two agree here because MouseMove sets
    // FMousePos0 to the current position while FSelType is gis_Free.
    if (Check_MarkerPoolClick(kind)) return platform::crGraphCreateMarker;
    if (!FHideAnnots) {
      for (const auto& a : FAnnots) {
        // Only a selected annotation changes the cursor; over an unselected one the search goes on
        // to what lies beneath.
        if (a->Selected() && a->CheckForClick(p)) return a->Get_CursorId();
      }
    }
    if (!FHideMarkers) {
      for (const auto& m : FMarkers) {
        if (m->CheckForClick(p)) return m->CursorMoveId();
      }
    }
    if (Check_SizingStrip(p, side)) return side == dtLeft || side == dtRight ? platform::crSizeWE : platform::crSizeNS;
    if (!NoDialogs()) {
      if (DrawAxisLegendList().MouseDownCheck(p, legendType)) return platform::crHandPoint;
      const xg_marker_mouse::ZoomZones z = xg_marker_mouse::Get_ZoomZones(*this);
      if (InZone(z.X, p) && !IsBallon()) return platform::crHSplit;
      if (InZone(z.Left, p) && (IsContour() || (IsCartesian() && HasValuesLeft(true)))) return platform::crVSplit;
      if (InZone(z.Right, p) && IsCartesian() && ShowOrdiRight()) return platform::crVSplit;
      TRect zoom;
      if ((IsContour() || IsBallon()) && HasLegends(false) && PtInRectIncl(GraphRects().LevelLeg, p) &&
          Get_LevelLegendZoomRect(p, zoom)) {
        return platform::crVSplit;
      }
    }
    TCurveDataGraph* curve = nullptr;
    if (Find_ManuCurve(p, curve) && curve != nullptr && curve->CurveManu.Typ == TGraphManuTypes::gmt_OnDot)
      return platform::crHandPoint;
    return std::nullopt;
  };
  const std::optional<int32_t> id = cursorAt();
  // Nothing found means the default cursor, which also takes back the cursor of an item the mouse
  // has just left.
  Set_Cursor(id.value_or(platform::crDefault));
  return id.has_value();
}

// ---------------------------------------------------------------------------------------------------------------
// End of an action

void TWGraph_Marker::CancelMouseAction(bool CtrlDown) {
  using xg_marker_mouse::Sel;
  // The base class is told in any case, also when no action is running here.
  TWGraph_Base::CancelMouseAction(CtrlDown);
  if (!FIsMouseDown) return;
  // Cleared first: whatever the finish triggers (events, dialogs) cannot end the action a second time.
  FIsMouseDown = false;
  FGraphDragFrom.reset();
  switch (FSelType) {
    case Sel::gis_FocusRect: {
      const TRect drawn = FFocusRect;
      With_ControlCanvas([&](platform::Canvas& canvas) { ::Draw_FocusFrame(canvas, drawn, clBlack); });
      // The rectangle is built anew from the start corner and the mouse, so dragging up or to the
      // left works as well.
      if (!Make_NormalRect(FFocusRect.Left, FFocusRect.Top, FMousePos1.X, FMousePos1.Y, FFocusRect)) {
        // A click on nothing.
        if (Apply_PendingDeselect()) {
          Set_MarkerReadout(nullptr, nullptr);
          RePaint_All();
        }
      } else if (Select_ItemsInRect(FFocusRect)) {
        Update_MarkerLegend();
        RePaint_All();
      }
      break;
    }
    case Sel::gis_SelectAnnot:
    case Sel::gis_MoveAnnot:
      Finish_Annots();
      break;
    case Sel::gis_SelectMarker:
    case Sel::gis_MoveMarker:
      Finish_Markers();
      break;
    case Sel::gis_SelectProcWin:
    case Sel::gis_MoveProcWin:
      Finish_ProcWin();
      break;
    case Sel::gis_CurveManu:
      Finish_CurvePoint(CtrlDown);
      break;
    case Sel::gis_Zoom:
    case Sel::gis_ZoomContour:
      Finish_Zoom(CtrlDown);
      break;
    case Sel::gis_Sizing:
      Finish_Sizing();
      break;
    case Sel::gis_Rotation:
      Rotation_MouseUp(FMousePos1);
      break;
    default:
      break;
  }
  // Cleared only after the finish methods, which read these flags to tell a click from a drag.
  FHasMovedAnnot = FHasMovedMarker = FHasMovedProcWin = FHasMovedSizer = false;
  FSelType = Sel::gis_Free;
  FSizingBar.reset();
  Set_Cursor(platform::crDefault);
}

// Makes the selection match the rectangle: items outside lose it. Annotations win over markers and
// both win over the processing window, so a band across all three selects annotations only. Hidden
// lists keep their state and do not count.
bool TWGraph_Marker::Select_ItemsInRect(const TRect& aRect) {
  bool changed = false;
  bool annotSelected = false;
  if (!FHideAnnots) {
    bool annotsChanged = false;
    for (const auto& a : FAnnots) {
      const bool inside = a->IsInRect(aRect);
      if (a->Selected() != inside) annotsChanged = true;
      a->Set_Selected(inside);
      // Whatever an earlier click left pending is dropped, as the rectangle has decided.
      a->DoSelect = 0;
      annotSelected = annotSelected || inside;
    }
    if (annotsChanged) {
      Sort_Annots();
      Do_GraphItemSel(nullptr, TGraphItemSelTypes::gis_SelectAnnot);
      changed = true;
    }
  }
  bool markerSelected = false;
  if (!FHideMarkers && !FMarkers.empty()) {
    bool markersChanged = false;
    std::optional<int32_t> group;
    for (const auto& m : FMarkers) {
      bool select = false;
      // Once an annotation is selected, the markers all fall through with select false and are
      // deselected. Otherwise, with markers of groups 1, 1 and 2 inside, in that order, the first
      // two are selected and the third is not.
      if (!annotSelected && m->IsInRect(aRect)) {
        // The first marker inside fixes the group; only markers of that group join it.
        if (!group) group = m->GetGroup();
        select = m->GetGroup() == *group;
      }
      if (m->Selected() != select) markersChanged = true;
      m->Set_Selected(select);
      m->DoSelect = 0;
      markerSelected = markerSelected || select;
    }
    if (markersChanged) {
      Do_GraphItemSel(nullptr, TGraphItemSelTypes::gis_SelectMarker);
      changed = true;
    }
  }
  if (GetProcWinEnabled()) {
    // The window takes part only if neither list got a selection; otherwise it is deselected like
    // the rest.
    const bool procWinChanged =
        annotSelected || markerSelected ? FProcWin->DeSelectAll() : FProcWin->SelectInRect(aRect);
    if (procWinChanged) {
      Do_GraphItemSel(nullptr, TGraphItemSelTypes::gis_SelectProcWin);
      changed = true;
    }
  }
  return changed;
}

// Each list is reset in its own step, not in one "or" expression, so a change in the first does
// not keep the others from being reset.
bool TWGraph_Marker::Apply_PendingDeselect() {
  bool changed = false;
  if (GetProcWinEnabled()) changed = FProcWin->DeSelectAll();
  if (Reset_GraphItemsSelect(AnnotItems(), false)) {
    Sort_Annots();
    changed = true;
  }
  if (Reset_GraphItemsSelect(MarkerItems(), false)) {
    Do_GraphItemSel(nullptr, TGraphItemSelTypes::gis_Free);
    changed = true;
  }
  return changed;
}

void TWGraph_Marker::Finish_Annots() {
  const bool moved = FHasMovedAnnot;
  for (const auto& a : FAnnots) {
    // DoSelect holds what the press left open: -1 to deselect, 1 to select. After a drag it is
    // dropped, so dragging a selected group does not break the group up.
    if (!moved) {
      if (a->DoSelect == -1) a->Set_Selected(false);
      if (a->DoSelect == 1) a->Set_Selected(true);
    }
    a->DoSelect = 0;
    a->ResetMoving();
  }
  Do_GraphItemSel(nullptr, moved ? TGraphItemSelTypes::gis_MoveAnnot : TGraphItemSelTypes::gis_SelectAnnot);
  Sort_Annots();
  RePaint_All();
  Set_Modified();
}

void TWGraph_Marker::Finish_Markers() {
  const bool moved = FHasMovedMarker;
  bool deleted = false;
  // Runs backwards, so erasing shifts only markers that were already handled. The index is signed:
  // for an empty list it starts at -1 and the loop does not run.
  for (auto i = static_cast<std::ptrdiff_t>(FMarkers.size()) - 1; i >= 0; --i) {
    TGraphMarkerLine& m = *FMarkers[static_cast<std::size_t>(i)];
    if (m.ToBeDeleted()) {
      FMarkers.erase(FMarkers.begin() + i);
      deleted = true;
      // The reference m is dead after the erase, so the rest of the body must not run.
      continue;
    }
    if (!moved) {
      if (m.DoSelect == -1) m.Set_Selected(false);
      if (m.DoSelect == 1) m.Set_Selected(true);
    }
    m.DoSelect = 0;
    m.ResetClickOffset();
  }
  // The readout first, so that the full paint shows it.
  Update_MarkerLegend();
  RePaint_All();
  Do_GraphItemSel(nullptr, moved ? TGraphItemSelTypes::gis_MoveMarker : TGraphItemSelTypes::gis_SelectMarker);
  if (deleted && FOnAfterDeleteMarker) FOnAfterDeleteMarker(this);
  // Posted if a projection marker was among those dragged; the flag is cleared at the next press,
  // not at the end of this action.
  if (FHasMovedMarkerProjection) PostToHostingForm(platform::kMsgProjectionMarkerMoved, 0, 0);
  Set_Modified();
}

void TWGraph_Marker::Finish_ProcWin() {
  if (!GetProcWinEnabled()) return;
  const bool moved = FHasMovedProcWin;
  FProcWin->MouseUpSelect(moved, FMousePos1);
  // A moved window changes what is derived from the data, so the contour graph is updated as a
  // whole and the others size their data first. A mere click needs only the readout and a paint.
  if (moved && IsContour()) {
    UpdateGraph(TGraphAxisSet{});
  } else {
    if (moved) Size_Data();
    Update_ProcWinLegend();
    RePaint_All();
  }
  if (moved) {
    if (FOnProcWinChange) FOnProcWinChange(this);
    Do_GraphItemSel(FProcWin.get(), TGraphItemSelTypes::gis_MoveProcWin);
  } else {
    Do_GraphItemSel(FProcWin.get(), TGraphItemSelTypes::gis_SelectProcWin);
  }
  Set_Modified();
}

void TWGraph_Marker::Finish_CurvePoint(bool CtrlDown) {
  if (FManuDC == nullptr) return;
  TCurveManuRec& M = FManuDC->CurveManu;
  M.IsMoveXY = CtrlDown;
  // Without Ctrl the point keeps its x and moves vertically only.
  const TPoint target = CtrlDown ? FMousePos1 : Point_Make(M.P0.X, FMousePos1.Y);
  const TRect& G = GraphRect();
  // The same 2-pixel margin as in the drag. A release outside it leaves the curve unchanged, so
  // pulling the point out of the plot cancels the edit.
  if (PtInRectIncl(Rect_Make(G.Left + 2, G.Top + 2, G.Right - 2, G.Bottom - 2), FMousePos1) &&
      M.Typ == TGraphManuTypes::gmt_OnDot) {
    Apply_ManuPoint(target, FManuDC);
  }
  // The full paint takes the rubber lines away.
  RePaint_All();
  Set_Modified();
}

void TWGraph_Marker::Finish_Zoom(bool CtrlDown) {
  const TRect drawn = FFocusRect;
  // The rectangle is inverted once more as it was last drawn, before the side is moved; even if
  // the zoom is then refused, no inverted pixels stay behind.
  With_ControlCanvas([&](platform::Canvas& canvas) { Invert_RectPixels(canvas, drawn); });
  Set_ZoomRectSide();
  TRect R;
  // The drag may have gone either way; from here on R has Left before Right and Top before Bottom,
  // which the comparisons below need.
  Normalize_Rect(FFocusRect, R);
  if (!Is_ZoomRectValid(R, GraphRects().Env, FMousePos1, FZoomAxisType)) return;
  TGraphRangeRec RE;
  TMinMaxRec range;
  TMinMaxIntRec pixels;
  const TDrawGridList& L1 = DrawGridList_Sub2();
  const TDrawGridList& L2 = DrawGridList_Sub1();
  const TDrawGridList& L3 = DrawGridList_Main();
  // The ordinates: the lines round the rectangle's rows; ends beyond the plot are rounded to two digits.
  const auto vertical = [&](bool snapped) -> bool {
    if (!snapped) return false;
    if (R.Bottom > RE.GR.Bottom) range.min = Floor_2SignifDigits(Get_OrdiValueAtY(RE, R.Bottom));
    if (R.Top < RE.GR.Top) range.max = Ceil_2SignifDigits(Get_OrdiValueAtY(RE, R.Top));
    if (!MinMaxRec_IsValidForAxis(range, RE.AxisType)) range = Get_OrdiRangeAtPixels(RE, R.Top, R.Bottom);
    return true;
  };
  switch (FZoomAxisType) {
    case TGraphAxisTypes::gar_xAxis:
      GetxRangeEx(RE);
      // Snapping fills range from the grid lines round the rectangle; if it fails, the zoom is
      // dropped and the axis stays as it is.
      if (!Snap_GridLinesHoriz(R.Left, R.Right, L1, L2, L3, pixels, range)) return;
      if (R.Left < RE.GR.Left) range.min = Floor_2SignifDigits(Get_AbscValueAtX(RE, R.Left));
      if (R.Right > RE.GR.Right) range.max = Ceil_2SignifDigits(Get_AbscValueAtX(RE, R.Right));
      if (!MinMaxRec_IsValidForAxis(range, RE.AxisType)) range = Get_AbscRangeAtPixels(RE, R.Left, R.Right);
      break;
    case TGraphAxisTypes::gar_yAxis:
    case TGraphAxisTypes::gar_zLAxis:
      if (FZoomAxisType == TGraphAxisTypes::gar_yAxis) {
        GetyRangeEx(RE);
      } else {
        GetzLRangeEx(RE);
      }
      // The snap is an argument, so range is filled before the body of vertical reads it. RE is
      // captured by reference and has to be filled by then, which the calls just above do.
      if (!vertical(Snap_GridLinesVert(0, R.Top, R.Bottom, L1, L2, L3, pixels, range))) return;
      break;
    case TGraphAxisTypes::gar_zRAxis: {
      const bool left = HasValuesLeft(true);
      if (!HasValuesRight(true)) return;
      GetzRRangeEx(RE);
      // The right ordinate's rectangle takes the place of the plot rectangle.
      RE.GR = RE.GRR;
      // Without a left ordinate, or with a detached right one, the right ordinate is snapped by
      // its own routine; otherwise it uses the same routine as the left one, with 1 instead of 0
      // as the first argument.
      const bool snapped = !left || HasDetachedRightOrdi()
                               ? Snap_GridLinesRight(R.Top, R.Bottom, L1, L2, L3, pixels, range)
                               : Snap_GridLinesVert(1, R.Top, R.Bottom, L1, L2, L3, pixels, range);
      if (!vertical(snapped)) return;
      break;
    }
    case TGraphAxisTypes::gar_zAxis:
      // The level legend's pixels; the contour and balloon graphs turn them into levels.
      range = TMinMaxRec{static_cast<double>(R.Top), static_cast<double>(R.Bottom)};
      break;
    default:
      return;
  }
  Apply_ZoomRange(range, CtrlDown, FZoomAxisType);
}

// ---------------------------------------------------------------------------------------------------------------
// Outer sizing

void TWGraph_Marker::Begin_Sizing() {
  // The offset keeps the edge from jumping to the mouse when the strip was not hit exactly on the
  // edge; Finish_Sizing takes it off again.
  FClickOffset = Get_SizingClickOffset(FSizeSide, Get_SizingRect(), FMousePos0);
  FSizingBar = std::make_unique<QRubberBand>(QRubberBand::Line);
  // Placed before it is shown, so the bar does not flash up elsewhere.
  Draw_SizingLine(FMousePos0);
  FSizingBar->show();
}

void TWGraph_Marker::Draw_SizingLine(const TPoint& P) {
  if (!FSizingBar) return;
  // Over everything: the bar is a window of its own, placed in screen coordinates.
  const QPoint origin = mapToGlobal(QPoint(0, 0));
  if (FSizeSide == dtLeft || FSizeSide == dtRight) {
    // For a left or right edge the bar stands upright over the full height of the graph. With the
    // graph at screen x 300 and the mouse at 120, it covers 5 pixels from 420 on.
    FSizingBar->setGeometry(origin.x() + P.X, origin.y(), xg_marker_mouse::kSizingBarWidth, height());
  } else {
    FSizingBar->setGeometry(origin.x(), origin.y() + P.Y, width(), xg_marker_mouse::kSizingBarWidth);
  }
}

void TWGraph_Marker::Finish_Sizing() {
  FSizingBar.reset();
  // Without a real drag no new size is reported and the graph does not count as modified.
  if (!HasSizing() || !FHasMovedSizer) return;
  // The dragged edge's new place.
  const TPoint D = Point_Make(FMousePos1.X - FClickOffset.X, FMousePos1.Y - FClickOffset.Y);
  const TWHRec size = Get_SizeFromDraggedSide(static_cast<int32_t>(FSizeSide), D.X, D.Y, Get_SizingRect());
  const TGraphSizingDirTypes dir =
      FSizeSide == dtLeft || FSizeSide == dtRight ? TGraphSizingDirTypes::gsd_Horiz : TGraphSizingDirTypes::gsd_Vert;
  // This method only reports the size and the direction; applying it is left to the handler.
  FOnOuterSizing(this, dir, false, size);
  Set_Modified();
}
