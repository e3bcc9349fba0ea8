#pragma once

// The canvas on a QPainter: images and widget back buffers (raster targets), PDF writers and printers, SVG
// generators.  It keeps the pixel rules of the Windows canvas (see Canvas.h): cosmetic lines leave their end pixel
// in every direction and paint each joint of a polyline once; rectangles and ellipses are drawn one pixel smaller
// than their box; arcs run counter-clockwise between radials.  Pen modes other than copy,
// focus frames and pixel inversion take effect on raster targets only.

#include <QFont>
#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <QTransform>

#include <memory>
#include <vector>

#include "Canvas.h"

namespace platform {

// The QFont of a font spec at an em height in logical units (at least 1 pixel).
QFont MakeQFont(const FontSpec& font, int32_t emHeight);

class QtCanvas final : public Canvas {
 public:
  // Paints on device through a painter of its own, begun here and ended by the destructor.  The device must
  // outlive the canvas.
  explicit QtCanvas(QPaintDevice& device);
  // Paints through painter, which must be active and outlive the canvas.  While the canvas is in use the painter
  // belongs to it: it sets pen, brush, font, composition mode and the world transform (relative to the transform
  // the painter had) and leaves them unspecified.
  explicit QtCanvas(QPainter& painter);
  ~QtCanvas() override;

  CanvasCaps caps() const override { return caps_; }
  // Replaces the resolution used for font sizes (by default the device's logical resolution).
  void setDpi(int32_t dpiX, int32_t dpiY);

  QPainter& painter() { return *painter_; }
  // The image painted on (raster targets over a QImage), else nullptr.
  QImage* image() const { return image_; }
  // The painter's pen, brush, composition mode or transform were changed behind the canvas (the raster
  // extension draws with the same painter); the canvas sets its own again before it draws.
  void invalidatePainterState();
  // Only the painter's pen was changed behind the canvas.
  void invalidatePainterPen() { penValid_ = false; }

  void polyline(std::span<const GdiPoint> points) override;
  void polygon(std::span<const GdiPoint> points) override;
  void polyBezier(std::span<const GdiPoint> points) override;
  void rectangle(const GdiRect& box) override;
  void roundRect(const GdiRect& box, int32_t cornerWidth, int32_t cornerHeight) override;
  void ellipse(const GdiRect& box) override;
  void arc(const GdiRect& box, GdiPoint start, GdiPoint end) override;
  void chord(const GdiRect& box, GdiPoint start, GdiPoint end) override;
  void fillRect(const GdiRect& rect) override;
  void frameRect(const GdiRect& rect) override;
  void setPixel(int32_t x, int32_t y, TColor color) override;
  void extTextOut(int32_t x, int32_t y, uint32_t options, const GdiRect& rect, std::string_view text) override;
  GdiSize textExtent(std::string_view text) override;
  FontMetrics fontMetrics() override;
  std::string elidedText(std::string_view text, int32_t maxWidth) override;
  void drawFocusRect(const GdiRect& rect) override;
  void invertRect(const GdiRect& rect) override;
  using Canvas::stretchDraw;
  void stretchDraw(const ImageView& image, const GdiRect& dest) override;
  void intersectClip(const GdiRect& rect) override;
  std::optional<TColor> pixel(int32_t x, int32_t y) override;

 protected:
  void onStateChanged(StatePart part) override;
  void drawLineTo(GdiPoint from, GdiPoint to) override;
  void onSaveDC(int32_t level) override;
  void onRestoreDC(int32_t count) override;
  void onEnterPictureFrame(const GdiRect& bounds, const GdiRect& dest) override;

 private:
  // What an operation paints with: shapes combine by the pen mode, text and pixels are plain copies, pictures
  // combine by the copy mode, inversion inverts.
  enum class Composition : uint8_t { Shape, Plain, Picture, Invert };

  void init();
  void ensureTransform();
  void ensurePen();
  void ensureBrush();
  void ensureFont();
  void ensureComposition(Composition kind);
  void prepareShape();
  // The box normalised and made one device pixel narrower and lower, the rectangle Qt outlines and fills the way
  // the Windows canvas does with the box; false for a box without area.
  bool shapeRect(const GdiRect& box, QRectF& rect) const;
  // Logical units per device pixel along x and y.
  double unitX() const;
  double unitY() const;
  bool unitScale() const { return unitX() == 1.0 && unitY() == 1.0; }
  const QPoint* toQPoints(std::span<const GdiPoint> points);
  // A line with the cosmetic pen that leaves its end pixel, and with withStart false its start pixel too.
  void drawCosmeticLine(GdiPoint from, GdiPoint to, bool withStart);
  // The pixels of rect in the pen colour, combined by the pen mode (the shape has been prepared); nothing for the
  // null pen.
  void fillPenPixels(const GdiRect& rect);
  // A box one pixel wide or high, which the pen covers completely: filled and true; false for other boxes.
  bool fillThinShape(const GdiRect& box);

  std::unique_ptr<QPainter> ownedPainter_;
  QPainter* painter_ = nullptr;
  QImage* image_ = nullptr;
  CanvasCaps caps_;
  QTransform base_;
  CanvasMapping mapping_;

  bool transformValid_ = false;
  bool penValid_ = false;
  bool penCosmetic_ = false;
  bool brushValid_ = false;
  bool fontValid_ = false;
  bool compositionValid_ = false;
  QPainter::CompositionMode compositionMode_ = QPainter::CompositionMode_SourceOver;
  QFont qfont_;
  std::unique_ptr<QFontMetrics> metrics_;
  std::vector<QPoint> scratch_;
};

}  // namespace platform
