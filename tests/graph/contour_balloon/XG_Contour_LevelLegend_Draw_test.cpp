#include "XG_Contour_LevelLegend_Draw.h"

#include <gtest/gtest.h>

#include <QImage>

#include <memory>
#include <vector>

#include "CanvasTestSupport.h"
#include "DejaVuTestApp.h"
#include "QtCanvas.h"
#include "SystemPalette.h"
#include "XG_ContourColors.h"

namespace level_legend_draw_test {

using platform::QtCanvas;

constexpr TColor kC0 = 0x00800000;  // dark blue
constexpr TColor kC1 = 0x0080FFFF;  // light yellow (255, 255, 128)
constexpr TColor kC2 = 0x000000FF;  // red
constexpr TColor kFrame = 0x00404040;

TGraphRangeRec LinearZ(double lo, double hi, double step) {
  TGraphRangeRec G;
  G.AxisType = dat_lin;
  G.R = {lo, hi};
  G.RR = {lo, hi};
  G.Step.Lin = step;
  G.DeciUnits.D = 0;
  return G;
}

QRgb Rgb(TColor c) { return platform::ColorToQColor(c).rgb(); }

void SetLabelFont(platform::Canvas& canvas, int32_t height) {
  platform::FontSpec font;
  font.face = "DejaVu Sans";
  font.height = height;
  canvas.setFont(font);
}

// The worked example: outer (0, 0, 30, 200), font 12, levels 10, 20, 30 over 0..40.
void Prepare(LevelLegendPainter& legend, const TRect& outer, const TGraphRangeRec& z) {
  legend.Set_Sizes(outer, {8, 20}, 12);
  TContourLevelsRec levels;
  levels.N = 3;
  levels.Ls = {10, 20, 30};
  levels.Cs = {kC0, kC1, kC2};
  legend.Set_ContourLevels(levels);
  legend.CalcLevels(z);
}

TEST(LevelLegendDraw, BarBandsRunFromTheNextHigherLevelDownToTheirOwn) {
  DejaVuTestApp();
  LevelLegendPainter legend;
  Prepare(legend, {40, 10, 70, 210}, LinearZ(0, 40, 10));
  QImage image = canvastest::FilledImage(120, 240, Qt::gray);
  {
    QtCanvas canvas(image);
    legend.Draw_LevelColors(canvas, false);
  }
  struct Band {
    int first;
    int last;
    TColor color;
  };
  for (const Band& b : {Band{0, 55, kC2}, Band{56, 99, kC1}, Band{100, 143, kC0}, Band{144, 199, clBlack}}) {
    for (int row = b.first; row <= b.last; ++row) {
      ASSERT_EQ(image.pixel(40 + 5, 10 + row), Rgb(b.color)) << "row " << row;
      ASSERT_EQ(image.pixel(40 + 29, 10 + row), Rgb(b.color)) << "row " << row;
    }
  }
  // The picture covers the outer rect's last column and row (where the frame goes), nothing beyond.
  EXPECT_EQ(image.pixel(40 + 30, 10 + 50), qRgb(255, 255, 255));
  EXPECT_EQ(image.pixel(40 + 5, 10 + 200), qRgb(255, 255, 255));
  EXPECT_EQ(image.pixel(40 + 31, 10 + 50), QColor(Qt::gray).rgb());
  EXPECT_EQ(image.pixel(40 + 5, 10 + 201), QColor(Qt::gray).rgb());
  EXPECT_EQ(image.pixel(39, 10 + 50), QColor(Qt::gray).rgb());
}

TEST(LevelLegendDraw, BarWithoutOrWithOneEntry) {
  DejaVuTestApp();
  LevelLegendPainter legend;
  legend.Set_Sizes({0, 0, 30, 200}, {8, 20}, 12);
  QImage image = canvastest::FilledImage(40, 210, Qt::gray);
  {
    QtCanvas canvas(image);
    legend.Draw_LevelColors(canvas, true);
  }
  EXPECT_EQ(image.pixel(5, 5), qRgb(255, 255, 255));
  EXPECT_EQ(image.pixel(5, 195), qRgb(255, 255, 255));
  // An empty strip draws nothing.
  legend.Set_Sizes({10, 10, 5, 5}, {8, 20}, 12);
  image.fill(Qt::gray);
  {
    QtCanvas canvas(image);
    legend.Draw_LevelColors(canvas, true);
  }
  EXPECT_FALSE(canvastest::InkBox(image, QColor(Qt::gray).rgb()).isValid());
}

TEST(LevelLegendDraw, LabelsTakeTheContrastOfTheBarAndSkipOverlaps) {
  DejaVuTestApp();
  canvastest::RegisterTestFonts();
  LevelLegendPainter legend;
  // Grid values every 5 over 0..40 lie 22 pixels apart: every label fits.  Black labels on the light band, white
  // ones on the dark blue and black bands.
  Prepare(legend, {0, 0, 60, 200}, LinearZ(0, 40, 5));
  QImage image = canvastest::WhiteImage(80, 210);
  {
    QtCanvas canvas(image);
    SetLabelFont(canvas, 12);
    legend.Draw_LevelColors(canvas, true);
    legend.Draw_LevelLegends(canvas, TGraphFrameTypes::gft_Line, 1, kFrame,
                             {TGraphPenStyleTypes::gps_Solid, TGridLinePaintTypes::gp_Opaque, clBlack});
  }
  // The label of 25 (row 78, on the light band 56..99) is black; the label of 15 (row 122, on the dark blue band
  // 100..143) is white.
  // Text pixels by their brightness: dark (mean below 60) or light (mean above 200).
  const auto inkIn = [&](int top, int bottom, bool dark) {
    int n = 0;
    for (int y = top; y < bottom; ++y) {
      for (int x = 12; x < 60; ++x) {
        const QRgb c = image.pixel(x, y);
        const int mean = (qRed(c) + qGreen(c) + qBlue(c)) / 3;
        n += dark ? mean < 60 : mean > 200;
      }
    }
    return n;
  };
  EXPECT_GT(inkIn(78 - 8, 78 + 4, true), 10);
  EXPECT_GT(inkIn(122 - 8, 122 + 4, false), 10);
  // No black text on the dark blue band (0, 0, 128): every pixel there is at least as blue as the band.
  for (int y = 122 - 8; y < 122 + 4; ++y) {
    for (int x = 12; x < 60; ++x) ASSERT_GE(qBlue(image.pixel(x, y)), 128) << x << ", " << y;
  }
  // Ticks at the label rows, from the inner left half a font height long (column 0 is the frame's).
  EXPECT_EQ(image.pixel(1, 78), qRgb(0, 0, 0));
  EXPECT_EQ(image.pixel(5, 78), qRgb(0, 0, 0));
  EXPECT_EQ(image.pixel(6, 78), Rgb(kC1));
  // The frame around the outer rect.
  EXPECT_EQ(image.pixel(30, 0), Rgb(kFrame));
  EXPECT_EQ(image.pixel(60, 100), Rgb(kFrame));
  EXPECT_EQ(image.pixel(30, 200), Rgb(kFrame));
  EXPECT_TRUE(image.save(ScreenshotFolder() + QStringLiteral("/level_legend_example.png")));

  // Grid values every 2.5 lie 11 pixels apart, closer than the font height: only every other label is drawn, so
  // the labels of 2.5 and 7.5 leave no ink where the label of 5 is not.
  LevelLegendPainter dense;
  Prepare(dense, {0, 0, 60, 200}, LinearZ(0, 40, 2.5));
  QImage denseImage = canvastest::WhiteImage(80, 210);
  {
    QtCanvas canvas(denseImage);
    SetLabelFont(canvas, 12);
    dense.Draw_LevelColors(canvas, true);
    dense.Draw_LevelLegends(canvas, TGraphFrameTypes::gft_Transparent, 1, kFrame,
                            {TGraphPenStyleTypes::gps_Solid, TGridLinePaintTypes::gp_Opaque, clBlack});
  }
  // Rows from the top: 40 at 12, 37.5 at 23, 35 at 34 ...; drawn: 40, 35, 30, ... (every other).
  const QImage once = [&] {
    QImage img = canvastest::WhiteImage(80, 210);
    QtCanvas canvas(img);
    SetLabelFont(canvas, 12);
    dense.Draw_LevelColors(canvas, true);
    return img;
  }();
  int labelsDrawn = 0;
  for (const TLevelLegendItem& e : dense.LevelLegends()) {
    bool ink = false;
    for (int y = e.Rast - 4; y <= e.Rast + 2 && !ink; ++y) {
      for (int x = 14; x < 60 && !ink; ++x) ink = denseImage.pixel(x, y) != once.pixel(x, y);
    }
    labelsDrawn += ink;
  }
  EXPECT_EQ(dense.LevelLegends().size(), 17u);
  EXPECT_EQ(labelsDrawn, 9);
}

TEST(LevelLegendDraw, GridLinePaintTypeDecidesTheTicks) {
  DejaVuTestApp();
  LevelLegendPainter legend;
  Prepare(legend, {0, 0, 60, 200}, LinearZ(0, 40, 5));
  struct Case {
    TGridLinePaintTypes type;
    QRgb tick;  // the tick pixel at row 78 on the light band, drawn in red
  };
  // Not-xor of red (255, 0, 0) on (255, 255, 128): NOT (0, 255, 128) = (255, 0, 127).
  for (const Case& c :
       {Case{TGridLinePaintTypes::gp_Opaque, qRgb(255, 0, 0)}, Case{TGridLinePaintTypes::gp_Merge, qRgb(255, 0, 127)},
        Case{TGridLinePaintTypes::gp_Transparent, qRgb(255, 255, 128)}}) {
    QImage image = canvastest::WhiteImage(80, 210);
    QtCanvas canvas(image);
    SetLabelFont(canvas, 12);
    legend.Draw_LevelColors(canvas, true);
    legend.Draw_LevelLegends(canvas, TGraphFrameTypes::gft_Transparent, 1, kFrame,
                             {TGraphPenStyleTypes::gps_Solid, c.type, clRed});
    EXPECT_EQ(image.pixel(2, 78), c.tick) << static_cast<int>(c.type);
  }
}

TEST(LevelLegendDraw, NoLabelsNoFrame) {
  DejaVuTestApp();
  LevelLegendPainter legend;
  legend.Set_Sizes({0, 0, 30, 200}, {8, 20}, 12);
  legend.CalcLevels(LinearZ(0, 40, 0));  // unusable: no entries
  QImage image = canvastest::WhiteImage(40, 210);
  {
    QtCanvas canvas(image);
    legend.Draw_LevelLegends(canvas, TGraphFrameTypes::gft_Line, 1, kFrame,
                             {TGraphPenStyleTypes::gps_Solid, TGridLinePaintTypes::gp_Opaque, clBlack});
  }
  EXPECT_FALSE(canvastest::InkBox(image).isValid());
}

TEST(LevelLegendDraw, TenRainbowLevelsWithLabelsAndFrame) {
  DejaVuTestApp();
  canvastest::RegisterTestFonts();
  auto rainbow = TContourColor::Create_Rainbow();
  TContourLevelsRec levels;
  levels.N = 10;
  for (int k = 0; k < 10; ++k) levels.Ls.push_back(-45 + 5.0 * k);
  levels.Cs = rainbow->Colors();
  LevelLegendPainter legend;
  legend.Set_Sizes({20, 10, 60, 330}, {10, 24}, 13);
  legend.Set_ContourLevels(levels);
  TGraphRangeRec z = LinearZ(-50, 0, 5);
  legend.CalcLevels(z);
  QImage image = canvastest::WhiteImage(110, 350);
  {
    QtCanvas canvas(image);
    SetLabelFont(canvas, 13);
    legend.Draw_LevelColors(canvas, false);
    legend.Draw_LevelLegends(canvas, TGraphFrameTypes::gft_Line, 1, clBlack,
                             {TGraphPenStyleTypes::gps_Solid, TGridLinePaintTypes::gp_Opaque, clBlack});
    const TRect pool = legend.Get_ClickRectMarkerPool(false);
    canvas.setBrushColor(0x00C0C0C0);
    canvas.fillRect({pool.Left, pool.Top, pool.Right, pool.Bottom});
  }
  EXPECT_EQ(legend.LevelColors().size(), 11u);
  EXPECT_EQ(legend.LevelLegends().size(), 11u);
  // The highest band (Cs[9]) reaches the top of the strip.
  EXPECT_EQ(image.pixel(22, 11), Rgb(rainbow->Colors()[9]));
  EXPECT_TRUE(image.save(ScreenshotFolder() + QStringLiteral("/level_legend_rainbow.png")));
}

}  // namespace level_legend_draw_test
