/*
 * Turns drawing calls into commands of an in-memory Metafile instead of painting. State changes
 * arrive through onStateChanged() and the other hooks, shapes and text through the drawing
 * overrides; both append to picture_ in call order, so a shape is played under the state recorded
 * before it. startPicture() opens each picture with the current state, at construction and again
 * after takeMetafile(). Text is measured with a cached QFontMetrics that must be dropped whenever
 * the font may have changed.
 */
#include "RecordingCanvas.h"

#include "QtCanvas.h"

namespace platform {

namespace {

QString RecordingText(std::string_view text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// Copies the points, because the span is only borrowed for the call while the command stays in the
// picture.
std::vector<GdiPoint> RecordingPoints(std::span<const GdiPoint> points) { return {points.begin(), points.end()}; }

}  // namespace

RecordingCanvas::RecordingCanvas(const RecordingOptions& options) : options_(options) { startPicture(); }

RecordingCanvas::RecordingCanvas(int32_t width, int32_t height)
    : RecordingCanvas(RecordingOptions{.width = width, .height = height}) {}

RecordingCanvas::~RecordingCanvas() = default;

CanvasCaps RecordingCanvas::caps() const {
  CanvasCaps c;
  c.dpiX = options_.dpiX;
  c.dpiY = options_.dpiY;
  c.isRaster = false;
  c.supportsRop2 = true;  // pen modes are recorded and take effect where the picture is played onto pixels
  c.isMetafile = true;
  c.isPrinter = false;
  return c;
}

void RecordingCanvas::startPicture() {
  picture_ = Metafile(options_.width, options_.height);
  picture_.setEnhanced(options_.enhanced);
  picture_.setComments(options_.createdBy, options_.description);
  // The commands below write out the state as it is now. After takeMetafile() that is the state
  // left by earlier drawing, not the defaults, so the next picture goes on with the same pen,
  // brush and font.
  const CanvasState& s = state();
  picture_.append(mfc::SetPen{s.pen});
  picture_.append(mfc::SetBrush{s.brush});
  picture_.append(mfc::SetFont{recordedFont()});
  picture_.append(mfc::SetTextAlign{s.textAlign});
  picture_.append(mfc::SetBkMode{s.bkMode});
  picture_.append(mfc::SetBkColor{s.bkColor});
  picture_.append(mfc::SetCopyMode{s.copyMode});
  picture_.append(mfc::MoveTo{s.penPos});
}

Metafile RecordingCanvas::takeMetafile() {
  // The move leaves picture_ without contents to rely on, so startPicture() has to assign a new
  // one before anything else is appended.
  Metafile taken = std::move(picture_);
  startPicture();
  return taken;
}

FontSpec RecordingCanvas::recordedFont() const {
  // Only this copy gets the new height: the picture carries a size already resolved at dpiY, and
  // the canvas font stays as it was set.
  FontSpec f = font();
  f.height = FontEmHeight(f, options_.dpiY);
  return f;
}

const QFontMetrics& RecordingCanvas::metrics() {
  // Built on first use after each reset. The returned reference is good only until the font
  // changes or a state is restored, as both destroy the object.
  if (!metrics_) metrics_ = std::make_unique<QFontMetrics>(MakeQFont(font(), FontEmHeight(font(), options_.dpiY)));
  return *metrics_;
}

// Takes the new value from state(), so the change must already be stored there when this is
// called.
void RecordingCanvas::onStateChanged(StatePart part) {
  const CanvasState& s = state();
  switch (part) {
    case StatePart::Pen:
      picture_.append(mfc::SetPen{s.pen});
      break;
    case StatePart::Brush:
      picture_.append(mfc::SetBrush{s.brush});
      break;
    case StatePart::Font:
      metrics_.reset();
      picture_.append(mfc::SetFont{recordedFont()});
      break;
    case StatePart::TextAlign:
      picture_.append(mfc::SetTextAlign{s.textAlign});
      break;
    case StatePart::BkMode:
      picture_.append(mfc::SetBkMode{s.bkMode});
      break;
    case StatePart::BkColor:
      picture_.append(mfc::SetBkColor{s.bkColor});
      break;
    case StatePart::CopyMode:
      picture_.append(mfc::SetCopyMode{s.copyMode});
      break;
    case StatePart::PenPos:
      picture_.append(mfc::MoveTo{s.penPos});
      break;
    case StatePart::WindowOrg:
      picture_.append(mfc::SetWindowOrg{s.windowOrg});
      break;
    case StatePart::WindowExt:
      picture_.append(mfc::SetWindowExt{s.windowExt});
      break;
    case StatePart::ViewportOrg:
      picture_.append(mfc::SetViewportOrg{s.viewportOrg});
      break;
    case StatePart::ViewportExt:
      picture_.append(mfc::SetViewportExt{s.viewportExt});
      break;
  }
}

// The start point is dropped: the command holds only its end, so playback depends on the position
// left by the commands before it.
void RecordingCanvas::drawLineTo(GdiPoint, GdiPoint to) { picture_.append(mfc::LineTo{to}); }

void RecordingCanvas::onSaveDC(int32_t) { picture_.append(mfc::SaveDC{}); }

void RecordingCanvas::onRestoreDC(int32_t count) {
  // The negative number counts back from the current level, as in the Windows RestoreDC: undoing
  // two levels is recorded as -2.
  picture_.append(mfc::RestoreDC{-count});
  metrics_.reset();  // the font may change with the state
}

void RecordingCanvas::onEnterPictureFrame(const GdiRect& bounds, const GdiRect& dest) {
  picture_.append(mfc::EnterPictureFrame{bounds, dest});
}

void RecordingCanvas::polyline(std::span<const GdiPoint> points) {
  if (points.size() >= 2) picture_.append(mfc::Polyline{RecordingPoints(points)});
}

void RecordingCanvas::polygon(std::span<const GdiPoint> points) {
  if (points.size() >= 2) picture_.append(mfc::Polygon{RecordingPoints(points)});
}

void RecordingCanvas::polyBezier(std::span<const GdiPoint> points) {
  // A chain is one start point plus three points per curve: 4, 7 or 10 points pass, while 5 or 6
  // are dropped whole rather than cut to the last full curve.
  if (points.size() >= 4 && (points.size() - 1) % 3 == 0) picture_.append(mfc::PolyBezier{RecordingPoints(points)});
}

void RecordingCanvas::rectangle(const GdiRect& box) { picture_.append(mfc::Rectangle{box}); }

void RecordingCanvas::roundRect(const GdiRect& box, int32_t cornerWidth, int32_t cornerHeight) {
  picture_.append(mfc::RoundRect{box, cornerWidth, cornerHeight});
}

void RecordingCanvas::ellipse(const GdiRect& box) { picture_.append(mfc::Ellipse{box}); }

void RecordingCanvas::arc(const GdiRect& box, GdiPoint start, GdiPoint end) {
  picture_.append(mfc::Arc{box, start, end});
}

void RecordingCanvas::chord(const GdiRect& box, GdiPoint start, GdiPoint end) {
  picture_.append(mfc::Chord{box, start, end});
}

void RecordingCanvas::fillRect(const GdiRect& rect) {
  if (!rect.isEmpty()) picture_.append(mfc::FillRect{rect});
}

void RecordingCanvas::frameRect(const GdiRect& rect) {
  if (!rect.isEmpty()) picture_.append(mfc::FrameRect{rect});
}

void RecordingCanvas::setPixel(int32_t x, int32_t y, TColor color) { picture_.append(mfc::SetPixel{{x, y}, color}); }

void RecordingCanvas::extTextOut(int32_t x, int32_t y, uint32_t options, const GdiRect& rect, std::string_view text) {
  picture_.append(mfc::ExtTextOut{{x, y}, options, rect, std::string(text)});
}

GdiSize RecordingCanvas::textExtent(std::string_view text) {
  const QFontMetrics& fm = metrics();
  // The height is ascent plus descent without line spacing, so 12 and 3 give 15, the same sum that
  // fontMetrics() reports.
  return GdiSize{fm.horizontalAdvance(RecordingText(text)), fm.ascent() + fm.descent()};
}

FontMetrics RecordingCanvas::fontMetrics() {
  const QFontMetrics& fm = metrics();
  FontMetrics m;
  m.ascent = fm.ascent();
  m.descent = fm.descent();
  m.height = m.ascent + m.descent;
  m.emHeight = FontEmHeight(font(), options_.dpiY);
  m.averageCharWidth = fm.averageCharWidth();
  return m;
}

std::string RecordingCanvas::elidedText(std::string_view text, int32_t maxWidth) {
  const QFontMetrics& fm = metrics();
  const QString s = RecordingText(text);
  // Text that fits is returned byte for byte, without a round trip through QString. Below, a
  // negative limit counts as zero.
  if (fm.horizontalAdvance(s) <= maxWidth) return std::string(text);
  return fm.elidedText(s, Qt::ElideRight, std::max(maxWidth, 0)).toStdString();
}

void RecordingCanvas::drawFocusRect(const GdiRect&) {}

void RecordingCanvas::invertRect(const GdiRect&) {}

void RecordingCanvas::stretchDraw(const ImageView& image, const GdiRect& dest) {
  if (image.isEmpty() || dest.isEmpty()) return;
  picture_.append(mfc::StretchImage{RasterPicture::FromView(image), dest});
}

void RecordingCanvas::intersectClip(const GdiRect& rect) { picture_.append(mfc::IntersectClip{rect}); }

std::optional<TColor> RecordingCanvas::pixel(int32_t, int32_t) { return std::nullopt; }

}  // namespace platform
