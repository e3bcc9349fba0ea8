// The contour bitmap and grid on the raster canvas: the bounded band pass against the straightforward one, the
// colours of bands, background and outlines, the error text, the pixel frame of the map, and pictures of every
// contour type with two marker outlines (build/test/screenshots/contour_*.png).

#include "XG_Contour_Bitmap.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QImage>

#include <algorithm>
#include <cmath>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "CanvasTestSupport.h"
#include "ContourGridTestSupport.h"
#include "CurveTestSupport.h"
#include "DejaVuTestApp.h"
#include "W_Stream.h"
#include "XG_CurveDataListGraph.h"
#include "XG_Graph_Base.h"
#include "XG_HSL_Utils.h"
#include "XG_Utils_Mapping.h"

namespace contour_bitmap_test {

using contourgridtest::Build_SharedList;
using contourgridtest::Make_Map;
using contourgridtest::Spaced;

// The two constants differ only from bit 16 upwards, where 0 stands for black and 240 for white;
// the values 100 << 16 and 200 << 16 used further down lie between them.
constexpr int32_t kBlackHSL = 0;
constexpr int32_t kWhiteHSL = 240 << 16;

// Stands in for the contour graph: its z range record and graph rect are set by the test.
class ZGraph : public TWGraph_Base {
 public:
  ZGraph() { FGraphType = TGraphTypes::gt_Contour; }
  // Hands out the public z as it is, so a test changes the range for the next DrawContourGraph
  // just by assigning z.
  void GetzRangeEx(TGraphRangeRec& RE) const override { RE = z; }
  // Right and bottom are inclusive: {0, 0, 180, 60} leads to a bitmap of 181 x 61 pixels.
  void SetRect(const TRect& r) {
    TGraphRectRec rects;
    Set_GraphRectRecAll(rects, r);
    Set_GraphRects(rects);
  }
  void SetType(TContourTypes t) { StyleLayout().Contours().FContourType = t; }
  void SetOutline(TContourOutlineTypes which, int32_t width, TContourOutlinePaintTypes paint, int32_t hsl) {
    StyleLayout().Contours().FOutlineHSLs[which] = {width, paint, hsl};
  }
  void SetBackground(TBkGroundPaintTypes paint, int32_t hsl) {
    StyleLayout().FGrid.BkGroundHSLs[TGraphBkGroundTypes::gbk_Contour] = {paint, hsl};
  }
  TGraphRangeRec z;
};

// The values are not checked, and some tests pass a reversed range or a step of 0 on purpose. The
// upper end does not become a level: 10 to 40 by 10 gives the levels 10, 20 and 30.
TGraphRangeRec zRecord(double lo, double hi, double step) {
  TGraphRangeRec re;
  re.AxisType = dat_lin;
  re.R = {lo, hi};
  re.RR = {lo, hi};
  re.Step.Lin = step;
  return re;
}

// A TColor keeps red in the lowest byte and blue in the third, the reverse of QRgb. 0xFF0000 is
// therefore blue and becomes qRgb(0, 0, 255).
QRgb Rgb(TColor c) { return qRgb(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF); }

// The path is relative to the working directory. The folder is created here because QImage::save()
// does not create one and would just return false.
std::string ScreenshotPath(const std::string& name) {
  QDir().mkpath(QStringLiteral("screenshots"));
  return "screenshots/" + name + ".png";
}

class ContourBitmapTest : public ::testing::Test {
 protected:
  void SetUp() override { DejaVuTestApp(); }
};

// ---------------------------------------------------------------------------------------------------------------
// The bounded pass draws what the straightforward pass draws

TEST_F(ContourBitmapTest, BoundedBandPassIsPixelIdenticalToTheStraightforwardOne) {
  struct Field {
    const char* name;
    contourgridtest::Field f;
  };
  // Each field stresses another kind of cell. "waves" is smooth; "saddles" is exactly 50 wherever
  // a rounded coordinate is 0.5, so corners sit on a level; "steps" has flat plateaus with jumps,
  // for example 48 below y = 0.5 and 51 above it at x = 0.5, which crosses the level 50.
  const std::vector<Field> fields{
      {"waves", [](double x, double y) { return 50 + 40 * std::sin(7 * x) * std::cos(5 * y); }},
      // Saddles at every crossing of the two families, and corners exactly on the levels (0, 10, ...).
      {"saddles",
       [](double x, double y) { return 60 * (std::round(10 * x) / 10 - 0.5) * (std::round(10 * y) / 10 - 0.5) + 50; }},
      {"steps", [](double x, double y) { return std::floor(12 * x) * 8 + (y > 0.5 ? 3 : 0); }},
  };
  TContourLevelsRec levels;
  levels.N = 12;
  auto scale = TContourColor::Create_Rainbow();
  // Twelve colours for twelve levels, so that Colors() can be indexed with the level number in the
  // loop below.
  scale->Set_NumColors(12);
  for (int k = 0; k < 12; ++k) {
    levels.Ls.push_back(10.0 * k);
    levels.Cs.push_back(scale->Colors()[static_cast<std::size_t>(k)]);
  }
  struct Style {
    TContourTypes type;
    int32_t width;
    TContourOutlinePaintTypes paint;
  };
  for (const Field& field : fields) {
    const TContourMapRec map = Make_Map(60, 40, 180, 120, field.f);
    // The merged style is the strictest one. Its pen inverts what lies below, so a piece drawn
    // twice would restore the band and vanish; the two passes must therefore agree on the pieces
    // themselves, not only on the pixels they cover. con_None checks that nothing but the
    // background is painted.
    for (const Style& s : {Style{TContourTypes::con_ColorsOnly, 1, TContourOutlinePaintTypes::coup_Opaque},
                           Style{TContourTypes::con_OutlinesOnly, 1, TContourOutlinePaintTypes::coup_Opaque},
                           Style{TContourTypes::con_ColorsOutlines, 2, TContourOutlinePaintTypes::coup_Opaque},
                           Style{TContourTypes::con_ColorsOutlines, 1, TContourOutlinePaintTypes::coup_Merge},
                           Style{TContourTypes::con_None, 1, TContourOutlinePaintTypes::coup_Opaque}}) {
      SCOPED_TRACE(testing::Message() << field.name << " type " << static_cast<int>(s.type) << " width " << s.width);
      ZGraph graph;
      graph.SetType(s.type);
      graph.SetOutline(TContourOutlineTypes::cou_Outline, s.width, s.paint, kBlackHSL);
      TContourBitmap bounded(&graph);
      bounded.SetSize(180, 120);
      // DrawContour takes the record by reference and may change it, so each style starts from a
      // fresh copy. The straightforward pass below uses the record as this call left it, which
      // keeps both pictures on the same levels.
      TContourLevelsRec l = levels;
      bounded.DrawContour(zRecord(0, 120, 10), map, {}, l);
      ASSERT_EQ(l.N, 12);

      // The same render with every cell filled and recorded at every level.
      QImage plain(180, 120, QImage::Format_ARGB32_Premultiplied);
      {
        // The canvas and its bitmap live in an inner block so that they are gone before the pixels
        // of the image are read.
        platform::QtCanvas canvas(plain);
        auto bmp = platform::Bitmap32::Create(canvas);
        const TContourOutlineRec outline = graph.Get_ContourOutlineColor(TContourOutlineTypes::cou_Outline);
        canvas.setPenStyle(platform::PenStyle::Null);
        // Both pictures have to start from the same background, or each pixel outside the bands
        // would count as a difference.
        canvas.setBrush(
            {Get_ContourBackground(s.type, graph.Get_BkGroundColor(TGraphBkGroundTypes::gbk_Contour), outline, l),
             platform::BrushStyle::Solid});
        canvas.fillRect({0, 0, 180, 120});
        if (s.type != TContourTypes::con_None) {
          TContourCanvasSink sink(canvas, *bmp, s.type, outline);
          contourgridtest::Draw_ContourBands_Straightforward(map, l, ContourType_FillsBands(s.type), sink);
        }
      }
      ASSERT_EQ(bounded.Image().size(), plain.size());
      int differing = 0;
      for (int y = 0; y < 120; ++y) {
        for (int x = 0; x < 180; ++x) differing += bounded.Image().pixel(x, y) != plain.pixel(x, y);
      }
      EXPECT_EQ(differing, 0);
    }
  }
}

// The renders of fixed fields keep the pictures they had when recorded (FNV-1a of the pixels): the fast paths
// of the band pass and the raster sink (direct fills, polygon scan conversion, batched pieces) must not change a
// pixel.  Coarse cells give tall polygons, a noisy field many small ones, saddles and corners on the levels.
TEST_F(ContourBitmapTest, FixedFieldsRenderToTheRecordedPictures) {
  // A hash of the coordinates in thousandths serves as reproducible noise: unsigned arithmetic
  // wraps in a defined way, and h % 1000 / 40 adds 0 to 24.975 to the smooth part. A random
  // generator would make the recorded hashes useless.
  const auto noise = [](double x, double y) {
    const auto h = static_cast<uint32_t>(std::lround(x * 1000.0)) * 73856093u ^
                   static_cast<uint32_t>(std::lround(y * 1000.0)) * 19349663u;
    return 60.0 * std::sin(9 * x) * std::cos(7 * y) + 50.0 + static_cast<double>(h % 1000u) / 40.0;
  };
  struct Case {
    int cols, rows, w, h;
    TContourTypes type;
    int32_t width;
    TContourOutlinePaintTypes paint;
    uint64_t hash;
  };
  const TContourOutlinePaintTypes opaque = TContourOutlinePaintTypes::coup_Opaque;
  // With 120 columns on 701 pixels a cell is about 6 pixels wide; with 9 columns on 903 pixels it
  // is 100 or more. Any change to a size, type, width or to the noise function invalidates the
  // hash of its row.
  const std::vector<Case> cases{
      {120, 80, 701, 451, TContourTypes::con_ColorsOnly, 1, opaque, 0xf64b9dc93b2d0165ull},
      {120, 80, 701, 451, TContourTypes::con_OutlinesOnly, 1, opaque, 0xa9dedf7b54e4d56eull},
      {120, 80, 701, 451, TContourTypes::con_ColorsOutlines, 1, TContourOutlinePaintTypes::coup_Merge,
       0x46f854fdeb38e6ull},
      {120, 80, 701, 451, TContourTypes::con_ColorsOutlines, 2, opaque, 0xa2edc0babd52e64cull},
      {9, 7, 903, 517, TContourTypes::con_ColorsOnly, 1, opaque, 0x497881ec38f16a2aull},
      {9, 7, 903, 517, TContourTypes::con_ColorsOutlines, 1, opaque, 0xb83904f2523261c0ull},
  };
  auto scale = TContourColor::Create_Rainbow();
  scale->Set_NumColors(12);
  for (const Case& k : cases) {
    SCOPED_TRACE(testing::Message() << k.cols << " x " << k.rows << " type " << static_cast<int>(k.type));
    const TContourMapRec map = Make_Map(k.cols, k.rows, k.w, k.h, noise);
    TContourLevelsRec l;
    l.N = 12;
    for (int n = 0; n < 12; ++n) {
      l.Ls.push_back(10.0 * n + 2.5);
      l.Cs.push_back(scale->Colors()[static_cast<std::size_t>(n)]);
    }
    ZGraph graph;
    graph.SetType(k.type);
    graph.SetOutline(TContourOutlineTypes::cou_Outline, k.width, k.paint, kBlackHSL);
    TContourBitmap b(&graph);
    b.SetSize(k.w, k.h);
    b.DrawContour(zRecord(0, 120, 10), map, {}, l);
    uint64_t hash = 14695981039346656037ull;
    // Rows are hashed from top to bottom, four bytes per pixel in memory order. The recorded
    // values therefore depend on the 32-bit image format and on the byte order of the machine as
    // well as on the colours.
    for (int y = 0; y < k.h; ++y) {
      const uchar* line = b.Image().constScanLine(y);
      for (int x = 0; x < k.w * 4; ++x) hash = (hash ^ line[x]) * 1099511628211ull;
    }
    // A mismatch prints the computed hash in hexadecimal, in the notation of the table above.
    EXPECT_EQ(hash, k.hash) << std::hex << "0x" << hash;
  }
}

TEST_F(ContourBitmapTest, LevelsGivenInAnyOrderGiveTheSamePicture) {
  const TContourMapRec map = Make_Map(30, 20, 90, 60, [](double x, double y) { return 30 * x + 10 * y; });
  TGraphRangeRec re = zRecord(1, 100, 1);
  re.AxisType = dat_log;  // the list is used as given, then sorted
  std::vector<QImage> pictures;
  // All three records hold the same pairs, 10 red, 20 lime and 30 blue, in a different order.
  // Sorting the levels without their colours would pair 10 with blue in the second record.
  for (const TContourLevelsRec& given : {TContourLevelsRec{3, {10, 20, 30}, {clRed, clLime, clBlue}, 0},
                                         TContourLevelsRec{3, {30, 20, 10}, {clBlue, clLime, clRed}, 0},
                                         TContourLevelsRec{3, {20, 10, 30}, {clLime, clRed, clBlue}, 0}}) {
    TContourBitmap b(nullptr);
    b.SetSize(90, 60);
    // The loop variable is const, while DrawContour writes the sorted levels and colours back into
    // its argument.
    TContourLevelsRec l = given;
    b.DrawContour(re, map, {}, l);
    EXPECT_EQ(l.Ls, (TZahlVector{10, 20, 30}));
    EXPECT_EQ(l.Cs, (TColorVector{clRed, clLime, clBlue}));
    pictures.push_back(b.Image());
  }
  EXPECT_EQ(pictures[0], pictures[1]);
  EXPECT_EQ(pictures[0], pictures[2]);
}

// ---------------------------------------------------------------------------------------------------------------
// Colours

// A list with three flat regions along x: z = 5 (x < 3), 25 (3 <= x < 6), 35 (x >= 6), over y 0..3.
void FlatRegions(TCurveDataListGraph& list) {
  // The samples lie 0.1 apart, so the limits 2.95 and 5.95 fall between two of them. Rounding in a
  // sample such as x = 3 cannot move it to the wrong side.
  Build_SharedList(list, Spaced(0, 9, 91), Spaced(0, 3, 4),
                   [](double x, double) { return x < 2.95 ? 5.0 : (x < 5.95 ? 25.0 : 35.0); });
}

TEST_F(ContourBitmapTest, BandsBackgroundAndTheErrorText) {
  TCurveDataListGraph list(nullptr);
  FlatRegions(list);
  ZGraph graph;
  graph.SetRect({0, 0, 180, 60});
  graph.z = zRecord(10, 40, 10);
  TContourGrid grid(&graph);
  // The sizes 6 and 93 are the 4 rows and 91 columns of the data plus 2 each. The other MapToGrid
  // calls here keep the same rule, for instance 5 and 103 for 3 x 101 samples.
  grid.MapToGrid(list, 6, 93, {0, 9}, {0, 3}, 0, 0, dat_lin, dat_lin, btReal);
  ASSERT_TRUE(grid.HasValues());
  // Mapping only supplies the values; the grid becomes valid once DrawContourGraph has produced a
  // picture.
  EXPECT_FALSE(grid.IsValid());

  TContourLevelsRec levels;
  grid.DrawContourGraph({}, levels);
  ASSERT_TRUE(grid.IsValid());
  ASSERT_EQ(levels.Ls, (TZahlVector{10, 20, 30}));
  EXPECT_EQ(grid.Width(), 181);
  EXPECT_EQ(grid.Height(), 61);
  const QImage& img = grid.Image();
  // 180 pixels span x = 0..9, so pixel 150 is x = 7.5, pixel 90 is x = 4.5 and pixel 30 is x =
  // 1.5: one probe well inside each flat region, away from the band edges.
  EXPECT_EQ(img.pixel(150, 30), Rgb(levels.Cs[2]));  // z = 35
  EXPECT_EQ(img.pixel(90, 30), Rgb(levels.Cs[1]));   // z = 25
  EXPECT_EQ(img.pixel(30, 30), qRgb(0, 0, 0));       // z = 5: the black nearest to the dark blue Cs[0]
  img.save(QString::fromStdString(ScreenshotPath("contour_regions")));

  // con_None: only the background; con_OutlinesOnly on a transparent background: the outline colour's contrast.
  graph.SetType(TContourTypes::con_None);
  graph.SetBackground(TBkGroundPaintTypes::bp_Opaque, 100 << 16);
  grid.DrawContourGraph({}, levels);
  const TColor gray = graph.Get_BkGroundColor(TGraphBkGroundTypes::gbk_Contour).C;
  EXPECT_NE(gray, clBlack);
  // The count equals the whole bitmap, so neither a band nor a line is left from the previous
  // draw.
  EXPECT_EQ(canvastest::CountPixels(grid.Image(), Rgb(gray)), 181 * 61);
  graph.SetType(TContourTypes::con_OutlinesOnly);
  graph.SetBackground(TBkGroundPaintTypes::bp_Transparent, kBlackHSL);
  graph.SetOutline(TContourOutlineTypes::cou_Outline, 1, TContourOutlinePaintTypes::coup_Opaque, kBlackHSL);
  grid.DrawContourGraph({}, levels);
  EXPECT_EQ(grid.Image().pixel(30, 30), qRgb(255, 255, 255));
  EXPECT_EQ(grid.Image().pixel(150, 30), qRgb(255, 255, 255));
  EXPECT_GT(canvastest::CountPixels(grid.Image(), qRgb(0, 0, 0)), 100);  // the iso-lines in black

  // Too many levels: the levels computed and the text on red at (10, 10).
  graph.SetType(TContourTypes::con_ColorsOnly);
  // A step of 0.1 over 0..40 would need 400 levels; the list stops at 100 and the error flag is
  // set.
  graph.z = zRecord(0, 40, 0.1);
  grid.DrawContourGraph({}, levels);
  EXPECT_TRUE(grid.ContourError());
  EXPECT_EQ(levels.N, 100);
  EXPECT_GT(canvastest::CountPixels(grid.Image(), qRgb(255, 0, 0), QRect(10, 10, 170, 20)), 200);
  EXPECT_EQ(canvastest::CountPixels(grid.Image(), qRgb(255, 0, 0), QRect(0, 0, 180, 9)), 0);
  // The error picture counts as valid too, so callers have to ask ContourError() to tell it from a
  // real contour.
  EXPECT_TRUE(grid.IsValid());
  grid.Image().save(QString::fromStdString(ScreenshotPath("contour_level_error")));
}

TEST_F(ContourBitmapTest, MergedOutlinesInvertTheBandsBelow) {
  const TContourMapRec map = Make_Map(30, 20, 120, 80, [](double x, double y) { return 40 * x + 20 * y; });
  ZGraph graph;
  graph.SetType(TContourTypes::con_ColorsOutlines);
  TContourLevelsRec levels;
  // The bands alone (outlines drawn into a second picture only).
  graph.SetOutline(TContourOutlineTypes::cou_Outline, 1, TContourOutlinePaintTypes::coup_Merge, kBlackHSL);
  TContourBitmap merged(&graph);
  merged.SetSize(120, 80);
  // The levels start empty and are filled by this call. Draw_ContourBands below reuses them, so
  // the merged picture has to be drawn first.
  merged.DrawContour(zRecord(0, 60, 10), map, {}, levels);
  QImage bands(120, 80, QImage::Format_ARGB32_Premultiplied);
  {
    platform::QtCanvas canvas(bands);
    canvas.setPenStyle(platform::PenStyle::Null);
    canvas.setBrush({clBlack, platform::BrushStyle::Solid});
    canvas.fillRect({0, 0, 120, 80});
    // Passes the fills on and drops the line pieces, which leaves the bands exactly as they are
    // beneath the outlines.
    struct FillsOnly final : TContourBandSink {
      TContourCanvasSink& inner;
      explicit FillsOnly(TContourCanvasSink& s) : inner(s) {}
      void FillRect(const TRect& r, TColor c) override { inner.FillRect(r, c); }
      void FillPolygon(std::span<const TPoint> p, TColor c) override { inner.FillPolygon(p, c); }
      void DrawPiece(const TContourLinePiece&) override {}
    };
    auto bmp = platform::Bitmap32::Create(canvas);
    TContourCanvasSink sink(canvas, *bmp, TContourTypes::con_ColorsOutlines, {});
    FillsOnly fills(sink);
    Draw_ContourBands(map, levels, true, fills);
  }
  // Black not-xor: every line pixel is the inverse of the band below, no blended pixel anywhere; the end pixel of
  // each piece is set in the pen colour (and inverted to white where the next piece starts on it).
  int inverted = 0, other = 0, ends = 0;
  for (int y = 0; y < 80; ++y) {
    for (int x = 0; x < 120; ++x) {
      // The alpha byte is masked off, because the inversion is judged on the colour channels
      // alone.
      const QRgb m = merged.Image().pixel(x, y) & 0xFFFFFF;
      const QRgb b = bands.pixel(x, y) & 0xFFFFFF;
      // This test has to come before the one for ends: over a pure black or white band the inverse
      // is itself white or black and would otherwise be counted as an end pixel. Over a band of
      // 0x0000FF an inverted pixel is 0xFFFF00.
      if (m == (~b & 0xFFFFFF) && m != b) {
        ++inverted;
      } else if (m != b && (m == 0 || m == 0xFFFFFF)) {
        ++ends;
      } else if (m != b) {
        ++other;
      }
    }
  }
  EXPECT_GT(inverted, 200);
  EXPECT_GT(ends, 0);
  EXPECT_LT(ends, inverted);
  EXPECT_EQ(other, 0);
}

TEST_F(ContourBitmapTest, TheMapLiesOnTheBitmapPixelsAsTheAxesDo) {
  // x 0..10 on a 101-pixel rect: a step of z at x = 5.
  TCurveDataListGraph list(nullptr);
  // The samples are 0.1 apart and one pixel apart on the rect. The jump lies between x = 4.9 and x
  // = 5.0, that is between pixel 49 and pixel 50.
  Build_SharedList(list, Spaced(0, 10, 101), Spaced(0, 2, 3), [](double x, double) { return x < 4.95 ? 5.0 : 25.0; });
  ZGraph graph;
  graph.SetRect({0, 0, 100, 20});
  graph.z = zRecord(10, 40, 10);
  TContourGrid grid(&graph);
  grid.MapToGrid(list, 5, 103, {0, 10}, {0, 2}, 0, 0, dat_lin, dat_lin, btReal);
  TContourLevelsRec levels;
  grid.DrawContourGraph({}, levels);
  ASSERT_EQ(grid.Width(), 101);
  TGraphRangeRec xAxis;
  xAxis.AxisType = dat_lin;
  xAxis.R = {0, 10};
  xAxis.GR = {0, 0, 100, 20};
  // The axis function places x = 5 of 0..10 at pixel 50 of 0..100; the band edge in the bitmap
  // must agree with it.
  const int step = Get_XAtAbscValue(xAxis, 5.0);
  EXPECT_EQ(step, 50);
  // The last column of the map sits on the inclusive right edge of the rect, not one pixel short
  // of it.
  EXPECT_EQ(grid.Map().Xp[static_cast<std::size_t>(grid.Map().Cols - 1)], 100);
  const QImage& img = grid.Image();
  // Pixel 49 is not probed: z rises from 5 to 25 between pixels 49 and 50, so the interpolated
  // band edge may touch it. Pixel 48 is clearly below the lowest level.
  EXPECT_EQ(img.pixel(step - 2, 10), qRgb(0, 0, 0));
  for (int x = step; x <= 100; ++x) EXPECT_EQ(img.pixel(x, 10), Rgb(levels.Cs[1])) << x;
  // The right boundary and the bottom row belong to the picture.
  EXPECT_EQ(img.pixel(100, 20), Rgb(levels.Cs[1]));
}

TEST_F(ContourBitmapTest, NothingIsDrawnWithoutValuesWidthOrUsableRange) {
  TCurveDataListGraph list(nullptr);
  FlatRegions(list);
  ZGraph graph;
  graph.SetRect({0, 0, 90, 30});
  graph.z = zRecord(10, 40, 10);
  TContourGrid grid(&graph);
  TContourLevelsRec levels;
  struct Case {
    TMinMaxRec xr;
    TGraphRangeRec z;
  };
  // In turn: a reversed x range, an x range beyond the data, which end at 9, a reversed z range,
  // and a step of 0.
  for (const Case& c : {Case{{5, 1}, zRecord(10, 40, 10)}, Case{{20, 30}, zRecord(10, 40, 10)},
                        Case{{0, 9}, zRecord(40, 10, 10)}, Case{{0, 9}, zRecord(10, 40, 0)}}) {
    // The same grid serves all cases, so its valid flag is cleared before each one. No draw has
    // succeeded up to here, which is why the image can be expected to be null and not merely
    // outdated.
    grid.ResetValid();
    graph.z = c.z;
    grid.MapToGrid(list, 6, 93, c.xr, {0, 3}, 0, 0, dat_lin, dat_lin, btReal);
    grid.DrawContourGraph({}, levels);
    EXPECT_FALSE(grid.IsValid());
    EXPECT_TRUE(grid.Image().isNull());
  }
  // A graph rect without width gives no bitmap, so no valid picture.
  graph.SetRect({10, 0, 9, 30});
  graph.z = zRecord(10, 40, 10);
  grid.MapToGrid(list, 6, 93, {0, 9}, {0, 3}, 0, 0, dat_lin, dat_lin, btReal);
  grid.DrawContourGraph({}, levels);
  EXPECT_EQ(grid.Width(), 0);
  EXPECT_FALSE(grid.IsValid());
}

// The largest channel difference of two pictures of one size and the number of pixels that differ.
std::pair<int, int> Difference(const QImage& a, const QImage& b) {
  int most = 0, differing = 0;
  for (int y = 0; y < a.height(); ++y) {
    for (int x = 0; x < a.width(); ++x) {
      const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
      // The largest difference over the four channels, alpha included. (204, 102, 51) against
      // (203, 104, 51) gives 2.
      const int d = std::max({std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)),
                              std::abs(qBlue(p) - qBlue(q)), std::abs(qAlpha(p) - qAlpha(q))});
      most = std::max(most, d);
      differing += d != 0;
    }
  }
  return {most, differing};
}

// Band edges are drawn into the pixels by a line of the sink's own: the pixels of the raster extension's
// antialiased line (lineAS, the painter's cosmetic line), clipped to the bitmap clip; a piece the clip cuts within a
// unit of rounding.  On a whole field the picture is the painter's, pixel for pixel.
TEST_F(ContourBitmapTest, BandEdgesAreAntialiasedLikeTheRasterExtensionsLines) {
  // Crossing, touching, steep, flat and one-pixel pieces in two colours, one reaching beyond the image.
  const std::vector<TContourLinePiece> pieces{
      {{3, 4}, {50, 30}, clRed}, {{50, 30}, {10, 38}, clRed}, {{0, 20}, {59, 21}, clBlue}, {{30, 0}, {31, 39}, clBlue},
      {{5, 35}, {5, 35}, clRed}, {{57, 2}, {75, 12}, clRed},  {{20, 39}, {8, 25}, clBlue}, {{0, 0}, {7, 2}, clBlue}};
  // The first clip is the whole image, so only the piece reaching to x = 75 is cut; the second
  // lies inside the image and cuts several pieces.
  for (const platform::GdiRect clip : {platform::GdiRect{0, 0, 60, 40}, platform::GdiRect{10, 5, 45, 33}}) {
    QImage viaSink = canvastest::WhiteImage(60, 40).convertToFormat(QImage::Format_ARGB32_Premultiplied);
    // copy() duplicates the pixels, so both pictures start from the same white image and neither
    // canvas paints into the other.
    QImage viaLineAS = viaSink.copy();
    {
      platform::QtCanvas canvas(viaSink);
      auto bmp = platform::Bitmap32::Create(canvas);
      bmp->setClipRect(clip);
      TContourCanvasSink sink(canvas, *bmp, TContourTypes::con_ColorsOnly, {});
      for (const TContourLinePiece& p : pieces) sink.DrawPiece(p);
    }
    {
      platform::QtCanvas canvas(viaLineAS);
      auto bmp = platform::Bitmap32::Create(canvas);
      bmp->setClipRect(clip);
      for (const TContourLinePiece& p : pieces) bmp->lineAS(p.P1.X, p.P1.Y, p.P2.X, p.P2.Y, platform::Color32Of(p.C));
    }
    const auto [most, differing] = Difference(viaSink, viaLineAS);
    // One unit in a few pixels is allowed here, because a piece cut by the clip may round
    // differently. The field below sets no clip of its own and has to match exactly.
    EXPECT_LE(most, 1);
    EXPECT_LE(differing, 10);
    // The piece of one pixel at (5, 35) lands where the painter puts it.
    const bool dot = clip.L <= 6 && clip.B > 36;
    EXPECT_EQ(viaSink.pixel(6, 36), dot ? Rgb(clRed) : qRgb(255, 255, 255));
    int touched = 0;
    for (int y = 0; y < 40; ++y) {
      for (int x = 0; x < 60; ++x) {
        if (viaSink.pixel(x, y) == qRgb(255, 255, 255)) continue;
        ++touched;
        // The right and bottom edges of the clip are exclusive, unlike those of the graph rect.
        EXPECT_TRUE(clip.L <= x && x < clip.R && clip.T <= y && y < clip.B) << x << ", " << y;
      }
    }
    EXPECT_GT(touched, 100);
  }

  // A noisy field of 12 bands in fine cells (short pieces) and coarse ones (long pieces).
  struct Grid {
    int cols, rows, w, h;
  };
  for (const Grid& g : {Grid{120, 80, 701, 451}, Grid{9, 7, 903, 517}}) {
    const TContourMapRec map = Make_Map(g.cols, g.rows, g.w, g.h, [](double x, double y) {
      return 60.0 * std::sin(9 * x) * std::cos(7 * y) + 50.0 + 10.0 * std::sin(40 * x + 31 * y);
    });
    auto scale = TContourColor::Create_Rainbow();
    scale->Set_NumColors(12);
    TContourLevelsRec l;
    l.N = 12;
    for (int n = 0; n < 12; ++n) {
      // The levels run from 2.5 to 112.5 while the field stays within -20..120, so values below
      // the lowest and above the highest level are possible as well.
      l.Ls.push_back(10.0 * n + 2.5);
      l.Cs.push_back(scale->Colors()[static_cast<std::size_t>(n)]);
    }
    QImage own(g.w, g.h, QImage::Format_ARGB32_Premultiplied), painter(g.w, g.h, QImage::Format_ARGB32_Premultiplied);
    int dots = 0, pieceCount = 0;
    for (QImage* image : {&own, &painter}) {
      image->fill(Qt::black);
      platform::QtCanvas canvas(*image);
      auto bmp = platform::Bitmap32::Create(canvas);
      TContourCanvasSink inner(canvas, *bmp, TContourTypes::con_ColorsOnly, {});
      // Sends the fills to the real sink and replaces only the lines by lineAS, so that a
      // difference between the two pictures can come only from the lines. The counters grow in
      // this sink alone, that is in the run for the painter's picture.
      struct LineAS final : TContourBandSink {
        TContourCanvasSink& fills;
        platform::Bitmap32& bmp;
        int& dots;
        int& count;
        LineAS(TContourCanvasSink& s, platform::Bitmap32& b, int& d, int& n) : fills(s), bmp(b), dots(d), count(n) {}
        void FillRect(const TRect& rect, TColor c) override { fills.FillRect(rect, c); }
        void FillPolygon(std::span<const TPoint> p, TColor c) override { fills.FillPolygon(p, c); }
        void DrawPiece(const TContourLinePiece& p) override {
          ++count;
          // Counts pieces whose two ends were rounded to the same pixel. They are a separate case,
          // since a line without length still has to leave its dot.
          dots += p.P1 == p.P2;
          bmp.lineAS(p.P1.X, p.P1.Y, p.P2.X, p.P2.Y, platform::Color32Of(p.C));
        }
      } viaLineAS(inner, *bmp, dots, pieceCount);
      if (image == &own) {
        Draw_ContourBands(map, l, true, inner);
      } else {
        Draw_ContourBands(map, l, true, viaLineAS);
      }
    }
    SCOPED_TRACE(testing::Message() << g.cols << " x " << g.rows);
    // Guards against an empty comparison: at least 2400 pieces are needed on the fine grid, more
    // than 15 on the coarse one.
    EXPECT_GT(pieceCount, g.cols * g.rows / 4);
    const auto [most, differing] = Difference(own, painter);
    EXPECT_EQ(most, 0);
    EXPECT_EQ(differing, 0);
    // Only the fine grid is expected to give many one-pixel pieces; its cells are about 6 pixels
    // wide, so short cuts across a corner often collapse.
    if (g.cols == 120) {
      EXPECT_GT(dots, 50);
      ASSERT_TRUE(own.save(QString::fromStdString(ScreenshotPath("contour_band_edges"))));
    }
  }
}

TEST_F(ContourBitmapTest, NoLevelAndASingleLevelGiveDefinedPictures) {
  const TContourMapRec map = Make_Map(20, 10, 60, 30, [](double x, double) { return 10 * x; });
  TContourBitmap b(nullptr);
  b.SetSize(60, 30);
  // No level (a step of 0): a filled type on white.
  TContourLevelsRec none;
  // The bitmap still draws its background with a step of 0 and counts as valid, whereas the grid
  // in the test above refuses such a range.
  b.DrawContour(zRecord(0, 10, 0), map, {}, none);
  EXPECT_EQ(none.N, 0);
  EXPECT_TRUE(b.IsValid());
  EXPECT_EQ(canvastest::CountPixels(b.Image(), qRgb(255, 255, 255)), 60 * 30);
  // One level (a dat_lib walk over 1..5 by 10 meets only 1): the scale's colour at position 0 above it.
  TGraphRangeRec one = zRecord(1, 5, 10);
  one.AxisType = dat_lib;
  TContourLevelsRec single;
  b.DrawContour(one, map, {}, single);
  ASSERT_EQ(single.N, 1);
  EXPECT_EQ(single.Cs[0], b.ContourColor().Get_ColorAt(0.0));
  EXPECT_EQ(b.Image().pixel(50, 15), Rgb(single.Cs[0]));
  EXPECT_EQ(b.Image().pixel(2, 15), qRgb(0, 0, 0));  // z below 1: the black nearest to the dark blue
}

TEST_F(ContourBitmapTest, ARedrawLeavesAHeldCopyOfThePictureAlone) {
  const TContourMapRec map = Make_Map(20, 10, 60, 30, [](double x, double y) { return 40 * x + 20 * y; });
  TContourBitmap b(nullptr);
  b.SetSize(60, 30);
  TContourLevelsRec levels;
  b.DrawContour(zRecord(0, 60, 10), map, {}, levels);
  const QImage held = b.Image();  // shares the pixels
  // A deep copy as the reference. The held image shares its pixels with the bitmap, so painting
  // into them directly would change it too, and comparing it with itself would show nothing.
  const QImage before = held.copy();
  // Half the step doubles the levels from 6 to 12, so the new picture is sure to differ from the
  // old one.
  b.DrawContour(zRecord(0, 60, 5), map, {}, levels);
  EXPECT_EQ(held, before);
  EXPECT_NE(b.Image(), before);
}

TEST_F(ContourBitmapTest, ClearAndStreamOfTheScale) {
  TContourBitmap b(nullptr);
  b.SetSize(20, 10);
  b.DrawClear();
  EXPECT_EQ(canvastest::CountPixels(b.Image(), qRgb(255, 255, 255)), 200);
  const TContourColor gray("Gray", "0 0 1 1", "0 0 1 1", "0 0 1 1");
  b.Assign_ContourColor(&gray);
  auto s = TWStreamer::Create_Memory();
  b.StreamWriter(*s);
  // The streamer is used for writing and then for reading, so it has to go back to the start in
  // between.
  s->Reset();
  TContourBitmap read(nullptr);
  read.StreamReader(*s);
  EXPECT_EQ(read.ContourColor().MapName(), "Gray");
  EXPECT_EQ(read.ContourColor().Colors(), gray.Colors());
}

// ---------------------------------------------------------------------------------------------------------------
// Band areas against contourpy

// The grids and areas of z >= level that contour_reference.py computes with contourpy (the tracing's reference).
struct ReferenceField {
  int cols = 0, rows = 0;
  std::map<std::pair<int, int>, double> z;  // (j, i)
  std::vector<double> xs, ys;
  // Parallel lists: areas[k] is the area where z >= levels[k].
  std::vector<double> levels, areas;
};

// The first line is dropped as the header without a look at it, and empty lines are skipped. A
// file without data gives an empty result, which the test notices by its count of fields.
std::vector<std::string> CsvLines(const std::string& name) {
  const std::vector<uint8_t> bytes = curvetest::ReadSourceFile("tests/graph/contour_balloon/core/data/" + name);
  std::istringstream in(std::string(bytes.begin(), bytes.end()));
  std::vector<std::string> lines;
  std::string line;
  std::getline(in, line);  // header
  while (std::getline(in, line)) {
    if (!line.empty()) lines.push_back(line);
  }
  return lines;
}

std::vector<ReferenceField> ReadReference() {
  std::vector<ReferenceField> fields;
  for (const std::string& line : CsvLines("contour_fields.csv")) {
    std::istringstream in(line);
    // Takes up the separators between the numbers; its value is not checked.
    char comma = 0;
    int f = 0, j = 0, i = 0;
    double x = 0, y = 0, z = 0;
    in >> f >> comma >> j >> comma >> i >> comma >> x >> comma >> y >> comma >> z;
    // The field number in the line decides the place, so the list grows whenever a higher number
    // turns up.
    if (static_cast<int>(fields.size()) <= f) fields.resize(static_cast<std::size_t>(f) + 1);
    ReferenceField& r = fields[static_cast<std::size_t>(f)];
    r.z[{j, i}] = z;
    r.cols = std::max(r.cols, i + 1);
    r.rows = std::max(r.rows, j + 1);
    // cols has already been raised to at least i + 1 above, so the resize makes room for xs[i]:
    // the sample with i = 4 makes cols 5 first. The same holds for rows and ys.
    if (j == 0) r.xs.resize(static_cast<std::size_t>(r.cols)), r.xs[static_cast<std::size_t>(i)] = x;
    if (i == 0) r.ys.resize(static_cast<std::size_t>(r.rows)), r.ys[static_cast<std::size_t>(j)] = y;
  }
  for (const std::string& line : CsvLines("contour_levels.csv")) {
    std::istringstream in(line);
    char comma = 0;
    int f = 0, k = 0;
    double level = 0, area = 0;
    in >> f >> comma >> k >> comma >> level >> comma >> area;
    // at() throws if the level file names a field that the grid file does not have.
    fields.at(static_cast<std::size_t>(f)).levels.push_back(level);
    fields.at(static_cast<std::size_t>(f)).areas.push_back(area);
  }
  return fields;
}

TEST_F(ContourBitmapTest, BandPixelCountsMatchContourpyAreasWithinTheIsoLineLength) {
  const std::vector<ReferenceField> fields = ReadReference();
  ASSERT_EQ(fields.size(), 3u);
  constexpr int W = 301, H = 201;
  for (std::size_t f = 0; f < fields.size(); ++f) {
    const ReferenceField& r = fields[f];
    ASSERT_EQ(r.levels.size(), 4u);
    TContourMapRec map;
    Alloc_ContourMapRec(map, r.rows, r.cols);
    map.Rows = r.rows;
    map.Cols = r.cols;
    const double x0 = r.xs.front(), x1 = r.xs.back(), y0 = r.ys.front(), y1 = r.ys.back();
    // The first sample falls on pixel 0 and the last on pixel W - 1 = 300; the columns between are
    // rounded to the nearest pixel.
    for (int i = 0; i < r.cols; ++i) {
      map.x[static_cast<std::size_t>(i)] = r.xs[static_cast<std::size_t>(i)];
      map.Xp[static_cast<std::size_t>(i)] =
          static_cast<int32_t>(std::nearbyint((r.xs[static_cast<std::size_t>(i)] - x0) / (x1 - x0) * (W - 1)));
    }
    // Image rows count downwards, so y is flipped: the lowest y lands on row 200 and the highest
    // on row 0.
    for (int j = 0; j < r.rows; ++j) {
      map.y[static_cast<std::size_t>(j)] = r.ys[static_cast<std::size_t>(j)];
      map.Yp[static_cast<std::size_t>(j)] =
          H - 1 - static_cast<int32_t>(std::nearbyint((r.ys[static_cast<std::size_t>(j)] - y0) / (y1 - y0) * (H - 1)));
      // z.at() throws on a gap in the reference grid instead of quietly taking 0 for it.
      for (int i = 0; i < r.cols; ++i) map.z[static_cast<std::size_t>(j)][static_cast<std::size_t>(i)] = r.z.at({j, i});
    }
    // Level k in the colour k + 1 over the background 0.
    TContourLevelsRec levels{4, r.levels, {1, 2, 3, 4}, 0};
    QImage image(W, H, QImage::Format_ARGB32_Premultiplied);
    std::vector<double> lineLength(4, 0.0);
    {
      platform::QtCanvas canvas(image);
      canvas.setPenStyle(platform::PenStyle::Null);
      canvas.setBrush({0, platform::BrushStyle::Solid});
      canvas.fillRect({0, 0, W, H});
      auto bmp = platform::Bitmap32::Create(canvas);
      // Fills are drawn, but line pieces are only measured. Drawn lines are antialiased and would
      // leave blended colours, while the count below needs the red channel to be exactly the band
      // number.
      struct FillsAndLengths final : TContourBandSink {
        TContourCanvasSink& inner;
        std::vector<double>& length;
        FillsAndLengths(TContourCanvasSink& s, std::vector<double>& l) : inner(s), length(l) {}
        void FillRect(const TRect& rect, TColor c) override { inner.FillRect(rect, c); }
        void FillPolygon(std::span<const TPoint> p, TColor c) override { inner.FillPolygon(p, c); }
        void DrawPiece(const TContourLinePiece& p) override {
          // The colour is the level number plus one, so a piece in colour 3 adds its length to
          // entry 2.
          length[p.C - 1] += std::hypot(p.P2.X - p.P1.X, p.P2.Y - p.P1.Y);
        }
      };
      TContourCanvasSink inner(canvas, *bmp, TContourTypes::con_ColorsOnly, {});
      FillsAndLengths sink(inner, lineLength);
      Draw_ContourBands(map, levels, true, sink);
    }
    // Pixel centres 0..W - 1 span the map, so the whole pixels on the bitmap's outline cover half a pixel more
    // than the area does: the bound is the iso-line length plus half the region's outline pixels.
    const double pixelsPerArea = (W - 1.0) * (H - 1.0) / ((x1 - x0) * (y1 - y0));
    for (int k = 0; k < 4; ++k) {
      int64_t atOrAbove = 0, onOutline = 0;
      for (int y = 0; y < H; ++y) {
        for (int x = 0; x < W; ++x) {
          // A higher band overwrites the lower ones, so a red value of 3 means that levels 0, 1
          // and 2 are reached, and the pixel counts for each of them.
          if (qRed(image.pixel(x, y)) <= k) continue;
          ++atOrAbove;
          onOutline += x == 0 || y == 0 || x == W - 1 || y == H - 1;
        }
      }
      const double expected = r.areas[static_cast<std::size_t>(k)] * pixelsPerArea;
      // Each iso-line pixel may fall on either side. An iso-line of 400 pixels and 200 pixels on
      // the image border would allow 400 + 100 + 1 = 501 pixels of deviation.
      const double bound = lineLength[static_cast<std::size_t>(k)] + 0.5 * static_cast<double>(onOutline) + 1.0;
      SCOPED_TRACE(testing::Message() << "field " << f << " level " << k << " pixels " << atOrAbove << " area "
                                      << expected << " bound " << bound);
      // Makes sure the region is large; an almost empty one could meet the bound by accident.
      EXPECT_GT(atOrAbove, 1000);
      EXPECT_LE(std::fabs(static_cast<double>(atOrAbove) - expected), bound);
    }
  }
}

// ---------------------------------------------------------------------------------------------------------------
// Pictures: every contour type with two marker outlines

TEST_F(ContourBitmapTest, PicturesOfEveryContourTypeWithTwoOutlines) {
  TCurveDataListGraph list(nullptr);
  Build_SharedList(list, Spaced(0, 10, 161), Spaced(0, 6, 97),
                   [](double x, double y) { return 50 + 30 * std::sin(0.7 * x) * std::cos(0.9 * y) + 2 * x; });
  const std::vector<TContourOutlineMarker> markers{{TMarkerTypes::mt_LevelLegend, 45.0, false},
                                                   {TMarkerTypes::mt_LevelLegend, 70.0, true}};
  struct Picture {
    TContourTypes type;
    const char* name;
  };
  for (const Picture& p : {Picture{TContourTypes::con_ColorsOnly, "contour_colors_only"},
                           Picture{TContourTypes::con_OutlinesOnly, "contour_outlines_only"},
                           Picture{TContourTypes::con_ColorsOutlines, "contour_colors_outlines"},
                           Picture{TContourTypes::con_None, "contour_none"}}) {
    ZGraph graph;
    graph.SetRect({0, 0, 399, 239});
    graph.SetType(p.type);
    graph.SetOutline(TContourOutlineTypes::cou_Outline, 1, TContourOutlinePaintTypes::coup_Opaque, kBlackHSL);
    // White is reserved for the marker outlines: the contour lines are black and the background
    // value 200 << 16 stays below the 240 of white. The final count of white pixels therefore
    // measures the markers.
    graph.SetOutline(TContourOutlineTypes::cou_LevelMarker, 2, TContourOutlinePaintTypes::coup_Opaque, kWhiteHSL);
    graph.SetBackground(TBkGroundPaintTypes::bp_Opaque, 200 << 16);
    graph.z = zRecord(10, 100, 10);
    TContourGrid grid(&graph);
    grid.MapToGrid(list, 99, 163, {0, 10}, {0, 6}, 0, 0, dat_lin, dat_lin, btReal);
    TContourLevelsRec levels;
    grid.DrawContourGraph({}, levels);
    ASSERT_TRUE(grid.IsValid());
    // The marker lines are computed from the mapped grid after the contour has been drawn, and
    // painted in a separate step by DrawOutlineMarker.
    EXPECT_TRUE(grid.MarkerOutLines_Calc(markers, true));
    EXPECT_EQ(grid.MarkerOutlines().Count(), 2);
    // The markers are painted on a copy, so the grid's own image stays free of them.
    QImage picture = grid.Image().copy();
    {
      platform::QtCanvas canvas(picture);
      auto bmp = platform::Bitmap32::Create(canvas);
      grid.DrawOutlineMarker(canvas, bmp.get(), {0, 0, 399, 239});
    }
    EXPECT_GT(canvastest::CountPixels(picture, qRgb(255, 255, 255)), 300) << p.name;
    ASSERT_TRUE(picture.save(QString::fromStdString(ScreenshotPath(p.name)))) << p.name;
  }
}

}  // namespace contour_bitmap_test
