#pragma once

// LevelLegendPainter: the level legend of contour and balloon graphs with its drawing.  It adds to the arithmetic
// of TContourLevelLegend the off-screen colour bar (owned, one pixel wider and higher than the outer rect so that
// the frame drawn around the outer rect lies on it) and the labels, ticks and frame drawn over it.  The owner sets
// the canvas font before Draw_LevelLegends (the labels use it).  GUI thread only.

#include <QImage>

#include <cstdint>

#include "Canvas.h"
#include "XG_Contour_LevelLegend.h"
#include "XG_Utils.h"
#include "XG_Utils_Records.h"

class LevelLegendPainter : public TContourLevelLegend {
 public:
  LevelLegendPainter() = default;

  // Paints the colour bar into the owned image (outer width + 1 by outer height + 1 pixels; nothing when the outer
  // rect is empty): with no colour entry the whole picture white, with one the bar in its colour, with more every
  // band from the row of the next higher entry (the top for the highest) down to its own row, across the bar.  Then
  // draws the image on the canvas at (0, 0) with aDrawAtOrigin, else at the outer rect's top-left.
  void Draw_LevelColors(platform::Canvas& aCanvas, bool aDrawAtOrigin);
  // Ticks and labels at the label entries, then the frame around the outer rect when there is a label.  Ticks run
  // from the inner left half a font height to the right in aGridLineColor.C with width aGridLineWidth (copy pen for
  // gp_Opaque, not-xor for gp_Merge, none for gp_Transparent).  A label is drawn left-aligned from the inner left +
  // one font height, its top two thirds of a font height above its row, only when it does not overlap the label
  // drawn before it, in the contrast colour of the bar pixel at its left end.  The frame is aFrameType in
  // aFrameColor with a copy pen of width 1.  Pen, brush, font colour and background mode are given back.
  void Draw_LevelLegends(platform::Canvas& aCanvas,
                         TGraphFrameTypes aFrameType,
                         int32_t aGridLineWidth,
                         TColor aFrameColor,
                         const TGridLineColorRec& aGridLineColor);

  // The colour bar as last painted (null before the first Draw_LevelColors).
  const QImage& LevelColorsBitmap() const { return FLevelColorsBitmap; }
  // The stored colour of the bar pixel (x, y) in the strip's own coordinates; white outside the picture.
  TColor Get_BarPixel(int32_t x, int32_t y) const;

 private:
  QImage FLevelColorsBitmap;
};
