/*
 * Paints the level legend in two passes: first the colour bar into an owned image that is copied
 * to the canvas, then ticks, labels and frame straight onto the canvas. The second pass reads
 * pixels of that image to choose each label's text colour, so Draw_LevelColors has to run first
 * for the same rects and entries. Both passes take rects and entries from the base class.
 */
#include "XG_Contour_LevelLegend_Draw.h"

#include <QPainter>

#include <climits>

#include "SystemPalette.h"
#include "W_Procs_Geometry.h"
#include "XG_Graph_Axis_Utils.h"
#include "XG_Utils_Draw.h"

void LevelLegendPainter::Draw_LevelColors(platform::Canvas& aCanvas, bool aDrawAtOrigin) {
  const TRect& outer = RectOuter();
  // The picture covers the outer rect's edges inclusive: the frame is drawn on its last column and row.
  const int32_t w = outer.Right - outer.Left + 1;
  const int32_t h = outer.Bottom - outer.Top + 1;
  // Equal edges, such as Left = Right = 10, give w = 1 and pass the first two tests, so the edges
  // are compared too. On this return the image keeps its former content.
  if (w < 1 || h < 1 || outer.Right <= outer.Left || outer.Bottom <= outer.Top) return;
  if (FLevelColorsBitmap.width() != w || FLevelColorsBitmap.height() != h) {
    FLevelColorsBitmap = QImage(w, h, QImage::Format_ARGB32_Premultiplied);
  }
  // A new QImage has undefined pixels and a reused one still holds the last bar, so it is cleared
  // each time.
  FLevelColorsBitmap.fill(Qt::white);
  {
    QPainter p(&FLevelColorsBitmap);
    const LevelLegendLocalRects local = Get_LegendLocalRects();
    const TLevelLegendItems& entries = LevelColors();
    // Right and bottom are exclusive, and an empty or reversed rect paints nothing.
    const auto fill = [&p](int32_t left, int32_t top, int32_t right, int32_t bottom, TColor c) {
      if (right > left && bottom > top)
        p.fillRect(QRect(left, top, right - left, bottom - top), platform::ColorToQColor(c));
    };
    if (entries.size() == 1) {
      fill(local.Bar.Left, local.Bar.Top, local.Bar.Right, local.Bar.Bottom, entries.front().Color);
    } else if (entries.empty()) {
      fill(local.Whole.Left, local.Whole.Top, local.Whole.Right, local.Whole.Bottom, clWhite);
    } else {
      // Entries are expected from top to bottom. With a top of 0 and rows 20 and 50 the bands
      // cover rows 0 to 19 and 20 to 49; rows from 50 down stay white.
      int32_t top = local.Whole.Top;
      for (const TLevelLegendItem& e : entries) {
        fill(local.Bar.Left, top, local.Bar.Right, e.Rast, e.Color);
        top = e.Rast;
      }
    }
  }
  const int32_t x = aDrawAtOrigin ? 0 : outer.Left;
  const int32_t y = aDrawAtOrigin ? 0 : outer.Top;
  // The view points at the image's own pixels, so the painter above must have ended and the image
  // must stay unchanged until the draw is done.
  const platform::ImageView view{w, h, static_cast<int32_t>(FLevelColorsBitmap.bytesPerLine()),
                                 reinterpret_cast<const uint32_t*>(FLevelColorsBitmap.constBits())};
  const platform::CopyMode mode = aCanvas.copyMode();
  aCanvas.setCopyMode(platform::CopyMode::SrcCopy);
  aCanvas.stretchDraw(view, {x, y, x + w, y + h});
  aCanvas.setCopyMode(mode);
}

TColor LevelLegendPainter::Get_BarPixel(int32_t x, int32_t y) const {
  if (!FLevelColorsBitmap.valid(x, y)) return clWhite;
  return platform::QColorToColor(FLevelColorsBitmap.pixelColor(x, y));
}

void LevelLegendPainter::Draw_LevelLegends(platform::Canvas& aCanvas,
                                           TGraphFrameTypes aFrameType,
                                           int32_t aGridLineWidth,
                                           TColor aFrameColor,
                                           const TGridLineColorRec& aGridLineColor) {
  const TLevelLegendItems& labels = LevelLegends();
  if (labels.empty()) return;
  const platform::PenSpec pen = aCanvas.pen();
  const platform::FontSpec font = aCanvas.font();
  const platform::BkMode bkMode = aCanvas.bkMode();
  const TRect& inner = RectInner();
  const TRect& outer = RectOuter();
  const int32_t fh = FontHeight();
  const bool ticks = aGridLineColor.PaintType != TGridLinePaintTypes::gp_Transparent;
  aCanvas.setPen({aGridLineColor.C, aGridLineWidth, platform::PenStyle::Solid,
                  aGridLineColor.PaintType == TGridLinePaintTypes::gp_Merge ? platform::PenMode::NotXor
                                                                            : platform::PenMode::Copy});
  aCanvas.setBkMode(platform::BkMode::Transparent);
  const int32_t x0 = inner.Left + fh;
  // The lowest value, so that the first label is not taken for an overlap.
  int32_t lastBottom = INT32_MIN;
  for (const TLevelLegendItem& e : labels) {
    // Ticks come before the overlap test, so an entry whose label is left out still gets its tick.
    if (ticks) {
      aCanvas.moveTo(inner.Left, e.Rast);
      aCanvas.lineTo(inner.Left + fh / 2, e.Rast);
    }
    // With a font height of 12 and a two-thirds part of 8, a label at row 100 spans 92 to 104. One
    // at row 110 starts at 102 and is skipped; one at row 112 starts at 104 and is drawn.
    const TRect rect{x0, e.Rast - Get_TwoThirdsOf(fh), inner.Right, e.Rast - Get_TwoThirdsOf(fh) + fh};
    // A label that would overlap the one above it is left out, so that rows closer than one font height show
    // only the upper value.
    if (rect.Top < lastBottom) continue;
    platform::FontSpec f = aCanvas.font();
    // Label rows are canvas coordinates, so the outer corner is subtracted to reach the image
    // pixel.
    f.color = Get_ContrastColor(Get_BarPixel(x0 - outer.Left, e.Rast - outer.Top));
    aCanvas.setFont(f);
    TextOut_Aligned(aCanvas, e.Legend, rect, platform::TA_LEFT);
    lastBottom = rect.Bottom;
  }
  aCanvas.setPen({aFrameColor, 1, platform::PenStyle::Solid, platform::PenMode::Copy});
  Draw_FrameRect(aCanvas, outer, aFrameType, aFrameColor);
  aCanvas.setPen(pen);
  aCanvas.setFont(font);
  aCanvas.setBkMode(bkMode);
}
