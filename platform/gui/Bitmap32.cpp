#include "Bitmap32.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

#include "QtCanvas.h"
#include "SystemPalette.h"

namespace platform {

namespace {

// Coordinates beyond this are taken as garbage: such a line draws nothing (no pixel position may overflow).
constexpr double kBitmap32MaxCoordinate = 1.0e9;

// While it lives, the shared painter draws in image pixels: no world transform, no canvas clip, source-over,
// no antialiasing.  Afterwards the painter is as before except for its pen, which the canvas sets again.
class Bitmap32PainterScope {
 public:
  explicit Bitmap32PainterScope(QtCanvas& canvas)
      : canvas_(canvas),
        painter_(canvas.painter()),
        clipping_(painter_.hasClipping()),
        transform_(painter_.worldTransform()),
        composition_(painter_.compositionMode()),
        antialiasing_(painter_.testRenderHint(QPainter::Antialiasing)) {
    painter_.setClipping(false);
    painter_.setWorldTransform(QTransform());
    painter_.setCompositionMode(QPainter::CompositionMode_SourceOver);
    painter_.setRenderHint(QPainter::Antialiasing, false);
  }
  ~Bitmap32PainterScope() {
    painter_.setRenderHint(QPainter::Antialiasing, antialiasing_);
    painter_.setCompositionMode(composition_);
    painter_.setWorldTransform(transform_);
    painter_.setClipping(clipping_);
    canvas_.invalidatePainterPen();
  }
  Bitmap32PainterScope(const Bitmap32PainterScope&) = delete;
  Bitmap32PainterScope& operator=(const Bitmap32PainterScope&) = delete;
  QPainter& painter() { return painter_; }

 private:
  QtCanvas& canvas_;
  QPainter& painter_;
  const bool clipping_;
  const QTransform transform_;
  const QPainter::CompositionMode composition_;
  const bool antialiasing_;
};

void Bitmap32DrawPoints(QPainter& painter, TColor32 color, const std::vector<QPoint>& points) {
  if (points.empty() || (color >> 24) == 0) return;
  painter.setPen(QPen(QColor::fromRgba(color), 0));
  painter.drawPoints(points.data(), static_cast<int>(points.size()));
}

// The step indices lo..hi (within 0..last) whose pixel positions p0 + d * i / n may lie in [lo0, hi0]; false when
// none can.
bool Bitmap32StepRange(double p0, double d, int64_t n, double lo0, double hi0, int64_t& lo, int64_t& hi) {
  if (d == 0.0) return p0 >= lo0 && p0 <= hi0;
  double a = (lo0 - p0) / d * static_cast<double>(n);
  double b = (hi0 - p0) / d * static_cast<double>(n);
  if (a > b) std::swap(a, b);
  // A step nearly parallel to the band gives huge quotients; they are clamped before the integer conversion
  // (out-of-range conversions are undefined), which keeps the full step range.
  if (!(a <= b)) return false;
  a = std::clamp(a, -4.0e18, 4.0e18);
  b = std::clamp(b, -4.0e18, 4.0e18);
  lo = std::max(lo, static_cast<int64_t>(std::floor(a)) - 1);
  hi = std::min(hi, static_cast<int64_t>(std::ceil(b)) + 1);
  return lo <= hi;
}

// Straight-alpha 0xAARRGGBB as the premultiplied pixel value of the image.
uint32_t Bitmap32Premultiplied(TColor32 c) { return qPremultiply(static_cast<QRgb>(c)); }

// Source-over of a premultiplied pixel onto a premultiplied destination.
void Bitmap32Blend(uint32_t& dst, uint32_t src) {
  const uint32_t a = src >> 24;
  if (a == 255) {
    dst = src;
  } else if (a != 0) {
    const uint32_t inv = 255 - a;
    uint32_t out = 0;
    for (int shift = 0; shift < 32; shift += 8) {
      const uint32_t s = (src >> shift) & 0xFFu;
      const uint32_t d = (dst >> shift) & 0xFFu;
      out |= std::min<uint32_t>(255u, s + (d * inv + 127u) / 255u) << shift;
    }
    dst = out;
  }
}

}  // namespace

TColor32 Color32Of(TColor color) {
  const QColor c = ColorToQColor(color);
  if (c.alpha() == 0) return 0;
  return Color32(c.red(), c.green(), c.blue());
}

std::unique_ptr<Bitmap32> Bitmap32::Create(QtCanvas& canvas) {
  if (canvas.image() == nullptr) return nullptr;
  return std::unique_ptr<Bitmap32>(new Bitmap32(canvas));
}

Bitmap32::Bitmap32(QtCanvas& canvas) : canvas_(canvas) { clip_ = GdiRect{0, 0, width(), height()}; }

uint32_t* Bitmap32::directPixels() const {
  // The image's own memory is the painter's as long as nobody shares the image; then the pixels of a line are
  // written straight into it (the raster painter draws at once, so both stay in order).
  QImage* image = canvas_.image();
  if (!image->isDetached() || image->format() != QImage::Format_ARGB32_Premultiplied ||
      image->devicePixelRatio() != 1.0) {
    return nullptr;
  }
  return reinterpret_cast<uint32_t*>(image->bits());
}

int32_t Bitmap32::width() const { return canvas_.image()->width(); }

int32_t Bitmap32::height() const { return canvas_.image()->height(); }

void Bitmap32::clear(TColor32 value) {
  Bitmap32PainterScope scope(canvas_);
  scope.painter().setCompositionMode(QPainter::CompositionMode_Source);
  scope.painter().fillRect(QRect(0, 0, width(), height()), QColor::fromRgba(value));
}

void Bitmap32::setClipRect(const GdiRect& rect) {
  clip_ = GdiRect{std::clamp(rect.L, 0, width()), std::clamp(rect.T, 0, height()), std::clamp(rect.R, 0, width()),
                  std::clamp(rect.B, 0, height())};
}

void Bitmap32::setStipple(std::vector<TColor32> pattern) {
  stipple_ = std::move(pattern);
  stippleCounter_ = 0.0;
  bucketColor_.clear();
  stippleBucket_.assign(stipple_.size(), 0);
  for (size_t i = 0; i < stipple_.size(); ++i) {
    const auto found = std::find(bucketColor_.begin(), bucketColor_.end(), stipple_[i]);
    stippleBucket_[i] = static_cast<size_t>(found - bucketColor_.begin());
    if (found == bucketColor_.end()) bucketColor_.push_back(stipple_[i]);
  }
  buckets_.resize(bucketColor_.size());
}

void Bitmap32::setStippleStep(double step) {
  if (std::isfinite(step)) stippleStep_ = step;
}

void Bitmap32::setStippleCounter(double counter) {
  if (std::isfinite(counter)) stippleCounter_ = counter;
}

template <class Visit>
int64_t Bitmap32::walkLine(double x1, double y1, double x2, double y2, bool lastPixel, Visit&& visit) const {
  for (double v : {x1, y1, x2, y2}) {
    if (!std::isfinite(v) || std::abs(v) > kBitmap32MaxCoordinate) return 0;
  }
  const double dx = x2 - x1;
  const double dy = y2 - y1;
  const int64_t n = std::llround(std::max(std::abs(dx), std::abs(dy)));
  const int64_t total = n + (lastPixel ? 1 : 0);
  if (total == 0) return 0;
  if (clip_.isEmpty()) return total;
  const auto inside = [&](int64_t px, int64_t py) {
    return px >= clip_.L && px < clip_.R && py >= clip_.T && py < clip_.B;
  };
  if (n == 0) {
    const int64_t px = static_cast<int64_t>(std::floor(x1 + 0.5));
    const int64_t py = static_cast<int64_t>(std::floor(y1 + 0.5));
    if (inside(px, py)) visit(int64_t{0}, static_cast<int>(px), static_cast<int>(py));
    return total;
  }
  // Only the steps whose pixels can fall inside the clip are walked; the rest only count.
  int64_t lo = 0;
  int64_t hi = total - 1;
  if (!Bitmap32StepRange(x1, dx, n, clip_.L - 1.0, clip_.R + 0.0, lo, hi) ||
      !Bitmap32StepRange(y1, dy, n, clip_.T - 1.0, clip_.B + 0.0, lo, hi)) {
    return total;
  }
  const double fx = dx / static_cast<double>(n);
  const double fy = dy / static_cast<double>(n);
  for (int64_t i = lo; i <= hi; ++i) {
    const double di = static_cast<double>(i);
    const int64_t px = static_cast<int64_t>(std::floor(x1 + fx * di + 0.5));
    const int64_t py = static_cast<int64_t>(std::floor(y1 + fy * di + 0.5));
    if (inside(px, py)) visit(i, static_cast<int>(px), static_cast<int>(py));
  }
  return total;
}

void Bitmap32::lineFS(double x1, double y1, double x2, double y2, TColor32 value, bool lastPixel) {
  if ((value >> 24) == 0) return;
  if (uint32_t* pixels = directPixels()) {
    const uint32_t src = Bitmap32Premultiplied(value);
    const ptrdiff_t stride = canvas_.image()->bytesPerLine() / 4;
    walkLine(x1, y1, x2, y2, lastPixel, [&](int64_t, int x, int y) { Bitmap32Blend(pixels[y * stride + x], src); });
    return;
  }
  std::vector<QPoint>& points = solid_;
  points.clear();
  walkLine(x1, y1, x2, y2, lastPixel, [&](int64_t, int x, int y) { points.emplace_back(x, y); });
  if (points.empty()) return;
  Bitmap32PainterScope scope(canvas_);
  Bitmap32DrawPoints(scope.painter(), value, points);
  points.clear();
}

void Bitmap32::lineStippled(double x1, double y1, double x2, double y2, bool lastPixel) {
  if (stipple_.empty()) return;
  const int64_t size = static_cast<int64_t>(stipple_.size());
  const double start = stippleCounter_;
  const auto entryAt = [&](int64_t i) {
    const int64_t k = static_cast<int64_t>(std::floor(start + stippleStep_ * static_cast<double>(i)));
    return static_cast<size_t>(((k % size) + size) % size);
  };
  int64_t total = 0;
  if (uint32_t* pixels = directPixels()) {
    premultiplied_.resize(stipple_.size());
    for (size_t k = 0; k < stipple_.size(); ++k) premultiplied_[k] = Bitmap32Premultiplied(stipple_[k]);
    const ptrdiff_t stride = canvas_.image()->bytesPerLine() / 4;
    total = walkLine(x1, y1, x2, y2, lastPixel, [&](int64_t i, int x, int y) {
      Bitmap32Blend(pixels[y * stride + x], premultiplied_[entryAt(i)]);
    });
  } else {
    total = walkLine(x1, y1, x2, y2, lastPixel,
                     [&](int64_t i, int x, int y) { buckets_[stippleBucket_[entryAt(i)]].emplace_back(x, y); });
  }
  // The counter runs on into the next line; it is kept within one pattern length so that it never loses
  // precision.
  double next = std::fmod(start + stippleStep_ * static_cast<double>(total), static_cast<double>(size));
  if (next < 0.0) next += static_cast<double>(size);
  stippleCounter_ = next;
  flushBuckets();
}

void Bitmap32::flushBuckets() {
  bool any = false;
  for (const auto& b : buckets_) any = any || !b.empty();
  if (!any) return;
  Bitmap32PainterScope scope(canvas_);
  for (size_t i = 0; i < bucketColor_.size() && i < buckets_.size(); ++i) {
    Bitmap32DrawPoints(scope.painter(), bucketColor_[i], buckets_[i]);
    buckets_[i].clear();
  }
}

void Bitmap32::lineFSP(double x1, double y1, double x2, double y2, bool lastPixel) {
  lineStippled(x1, y1, x2, y2, lastPixel);
}

void Bitmap32::lineXS(int32_t x1, int32_t y1, int32_t x2, int32_t y2, bool lastPixel) {
  constexpr double kFixedOne = 65536.0;
  lineStippled(x1 / kFixedOne, y1 / kFixedOne, x2 / kFixedOne, y2 / kFixedOne, lastPixel);
}

void Bitmap32::lineAS(double x1, double y1, double x2, double y2, TColor32 value) {
  for (double v : {x1, y1, x2, y2}) {
    if (!std::isfinite(v) || std::abs(v) > kBitmap32MaxCoordinate) return;
  }
  if ((value >> 24) == 0 || clip_.isEmpty()) return;
  Bitmap32PainterScope scope(canvas_);
  QPainter& p = scope.painter();
  p.save();  // keeps the canvas clip, which the bitmap clip replaces for this line
  p.setClipRect(QRect(clip_.L, clip_.T, clip_.width(), clip_.height()));
  p.setRenderHint(QPainter::Antialiasing, true);
  // A cosmetic pen with square caps covers both end pixels; pixel centres lie half a unit inside Qt's pixels.
  QPen pen(QColor::fromRgba(value), 0);
  pen.setCapStyle(Qt::SquareCap);
  p.setPen(pen);
  p.drawLine(QPointF(x1 + 0.5, y1 + 0.5), QPointF(x2 + 0.5, y2 + 0.5));
  p.restore();
}

}  // namespace platform
