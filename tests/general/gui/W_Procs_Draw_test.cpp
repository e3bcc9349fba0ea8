#include "W_Procs_Draw.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

#include <random>

#include "../../platform/gui/GuiTestApp.h"
#include "W_Procs_Geometry.h"

namespace {

class DrawTest : public ::testing::Test {
 protected:
  void SetUp() override { GuiTestApp(); }

  // An opaque picture of random pixels (fixed seed), so that any change shows.
  static QImage NoisyImage(int w, int h) {
    QImage img(w, h, QImage::Format_ARGB32_Premultiplied);
    std::mt19937 rng(12345);
    for (int y = 0; y < h; ++y) {
      for (int x = 0; x < w; ++x) img.setPixel(x, y, 0xFF000000u | (rng() & 0xFFFFFFu));
    }
    return img;
  }
  static QImage WhiteImage(int w, int h) {
    QImage img(w, h, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::white);
    return img;
  }
  // Bounding box of the pixels that differ from white.
  static QRect InkBox(const QImage& img) {
    QRect box;
    for (int y = 0; y < img.height(); ++y) {
      for (int x = 0; x < img.width(); ++x) {
        if ((img.pixel(x, y) & 0xFFFFFFu) != 0xFFFFFFu) box |= QRect(x, y, 1, 1);
      }
    }
    return box;
  }
};

TEST_F(DrawTest, InvertingTwiceRestoresTheImageExactly) {
  const QImage original = NoisyImage(60, 40);
  QImage img = original;
  const TRect r{15, 30, 5, 10};  // not normalised on purpose
  {
    QPainter p(&img);
    Invert_RectPixels(p, r);
  }
  for (int y = 0; y < img.height(); ++y) {
    for (int x = 0; x < img.width(); ++x) {
      const bool inside = x >= 5 && x < 15 && y >= 10 && y < 30;
      const QRgb want = inside ? (0xFF000000u | (~original.pixel(x, y) & 0xFFFFFFu)) : original.pixel(x, y);
      ASSERT_EQ(img.pixel(x, y), want) << x << "," << y;
    }
  }
  {
    QPainter p(&img);
    Invert_RectPixels(p, r);
    Invert_RectPixels(p, TRect{3, 3, 3, 9});  // empty: nothing
  }
  EXPECT_EQ(img, original);
}

TEST_F(DrawTest, FocusFrameTwiceRestoresTheImageAndTouchesOnlyTheBorder) {
  const QImage original = NoisyImage(60, 40);
  QImage img = original;
  const TRect r{10, 5, 50, 30};
  {
    QPainter p(&img);
    Draw_FocusFrame(p, r, clRed);
    EXPECT_EQ(p.pen().color(), QColor(Qt::red));
    EXPECT_EQ(p.pen().width(), 0);
    EXPECT_EQ(p.brush().style(), Qt::SolidPattern);
  }
  int changed = 0;
  for (int y = 0; y < img.height(); ++y) {
    for (int x = 0; x < img.width(); ++x) {
      if (img.pixel(x, y) == original.pixel(x, y)) continue;
      ++changed;
      const bool onBorder = (x == 10 || x == 49 || y == 5 || y == 29) && x >= 10 && x < 50 && y >= 5 && y < 30;
      ASSERT_TRUE(onBorder) << x << "," << y;
    }
  }
  EXPECT_GT(changed, 40);  // a dotted frame: every other border pixel
  {
    QPainter p(&img);
    Draw_FocusFrame(p, r, clRed);
  }
  EXPECT_EQ(img, original);
}

TEST_F(DrawTest, SizeHandlesAreWhereHitTestFindsThem) {
  QImage img = WhiteImage(200, 160);
  const TRect r{40, 30, 160, 130};
  const int size = 6;
  {
    QPainter p(&img);
    Draw_SizeHandles(p, r, size, clBlue);
    EXPECT_EQ(p.brush().style(), Qt::SolidPattern);
    EXPECT_EQ(p.brush().color(), QColor(Qt::blue));
  }
  int blue = 0;
  for (int y = 0; y < img.height(); ++y) {
    for (int x = 0; x < img.width(); ++x) {
      const bool painted = img.pixel(x, y) == QColor(Qt::blue).rgb();
      TRectHandleTypes handle = grh_Center;
      const bool onHandle = HitTest_SizeHandles(TPoint{x, y}, r, size, handle) && handle != grh_Center;
      ASSERT_EQ(painted, onHandle) << x << "," << y;
      blue += painted ? 1 : 0;
    }
  }
  EXPECT_EQ(blue, 8 * 7 * 7);  // eight squares of side 2 * (6 div 2) + 1
}

TEST_F(DrawTest, RotatedTextIsRotated) {
  auto inkOf = [](int direction) {
    QImage img = WhiteImage(200, 200);
    QPainter p(&img);
    QFont f(QStringLiteral("DejaVu Sans"));
    f.setPixelSize(16);
    p.setFont(f);
    p.setPen(Qt::black);
    Draw_RotatedText(p, 100, 100, "Vantu rotated", direction);
    p.end();
    return InkBox(img);
  };
  const QRect plain = inkOf(2);
  const QRect up = inkOf(0);
  const QRect down = inkOf(1);
  ASSERT_FALSE(plain.isEmpty());
  ASSERT_FALSE(up.isEmpty());
  EXPECT_GT(plain.width(), 3 * plain.height());
  EXPECT_GT(up.height(), 3 * up.width());
  EXPECT_GT(down.height(), 3 * down.width());
  // Centred along the text on (100, 100): upwards the text lies right of x = 100, downwards left of it.
  EXPECT_NEAR(up.center().y(), 100, 3);
  EXPECT_NEAR(down.center().y(), 100, 3);
  EXPECT_GE(up.left(), 100);
  EXPECT_LE(down.right(), 100);
  EXPECT_NEAR(plain.center().x(), 100, 3);
}

TEST_F(DrawTest, FrameShapeCoversTheRectangleExtendedByOnePixel) {
  QImage img = WhiteImage(40, 40);
  {
    QPainter p(&img);
    p.setPen(QPen(Qt::black, 0));
    Draw_FrameShape(p, TRect{5, 5, 20, 15}, rst_Rectangle);
  }
  EXPECT_EQ(InkBox(img), QRect(QPoint(5, 5), QPoint(20, 15)));
  EXPECT_EQ(img.pixel(10, 10), QColor(Qt::white).rgb());  // clear brush
  QImage filled = WhiteImage(40, 40);
  {
    QPainter p(&filled);
    Fill_FrameShape(p, clRed, TRect{5, 5, 20, 15}, rst_Rectangle);
  }
  EXPECT_EQ(InkBox(filled), QRect(QPoint(5, 5), QPoint(20, 15)));
  EXPECT_EQ(filled.pixel(10, 10), QColor(Qt::red).rgb());
  QImage circle = WhiteImage(40, 40);
  {
    QPainter p(&circle);
    p.setPen(QPen(Qt::black, 0));
    Draw_FrameShape(p, TRect{5, 5, 25, 15}, rst_Circle);  // diameter (21 + 11) div 2 = 16
  }
  EXPECT_EQ(InkBox(circle), QRect(5, 5, 16, 16));
}

TEST_F(DrawTest, LinesLeaveTheirEndPixelUnpainted) {
  QImage img = WhiteImage(30, 30);
  {
    QPainter p(&img);
    p.setPen(QPen(Qt::black, 0));
    Draw_LineXY(p, 2, 5, 12, 5);
    Draw_LinePts(p, TPoint{20, 2}, TPoint{20, 12});
  }
  EXPECT_NE(img.pixel(2, 5), QColor(Qt::white).rgb());
  EXPECT_NE(img.pixel(11, 5), QColor(Qt::white).rgb());
  EXPECT_EQ(img.pixel(12, 5), QColor(Qt::white).rgb());
  EXPECT_NE(img.pixel(20, 11), QColor(Qt::white).rgb());
  EXPECT_EQ(img.pixel(20, 12), QColor(Qt::white).rgb());
}

TEST_F(DrawTest, TextMeasuresAndLineHeights) {
  QImage img = WhiteImage(300, 100);
  QPainter p(&img);
  QFont f(QStringLiteral("DejaVu Sans"));
  f.setPixelSize(20);
  p.setFont(f);
  const QFontMetrics fm(f);
  const int h = fm.ascent() + fm.descent();
  EXPECT_EQ(Get_TextLineHeight(p, 0), h);
  EXPECT_EQ(Get_TextLineHeight(p, 20), static_cast<int>(std::nearbyint(1.2 * h)));
  TRect r{10, 20, 0, 0};
  Calc_TextRect(p, "Wg", r);
  EXPECT_EQ(r.Left, 10);
  EXPECT_EQ(r.Top, 20);
  EXPECT_EQ(r.Right, 10 + fm.horizontalAdvance(QStringLiteral("Wg")));
  EXPECT_EQ(r.Bottom, 20 + h);

  // Tab stops every 4 average character widths: the second part starts on a stop.
  p.setPen(Qt::black);
  TextOut_Tabbed(p, 0, 0, "a\tb", 4);
  Draw_TextEllipsis(p, TRect{0, 50, 40, 80}, "A very long text that cannot fit");
  p.end();
  const QRect ink = InkBox(img.copy(0, 50, 300, 50));
  EXPECT_LE(ink.right(), 40);  // cut at the rectangle
}

}  // namespace
