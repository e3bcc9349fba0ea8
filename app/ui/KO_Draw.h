#pragma once

// The side view of the simulation drawn over the sound-field graph: the column's outline and every venue item as
// a line in world coordinates (metres in the column's vertical plane), each with its legend.  The simulation page
// owns one TKODraw and calls Draw from the contour graph's sketch event, so the sketch lies on the colour map in
// the same axes.

#include <vector>

#include "KO_Utils.h"
#include "W_Utils.h"

class TKOSimul;

namespace platform {
class Bitmap32;
class Canvas;
}  // namespace platform

class TKODraw : public TObject {
 public:
  // Pen of the column's outline, of the items and of the label ticks.
  static constexpr TColor kColumnColor = kSketchColors[0];
  static constexpr TColor kShadowColor = kSketchColors[1];
  static constexpr TColor kTickColor = kSketchColors[2];
  static constexpr int32_t kTickWidth = kSketchWidths[0];
  static constexpr int32_t kColumnWidth = kSketchWidths[1];
  static constexpr int32_t kItemWidth = kSketchWidths[2];
  static constexpr int32_t kColumnSymbolSize = 3;

  // Draws the column and every venue item of aSimul into GraphRect with the given axis ranges.  A range of zero
  // width or with a non-finite end draws nothing (there is no mapping).  Bmp32 is kept, not drawn on.
  void Draw(const TKOSimul& aSimul,
            platform::Canvas& aCanvas,
            const TRect& GraphRect,
            const TMinMaxRec& yRange,
            const TMinMaxRec& xRange,
            platform::Bitmap32* Bmp32);
  // The same from the column's outline and the items' drawing records (what Draw reads of the model).
  void Draw_Items(platform::Canvas& aCanvas,
                  const TRect& GraphRect,
                  const TMinMaxRec& yRange,
                  const TMinMaxRec& xRange,
                  const TQuadV2Rec& Column,
                  const std::vector<TKOVenueItemDrawRec>& Items,
                  platform::Bitmap32* Bmp32 = nullptr);

  // World to pixel with the stored ranges and rectangle (y grows upwards); each coordinate limited to
  // -16000..16000 and rounded.
  TPoint ToPixel(const T2Vector& P) const;

 private:
  static bool Is_ValidRange(const TMinMaxRec& R);
  void Line(const T2Vector& A, const T2Vector& B, TColor Color, int32_t Width);
  void Text(const T2Vector& P, const std::string& S, bool Bold);
  void Draw_Column(const TQuadV2Rec& Q);
  void Draw_VenueItem(const TKOVenueItemDrawRec& R);

  platform::Canvas* FCanvas = nullptr;
  platform::Bitmap32* FBmp32 = nullptr;
  TMinMaxRec FxRange;
  TMinMaxRec FyRange;
  TRect FGraphRect;
};
