/*
 * Checks the drawing helpers by painting into small images and comparing pixels, mostly against
 * positions worked out by hand or from font metrics. Noisy images serve where drawing twice must
 * restore the original, and white ones where the box of painted pixels is measured. The canvas
 * usually lives in an inner block, so that painting has ended before the image is examined. The
 * last test runs one scene both directly and through a recording, and expects equal images.
 */
#include "W_Procs_Draw.h"

#include <gtest/gtest.h>

#include <QFontMetrics>
#include <QImage>

#include <cmath>
#include <functional>

#include "../../platform/gui/GuiTestApp.h"
#include "CanvasTestSupport.h"
#include "QtCanvas.h"
#include "RecordingCanvas.h"
#include "W_Procs_Geometry.h"

namespace {

using canvastest::InkBox;
using canvastest::NoisyImage;
using canvastest::WhiteImage;
using platform::QtCanvas;

class DrawTest : public ::testing::Test {
 protected:
  void SetUp() override {
    GuiTestApp();
    // The text tests name this font family, so their measurements need it to be registered first.
    ASSERT_TRUE(canvastest::RegisterTestFonts());
  }
  static platform::FontSpec PixelFont(int32_t pixels) {
    platform::FontSpec f;
    f.face = "DejaVu Sans";
    f.height = pixels;
    return f;
  }
};

TEST_F(DrawTest, InvertingTwiceRestoresTheImageExactly) {
  const QImage original = NoisyImage(60, 40);
  QImage img = original;
  // The order is Left, Top, Right, Bottom, so this covers the same area as {5, 10, 15, 30}:
  // columns 5 to 14 and rows 10 to 29.
  const TRect r{15, 30, 5, 10};  // not normalised on purpose
  {
    QtCanvas c(img);
    Invert_RectPixels(c, r);
  }
  for (int y = 0; y < img.height(); ++y) {
    for (int x = 0; x < img.width(); ++x) {
      const bool inside = x >= 5 && x < 15 && y >= 10 && y < 30;
      // Flips the colour bits but keeps the pixel opaque: 0xFF102030 becomes 0xFFEFDFCF.
      const QRgb want = inside ? (0xFF000000u | (~original.pixel(x, y) & 0xFFFFFFu)) : original.pixel(x, y);
      ASSERT_EQ(img.pixel(x, y), want) << x << "," << y;
    }
  }
  {
    QtCanvas c(img);
    Invert_RectPixels(c, r);
    Invert_RectPixels(c, TRect{3, 3, 3, 9});  // empty: nothing
  }
  EXPECT_EQ(img, original);
}

TEST_F(DrawTest, FocusFrameTwiceRestoresTheImageAndTouchesOnlyTheBorder) {
  const QImage original = NoisyImage(60, 40);
  QImage img = original;
  const TRect r{10, 5, 50, 30};
  {
    QtCanvas c(img);
    Draw_FocusFrame(c, r, clRed);
    // The helper leaves its own pen and brush on the canvas, so a caller that draws on afterwards
    // must set what it needs.
    EXPECT_EQ(c.pen().color, clRed);
    EXPECT_EQ(c.pen().width, 0);
    EXPECT_EQ(c.pen().style, platform::PenStyle::Solid);
    EXPECT_EQ(c.brush().style, platform::BrushStyle::Solid);
  }
  int changed = 0;
  for (int y = 0; y < img.height(); ++y) {
    for (int x = 0; x < img.width(); ++x) {
      if (img.pixel(x, y) == original.pixel(x, y)) continue;
      ++changed;
      // Right and Bottom lie outside the rectangle, so the last border column is 49 and the last
      // row 29.
      const bool onBorder = (x == 10 || x == 49 || y == 5 || y == 29) && x >= 10 && x < 50 && y >= 5 && y < 30;
      ASSERT_TRUE(onBorder) << x << "," << y;
    }
  }
  // The border has 2 * 40 + 2 * 25 - 4 = 126 pixels, so about 63 should change; 40 is a loose
  // lower bound.
  EXPECT_GT(changed, 40);  // a dotted frame: every other border pixel
  {
    QtCanvas c(img);
    Draw_FocusFrame(c, r, clRed);
  }
  EXPECT_EQ(img, original);
}

TEST_F(DrawTest, SizeHandlesAreWhereHitTestFindsThem) {
  QImage img = WhiteImage(200, 160);
  const TRect r{40, 30, 160, 130};
  const int size = 6;
  {
    QtCanvas c(img);
    Draw_SizeHandles(c, r, size, clBlue);
    EXPECT_EQ(c.brush().style, platform::BrushStyle::Solid);
    EXPECT_EQ(c.brush().color, clBlue);
  }
  int blue = 0;
  for (int y = 0; y < img.height(); ++y) {
    for (int x = 0; x < img.width(); ++x) {
      const bool painted = img.pixel(x, y) == QColor(Qt::blue).rgb();
      TRectHandleTypes handle = grh_Center;
      // A hit reported as grh_Center is not a handle. Painted pixels and handle hits must agree at
      // every point, so a change to the square size in one helper needs the same change in the
      // other.
      const bool onHandle = HitTest_SizeHandles(TPoint{x, y}, r, size, handle) && handle != grh_Center;
      ASSERT_EQ(painted, onHandle) << x << "," << y;
      blue += painted ? 1 : 0;
    }
  }
  // 6 div 2 = 3 gives a side of 7, so the total is 8 * 49 = 392; overlapping or clipped squares
  // would give less.
  EXPECT_EQ(blue, 8 * 7 * 7);  // eight squares of side 2 * (6 div 2) + 1
}

TEST_F(DrawTest, RotatedTextIsRotated) {
  // Draws the same text in a chosen direction and returns the box of its ink: 0 runs upwards, 1
  // downwards and 2 level.
  auto inkOf = [](int direction) {
    QImage img = WhiteImage(200, 200);
    QtCanvas c(img);
    c.setFont(PixelFont(16));
    Draw_RotatedText(c, 100, 100, "Vantu rotated", direction);
    EXPECT_EQ(c.font().escapement, 0);  // the canvas font is given back
    return InkBox(img);
  };
  const QRect plain = inkOf(2);
  const QRect up = inkOf(0);
  const QRect down = inkOf(1);
  ASSERT_FALSE(plain.isEmpty());
  ASSERT_FALSE(up.isEmpty());
  // The text is far longer than it is high, so the longer side of the box shows which way it runs.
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
    QtCanvas c(img);
    Draw_FrameShape(c, TRect{5, 5, 20, 15}, rst_Rectangle);
    EXPECT_EQ(c.brush().style, platform::BrushStyle::Solid);  // given back
  }
  // A QRect made from two points includes both, so column 20 and row 15 are painted although they
  // are the exclusive edges of the TRect.
  EXPECT_EQ(InkBox(img), QRect(QPoint(5, 5), QPoint(20, 15)));
  EXPECT_EQ(img.pixel(10, 10), QColor(Qt::white).rgb());  // clear brush
  QImage filled = WhiteImage(40, 40);
  {
    QtCanvas c(filled);
    Fill_FrameShape(c, clRed, TRect{5, 5, 20, 15}, rst_Rectangle);
  }
  EXPECT_EQ(InkBox(filled), QRect(QPoint(5, 5), QPoint(20, 15)));
  EXPECT_EQ(filled.pixel(10, 10), QColor(Qt::red).rgb());
  QImage circle = WhiteImage(40, 40);
  QImage filledCircle = WhiteImage(40, 40);
  {
    QtCanvas c(circle);
    Draw_FrameShape(c, TRect{5, 5, 25, 15}, rst_Circle);  // diameter (21 + 11) div 2 = 16
    QtCanvas f(filledCircle);
    Fill_FrameShape(f, clRed, TRect{5, 5, 25, 15}, rst_Circle);
    EXPECT_EQ(f.pen().style, platform::PenStyle::Solid);  // given back
  }
  // The circle starts at the top left corner and may leave the rectangle: 16 rows from row 5 reach
  // row 20, past Bottom at 15.
  EXPECT_EQ(InkBox(circle), QRect(5, 5, 16, 16));
  // The fill lies within the outline's box (the rasteriser may leave an edge row of the disc).
  EXPECT_TRUE(QRect(5, 5, 16, 16).contains(InkBox(filledCircle)));
  EXPECT_GE(InkBox(filledCircle).height(), 15);
  EXPECT_EQ(filledCircle.pixel(13, 13), QColor(Qt::red).rgb());
}

// Follows the GDI rule that a line stops just before its end point, so joined lines do not paint
// their shared point twice.
TEST_F(DrawTest, LinesLeaveTheirEndPixelUnpainted) {
  QImage img = WhiteImage(30, 30);
  {
    QtCanvas c(img);
    Draw_LineXY(c, 2, 5, 12, 5);
    Draw_LinePts(c, TPoint{20, 2}, TPoint{20, 12});
  }
  EXPECT_NE(img.pixel(2, 5), QColor(Qt::white).rgb());
  EXPECT_NE(img.pixel(11, 5), QColor(Qt::white).rgb());
  EXPECT_EQ(img.pixel(12, 5), QColor(Qt::white).rgb());
  EXPECT_NE(img.pixel(20, 11), QColor(Qt::white).rgb());
  EXPECT_EQ(img.pixel(20, 12), QColor(Qt::white).rgb());
}

TEST_F(DrawTest, TextMeasuresAndLineHeights) {
  QImage img = WhiteImage(300, 100);
  QtCanvas c(img);
  c.setFont(PixelFont(20));
  // Builds the same font without the canvas, which gives independent numbers to compare with.
  const QFontMetrics fm(platform::MakeQFont(PixelFont(20), 20));
  const int h = fm.ascent() + fm.descent();
  EXPECT_EQ(Get_TextLineHeight(c, 0), h);
  // The second argument is extra spacing in percent: with h = 24, 20 percent gives 28.8, rounded
  // to 29.
  EXPECT_EQ(Get_TextLineHeight(c, 20), static_cast<int>(std::nearbyint(1.2 * h)));
  // Only Left and Top are input; Right and Bottom are filled in from the measured text.
  TRect r{10, 20, 0, 0};
  Calc_TextRect(c, "Wg", r);
  EXPECT_EQ(r.Left, 10);
  EXPECT_EQ(r.Top, 20);
  EXPECT_EQ(r.Right, 10 + fm.horizontalAdvance(QStringLiteral("Wg")));
  EXPECT_EQ(r.Bottom, 20 + h);

  // Tab stops every 4 average character widths: the second part starts on a stop.
  TextOut_Tabbed(c, 0, 0, "a\tb", 4);
  const int stop = 4 * fm.averageCharWidth();
  // Copies from one pixel before the stop so that the "a" stays out of the measured ink, then
  // shifts the box back to image coordinates.
  const QRect b = InkBox(img.copy(stop - 1, 0, 40, 30)).translated(stop - 1, 0);
  EXPECT_NEAR(b.left(), stop, 2);
  Draw_TextEllipsis(c, TRect{0, 50, 40, 80}, "A very long text that cannot fit");
  const QRect ink = InkBox(img.copy(0, 50, 300, 50));
  EXPECT_LE(ink.right(), 39);  // cut at the rectangle
  EXPECT_GT(ink.width(), 20);
}

// The helpers that record (all but the inverting ones) replay from a picture exactly as drawn directly.
TEST_F(DrawTest, HelpersRecordIntoAPictureThatReplaysIdentically) {
  // Takes the abstract Canvas, so the very same calls run on the image and on the recorder.
  const auto scene = [](platform::Canvas& c) {
    c.setFont(PixelFont(14));
    c.setBkMode(platform::BkMode::Transparent);
    Draw_FrameShape(c, TRect{5, 5, 60, 40}, rst_Rounded);
    Fill_FrameShape(c, clYellow, TRect{70, 5, 120, 40}, rst_Ellipse);
    Fill_FrameShape(c, clLime, TRect{130, 5, 170, 40}, rst_Circle);
    Draw_LineXY(c, 5, 50, 190, 60);
    Draw_RotatedText(c, 185, 100, "up", 0);
    Draw_RotatedText(c, 10, 100, "down", 1);
    Draw_TextPair(c, 30, 100, 70, "left", "right");
    TextOut_Tabbed(c, 30, 90, "a\tb\tc", 3);
    Draw_TextEllipsis(c, TRect{30, 110, 90, 130}, "an ellipsis text");
    Draw_SizeHandles(c, TRect{120, 100, 170, 140}, 4, clBlue);
  };
  QImage direct = WhiteImage(200, 150);
  {
    QtCanvas c(direct);
    scene(c);
  }
  platform::RecordingCanvas rec(200, 150);
  scene(rec);
  QImage played = WhiteImage(200, 150);
  {
    QtCanvas c(played);
    // Plays the picture at its recorded size, so no scaling can blur or shift pixels.
    c.stretchDraw(rec.metafile(), platform::GdiRect{0, 0, 200, 150});
  }
  EXPECT_EQ(played, direct);
  played.save(ScreenshotFolder() + QStringLiteral("/draw_helpers.png"));
}

}  // namespace
