// TWGraph_Marker: the painting hooks (items over the graph, sizing handles, pools) and the external paint.

#include "XG_Graph_Marker.h"
#include "XG_Graph_Marker_Input.h"
#include "XG_Utils_Draw.h"

// Draws what lies over the graph: markers and their legend, FProcWin, annotations, pool handles
// and sizing circles. With_ControlCanvas picks the target for the circles and annotations: the
// canvas PaintCanvas returns if there is one, otherwise the surface's frame canvas, after which
// update() asks for a repaint. With neither canvas the drawing function is not called. The
// external routines draw on the caller's canvas instead.
void TWGraph_Marker::With_ControlCanvas(const std::function<void(platform::Canvas&)>& aDraw) {
  if (platform::Canvas* canvas = PaintCanvas()) {
    aDraw(*canvas);
    return;
  }
  if (std::unique_ptr<platform::QtCanvas> canvas = Surface().FrameCanvas()) {
    aDraw(*canvas);
    update();
  }
}

// Items first, legends last: the legend updates then see markers and annotations already at their
// new size.
void TWGraph_Marker::Size_Items() {
  if (GetProcWinEnabled()) FProcWin->ResizeMarker();
  for (const auto& m : FMarkers) m->ResizeMarker();
  for (const auto& a : FAnnots) a->ResizeAnnot();
  Update_MarkerLegend();
  Update_ProcWinLegend();
}

void TWGraph_Marker::Paint_SizingHandles() {
  if (NoDialogs() || !HasSizing()) return;
  int32_t PW = 0;
  // PW comes back through the reference and sets how wide the strips cut from R are.
  Get_HandleSize(PW);
  // The strips a press starts outer sizing in.
  const TRect R = Get_SizingRect();
  const TColor bk = Get_BkGroundColor(TGraphBkGroundTypes::gbk_BkGround).C;
  With_ControlCanvas([&](platform::Canvas& canvas) {
    for (const TDirTypes side : {dtLeft, dtRight, dtTop, dtBottom}) {
      if (SizingSet().Contains(side)) Draw_CircleMark(canvas, Get_SizingStripRect(R, PW, side), bk);
    }
  });
}

// The geometry is gathered anew on each call, here and in Get_MarkerPoolRect2, so both rectangles
// follow a resize or a change of polar type without stored state.
TRect TWGraph_Marker::Get_MarkerPoolRect(bool ForClick) const {
  return Calc_MarkerPoolRect(
      MarkerPoolGeometry{GraphRect(), Get_PoolSize(), IsPolar(), GetPolarType(), GraphCenter().X}, ForClick);
}

TRect TWGraph_Marker::Get_MarkerPoolRect2(bool ForClick) const {
  return Calc_MarkerPoolRect2(
      MarkerPoolGeometry{GraphRect(), Get_PoolSize(), IsPolar(), GetPolarType(), GraphCenter().X}, ForClick);
}

void TWGraph_Marker::Draw_Handles(platform::Canvas& Canvas) {
  const TBkGroundColorRec handles = Get_BkGroundColor(TGraphBkGroundTypes::gbk_Handles);
  if (handles.PaintType == TBkGroundPaintTypes::bp_Transparent) return;
  // Kept so that the caller's canvas gets its own brush back after the fills.
  const platform::BrushSpec brush = Canvas.brush();
  Canvas.setBrush(platform::BrushSpec{handles.C, platform::BrushStyle::Solid});
  FillRect_Inclusive(Canvas, Get_MarkerPoolRect(false));
  // A polar graph fills only the first marker pool.
  if (!IsPolar()) FillRect_Inclusive(Canvas, Get_MarkerPoolRect2(false));
  FillRect_Inclusive(Canvas, Get_ClickRectMarkerPool(false));
  if (GetProcWinEnabled()) {
    FillRect_Inclusive(Canvas, FProcWin->Get_ClickRectPool1(false));
    FillRect_Inclusive(Canvas, FProcWin->Get_ClickRectPool2(false));
  }
  Canvas.setBrush(brush);
}

void TWGraph_Marker::Draw_ProcWin() {
  if (GetProcWinEnabled()) FProcWin->Draw(platform::PenMode::Copy);
}

// FProcWin is drawn before the markers, so markers that overlap it lie on top.
void TWGraph_Marker::Paint_Markers(bool SkipMarkers) {
  if (SkipMarkers) return;
  Draw_ProcWin();
  Draw_Markers();
}

void TWGraph_Marker::Draw_Markers() {
  if (!FHideMarkers) {
    for (const auto& m : FMarkers) m->Draw(platform::PenMode::Copy);
  }
  Draw_MarkerLegend(nullptr);
}

void TWGraph_Marker::Paint_Annots(bool SkipAnnots) {
  if (!SkipAnnots) Draw_Annots();
}

// FHideAnnots does not stop this loop but is handed to each annotation, whereas
// Draw_AnnotsExternal returns at once when it is set.
void TWGraph_Marker::Draw_Annots() {
  With_ControlCanvas([this](platform::Canvas& canvas) {
    // Last to first, so that the first annotation lies on top.
    for (auto it = FAnnots.rbegin(); it != FAnnots.rend(); ++it) (*it)->Draw_Copy(canvas, FHideAnnots);
  });
}

void TWGraph_Marker::Draw_AnnotsExternal(platform::Canvas& aCanvas) {
  if (FHideAnnots) return;
  for (auto it = FAnnots.rbegin(); it != FAnnots.rend(); ++it) (*it)->Draw_External(aCanvas);
}

void TWGraph_Marker::ExternalPaint(platform::Canvas& aCanvas,
                                   platform::Bitmap32* aBmp,
                                   TGraphDoExtPaintSet DoItems,
                                   TGraphCtrlExtPaintSet Ctrl) {
  // The base graph comes first so that the items end up over it. The pen mode is then set
  // explicitly, so they do not depend on what the base paint left behind.
  TWGraph_Base::ExternalPaint(aCanvas, aBmp, DoItems, Ctrl);
  aCanvas.setPenMode(platform::PenMode::Copy);
  if (DoItems.Contains(TGraphDoExtPaintTypes::dxp_ProcWin) && GetProcWinEnabled()) FProcWin->DrawExternal(aCanvas);
  if (FHideMarkers) return;
  for (const auto& m : FMarkers) m->DrawExternal(aCanvas);
  Draw_MarkerLegend(&aCanvas);
}
