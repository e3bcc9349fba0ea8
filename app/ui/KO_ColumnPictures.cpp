/*
 * Draws a stylised loudspeaker column for a picture number. The number is mapped to a driver
 * count, which sets both the cabinet height and the circles drawn in it; an unknown number counts
 * 0 drivers and gives a short, empty cabinet.
 */
#include "KO_ColumnPictures.h"

#include <QLinearGradient>
#include <QPainter>

#include <algorithm>

// Numbers 4 and 10 both have 32 drivers, but 10 is drawn in two rows.
int32_t Get_ColumnPictureDrivers(int32_t aBitmapID) {
  switch (aBitmapID) {
    case 1:
      return 8;
    case 2:
      return 16;
    case 3:
      return 24;
    case 4:
      return 32;
    case 5:
      return 40;
    case 6:
      return 48;
    case 7:
      return 64;
    case 8:
      return 80;
    case 9:
      return 56;
    case 10:
      return 32;
    default:
      return 0;
  }
}

QPixmap Get_ColumnPicture(int32_t aBitmapID, QSize aSize) {
  QPixmap pm(aSize);
  pm.fill(Qt::transparent);
  // A painter cannot work on a pixmap without area, so this returns first.
  if (aSize.isEmpty()) return pm;
  QPainter p(&pm);
  p.setRenderHint(QPainter::Antialiasing);
  const int n = Get_ColumnPictureDrivers(aBitmapID);
  // Cabinet height grows with the driver count (80 drivers fill the picture); the width stays.
  const double full = aSize.height() - 8.0;
  // With 32 drivers and a height of 250, full is 242 and the factor 0.25 + 0.75 * 32 / 80 = 0.55,
  // giving 133.1.
  const double h = std::max(40.0, full * std::min(1.0, 0.25 + 0.75 * n / 80.0));
  const double w = std::min(aSize.width() * 0.42, 34.0);
  const QRectF cab((aSize.width() - w) / 2.0, aSize.height() - 4.0 - h, w, h);
  QLinearGradient g(cab.topLeft(), cab.topRight());
  g.setColorAt(0.0, QColor(40, 40, 44));
  g.setColorAt(0.5, QColor(78, 80, 86));
  g.setColorAt(1.0, QColor(30, 30, 34));
  p.setPen(QPen(QColor(20, 20, 20), 1.0));
  p.setBrush(g);
  p.drawRoundedRect(cab, 3.0, 3.0);
  if (n > 0) {
    // Tweeters (a quarter of the drivers, small) in the upper part, woofers below; the "LS" column has two rows.
    const bool twoRows = aBitmapID == 10;
    const int tweeters = n / 4;
    const int rows = twoRows ? (n + 1) / 2 : n;
    const double pitch = (cab.height() - 6.0) / std::max(1, rows);
    p.setPen(Qt::NoPen);
    for (int i = 0; i < n; ++i) {
      const int row = twoRows ? i / 2 : i;
      const double cy = cab.top() + 3.0 + pitch * (row + 0.5);
      const bool tweeter = i < tweeters;
      // The pitch factors stay below 0.5 so that neighbours in a row line do not touch; the width
      // factors limit the circles when few drivers make the pitch large.
      const double r = std::min(pitch * (tweeter ? 0.28 : 0.42), w * (tweeter ? 0.18 : 0.34));
      double cx = cab.center().x();
      if (twoRows) cx += (i % 2 == 0 ? -1.0 : 1.0) * w * 0.22;
      p.setBrush(tweeter ? QColor(190, 190, 196) : QColor(120, 124, 132));
      p.drawEllipse(QPointF(cx, cy), r, r);
    }
  }
  return pm;
}
