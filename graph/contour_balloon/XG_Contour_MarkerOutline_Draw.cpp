// The drawing of a marker outline (TContourMarkerOutline::Draw): the value half lives in contour_balloon_core.

#include "Bitmap32.h"
#include "Canvas.h"
#include "XG_Contour_MarkerOutline.h"

void TContourMarkerOutline::Draw(platform::Canvas& aCanvas,
                                 platform::Bitmap32* aBmp,
                                 const TRect& aGR,
                                 const TContourOutlineRec& aOutlineColor) const {
  const int32_t width = aOutlineColor.PenWidth + (FIsSelected ? 2 : 0);
  aCanvas.setPenWidth(width);
  aCanvas.setPenColor(aOutlineColor.C);
  // Thin copied lines are smoothed on bitmaps; wide or inverting ones go through the canvas pen.
  const bool antialiased = aBmp != nullptr && aCanvas.pen().mode == platform::PenMode::Copy && width < 2;
  const platform::TColor32 color = platform::Color32Of(aOutlineColor.C);
  for (const auto& cell : FMarkerOutline) {
    const int32_t pieces = Get_CellPieceCount(cell.get());
    for (int32_t k = 0; k < pieces; ++k) {
      TPoint a, b;
      if (!Get_CellPixelSegment(cell.get(), k, a, b)) continue;
      a = {a.X + aGR.Left, a.Y + aGR.Top};
      b = {b.X + aGR.Left, b.Y + aGR.Top};
      if (antialiased) {
        aBmp->lineAS(a.X, a.Y, b.X, b.Y, color);
      } else {
        aCanvas.moveTo(a.X, a.Y);
        aCanvas.lineTo(b.X, b.Y);
      }
    }
  }
}
