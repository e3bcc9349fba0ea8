#pragma once

// The canvas that records: every call becomes a command of a Metafile (state changes included), text is measured
// with the font metrics of a reference resolution (96 dpi for graph pictures in screen pixels, the printer's for
// print pages), and nothing is drawn.  Focus frames and pixel inversion are not recorded (they act on raster
// targets only); pixel() answers nothing.

#include <QFontMetrics>

#include <memory>
#include <string>

#include "Canvas.h"
#include "Metafile.h"

namespace platform {

struct RecordingOptions {
  int32_t width = 0;  // picture size in logical units
  int32_t height = 0;
  int32_t dpiX = 96;  // reference resolution of the font sizes and text metrics
  int32_t dpiY = 96;
  bool enhanced = true;
  std::string createdBy = kMetafileCreatedBy;
  std::string description = kMetafileDescription;
};

class RecordingCanvas final : public Canvas {
 public:
  // Starts a picture; its first commands set the initial canvas state, so that it plays the same on any target.
  explicit RecordingCanvas(const RecordingOptions& options);
  RecordingCanvas(int32_t width, int32_t height);
  ~RecordingCanvas() override;

  CanvasCaps caps() const override;
  // The picture recorded so far.
  const Metafile& metafile() const { return picture_; }
  // Hands the picture over; the canvas starts an empty one of the same size and options.
  Metafile takeMetafile();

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
  void startPicture();
  // The current font with its em height at the reference resolution filled in.
  FontSpec recordedFont() const;
  const QFontMetrics& metrics();

  RecordingOptions options_;
  Metafile picture_;
  std::unique_ptr<QFontMetrics> metrics_;
};

}  // namespace platform
