/*
 * Translates canvas calls into QPainter calls. State changes reach it through onStateChanged,
 * which only clears validity flags; the next drawing call runs the ensure functions it needs, and
 * these bring the painter's transform, pen, brush, font and composition mode up to date. Whatever
 * touches the painter directly must therefore either restore it or clear the matching flags. Box
 * shapes first pass through shapeRect and then prepareShape, while plain fills, text and pictures
 * set only the parts they use. The scratch_ buffer is shared by the point-based calls and holds
 * its contents for one drawing step.
 */
#include "QtCanvas.h"

#include <QPaintDevice>
#include <QPaintEngine>
#include <QPainterPath>

#include <algorithm>
#include <cmath>
#include <numbers>

#include "SystemPalette.h"

namespace platform {

namespace {

QString QtCanvasText(std::string_view text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// R and B are exclusive: L = 2 and R = 5 give a width of 3, covering columns 2, 3 and 4.
QRect QtCanvasRect(const GdiRect& r) { return QRect(r.L, r.T, r.R - r.L, r.B - r.T); }

// Dash patterns of the cosmetic styled pens of the Windows canvas, in pixels (on, off, ...).
QList<qreal> QtCanvasDashes(PenStyle style) {
  // An empty list tells ensurePen to leave the pen solid. The other lists have an even number of
  // entries, as QPen::setDashPattern requires.
  switch (style) {
    case PenStyle::Dash:
      return {18, 6};
    case PenStyle::Dot:
      return {3, 3};
    case PenStyle::DashDot:
      return {9, 6, 3, 6};
    case PenStyle::DashDotDot:
      return {9, 3, 3, 3, 3, 3};
    default:
      return {};
  }
}

// The parametric angle (degrees, counter-clockwise, y up) at which Qt's arcs on `rect` meet the radial from the
// rectangle's centre through p.
double QtCanvasArcAngle(const QRectF& rect, GdiPoint p) {
  const QPointF c = rect.center();
  // The y difference is taken as centre minus point because y grows downwards here, while Qt's arc
  // angles count y upwards.
  const double theta = std::atan2(c.y() - p.Y, p.X - c.x());
  // shapeRect can leave a width or height of zero; the tiny lower bound keeps the signs of sine
  // and cosine, so the radials do not collapse onto one axis.
  const double a = std::max(rect.width() / 2.0, 1e-9);
  const double b = std::max(rect.height() / 2.0, 1e-9);
  // Stretches the direction to the angle on the circle behind the ellipse. With a = 20, b = 10 and
  // a radial at 45 degrees, the result is about 63.4 degrees.
  return std::atan2(a * std::sin(theta), b * std::cos(theta)) * 180.0 / std::numbers::pi;
}

// Start and span (1/16 degree, span positive: counter-clockwise) of the arc from the radial through start to the
// radial through end; the same radial twice gives the full ellipse.
void QtCanvasArcAngles(const QRectF& rect, GdiPoint start, GdiPoint end, int& start16, int& span16) {
  const double s = QtCanvasArcAngle(rect, start);
  // The difference is brought into the range above 0 up to 360. Start 90 and end 0 give -90, which
  // becomes 270; equal angles give 0, which becomes 360.
  double span = QtCanvasArcAngle(rect, end) - s;
  while (span <= 0.0) span += 360.0;
  while (span > 360.0) span -= 360.0;
  start16 = static_cast<int>(std::lround(s * 16.0));
  span16 = static_cast<int>(std::lround(span * 16.0));
}

}  // namespace

QFont MakeQFont(const FontSpec& font, int32_t emHeight) {
  QFont f(QString::fromStdString(font.face));
  // Qt refuses a pixel size of zero or less and would keep the font's former size.
  f.setPixelSize(std::max(emHeight, 1));
  f.setWeight(font.bold ? QFont::Bold : QFont::Normal);
  f.setItalic(font.italic);
  f.setUnderline(font.underline);
  f.setStrikeOut(font.strikeOut);
  return f;
}

QtCanvas::QtCanvas(QPaintDevice& device) : ownedPainter_(std::make_unique<QPainter>(&device)) {
  painter_ = ownedPainter_.get();
  init();
}

// ownedPainter_ stays empty here, so destroying the canvas does not end the caller's painter.
QtCanvas::QtCanvas(QPainter& painter) : painter_(&painter) { init(); }

QtCanvas::~QtCanvas() {
  // This has to happen in this destructor: once the base class destructor runs, virtual calls no
  // longer reach onRestoreDC of this class, and the painter's saved states would stay open.
  if (saveLevel() > 0) restoreDC(1);
  // A caller may already have ended its painter, and an inactive one accepts no settings.
  if (painter_->isActive()) {
    painter_->setWorldTransform(base_);
    painter_->setCompositionMode(QPainter::CompositionMode_SourceOver);
  }
}

void QtCanvas::init() {
  painter_->setRenderHint(QPainter::Antialiasing, false);
  // Taken before the canvas sets any transform of its own; each later mapping is combined with
  // this one, and the destructor puts it back.
  base_ = painter_->worldTransform();
  QPaintDevice* device = painter_->device();
  const QPaintEngine* engine = painter_->paintEngine();
  // Without an engine the type counts as User, which switches off the raster, metafile and PDF
  // capabilities.
  const QPaintEngine::Type type = engine != nullptr ? engine->type() : QPaintEngine::User;
  caps_.isRaster = type == QPaintEngine::Raster;
  caps_.supportsRop2 = caps_.isRaster;
  caps_.isMetafile = type == QPaintEngine::Picture;
  caps_.isPrinter = type == QPaintEngine::Pdf || (device != nullptr && device->devType() == QInternal::Printer);
  if (device != nullptr) {
    // A device that reports no positive resolution is treated as 96 dpi, so font heights never
    // start from zero.
    caps_.dpiX = device->logicalDpiX() > 0 ? device->logicalDpiX() : 96;
    caps_.dpiY = device->logicalDpiY() > 0 ? device->logicalDpiY() : 96;
    // devType() proves that the device is a QImage, which makes the downcast valid. Only with
    // image_ set can pixel() read colours back.
    if (caps_.isRaster && device->devType() == QInternal::Image) image_ = static_cast<QImage*>(device);
  }
}

void QtCanvas::setDpi(int32_t dpiX, int32_t dpiY) {
  if (dpiX > 0) caps_.dpiX = dpiX;
  if (dpiY > 0) caps_.dpiY = dpiY;
  // The font height is derived from dpiY in ensureFont; a value of zero or less leaves that axis
  // as it was.
  fontValid_ = false;
}

void QtCanvas::invalidatePainterState() {
  transformValid_ = false;
  penValid_ = false;
  brushValid_ = false;
  fontValid_ = false;
  compositionValid_ = false;
}

void QtCanvas::onStateChanged(StatePart part) {
  switch (part) {
    case StatePart::Pen:
      penValid_ = false;
      // The pen also carries the drawing mode that ensureComposition turns into a raster
      // operation.
      compositionValid_ = false;
      break;
    case StatePart::Brush:
      brushValid_ = false;
      break;
    case StatePart::Font:
      fontValid_ = false;
      break;
    case StatePart::BkMode:
    case StatePart::BkColor:
      // The background fills the gaps of dashed pens, and ensurePen is what hands it to the
      // painter.
      penValid_ = false;
      break;
    case StatePart::CopyMode:
      compositionValid_ = false;
      break;
    case StatePart::WindowOrg:
    case StatePart::WindowExt:
    case StatePart::ViewportOrg:
    case StatePart::ViewportExt:
      transformValid_ = false;
      // Whether a pen is cosmetic depends on its width in device pixels, so a new scale can change
      // the kind of pen.
      penValid_ = false;
      break;
    // Nothing in the painter depends on these two; extTextOut reads the alignment at each call.
    case StatePart::TextAlign:
    case StatePart::PenPos:
      break;
  }
}

void QtCanvas::onSaveDC(int32_t) { painter_->save(); }

void QtCanvas::onRestoreDC(int32_t count) {
  for (int32_t i = 0; i < count; ++i) painter_->restore();
  // restore() brings back the painter's settings from the time of the save, which need not match
  // what the flags describe, so everything is set anew at the next draw.
  invalidatePainterState();
}

void QtCanvas::onEnterPictureFrame(const GdiRect&, const GdiRect&) {
  transformValid_ = false;
  penValid_ = false;
}

// The units follow the current mapping also before the next drawing call brings the painter's transform up to
// date (shape boxes are measured first).
double QtCanvas::unitX() const {
  const double scale = transformValid_ ? mapping_.scaleX : MappingOf(state()).scaleX;
  // At a scale of 2 one device pixel is 0.5 logical units. The lower bound avoids a division by
  // zero for a degenerate mapping.
  return 1.0 / std::max(std::abs(scale * base_.m11()), 1e-9);
}

double QtCanvas::unitY() const {
  const double scale = transformValid_ ? mapping_.scaleY : MappingOf(state()).scaleY;
  return 1.0 / std::max(std::abs(scale * base_.m22()), 1e-9);
}

void QtCanvas::ensureTransform() {
  if (transformValid_) return;
  mapping_ = MappingOf(state());
  // Qt applies the left factor first: logical coordinates go through the canvas mapping and then
  // through the transform the painter came with.
  painter_->setWorldTransform(QTransform(mapping_.scaleX, 0, 0, mapping_.scaleY, mapping_.offsetX, mapping_.offsetY) *
                              base_);
  transformValid_ = true;
}

void QtCanvas::ensurePen() {
  if (penValid_) return;
  const PenSpec& p = pen();
  QPen q(Qt::NoPen);
  bool styled = false;
  bool cosmetic = false;
  if (p.style != PenStyle::Null) {
    const QColor color = ColorToQColor(p.color);
    // The axis with the larger magnification decides. Width 1 at scale 1 is 1 pixel and cosmetic;
    // the same width at scale 2 is 2 pixels and becomes a geometric pen.
    const double deviceWidth = p.width / std::min(unitX(), unitY());
    if (p.width == 0 || deviceWidth < 1.5) {
      // The cosmetic pen: square caps paint both ends of what Qt is given (lines are shortened by one pixel
      // before, see drawCosmeticLine), and Qt paints each joint of a polyline once.
      q = QPen(color, 0);
      q.setCosmetic(true);
      q.setCapStyle(Qt::SquareCap);
      cosmetic = true;
      q.setJoinStyle(Qt::MiterJoin);
      const QList<qreal> dashes = QtCanvasDashes(p.style);
      if (!dashes.isEmpty()) {
        q.setDashPattern(dashes);
        styled = true;
      }
    } else {
      // Geometric pens are solid with round ends and joins, as wide pens of the Windows canvas are.
      q = QPen(color, p.width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    }
  }
  painter_->setPen(q);
  penCosmetic_ = cosmetic;
  // Qt paints the gaps of a dashed line only in opaque mode, so solid and wide pens stay
  // transparent whatever the background mode is.
  const bool opaque = styled && bkMode() == BkMode::Opaque && bkColor() != clNone;
  painter_->setBackgroundMode(opaque ? Qt::OpaqueMode : Qt::TransparentMode);
  if (opaque) painter_->setBackground(ColorToQColor(bkColor()));
  penValid_ = true;
}

void QtCanvas::ensureBrush() {
  if (brushValid_) return;
  if (brush().style == BrushStyle::Clear) {
    painter_->setBrush(Qt::NoBrush);
  } else {
    painter_->setBrush(QBrush(ColorToQColor(brush().color)));
  }
  brushValid_ = true;
}

void QtCanvas::ensureFont() {
  if (fontValid_) return;
  qfont_ = MakeQFont(font(), FontEmHeight(font(), caps_.dpiY));
  painter_->setFont(qfont_);
  // Measuring against the painter's device keeps the widths used for alignment in step with the
  // text drawn there.
  metrics_ = std::make_unique<QFontMetrics>(qfont_, painter_->device());
  fontValid_ = true;
}

void QtCanvas::ensureComposition(Composition kind) {
  QPainter::CompositionMode mode = QPainter::CompositionMode_SourceOver;
  // Other targets keep SourceOver for every kind, since the raster operations need pixels that can
  // be read back.
  if (caps_.isRaster) {
    if (kind == Composition::Shape) {
      switch (pen().mode) {
        case PenMode::NotXor:
          mode = QPainter::RasterOp_NotSourceXorDestination;
          break;
        case PenMode::Xor:
          mode = QPainter::RasterOp_SourceXorDestination;
          break;
        case PenMode::Not:
          mode = QPainter::RasterOp_NotDestination;
          break;
        case PenMode::Copy:
          break;
      }
    } else if (kind == Composition::Picture) {
      switch (copyMode()) {
        case CopyMode::SrcPaint:
          mode = QPainter::RasterOp_SourceOrDestination;
          break;
        case CopyMode::SrcAnd:
          mode = QPainter::RasterOp_SourceAndDestination;
          break;
        case CopyMode::SrcInvert:
          mode = QPainter::RasterOp_SourceXorDestination;
          break;
        case CopyMode::SrcCopy:
          break;
      }
    } else if (kind == Composition::Invert) {
      mode = QPainter::RasterOp_NotDestination;
    }
  }
  // The mode is worked out on each call, so shapes, text and pictures can alternate freely; only
  // the painter call is saved when nothing changed.
  if (compositionValid_ && mode == compositionMode_) return;
  painter_->setCompositionMode(mode);
  compositionMode_ = mode;
  compositionValid_ = true;
}

void QtCanvas::prepareShape() {
  ensureTransform();
  ensurePen();
  ensureBrush();
  ensureComposition(Composition::Shape);
}

bool QtCanvas::shapeRect(const GdiRect& box, QRectF& rect) const {
  const int32_t l = std::min(box.L, box.R);
  const int32_t r = std::max(box.L, box.R);
  const int32_t t = std::min(box.T, box.B);
  const int32_t b = std::max(box.T, box.B);
  if (r == l || b == t) return false;
  // A box from 10 to 20 at scale 1 gives x = 10 and width 9, whose one-pixel outline covers 10 to
  // 19. The callers run this before prepareShape, which works because unitX and unitY do not need
  // a current transform.
  rect = QRectF(l, t, (r - l) - unitX(), (b - t) - unitY());
  return true;
}

void QtCanvas::fillPenPixels(const GdiRect& rect) {
  if (pen().style == PenStyle::Null) return;
  painter_->fillRect(QtCanvasRect(rect), ColorToQColor(pen().color));
}

bool QtCanvas::fillThinShape(const GdiRect& box) {
  // Qt outlines nothing for a box one pixel wide or high; the Windows canvas paints that column or row.
  const int32_t w = std::abs(box.R - box.L);
  const int32_t h = std::abs(box.B - box.T);
  // A box of 5, 5, 6, 15 has width 1 and fills column 5, rows 5 to 14. With the null pen the
  // result is still true, so the caller paints nothing.
  if (!unitScale() || (w != 1 && h != 1)) return false;
  fillPenPixels(
      GdiRect{std::min(box.L, box.R), std::min(box.T, box.B), std::max(box.L, box.R), std::max(box.T, box.B)});
  return true;
}

const QPoint* QtCanvas::toQPoints(std::span<const GdiPoint> points) {
  // The returned pointer leads into scratch_ and holds only until the next call here or the next
  // focus frame, so it must be used at once.
  scratch_.resize(points.size());
  for (size_t i = 0; i < points.size(); ++i) scratch_[i] = QPoint(points[i].X, points[i].Y);
  return scratch_.data();
}

void QtCanvas::drawCosmeticLine(GdiPoint from, GdiPoint to, bool withStart) {
  // Qt's own end-pixel rule depends on the direction of the line; so the line is made one device pixel shorter
  // along its major axis (and, without its start, one pixel shorter at the start too) and drawn with both ends.
  const double dx = to.X - from.X;
  const double dy = to.Y - from.Y;
  const double steps = std::max(std::abs(dx) / unitX(), std::abs(dy) / unitY());
  const double first = withStart ? 0.0 : 1.0;
  // Less than one pixel remains to be drawn. A line shorter than a pixel still shows its start
  // point if that is wanted; from here on steps is at least 1, so the divisions below are sound.
  if (steps - 1.0 < first) {
    if (withStart && steps > 0.0) painter_->drawPoint(QPointF(from.X, from.Y));
    return;
  }
  // From (0,0) to (5,0) at scale 1, steps is 5: with the start, a = 0 and b = 0.8 paint pixels 0
  // to 4; without it, a = 0.2 paints 1 to 4.
  const double a = first / steps;
  const double b = (steps - 1.0) / steps;
  painter_->drawLine(QPointF(from.X + dx * a, from.Y + dy * a), QPointF(from.X + dx * b, from.Y + dy * b));
}

void QtCanvas::drawLineTo(GdiPoint from, GdiPoint to) {
  if (from == to) return;
  prepareShape();
  if (penCosmetic_) {
    drawCosmeticLine(from, to, true);
  } else {
    painter_->drawLine(QPoint(from.X, from.Y), QPoint(to.X, to.Y));
  }
}

void QtCanvas::polyline(std::span<const GdiPoint> points) {
  if (points.size() < 2) return;
  prepareShape();
  if (!penCosmetic_) {
    painter_->drawPolyline(toQPoints(points), static_cast<int>(points.size()));
    return;
  }
  // All but the last segment as one polyline (both its ends painted), then the last segment without its first
  // pixel (the polyline's end) and without its end pixel.
  const size_t n = points.size();
  // For (0,0), (5,0), (5,5) this paints the top up to and including the corner, and the last
  // segment then runs from (5,1) to (5,4). Painting the corner twice would cancel it under an xor
  // pen.
  if (n > 2) painter_->drawPolyline(toQPoints(points.first(n - 1)), static_cast<int>(n - 1));
  drawCosmeticLine(points[n - 2], points[n - 1], n == 2);
}

void QtCanvas::polygon(std::span<const GdiPoint> points) {
  if (points.size() < 2) return;
  prepareShape();
  // Points that all coincide enclose nothing, so a single pixel in the pen colour stands for the
  // polygon.
  if (std::all_of(points.begin(), points.end(), [&](const GdiPoint& p) { return p == points[0]; })) {
    fillPenPixels(GdiRect{points[0].X, points[0].Y, points[0].X + 1, points[0].Y + 1});
    return;
  }
  // With the odd-even rule, areas that the outline encloses twice stay unfilled.
  painter_->drawPolygon(toQPoints(points), static_cast<int>(points.size()), Qt::OddEvenFill);
}

void QtCanvas::polyBezier(std::span<const GdiPoint> points) {
  // A start point plus three points per curve are needed, so 4, 7 or 10 points are accepted and
  // other counts draw nothing.
  if (points.size() < 4 || (points.size() - 1) % 3 != 0) return;
  prepareShape();
  QPainterPath path(QPointF(points[0].X, points[0].Y));
  for (size_t i = 1; i + 2 < points.size(); i += 3) {
    path.cubicTo(QPointF(points[i].X, points[i].Y), QPointF(points[i + 1].X, points[i + 1].Y),
                 QPointF(points[i + 2].X, points[i + 2].Y));
  }
  // Stroking leaves the brush out; drawPath would also fill the area under the curve.
  painter_->strokePath(path, painter_->pen());
}

void QtCanvas::rectangle(const GdiRect& box) {
  QRectF r;
  if (!shapeRect(box, r)) return;
  prepareShape();
  if (fillThinShape(box)) return;
  if (unitScale()) {
    // At unit scale the coordinates are whole numbers, so the conversion to integers loses
    // nothing.
    painter_->drawRect(r.toRect());
  } else {
    painter_->drawRect(r);
  }
}

void QtCanvas::roundRect(const GdiRect& box, int32_t cornerWidth, int32_t cornerHeight) {
  QRectF r;
  if (!shapeRect(box, r)) return;
  prepareShape();
  if (fillThinShape(box)) return;
  // The corner sizes are full diameters while Qt expects radii: a corner width of 10 becomes 5.
  painter_->drawRoundedRect(r, std::abs(cornerWidth) / 2.0, std::abs(cornerHeight) / 2.0);
}

void QtCanvas::ellipse(const GdiRect& box) {
  QRectF r;
  if (!shapeRect(box, r)) return;
  prepareShape();
  if (fillThinShape(box)) return;
  if (unitScale()) {
    painter_->drawEllipse(r.toRect());
  } else {
    painter_->drawEllipse(r);
  }
}

void QtCanvas::arc(const GdiRect& box, GdiPoint start, GdiPoint end) {
  QRectF r;
  if (!shapeRect(box, r)) return;
  prepareShape();
  int start16 = 0;
  int span16 = 0;
  // The radials start from the centre of the reduced rectangle: for a box from 0 to 10 at scale 1
  // that is 4.5, not 5.
  QtCanvasArcAngles(r, start, end, start16, span16);
  painter_->drawArc(r, start16, span16);
}

void QtCanvas::chord(const GdiRect& box, GdiPoint start, GdiPoint end) {
  QRectF r;
  if (!shapeRect(box, r)) return;
  prepareShape();
  int start16 = 0;
  int span16 = 0;
  QtCanvasArcAngles(r, start, end, start16, span16);
  painter_->drawChord(r, start16, span16);
}

void QtCanvas::fillRect(const GdiRect& rect) {
  if (rect.isEmpty() || brush().style == BrushStyle::Clear) return;
  ensureTransform();
  // Plain composition keeps the pen mode out of fills, and the colour is passed directly, so the
  // painter's brush need not be current.
  ensureComposition(Composition::Plain);
  painter_->fillRect(QtCanvasRect(rect), ColorToQColor(brush().color));
}

void QtCanvas::frameRect(const GdiRect& rect) {
  if (rect.isEmpty() || brush().style == BrushStyle::Clear) return;
  ensureTransform();
  ensureComposition(Composition::Plain);
  const QColor color = ColorToQColor(brush().color);
  painter_->fillRect(QRect(rect.L, rect.T, rect.width(), 1), color);
  if (rect.height() > 1) painter_->fillRect(QRect(rect.L, rect.B - 1, rect.width(), 1), color);
  // The sides skip the top and bottom rows, so no pixel is painted twice. A frame 4 wide and 3
  // high has two rows of 4 and one pixel on each side.
  if (rect.height() > 2) {
    painter_->fillRect(QRect(rect.L, rect.T + 1, 1, rect.height() - 2), color);
    if (rect.width() > 1) painter_->fillRect(QRect(rect.R - 1, rect.T + 1, 1, rect.height() - 2), color);
  }
}

void QtCanvas::setPixel(int32_t x, int32_t y, TColor color) {
  ensureTransform();
  ensureComposition(Composition::Plain);
  // The size is one device pixel under any scale, not one logical unit.
  painter_->fillRect(QRectF(x, y, unitX(), unitY()), ColorToQColor(color));
}

void QtCanvas::extTextOut(int32_t x, int32_t y, uint32_t options, const GdiRect& rect, std::string_view text) {
  // These must run before the save() below: settings made after it would be undone by restore()
  // while their flags still said they were valid.
  ensureTransform();
  ensureFont();
  ensureComposition(Composition::Plain);
  const bool clipped = (options & ETO_CLIPPED) != 0;
  if ((options & ETO_OPAQUE) != 0 && !rect.isEmpty() && bkColor() != clNone) {
    painter_->fillRect(QtCanvasRect(rect), ColorToQColor(bkColor()));
  }
  if (text.empty()) return;
  const QString s = QtCanvasText(text);
  const int width = metrics_->horizontalAdvance(s);
  const int ascent = metrics_->ascent();
  const int descent = metrics_->descent();
  int dx = 0;
  // TA_CENTER includes the bit of TA_RIGHT and so serves as the mask for both; TA_BASELINE does
  // the same for TA_BOTTOM.
  const uint32_t horizontal = textAlign() & TA_CENTER;
  if (horizontal == TA_CENTER) {
    dx = -(width / 2);
  } else if (horizontal == TA_RIGHT) {
    dx = -width;
  }
  // drawText places text by its baseline. By default y is the top of the text, so the baseline
  // lies one ascent lower.
  int baseline = ascent;
  const uint32_t vertical = textAlign() & TA_BASELINE;
  if (vertical == TA_BASELINE) {
    baseline = 0;
  } else if (vertical == TA_BOTTOM) {
    baseline = -descent;
  }
  painter_->save();
  // The clip is set before the translation and rotation because rect is in canvas coordinates, not
  // relative to the text position.
  if (clipped) painter_->setClipRect(QtCanvasRect(rect), Qt::IntersectClip);
  painter_->translate(x, y);
  // Escapement is in tenths of a degree counter-clockwise, while QPainter turns clockwise: 900
  // becomes -90. The text turns about (x, y).
  if (font().escapement != 0) painter_->rotate(-font().escapement / 10.0);
  if (bkMode() == BkMode::Opaque && bkColor() != clNone) {
    painter_->fillRect(QRect(dx, baseline - ascent, width, ascent + descent), ColorToQColor(bkColor()));
  }
  // A dashed pen may have left the painter in opaque mode, which would make Qt fill behind the
  // text as well.
  painter_->setBackgroundMode(Qt::TransparentMode);
  painter_->setPen(QPen(ColorToQColor(font().color)));
  painter_->drawText(QPoint(dx, baseline), s);
  painter_->restore();
}

GdiSize QtCanvas::textExtent(std::string_view text) {
  ensureFont();
  return GdiSize{metrics_->horizontalAdvance(QtCanvasText(text)), metrics_->ascent() + metrics_->descent()};
}

FontMetrics QtCanvas::fontMetrics() {
  ensureFont();
  FontMetrics m;
  m.ascent = metrics_->ascent();
  m.descent = metrics_->descent();
  m.height = m.ascent + m.descent;
  m.emHeight = qfont_.pixelSize();
  m.averageCharWidth = metrics_->averageCharWidth();
  return m;
}

std::string QtCanvas::elidedText(std::string_view text, int32_t maxWidth) {
  ensureFont();
  const QString s = QtCanvasText(text);
  // Text that fits is returned with its original bytes, without the round trip through QString.
  if (metrics_->horizontalAdvance(s) <= maxWidth) return std::string(text);
  return metrics_->elidedText(s, Qt::ElideRight, std::max(maxWidth, 0)).toStdString();
}

void QtCanvas::drawFocusRect(const GdiRect& rect) {
  if (!caps_.isRaster) return;
  ensureTransform();
  const auto dev = [&](int32_t x, int32_t y) {
    // Rounds to the nearest device pixel. The painter's own base transform is left out here
    // because it is applied again when the points are drawn.
    return QPoint(static_cast<int>(std::floor(x * mapping_.scaleX + mapping_.offsetX + 0.5)),
                  static_cast<int>(std::floor(y * mapping_.scaleY + mapping_.offsetY + 0.5)));
  };
  const QPoint a = dev(rect.L, rect.T);
  const QPoint b = dev(rect.R, rect.B);
  const int left = std::min(a.x(), b.x());
  const int right = std::max(a.x(), b.x()) - 1;
  const int top = std::min(a.y(), b.y());
  const int bottom = std::max(a.y(), b.y()) - 1;
  if (right < left || bottom < top) return;
  // Every other pixel of the border, xor-ed with white: drawing the frame again restores each pixel exactly.
  scratch_.clear();
  const auto add = [&](int x, int y) {
    // The choice depends on the position alone, so a second call with the same frame picks the
    // same pixels.
    if (((x + y) & 1) == 0) scratch_.emplace_back(x, y);
  };
  for (int x = left; x <= right; ++x) {
    add(x, top);
    // Each border pixel may be added only once, since a second xor in the same call would cancel
    // it; hence the tests for frames one pixel high or wide.
    if (bottom != top) add(x, bottom);
  }
  for (int y = top + 1; y < bottom; ++y) {
    add(left, y);
    if (right != left) add(right, y);
  }
  painter_->setWorldTransform(base_);
  painter_->setCompositionMode(QPainter::RasterOp_SourceXorDestination);
  painter_->setPen(QPen(Qt::white, 0));
  painter_->drawPoints(scratch_.data(), static_cast<int>(scratch_.size()));
  // The painter was set directly above, so the canvas must apply its own transform, pen and
  // composition mode again.
  transformValid_ = false;
  penValid_ = false;
  compositionValid_ = false;
}

void QtCanvas::invertRect(const GdiRect& rect) {
  if (!caps_.isRaster) return;
  const GdiRect r{std::min(rect.L, rect.R), std::min(rect.T, rect.B), std::max(rect.L, rect.R),
                  std::max(rect.T, rect.B)};
  if (r.isEmpty()) return;
  ensureTransform();
  ensureComposition(Composition::Invert);
  // The operation inverts what is already there and ignores the source colour; black only marks
  // the area.
  painter_->fillRect(QtCanvasRect(r), Qt::black);
}

void QtCanvas::stretchDraw(const ImageView& image, const GdiRect& dest) {
  if (image.isEmpty() || dest.isEmpty()) return;
  // QImage wraps the caller's pixels without copying them, so they must stay valid until drawImage
  // returns.
  const QImage wrapped(reinterpret_cast<const uchar*>(image.pixels), image.width, image.height, image.stride,
                       QImage::Format_ARGB32_Premultiplied);
  ensureTransform();
  ensureComposition(Composition::Picture);
  painter_->drawImage(QtCanvasRect(dest), wrapped);
}

void QtCanvas::intersectClip(const GdiRect& rect) {
  ensureTransform();
  // The clip can only shrink here; it widens again when a saved state is restored.
  painter_->setClipRect(QtCanvasRect(rect), Qt::IntersectClip);
}

std::optional<TColor> QtCanvas::pixel(int32_t x, int32_t y) {
  if (image_ == nullptr) return std::nullopt;
  ensureTransform();
  const QPointF device =
      base_.map(QPointF(x * mapping_.scaleX + mapping_.offsetX, y * mapping_.scaleY + mapping_.offsetY));
  const double dpr = image_->devicePixelRatio();
  // floor keeps a position of -0.5 outside at -1, where a plain cast would give 0 and read an edge
  // pixel.
  const int ix = static_cast<int>(std::floor(device.x() * dpr));
  const int iy = static_cast<int>(std::floor(device.y() * dpr));
  if (ix < 0 || iy < 0 || ix >= image_->width() || iy >= image_->height()) return std::nullopt;
  return QColorToColor(image_->pixelColor(ix, iy));
}

}  // namespace platform
