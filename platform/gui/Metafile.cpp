/*
 * Replays a recorded list of drawing commands into any Canvas, and renders it to a raster image or
 * an SVG document. Both renderers set up a QtCanvas on their output and go through play(), which
 * frames the picture and hands over to playCommands(); there a visitor turns each command into one
 * call on the target. Pictures inside the recording are held as tightly packed pixel copies, so
 * they don't depend on the source's memory.
 */
#include "Metafile.h"

#include <QBuffer>
#include <QSvgGenerator>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "QtCanvas.h"
#include "SystemPalette.h"

namespace platform {

RasterPicture RasterPicture::FromView(const ImageView& view) {
  RasterPicture p;
  if (view.isEmpty()) return p;
  p.width = view.width;
  p.height = view.height;
  p.pixels.resize(static_cast<size_t>(view.width) * static_cast<size_t>(view.height));
  const auto* src = reinterpret_cast<const uint8_t*>(view.pixels);
  // Copied row by row because the source's stride may differ from width * 4, while the copy has no
  // gaps between rows.
  for (int32_t y = 0; y < view.height; ++y) {
    std::memcpy(&p.pixels[static_cast<size_t>(y) * static_cast<size_t>(view.width)],
                src + static_cast<ptrdiff_t>(y) * view.stride, static_cast<size_t>(view.width) * 4u);
  }
  return p;
}

// The view borrows the pixels, so it is valid only while this picture lives and its pixels stay
// unchanged.
ImageView RasterPicture::view() const {
  if (pixels.empty()) return {};
  return ImageView{width, height, width * 4, pixels.data()};
}

Metafile::Metafile(int32_t width, int32_t height) { setSize(width, height); }

void Metafile::setSize(int32_t width, int32_t height) {
  // Negative sizes become 0, which isEmpty() reports as a picture without area.
  width_ = std::max(width, 0);
  height_ = std::max(height, 0);
}

void Metafile::setComments(std::string createdBy, std::string description) {
  createdBy_ = std::move(createdBy);
  description_ = std::move(description);
}

namespace {

// Runs the commands on a target canvas.  `depth` counts the saves of the picture itself, so that an unbalanced
// restore never undoes the save that play() made around the picture.
struct MetafilePlayer {
  Canvas& target;
  int32_t depth = 0;

  void operator()(const mfc::SetPen& c) { target.setPen(c.pen); }
  void operator()(const mfc::SetBrush& c) { target.setBrush(c.brush); }
  void operator()(const mfc::SetFont& c) { target.setFont(c.font); }
  void operator()(const mfc::SetTextAlign& c) { target.setTextAlign(c.flags); }
  void operator()(const mfc::SetBkMode& c) { target.setBkMode(c.mode); }
  void operator()(const mfc::SetBkColor& c) { target.setBkColor(c.color); }
  void operator()(const mfc::SetCopyMode& c) { target.setCopyMode(c.mode); }
  void operator()(const mfc::MoveTo& c) { target.moveTo(c.p.X, c.p.Y); }
  void operator()(const mfc::LineTo& c) { target.lineTo(c.p.X, c.p.Y); }
  void operator()(const mfc::SetWindowOrg& c) { target.setWindowOrg(c.p.X, c.p.Y); }
  void operator()(const mfc::SetWindowExt& c) { target.setWindowExt(c.s.cx, c.s.cy); }
  void operator()(const mfc::SetViewportOrg& c) { target.setViewportOrg(c.p.X, c.p.Y); }
  void operator()(const mfc::SetViewportExt& c) { target.setViewportExt(c.s.cx, c.s.cy); }
  void operator()(const mfc::EnterPictureFrame& c) { target.enterPictureFrame(c.bounds, c.dest); }
  void operator()(const mfc::SaveDC&) {
    target.saveDC();
    ++depth;
  }
  void operator()(const mfc::RestoreDC& c) {
    // Level -2 means two saves back. Zero or a positive level gives count 0 and is ignored.
    const int32_t count = c.level < 0 ? -c.level : 0;
    // A restore reaching too far is dropped whole, not shortened: with depth 1, level -2 does
    // nothing.
    if (count < 1 || count > depth) return;
    // The depth follows only restores the target carried out, so the closing restore in
    // playCommands() matches what is still open.
    if (target.restoreDC(-count)) depth -= count;
  }
  void operator()(const mfc::Polyline& c) { target.polyline(c.points); }
  void operator()(const mfc::Polygon& c) { target.polygon(c.points); }
  void operator()(const mfc::PolyBezier& c) { target.polyBezier(c.points); }
  void operator()(const mfc::Rectangle& c) { target.rectangle(c.box); }
  void operator()(const mfc::RoundRect& c) { target.roundRect(c.box, c.cornerWidth, c.cornerHeight); }
  void operator()(const mfc::Ellipse& c) { target.ellipse(c.box); }
  void operator()(const mfc::Arc& c) { target.arc(c.box, c.start, c.end); }
  void operator()(const mfc::Chord& c) { target.chord(c.box, c.start, c.end); }
  void operator()(const mfc::FillRect& c) { target.fillRect(c.rect); }
  void operator()(const mfc::FrameRect& c) { target.frameRect(c.rect); }
  void operator()(const mfc::SetPixel& c) { target.setPixel(c.p.X, c.p.Y, c.color); }
  void operator()(const mfc::ExtTextOut& c) { target.extTextOut(c.p.X, c.p.Y, c.options, c.rect, c.text); }
  void operator()(const mfc::StretchImage& c) { target.stretchDraw(c.image.view(), c.dest); }
  void operator()(const mfc::IntersectClip& c) { target.intersectClip(c.rect); }
};

}  // namespace

void Metafile::play(Canvas& target, const GdiRect& dest) const {
  if (isEmpty() || dest.isEmpty()) return;
  // The level returned here is what the final restore goes back to, undoing the frame mapping and
  // the state changes of the commands. It runs even when the frame is refused and nothing is
  // played.
  const int32_t level = target.saveDC();
  if (target.enterPictureFrame(GdiRect{0, 0, width_, height_}, dest)) playCommands(target);
  target.restoreDC(level);
}

void Metafile::playCommands(Canvas& target) const {
  // One player serves the whole list, because its save depth has to carry over from command to
  // command.
  MetafilePlayer player{target};
  for (const MetafileCommand& command : commands_) std::visit(player, command);
  // Saves the picture left open are closed, so target's save level is as before.
  if (player.depth > 0) target.restoreDC(-player.depth);
}

QImage Metafile::toImage(double dpr, TColor background) const {
  // Written as !(dpr > 0.0) so that NaN is rejected as well; infinity needs the separate test.
  if (isEmpty() || !(dpr > 0.0) || !std::isfinite(dpr)) return {};
  // Rounded up so that a partly covered last pixel is kept: 101 units at 1.5 give 152 pixels.
  const int w = static_cast<int>(std::ceil(width_ * dpr));
  const int h = static_cast<int>(std::ceil(height_ * dpr));
  QImage image(w, h, QImage::Format_ARGB32_Premultiplied);
  // QImage is null when the size is too large or memory runs out.
  if (image.isNull()) return {};
  // With the ratio set, painting uses picture units, which is why play() below gets the unscaled
  // size.
  image.setDevicePixelRatio(dpr);
  image.fill(background == clNone ? QColor(Qt::transparent) : ColorToQColor(background));
  {
    // The inner block destroys the canvas before the image is returned.
    QtCanvas canvas(image);
    play(canvas, GdiRect{0, 0, width_, height_});
  }
  return image;
}

QByteArray Metafile::toSvg() const {
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  QSvgGenerator generator;
  generator.setOutputDevice(&buffer);
  generator.setSize(QSize(width_, height_));
  generator.setViewBox(QRect(0, 0, width_, height_));
  generator.setResolution(96);
  // The picture's description becomes the SVG title, and its creator text the SVG description.
  generator.setTitle(QString::fromStdString(description_));
  generator.setDescription(QString::fromStdString(createdBy_));
  {
    // QSvgGenerator completes the document when painting ends, so the canvas has to be gone before
    // the bytes are returned.
    QtCanvas canvas(generator);
    play(canvas, GdiRect{0, 0, width_, height_});
  }
  return bytes;
}

}  // namespace platform
