/*
 * Keeps two images in device pixels and maps logical coordinates onto them. Resize makes a white
 * picture and copies it to the frame; Restore_Frame later copies parts of the picture over what
 * was drawn through FrameCanvas. Resize has to come first, since with null images the other
 * methods here do nothing or return nothing.
 */
#include "XG_GraphSurface.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

void GraphSurface::Resize(int32_t Width, int32_t Height, double Dpr) {
  const int32_t w = std::max(Width, 1);
  const int32_t h = std::max(Height, 1);
  // Rounded up so that the last logical pixel is fully covered: 101 at ratio 1.5 gives 152.
  const QSize device(static_cast<int>(std::ceil(w * Dpr)), static_cast<int>(std::ceil(h * Dpr)));
  if (FPicture.size() == device && FDpr == Dpr) return;
  FDpr = Dpr;
  FPicture = QImage(device, QImage::Format_ARGB32_Premultiplied);
  FPicture.setDevicePixelRatio(Dpr);
  FPicture.fill(Qt::white);
  Reset_Frame();
}

void GraphSurface::Restore_Frame(const TRect& R) {
  if (FFrame.isNull() || FFrame.size() != FPicture.size()) return;
  // Device pixels covering the logical rectangle, within the images.
  const int left = std::max(static_cast<int>(std::floor(R.Left * FDpr)), 0);
  const int top = std::max(static_cast<int>(std::floor(R.Top * FDpr)), 0);
  // Right is inclusive, hence the + 1: Right 9 at ratio 1.5 ends at device pixel 15.
  const int right = std::min(static_cast<int>(std::ceil((R.Right + 1) * FDpr)), FPicture.width());
  const int bottom = std::min(static_cast<int>(std::ceil((R.Bottom + 1) * FDpr)), FPicture.height());
  if (right <= left || bottom <= top) return;
  const QRect device(left, top, right - left, bottom - top);
  QPainter painter(&FFrame);
  // Source mode replaces the frame's pixels instead of blending over them.
  painter.setCompositionMode(QPainter::CompositionMode_Source);
  // The painter works in logical pixels on an image with a device-pixel ratio; the source rectangle is in the
  // picture's own pixels.
  painter.drawImage(QRectF(device.x() / FDpr, device.y() / FDpr, device.width() / FDpr, device.height() / FDpr),
                    FPicture, QRectF(device));
}

std::unique_ptr<platform::QtCanvas> GraphSurface::FrameCanvas() {
  if (FFrame.isNull()) return nullptr;
  return std::make_unique<platform::QtCanvas>(FFrame);
}

std::optional<TColor> GraphSurface::Pixel(int32_t X, int32_t Y) const {
  const int px = static_cast<int>(std::floor(X * FDpr));
  const int py = static_cast<int>(std::floor(Y * FDpr));
  if (FPicture.isNull() || px < 0 || py < 0 || px >= FPicture.width() || py >= FPicture.height()) return std::nullopt;
  const QRgb c = FPicture.pixel(px, py);
  return static_cast<TColor>(qRed(c) | (qGreen(c) << 8) | (qBlue(c) << 16));
}
