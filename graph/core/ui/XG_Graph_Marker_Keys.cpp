// TWGraph_Marker: the keys.  Escape deselects, Delete deletes the selected items, the arrow keys move the one or two
// selected markers (else a selected processing window) and Ctrl+Home / Ctrl+End step them towards the start or the
// end.  A keyboard move paints the graph once without the moving items, draws them in not-xor over it at every key
// and ends with the full paint when the key goes up.  Ctrl takes large steps, Shift moves pixel by pixel.

#include <QApplication>
#include <QKeyEvent>

#include <cstdlib>
#include <exception>

#include "PrivateMessages.h"
#include "XG_Graph_Marker.h"
#include "XG_Graph_Marker_Input.h"
#include "XG_Utils_Mapping.h"

namespace xg_marker_keys {

// A step of 10 (Ctrl) is a large step of the key moves.
constexpr int32_t kLargeKeyStep = 10;

// The pair stepped along one direction inside aBound: A takes the step (to the next grid line, or pixels with
// aPixByPix), B follows by the same pixels.  Both are drawn in not-xor before and after the move.
void Move_PairAlong(TGraphMarkerLine* A,
                    TGraphMarkerLine* B,
                    bool aPixByPix,
                    bool aVertical,
                    int32_t aStep,
                    const TRect& aBound,
                    TDirTypes aDir) {
  const TPoint from = A->GetPosition();
  TPoint target = from;
  if (aVertical) {
    target.Y = Step_PixelXY(from.Y, aStep, aBound);
  } else {
    target.X = Step_PixelX(from.X, aStep, aBound);
  }
  A->Draw(platform::PenMode::NotXor);
  const bool moved =
      aPixByPix ? A->MoveMarker_Mouse(target, false, true) : A->MoveMarker_Key(aDir, std::abs(aStep) == kLargeKeyStep);
  A->Draw(platform::PenMode::NotXor);
  if (B == nullptr || !moved) return;
  const TPoint to = A->GetPosition();
  const TPoint b = B->GetPosition();
  B->Draw(platform::PenMode::NotXor);
  B->MoveMarker_Mouse(Point_Make(b.X + to.X - from.X, b.Y + to.Y - from.Y), false, true);
  B->Draw(platform::PenMode::NotXor);
}

}  // namespace xg_marker_keys

void TWGraph_Marker::keyPressEvent(QKeyEvent* event) {
  TWGraph_Base::keyPressEvent(event);
  if (event->key() != Qt::Key_Shift && event->key() != Qt::Key_Control) FCursorId = platform::crDefault;
  int key = event->key();
  Run_Guarded([&] { KeyDown(key, TGraphShiftState{event->modifiers(), QApplication::mouseButtons(), false}); });
  if (key == 0) event->accept();
}

void TWGraph_Marker::keyReleaseEvent(QKeyEvent* event) {
  TWGraph_Base::keyReleaseEvent(event);
  // A held key repeats its press; the move ends when the key really goes up.
  if (event->isAutoRepeat()) return;
  int key = event->key();
  Run_Guarded([&] { KeyUp(key, TGraphShiftState{event->modifiers(), QApplication::mouseButtons(), false}); });
}

void TWGraph_Marker::KeyDown(int& Key, const TGraphShiftState& Shift) {
  if (IsNoKeyBoard() || Shift.Alt()) return;
  const bool ctrl = Shift.Ctrl();
  const int32_t step = ctrl ? xg_marker_keys::kLargeKeyStep : 1;
  // One interaction at a time: a key that acts ends a mouse action first, as a release would.
  const auto endMouseAction = [&] {
    if (FIsMouseDown) CancelMouseAction(ctrl);
  };
  const auto move = [&](int32_t aStep, bool aPixByPix, bool aVertical) {
    endMouseAction();
    Move_SelectedByKey(aStep, aPixByPix, aVertical);
    Key = 0;
  };
  switch (Key) {
    case Qt::Key_Escape:
    case Qt::Key_Cancel: {
      endMouseAction();
      // Without a selection the key stays with the window (a dialog closes on it).
      const bool selection = HasSelectedItems() || (GetProcWinEnabled() && FProcWin->Selected());
      Execute_GraphItems_UnSelAll(false);
      if (selection) Key = 0;
      break;
    }
    case Qt::Key_End:
      if (ctrl) move(kKeyStepToEnd, false, false);
      break;
    case Qt::Key_Home:
      if (ctrl) move(0, false, false);
      break;
    case Qt::Key_Left:
      move(-step, Shift.Shift(), false);
      break;
    case Qt::Key_Right:
      move(step, Shift.Shift(), false);
      break;
    case Qt::Key_Down:
      move(-step, Shift.Shift(), true);
      break;
    case Qt::Key_Up:
      move(step, Shift.Shift(), true);
      break;
    case Qt::Key_Delete:
      endMouseAction();
      if (HasSelectedItems()) Key = 0;
      Execute_GraphItems_Delete();
      break;
    default:
      break;
  }
}

void TWGraph_Marker::KeyUp(int& /*Key*/, const TGraphShiftState& /*Shift*/) {
  // A mouse drag in progress is not a keyboard move.
  if (FIsMouseDown) return;
  switch (FSelType) {
    case TGraphItemSelTypes::gis_MoveMarker:
      RePaint_All();
      FSelType = TGraphItemSelTypes::gis_Free;
      break;
    case TGraphItemSelTypes::gis_MoveProcWin:
      if (IsContour()) {
        UpdateGraph(TGraphAxisSet{});
      } else {
        Size_Data();
        Update_ProcWinLegend();
        RePaint_All();
      }
      FSelType = TGraphItemSelTypes::gis_Free;
      if (FOnProcWinChange) FOnProcWinChange(this);
      break;
    default:
      break;
  }
}

void TWGraph_Marker::Move_SelectedByKey(int32_t aStep, bool aPixByPix, bool aVertical) {
  TGraphMarkerLine* last = nullptr;
  TGraphMarkerLine* first = nullptr;
  int32_t count = 0;
  if (Get_SelectedMarkerPair(FMarkers, last, first, count)) {
    Move_MarkerPair(last, first, aStep, aPixByPix, aVertical);
  } else if (GetProcWinEnabled() && FProcWin->Selected()) {
    Move_ProcWinByKey(aStep, aPixByPix);
  }
}

void TWGraph_Marker::Move_MarkerPair(
    TGraphMarkerLine* A, TGraphMarkerLine* B, int32_t aStep, bool aPixByPix, bool aVertical) {
  // Balloon graphs move no marker by key.
  if (A == nullptr || IsBallon()) return;
  Order_PairByAbscissa(A, B);
  if (FSelType != TGraphItemSelTypes::gis_MoveMarker) {
    FSelType = TGraphItemSelTypes::gis_MoveMarker;
    Paint_All(true, false);
    Draw_ProcWin();
    Update_MarkerLegend();
    for (const auto& m : FMarkers) {
      if (m.get() != A && m.get() != B) m->Draw(platform::PenMode::Copy);
    }
    // The pair is drawn as moving from the first key on, so that every step removes exactly what is shown, also
    // after a key that moved nothing.
    A->Draw(platform::PenMode::NotXor);
    if (B != nullptr) B->Draw(platform::PenMode::NotXor);
  }
  bool ok = false;
  if (IsCartesian()) {
    ok = Move_MarkerPair_Cartesian(A, B, aPixByPix, aStep);
  } else if (IsPolar()) {
    ok = Move_MarkerPair_Polar(A, B, aStep);
  } else if (IsContour()) {
    ok = Move_MarkerPair_Contour(A, B, aPixByPix, aVertical, aStep);
  }
  if (!ok) return;
  Set_MarkerReadout(A, B);
  Draw_MarkerLegend(nullptr);
  Do_GraphItemSel(A, TGraphItemSelTypes::gis_MoveMarker);
  if (A->MarkerType() == TMarkerTypes::mt_Projection) PostToHostingForm(platform::kMsgProjectionMarkerMoved, 0, 0);
  Set_Modified();
  update();
}

bool TWGraph_Marker::Move_MarkerPair_Cartesian(TGraphMarkerLine* A,
                                               TGraphMarkerLine* B,
                                               bool aPixByPix,
                                               int32_t aStep) {
  try {
    const TDirTypes dir = aStep >= 1 ? dtRight : dtLeft;
    Order_PairByDirection(dir, A, B);
    xg_marker_keys::Move_PairAlong(A, B, aPixByPix, false, aStep, GraphRect(), dir);
    Set_Modified();
    return true;
  } catch (...) {
    return false;
  }
}

bool TWGraph_Marker::Move_MarkerPair_Contour(
    TGraphMarkerLine* A, TGraphMarkerLine* B, bool aPixByPix, bool aVertical, int32_t aStep) {
  try {
    const TDirTypes dir = aVertical ? (aStep >= 1 ? dtTop : dtBottom) : (aStep >= 1 ? dtRight : dtLeft);
    Order_PairByDirection(dir, A, B);
    TRect bound = GraphRect();
    if (A->MarkerType() == TMarkerTypes::mt_LevelLegend) GetLegendRect(bound);
    xg_marker_keys::Move_PairAlong(A, B, aPixByPix, aVertical, aStep, bound, dir);
    Set_Modified();
    return true;
  } catch (...) {
    return false;
  }
}

bool TWGraph_Marker::Move_MarkerPair_Polar(TGraphMarkerLine* A, TGraphMarkerLine* B, int32_t aStep) {
  try {
    const TGraphPolarTypes polar = GetPolarType();
    const TDualZahl homeEnd = Get_PolarMarkerEndAngles(polar);
    const double a = Step_PolarAngle(A->GetAbsc().x, aStep, homeEnd);
    const double b = B != nullptr ? Step_PolarAngle(B->GetAbsc().x, aStep, homeEnd) : 0.0;
    // A step that the half circle would cut moves neither marker.
    double limitedA = a;
    double limitedB = b;
    if (Limit_PolarAngle(polar, limitedA) || (B != nullptr && Limit_PolarAngle(polar, limitedB))) return true;
    A->Draw(platform::PenMode::NotXor);
    A->SetAbsc(T2Vector{a, 0.0});
    A->Draw(platform::PenMode::NotXor);
    if (B != nullptr) {
      B->Draw(platform::PenMode::NotXor);
      B->SetAbsc(T2Vector{b, 0.0});
      B->Draw(platform::PenMode::NotXor);
    }
    Set_Modified();
    return true;
  } catch (...) {
    return false;
  }
}

void TWGraph_Marker::Move_ProcWinByKey(int32_t aStep, bool aPixByPix) {
  const bool continuing = FSelType == TGraphItemSelTypes::gis_MoveProcWin;
  FSelType = TGraphItemSelTypes::gis_MoveProcWin;
  try {
    if (!continuing) {
      Paint_All(true, false);
      Draw_Markers();
      Update_MarkerLegend();
    }
    const TPoint from = FProcWin->Position();
    const TPoint target = Point_Make(Step_PixelX(from.X, aStep, GraphRect()), from.Y);
    if (continuing) FProcWin->Draw(platform::PenMode::NotXor);
    if (aPixByPix) {
      FProcWin->Move_Mouse(target, false, true);
    } else {
      FProcWin->Move_Key(aStep > 0 ? dtRight : dtLeft, std::abs(aStep) == xg_marker_keys::kLargeKeyStep);
    }
    FProcWin->Draw(platform::PenMode::NotXor);
    Update_ProcWinLegend();
    Set_Modified();
  } catch (...) {
    // The window keeps what it reached; the key-up paints it in full.
  }
  update();
}
