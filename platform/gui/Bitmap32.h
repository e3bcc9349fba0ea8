#pragma once

// The raster extension of a QtCanvas on an image (the 32-bit bitmap the grid, contour and picture bitmaps are
// drawn into): floating-point and fixed-point lines clipped to the bitmap, stippled lines whose pattern paints
// every entry (both colours of a two-colour pattern, no gaps) and antialiased lines that include their end point.
// It shares the image and the painter of its canvas; coordinates are image pixels, whatever the canvas mapping.
// Lines are a DDA of our own; their pixels are written into the image (or, while the image is shared with a
// copy, bucketed per colour and drawn as points through the painter).
// Metafile and printer targets have no Bitmap32 (Create answers nullptr) and draw with the canvas pen styles.

#include <QPoint>

#include <cstdint>
#include <memory>
#include <vector>

#include "Canvas.h"

namespace platform {

class QtCanvas;

// A 32-bit colour 0xAARRGGBB with straight (not premultiplied) alpha; alpha 0 paints nothing.
using TColor32 = uint32_t;
constexpr TColor32 Color32(int red, int green, int blue, int alpha = 255) {
  return (static_cast<uint32_t>(alpha & 0xFF) << 24) | (static_cast<uint32_t>(red & 0xFF) << 16) |
         (static_cast<uint32_t>(green & 0xFF) << 8) | static_cast<uint32_t>(blue & 0xFF);
}
// The opaque 32-bit colour of a stored colour (system colours resolved through the palette); clNone gives 0.
TColor32 Color32Of(TColor color);

class Bitmap32 {
 public:
  // The extension of canvas when it paints on an image, else nullptr.  The canvas must outlive the result.
  static std::unique_ptr<Bitmap32> Create(QtCanvas& canvas);
  Bitmap32(const Bitmap32&) = delete;
  Bitmap32& operator=(const Bitmap32&) = delete;

  int32_t width() const;
  int32_t height() const;

  // Every pixel (clip ignored) becomes value.
  void clear(TColor32 value);

  TColor32 penColor() const { return penColor_; }
  void setPenColor(TColor32 value) { penColor_ = value; }

  // Lines are drawn inside this rectangle only (the whole bitmap unless narrowed; kept inside the bitmap).
  GdiRect clipRect() const { return clip_; }
  void setClipRect(const GdiRect& rect);

  // The stipple pattern: a stippled line gives pixel k the colour pattern[floor(counter) mod n] and advances
  // the counter by stippleStep per pixel.  Setting a pattern starts the counter at 0; consecutive lines carry it
  // on.  With the step 0.5 every entry covers two pixels ("P P P B B": 6 pixels P, 4 pixels B).
  void setStipple(std::vector<TColor32> pattern);
  const std::vector<TColor32>& stipple() const { return stipple_; }
  double stippleStep() const { return stippleStep_; }
  void setStippleStep(double step);
  double stippleCounter() const { return stippleCounter_; }
  void setStippleCounter(double counter);

  // Lines from (x1, y1) to (x2, y2) in image pixels: one pixel per step along the major axis at the rounded
  // position; the end pixel only when lastPixel is set.  Non-finite coordinates draw nothing.
  void lineFS(double x1, double y1, double x2, double y2, TColor32 value, bool lastPixel = false);
  // Stippled (an empty pattern draws nothing).
  void lineFSP(double x1, double y1, double x2, double y2, bool lastPixel = false);
  // Stippled, with coordinates in 16.16 fixed point.
  void lineXS(int32_t x1, int32_t y1, int32_t x2, int32_t y2, bool lastPixel = false);
  // Antialiased, one pixel wide, including both end points; pixel (x, y) has its centre at (x, y).
  void lineAS(double x1, double y1, double x2, double y2, TColor32 value);

 private:
  explicit Bitmap32(QtCanvas& canvas);

  // Visits the pixels of a line: visit(step index, x, y) for every pixel inside the clip; returns the number of
  // steps of the whole line (clipped parts included), 0 for a line that draws nothing.
  template <class Visit>
  int64_t walkLine(double x1, double y1, double x2, double y2, bool lastPixel, Visit&& visit) const;
  void lineStippled(double x1, double y1, double x2, double y2, bool lastPixel);
  // Draws the collected point buckets with their colours and empties them.
  void flushBuckets();
  // The image memory when lines may be written into it directly, else nullptr (points go through the painter).
  uint32_t* directPixels() const;

  QtCanvas& canvas_;
  TColor32 penColor_ = Color32(0, 0, 0);
  GdiRect clip_;
  std::vector<TColor32> stipple_;
  std::vector<size_t> stippleBucket_;  // bucket of each pattern entry (one bucket per distinct colour)
  std::vector<TColor32> bucketColor_;
  std::vector<std::vector<QPoint>> buckets_;
  std::vector<QPoint> solid_;
  std::vector<uint32_t> premultiplied_;
  double stippleStep_ = 0.5;
  double stippleCounter_ = 0.0;
};

}  // namespace platform
