#include "XG_GraphSurface.h"

#include <cmath>

void GraphSurface::Resize(int32_t Width, int32_t Height, double Dpr) {
  const int32_t w = std::max(Width, 1);
  const int32_t h = std::max(Height, 1);
  const QSize device(static_cast<int>(std::ceil(w * Dpr)), static_cast<int>(std::ceil(h * Dpr)));
  if (FPicture.size() == device && FDpr == Dpr) return;
  FDpr = Dpr;
  FPicture = QImage(device, QImage::Format_ARGB32_Premultiplied);
  FPicture.setDevicePixelRatio(Dpr);
  FPicture.fill(Qt::white);
  Reset_Frame();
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
