// Painting of TWGraph_Base: the full re-layout, the grid bitmap, the screen paint into the back buffer, the focus
// frame, the external paint and the pictures.

#include <QApplication>
#include <QFocusEvent>
#include <QPainter>
#include <QResizeEvent>

#include <algorithm>
#include <exception>

#include "Bitmap32.h"
#include "RecordingCanvas.h"
#include "SystemPalette.h"
#include "XG_Graph_Axis.h"
#include "XG_Graph_Base.h"
#include "XG_Graph_Grid.h"

// ---------------------------------------------------------------------------------------------------------------
// Layout runs

void TWGraph_Base::Load_UserIcons() {
  // Emptied first, so that icons switched off in the style do not linger from an earlier load.
  Clear_UserIcons();
  TGraphStyle_Layout& style = StyleLayout();
  if (!style.FUserIcons.Show) return;
  try {
    style.Setup_UserIcons(FUserIcons_Pic1, FUserIcons_Pic2);
  } catch (...) {
    // A setup that fails halfway may have filled one picture. Both are dropped and the exception
    // ends here, so the layout run goes on without icons.
    Clear_UserIcons();
  }
}

// One loaded picture is enough. SizeAll loads only while this is false, so changed icons show up
// only after Clear_UserIcons or a direct Load_UserIcons.
bool TWGraph_Base::HasUserIcons() const { return FUserIcons_Pic1.HasGraphic() || FUserIcons_Pic2.HasGraphic(); }

void TWGraph_Base::Clear_UserIcons() {
  FUserIcons_Pic1 = UserIconPicture{};
  FUserIcons_Pic2 = UserIconPicture{};
}

void TWGraph_Base::AutoRange(TGraphAxisSet AutoRangeSet) {
  TGraphRangeRec re;
  GetxRangeEx(re);
  // An invalid x range is always replaced; a valid one only when the caller names the x axis.
  // SizeAll passes an empty set and so keeps a valid range.
  if (!Is_GraphRangeRecValid(re) || AutoRangeSet.Contains(TGraphAxisTypes::gar_xAxis))
    AutoRange_xAxis(TMaximizingTypes::max_Full);
}

// The order carries the data: a valid range comes first, SizeLayout stores the rectangles,
// Calc_AxisLegends uses them to fill the legend list, and Paint_GridBitmap finally draws the
// lists. Nothing is requested on screen here; that is left to SizeAllAndUpdate.
void TWGraph_Base::SizeAll() {
  ++FSizeAllCount;
  if (!HasUserIcons()) Load_UserIcons();
  AutoRange(TGraphAxisSet{});
  Size_Prepare();
  SizeLayout();
  Size_Data();
  Calc_AxisLegends();
  Size_Items();
  Paint_GridBitmap();
}

void TWGraph_Base::SizeAllAndUpdate() {
  SizeAll();
  Invalidate();
}

// The cheaper path for a change of the axis alone: legends and grid are rebuilt inside the
// existing rectangles, without a new layout or data sizing.
void TWGraph_Base::SizeAxisAndUpdate() {
  Calc_AxisLegends();
  Update_GridBitmap();
}

void TWGraph_Base::Update_GridBitmap() {
  Paint_GridBitmap();
  Invalidate();
}

void TWGraph_Base::Invalidate() {
  // Without this, paintEvent would just copy the old frame again; update alone does not redraw the
  // contents.
  FPictureValid = false;
  update();
}

void TWGraph_Base::SetDrawNonBold(bool Value) {
  FDrawNonBold = Value;
  Invalidate();
}

// ---------------------------------------------------------------------------------------------------------------
// Grid bitmap and screen paint

void TWGraph_Base::Paint_GridBitmap() {
  // At least one pixel each way, because a QImage with a zero side is null and cannot be painted
  // on.
  const int32_t w = std::max(OuterRectWidth(), 1);
  const int32_t h = std::max(OuterRectHeight(), 1);
  if (FBmp32Image.width() != w || FBmp32Image.height() != h) {
    FBmp32Image = QImage(w, h, QImage::Format_ARGB32_Premultiplied);
  }
  platform::QtCanvas canvas(FBmp32Image);
  const std::unique_ptr<platform::Bitmap32> bmp = platform::Bitmap32::Create(canvas);
  canvas.setCopyMode(platform::CopyMode::SrcCopy);
  canvas.setPenMode(platform::PenMode::Copy);
  canvas.setPenStyle(platform::PenStyle::Solid);
  canvas.setBrushStyle(platform::BrushStyle::Solid);
  canvas.setBrushColor(Get_BkGroundColor(TGraphBkGroundTypes::gbk_BkGround).C);
  if (DataCoversGraphRect()) {
    // The data paint every pixel of the graph rectangle: the background goes only around it (two full-size fills
    // less per paint of a contour graph).
    const TRect& gr = GraphRect();
    // The + 1 turns inclusive edges into exclusive ones, and the clamps keep them inside the image
    // and in order. With h 300, Top 20 and Bottom 249 the strips are 0 to 20 above and 250 to 300
    // below; the left and right strips cover only the rows between, so no pixel is filled twice.
    const int32_t top = std::clamp(gr.Top, 0, h), bottom = std::clamp(gr.Bottom + 1, top, h);
    const int32_t left = std::clamp(gr.Left, 0, w), right = std::clamp(gr.Right + 1, left, w);
    for (const platform::GdiRect& r :
         {platform::GdiRect{0, 0, w, top}, platform::GdiRect{0, bottom, w, h}, platform::GdiRect{0, top, left, bottom},
          platform::GdiRect{right, top, w, bottom}}) {
      if (!r.isEmpty()) canvas.fillRect(r);
    }
  } else {
    canvas.fillRect({0, 0, w, h});
    canvas.setBrushColor(Get_BkGroundColor(TGraphBkGroundTypes::gbk_GraphRect).C);
    FillRect_Inclusive(canvas, GraphRect());
  }
  Draw_Background(canvas, bmp.get());
  // Finest first, so that the main grid lies on top.
  FDrawGridList_Phase->Paint(canvas, bmp.get());
  FDrawGridList_Sub2->Paint(canvas, bmp.get());
  FDrawGridList_Sub1->Paint(canvas, bmp.get());
  FDrawGridList_Main->Paint(canvas, bmp.get());
  FDrawAxisLegendList->Paint(canvas);
  Draw_Handles(canvas);
  Draw_Sketch(canvas, bmp.get());
  // Drawn last, so the frame lies over grid lines and ticks that reach the graph's edge.
  Draw_GraphFrame(canvas, bmp.get());
}

void TWGraph_Base::Setup_UserIconDraw(platform::Canvas& Canvas, bool /*IsExternal*/) {
  // Set before the early return, so Paint_Annots, which follows in Paint_All, starts with this
  // copy mode whether or not there are icons.
  Canvas.setCopyMode(platform::CopyMode::SrcCopy);
  if (!HasUserIcons()) return;
  const TGraphStyle_Layout& style = StyleLayout();
  Draw_GraphUserIcon(Canvas, FGraphType, GetPolarType(), GetSpacer(), FGraphRects, style.FUserIcons, FUserIcons_Pic1,
                     FUserIcons_Pic2);
}

void TWGraph_Base::Paint_All(bool SkipMarkers, bool SkipAnnots) {
  FSurface.Resize(width(), height(), devicePixelRatioF());
  {
    platform::QtCanvas canvas(FSurface.Picture());
    // The paint steps below reach the canvas through FPaintCanvas. The canvas is local to this
    // block, so the earlier pointer is put back on the normal and on the exception path; otherwise
    // it would dangle.
    platform::Canvas* const previous = FPaintCanvas;
    FPaintCanvas = &canvas;
    try {
      // The prepared grid goes down first as the base, and data, markers, icons and annotations
      // are painted over it.
      canvas.painter().drawImage(0, 0, FBmp32Image);
      Paint_SizingHandles();
      Paint_Data();
      Paint_Markers(SkipMarkers);
      Setup_UserIconDraw(canvas, false);
      Paint_Annots(SkipAnnots);
      Draw_FocusFrame(false);
    } catch (...) {
      FPaintCanvas = previous;
      throw;
    }
    FPaintCanvas = previous;
  }
  // Runs after the block has closed, when the canvas on the picture is destroyed and its painting
  // has ended. An exception skips this and the valid flag below.
  FSurface.Reset_Frame();
  FPictureValid = true;
}

void TWGraph_Base::Draw_FocusFrame(bool Force) {
  // Force skips the focus test for the focus events; Paint_All passes false and gets a frame only
  // while the widget has the focus.
  if (!Force && !hasFocus()) return;
  const TRect& e = FGraphRects.Env;
  // The envelope shrunk by 1 on every side; the frame rectangle's right and bottom edges are exclusive.
  const platform::GdiRect r{e.Left + 1, e.Top + 1, e.Right, e.Bottom};
  // Within Paint_All the frame becomes part of the picture. Outside it, the frame goes onto the
  // surface's frame image and only a repaint is requested, so a focus change does not paint the
  // data again.
  if (FPaintCanvas != nullptr) {
    FPaintCanvas->setPenColor(clWindowFrame);
    FPaintCanvas->drawFocusRect(r);
    return;
  }
  if (std::unique_ptr<platform::QtCanvas> canvas = FSurface.FrameCanvas()) {
    canvas->setPenColor(clWindowFrame);
    canvas->drawFocusRect(r);
  }
  update();
}

void TWGraph_Base::paintEvent(QPaintEvent* /*event*/) {
  // The stored frame is reused unless it is marked invalid, is missing, or no longer fits the
  // widget's pixel ratio or size. A move to a screen with another scaling therefore repaints in
  // full even without a call to Invalidate.
  if (!FPictureValid || FSurface.Frame().isNull() || FSurface.Dpr() != devicePixelRatioF() ||
      FSurface.Frame().deviceIndependentSize().toSize() != size()) {
    Paint_All(false, false);
  }
  QPainter painter(this);
  painter.drawImage(0, 0, FSurface.Frame());
}

void TWGraph_Base::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  // The layout itself is handed to FRelayout instead of being run in the event. The flag makes a
  // paint that comes first build a new picture.
  FPictureValid = false;
  FRelayout.Post(this);
}

void TWGraph_Base::focusInEvent(QFocusEvent* event) {
  FGraphActive = true;
  // An invalid picture needs no frame now, because the coming Paint_All draws it for the focused
  // widget.
  if (FPictureValid) Draw_FocusFrame(true);
  QWidget::focusInEvent(event);
}

void TWGraph_Base::focusOutEvent(QFocusEvent* event) {
  // The graph stays active while its legend object takes the focus.
  const TObject* legend = GetLegendObject();
  // The test for null is needed: the cast yields null when no widget has the focus, and null would
  // then equal a missing legend and keep the graph active.
  FGraphActive = legend != nullptr && dynamic_cast<const TObject*>(QApplication::focusWidget()) == legend;
  if (FPictureValid) Draw_FocusFrame(true);
  CancelMouseAction(QApplication::keyboardModifiers().testFlag(Qt::ControlModifier));
  QWidget::focusOutEvent(event);
}

// ---------------------------------------------------------------------------------------------------------------
// External paint and pictures

void TWGraph_Base::ExternalPaint(platform::Canvas& aCanvas,
                                 platform::Bitmap32* aBmp,
                                 TGraphDoExtPaintSet /*DoItems*/,
                                 TGraphCtrlExtPaintSet /*Ctrl*/) {
  // Starts from the canvas's own font and replaces only the face, so the size set by the caller
  // remains.
  platform::FontSpec font = aCanvas.font();
  font.face = Get_FontName();
  aCanvas.setFont(font);
  aCanvas.setBrushColor(clWhite);
  aCanvas.setBrushStyle(platform::BrushStyle::Solid);
  aCanvas.setPenStyle(platform::PenStyle::Solid);
  aCanvas.setPenMode(platform::PenMode::Copy);
  // Keeps the stacking of Paint_GridBitmap, finest grid first, but fills no background area
  // itself; Picture_Bitmap32 does that beforehand. Picture_Metafile passes a null aBmp, so
  // whatever receives it here has to cope with that.
  Draw_Background(aCanvas, aBmp);
  FDrawGridList_Phase->Paint(aCanvas, aBmp);
  FDrawGridList_Sub2->Paint(aCanvas, aBmp);
  FDrawGridList_Sub1->Paint(aCanvas, aBmp);
  FDrawGridList_Main->Paint(aCanvas, aBmp);
  FDrawAxisLegendList->Paint(aCanvas);
  Draw_Sketch(aCanvas, aBmp);
  Draw_GraphFrame(aCanvas, aBmp);
}

void TWGraph_Base::Get_PictureGeometry(TGraphDoExtPaintSet DoItems, TRect& E, TWHRec& Size) {
  // E holds X, Y, W and H in Left, Top, Right and Bottom.
  const TRect& env = FGraphRects.Env;
  E = {env.Left, env.Top, env.Right - env.Left + 1, env.Bottom - env.Top + 1};  // X, Y, W, H
  int32_t legendHeight = 0;
  TRect legendRect;
  int32_t measuredHeight = 0, columns = 0;
  // Legends add height only when they are asked for and the measuring succeeds; otherwise the
  // height stays 0.
  if (DoItems.Contains(TGraphDoExtPaintTypes::dxp_DrawLegends) &&
      DrawLegendsMeasure(legendRect, measuredHeight, columns)) {
    legendHeight = legendRect.Bottom - legendRect.Top;
  }
  // E.Right and E.Bottom are width and height here. An envelope from 10 to 209 has the width 200,
  // and an offset of 5 makes the picture 205 wide.
  Size = {E.Right + FExternalDrawOffset.X, legendHeight + E.Bottom + FExternalDrawOffset.Y};
}

namespace xg_graph_paint {

// Window origin at the offset envelope corner, viewport at 0, both extents the envelope's size.
void Setup_PictureMapping(platform::Canvas& canvas, const TRect& E, const TPoint& offset) {
  // Equal window and viewport extents keep the scale at 1 to 1, so only a shift remains: with
  // E.Left 10 and an offset of 5, x 15 lands on picture column 0.
  canvas.setWindowOrg(offset.X + E.Left, offset.Y + E.Top);
  canvas.setViewportOrg(0, 0);
  canvas.setWindowExt(E.Right, E.Bottom);
  canvas.setViewportExt(E.Right, E.Bottom);
}

}  // namespace xg_graph_paint

void TWGraph_Base::Picture_Metafile(platform::Metafile& MF, TGraphDoExtPaintSet DoItems, TGraphCtrlExtPaintSet Ctrl) {
  TRect E;
  TWHRec size;
  Get_PictureGeometry(DoItems, E, size);
  platform::RecordingOptions options;
  options.width = size.W;
  options.height = size.H;
  options.createdBy = AppCompanyName;
  options.description = AppTitle;
  platform::RecordingCanvas canvas(options);
  xg_graph_paint::Setup_PictureMapping(canvas, E, FExternalDrawOffset);
  ExternalPaint(canvas, nullptr, DoItems, Ctrl);
  MF = canvas.takeMetafile();
}

void TWGraph_Base::Picture_Bitmap32(QImage& Bmp, TGraphDoExtPaintSet DoItems, TGraphCtrlExtPaintSet Ctrl) {
  TRect E;
  TWHRec size;
  Get_PictureGeometry(DoItems, E, size);
  Bmp = QImage(std::max(size.W, 1), std::max(size.H, 1), QImage::Format_ARGB32_Premultiplied);
  // A new QImage has undefined contents and ExternalPaint does not clear the area, so the white
  // fill is required.
  Bmp.fill(Qt::white);
  platform::QtCanvas canvas(Bmp);
  const std::unique_ptr<platform::Bitmap32> bmp = platform::Bitmap32::Create(canvas);
  xg_graph_paint::Setup_PictureMapping(canvas, E, FExternalDrawOffset);
  ExternalPaint(canvas, bmp.get(), DoItems, Ctrl);
}

void TWGraph_Base::Picture_Bitmap(QImage& BM,
                                  BitmapPixelFormat PixelFormat,
                                  TGraphDoExtPaintSet DoItems,
                                  TGraphCtrlExtPaintSet Ctrl) {
  QImage full;
  Picture_Bitmap32(full, DoItems, Ctrl);
  const TBkGroundColorRec bk = Get_BkGroundColor(TGraphBkGroundTypes::gbk_BkGround);
  const bool transparent = bk.PaintType == TBkGroundPaintTypes::bp_Transparent;
  const QRgb key = platform::ColorToQColor(bk.C).rgb();
  QImage::Format format = QImage::Format_RGB32;
  switch (PixelFormat) {
    case BitmapPixelFormat::Custom:
    case BitmapPixelFormat::Bits1:
      format = QImage::Format_Mono;
      break;
    // QImage has no format with 4 bits per pixel, so this depth is delivered with 8-bit indices as
    // well.
    case BitmapPixelFormat::Bits4:
    case BitmapPixelFormat::Bits8:
      format = QImage::Format_Indexed8;
      break;
    case BitmapPixelFormat::Bits15:
      format = QImage::Format_RGB555;
      break;
    case BitmapPixelFormat::Bits16:
      format = QImage::Format_RGB16;
      break;
    case BitmapPixelFormat::Bits24:
      format = QImage::Format_RGB888;
      break;
    case BitmapPixelFormat::Device:
    case BitmapPixelFormat::Bits32:
      format = QImage::Format_RGB32;
      break;
  }
  if (format == QImage::Format_Mono) {
    // Black and white, the background colour's side transparent when asked.
    BM = full.convertToFormat(QImage::Format_Mono, QVector<QRgb>{qRgb(0, 0, 0), qRgb(255, 255, 255)},
                              Qt::ThresholdDither);
    if (transparent) {
      // Index 0 is black and 1 is white in the table above. The background's grey value decides
      // which of them it fell to, and that entry loses its alpha: a background of (255, 255, 200)
      // has the grey value 246, so white becomes transparent.
      const int keyIndex = qGray(key) >= 128 ? 1 : 0;
      BM.setColor(keyIndex, BM.color(keyIndex) & 0x00FFFFFFu);
    }
    return;
  }
  BM = full.convertToFormat(format);
  if (transparent) {
    // Transparency needs an alpha channel, so a transparent picture ends up as ARGB32 whatever
    // format was asked for; the first conversion still reduces its colours.
    BM = BM.convertToFormat(QImage::Format_ARGB32);
    // MaskOutColor makes the pixels that match the key transparent and leaves the others opaque.
    const QImage mask = BM.createMaskFromColor(key, Qt::MaskOutColor);
    BM.setAlphaChannel(mask);
  }
}
