#pragma once

// Images and fonts for the painting tests: white and noisy pictures, the bounding box of what was drawn, and the
// DejaVu Sans faces registered with the application, so that text metrics do not depend on the fonts installed.
// Needs a QGuiApplication.

#include <QColor>
#include <QFontDatabase>
#include <QImage>
#include <QRect>
#include <QString>

#include <cstdint>
#include <random>

namespace canvastest {

// Registers the DejaVu Sans faces once (fonts-dejavu-core); true when the regular face is available.
inline bool RegisterTestFonts() {
  static const bool ok = [] {
    const QString folder = QStringLiteral("/usr/share/fonts/truetype/dejavu/");
    QFontDatabase::addApplicationFont(folder + QStringLiteral("DejaVuSans-Bold.ttf"));
    return QFontDatabase::addApplicationFont(folder + QStringLiteral("DejaVuSans.ttf")) >= 0;
  }();
  return ok;
}

// An ARGB32 premultiplied image at 96 dpi filled with one colour.
inline QImage FilledImage(int width, int height, QColor color) {
  QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
  image.setDotsPerMeterX(3780);  // 96 dpi
  image.setDotsPerMeterY(3780);
  image.fill(color);
  return image;
}

inline QImage WhiteImage(int width, int height) { return FilledImage(width, height, Qt::white); }

// An opaque image of random pixels (fixed seed), so that any change of any pixel shows.
inline QImage NoisyImage(int width, int height, uint32_t seed = 12345) {
  QImage image = WhiteImage(width, height);
  std::mt19937 rng(seed);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) image.setPixel(x, y, 0xFF000000u | (rng() & 0xFFFFFFu));
  }
  return image;
}

// Bounding box of the pixels whose colour differs from background.
inline QRect InkBox(const QImage& image, QRgb background = 0xFFFFFFFFu) {
  QRect box;
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) {
      if (image.pixel(x, y) != background) box |= QRect(x, y, 1, 1);
    }
  }
  return box;
}

// Number of pixels of one colour inside rect (the whole image by default).
inline int CountPixels(const QImage& image, QRgb color, QRect rect = QRect()) {
  if (rect.isNull()) rect = image.rect();
  int n = 0;
  for (int y = rect.top(); y <= rect.bottom(); ++y) {
    for (int x = rect.left(); x <= rect.right(); ++x) n += image.pixel(x, y) == color ? 1 : 0;
  }
  return n;
}

inline bool IsWhite(const QImage& image, int x, int y) { return image.pixel(x, y) == 0xFFFFFFFFu; }

}  // namespace canvastest
