#include "Bitmap32.h"

#include <gtest/gtest.h>

#include <QPdfWriter>
#include <QTemporaryDir>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "CanvasTestSupport.h"
#include "GuiTestApp.h"
#include "QtCanvas.h"

namespace platform {
namespace {

using canvastest::WhiteImage;

constexpr TColor32 kP = Color32(255, 0, 0);
constexpr TColor32 kB = Color32(0, 0, 255);

class Bitmap32Test : public ::testing::Test {
 protected:
  void SetUp() override { GuiTestApp(); }

  // The colours of row y from x0 on as letters: P, B, '.' for white, '?' otherwise.
  static std::string Row(const QImage& img, int y, int x0, int count) {
    std::string s;
    for (int x = x0; x < x0 + count; ++x) {
      const QRgb p = img.pixel(x, y) | 0xFF000000u;
      s += p == (kP | 0xFF000000u) ? 'P' : p == (kB | 0xFF000000u) ? 'B' : p == 0xFFFFFFFFu ? '.' : '?';
    }
    return s;
  }
};

TEST_F(Bitmap32Test, StipplesPaintEveryEntryAndTheCounterRunsOnAcrossLines) {
  QImage img = WhiteImage(60, 10);
  QtCanvas canvas(img);
  auto bmp = Bitmap32::Create(canvas);
  ASSERT_NE(bmp, nullptr);
  bmp->setStipple({kP, kP, kP, kB, kB});
  EXPECT_EQ(bmp->stippleStep(), 0.5);
  bmp->lineFSP(0, 2, 15, 2);   // 15 pixels: PPPPPP BBBB PPPPP
  bmp->lineFSP(15, 2, 30, 2);  // carries on: P BBBB PPPPPP BBBB
  EXPECT_EQ(Row(img, 2, 0, 31), "PPPPPPBBBBPPPPPPBBBBPPPPPPBBBB.");
  // A new pattern starts the counter at 0; fixed-point lines stipple the same way.
  bmp->setStipple({kP, kB});
  bmp->lineXS(0, 5 << 16, 12 << 16, 5 << 16, true);
  EXPECT_EQ(Row(img, 5, 0, 14), "PPBBPPBBPPBBP.");
}

TEST_F(Bitmap32Test, LinePatternsOfTheGridStyles) {
  struct Case {
    const char* name;
    std::vector<TColor32> pattern;
    const char* row;
  };
  const std::vector<Case> cases{
      {"dash", {kP, kP, kP, kB, kB}, "PPPPPPBBBBPPPPPPBBBB"},
      {"dot", {kP, kB}, "PPBBPPBBPPBBPPBBPPBB"},
      {"dash-dot", {kP, kP, kP, kB, kP, kB}, "PPPPPPBBPPBBPPPPPPBB"},
      {"dash-dot-dot", {kP, kP, kP, kB, kP, kB, kP, kB}, "PPPPPPBBPPBBPPBBPPPP"},
  };
  // Pixels go straight into the image, or through the painter while a copy shares the image.
  for (const bool shared : {false, true}) {
    for (const Case& tc : cases) {
      QImage img = WhiteImage(30, 3);
      QtCanvas canvas(img);
      const QImage copy = shared ? img : QImage();
      auto bmp = Bitmap32::Create(canvas);
      bmp->setStipple(tc.pattern);
      bmp->lineFSP(0, 1, 20, 1);
      bmp->lineFS(0, 2, 20, 2, kB, true);
      EXPECT_EQ(Row(img, 1, 0, 20), tc.row) << tc.name << (shared ? " shared" : "");
      EXPECT_EQ(Row(img, 2, 0, 22), std::string(21, 'B') + ".") << tc.name << (shared ? " shared" : "");
    }
  }
}

TEST_F(Bitmap32Test, SolidLinesKeepOrLeaveTheirLastPixelAndStayInsideTheClip) {
  QImage img = WhiteImage(40, 40);
  QtCanvas canvas(img);
  auto bmp = Bitmap32::Create(canvas);
  bmp->lineFS(2, 3, 10, 3, kP);
  bmp->lineFS(2, 5, 10, 5, kP, true);
  bmp->lineFS(2, 7, 10, 15, kB, true);  // 45 degrees, both ends
  EXPECT_EQ(Row(img, 3, 1, 11), ".PPPPPPPP..");
  EXPECT_EQ(Row(img, 5, 1, 11), ".PPPPPPPPP.");
  EXPECT_EQ(Row(img, 7, 2, 1), "B");
  EXPECT_EQ(Row(img, 15, 10, 1), "B");
  // Clipped to the rectangle; lines far outside or non-finite draw nothing and do not stall.
  bmp->setClipRect(GdiRect{20, 20, 30, 30});
  bmp->lineFS(-1.0e8, 25, 1.0e8, 25, kP, true);
  bmp->lineFS(20, 35, 30, 35, kP, true);
  const double nan = std::numeric_limits<double>::quiet_NaN();
  bmp->lineFS(nan, 0, 30, 30, kP);
  bmp->lineFS(0, 0, 1.0e12, 30, kP);
  EXPECT_EQ(Row(img, 25, 18, 14), "..PPPPPPPPPP..");
  EXPECT_EQ(Row(img, 35, 18, 14), "..............");
  EXPECT_EQ(canvastest::CountPixels(img, 0xFFFFFFFFu, QRect(20, 20, 10, 10)), 90);
}

TEST_F(Bitmap32Test, ClippedStippleLinesCountTheirWholeLength) {
  QImage img = WhiteImage(20, 4);
  QtCanvas canvas(img);
  auto bmp = Bitmap32::Create(canvas);
  bmp->setStipple({kP, kB});
  bmp->lineFSP(-1000, 1, 21, 1);  // 1021 steps, the first 1000 outside
  EXPECT_DOUBLE_EQ(bmp->stippleCounter(), std::fmod(1021 * 0.5, 2.0));
  // Pixel 0 is step 1000: counter 500 -> entry 0 (P).
  EXPECT_EQ(Row(img, 1, 0, 4), "PPBB");
}

TEST_F(Bitmap32Test, AntialiasedLinesCoverBothEndPoints) {
  QImage img = WhiteImage(40, 40);
  QtCanvas canvas(img);
  auto bmp = Bitmap32::Create(canvas);
  bmp->lineAS(5, 5, 30, 17, Color32(0, 0, 0));
  bmp->lineAS(5, 30, 30, 30, Color32(0, 0, 0));
  EXPECT_LT(qGray(img.pixel(5, 5)), 160);
  EXPECT_LT(qGray(img.pixel(30, 17)), 160);
  EXPECT_LT(qGray(img.pixel(5, 30)), 64);
  EXPECT_LT(qGray(img.pixel(30, 30)), 64);
  EXPECT_TRUE(canvastest::IsWhite(img, 32, 30));
  // Antialiased: some pixels of the slanted line are partly covered.
  bool partial = false;
  for (int x = 6; x < 30; ++x) {
    for (int y = 5; y <= 17; ++y) partial = partial || (qGray(img.pixel(x, y)) > 30 && qGray(img.pixel(x, y)) < 220);
  }
  EXPECT_TRUE(partial);
}

TEST_F(Bitmap32Test, SharesThePainterWithoutDisturbingTheCanvas) {
  QImage img = WhiteImage(30, 30);
  QtCanvas canvas(img);
  auto bmp = Bitmap32::Create(canvas);
  canvas.setWindowOrg(-10, 0);  // the canvas mapping does not move the bitmap's pixels
  canvas.intersectClip(GdiRect{-10, 0, 0, 30});
  bmp->clear(Color32(255, 255, 255));
  bmp->lineFS(20, 2, 25, 2, kP);
  canvas.setBrushColor(clBlue);
  canvas.fillRect(GdiRect{-10, 10, 20, 12});  // clipped to device x 0..9
  EXPECT_EQ(Row(img, 2, 19, 7), ".PPPPP.");
  EXPECT_EQ(Row(img, 10, 8, 4), "BB..");

  QTemporaryDir dir;
  QPdfWriter pdf(dir.path() + QStringLiteral("/x.pdf"));
  QtCanvas pdfCanvas(pdf);
  EXPECT_EQ(Bitmap32::Create(pdfCanvas), nullptr);
  EXPECT_EQ(Color32Of(clRed), Color32(255, 0, 0));
  EXPECT_EQ(Color32Of(clNone), 0u);
}

}  // namespace
}  // namespace platform
