// The contour grid's value half: resampling a curve list into the pixel grid, the level step, the background
// choice and the memory of the band pass.

#include "XG_Contour_Grid.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "ContourGridTestSupport.h"
#include "W_Procs_Geometry.h"
#include "XG_ContourColors.h"
#include "XG_CurveDataListGraph.h"

namespace contour_grid_test {

using contourgridtest::Build_SharedList;
using contourgridtest::Spaced;

double Bilinear(double x, double y) { return 3.0 + 2.0 * x - y + 0.5 * x * y; }

void Map(TContourMapRec& m,
         const TCurveDataListGraph& list,
         int W,
         int H,
         TMinMaxRec xr,
         TMinMaxRec yr,
         int rowsMem = 1000,
         int colsMem = 1000) {
  // The order of the sizes changes here: MapToGrid takes the memory limits as rows, columns but
  // the picture as width, height. The defaults of 1000 exceed the pixel counts used below, so the
  // limits take effect only in the tests that pass their own.
  MapToGrid(m, list, rowsMem, colsMem, W, H, xr, yr, 0.0, 0.0, dat_lin, dat_lin, btReal);
}

TEST(ContourGrid, ThinningKeepsTheFirstCurveAndSampleOfEachPixel) {
  // 11 x 11 pixels over 0..10 in both directions: samples and curves 0.1 pixel apart.
  TCurveDataListGraph list(nullptr);
  // 101 values over 0..10 lie 0.1 apart, while 11 pixels over the same range lie 1 apart, so about
  // ten samples compete for one pixel and the choice among them is visible in m.x and m.y.
  const std::vector<double> v = Spaced(0.0, 10.0, 101);
  Build_SharedList(list, v, v, Bilinear);
  TContourMapRec m;
  Map(m, list, 11, 11, {0, 10}, {0, 10});
  ASSERT_EQ(m.Cols, 11);
  ASSERT_EQ(m.Rows, 11);
  const double dv = 0.1;
  for (int k = 0; k < 11; ++k) {
    const auto u = static_cast<std::size_t>(k);
    EXPECT_EQ(m.Xp[u], k);
    // Pixel rows count downwards and map rows run upwards in y, so row 0 of the map is the bottom
    // pixel 10.
    EXPECT_EQ(m.Yp[u], 10 - k);
    // The first in data order: the sample (curve) before it lies on the previous pixel.
    if (k > 0) {
      // Going back by one sample has to land on the previous pixel. For k = 3 a kept sample of 2.5
      // gives 2.4, which rounds to 2 and passes; a kept 2.8 would give 2.7, rounding to 3, and
      // fail.
      EXPECT_EQ(std::lrint(m.x[u] - dv), k - 1) << m.x[u];
      EXPECT_EQ(10 - std::lrint(m.y[u] - dv), 10 - (k - 1)) << m.y[u];
    }
    // The value has to belong to the kept sample itself. An average over the pixel, or the field
    // at the pixel centre k, would differ from Bilinear at m.x and m.y.
    EXPECT_DOUBLE_EQ(m.z[u][u], Bilinear(m.x[u], m.y[u]));
  }
}

TEST(ContourGrid, BoundaryRowsAndColumnsTakeInterpolatedValues) {
  TCurveDataListGraph list(nullptr);
  Build_SharedList(list, Spaced(0, 10, 11), Spaced(0, 6, 7), Bilinear);
  // 200 pixel steps over at most 7.5 units give more than 26 pixels per sample, so thinning drops
  // nothing and the entries that are not whole numbers come from the window edges alone.
  constexpr int W = 201, H = 121;
  struct Case {
    TMinMaxRec xr, yr;
    bool left, right, bottom, top;
  };
  // A flag is true where the window edge falls between two samples and a boundary entry must be
  // interpolated. The first window cuts the data on four sides; the second starts at x = 0 and
  // spans the full y range, leaving just its right edge at 7.5 between samples; the third ends on
  // the last sample x = 10.
  for (const Case& c :
       {Case{{2.5, 7.5}, {1.5, 4.5}, true, true, true, true}, Case{{0.0, 7.5}, {0.0, 6.0}, false, true, false, false},
        Case{{2.5, 10.0}, {1.5, 5.7}, true, false, true, true}}) {
    SCOPED_TRACE(testing::Message() << c.xr.min << ".." << c.xr.max << " x " << c.yr.min << ".." << c.yr.max);
    TContourMapRec m;
    Map(m, list, W, H, c.xr, c.yr);
    // An assertion that stops the test, because front() and the index Cols - 1 below are undefined
    // on an empty map.
    ASSERT_TRUE(ContourMap_HasValues(m));
    EXPECT_EQ(m.Xp.front(), 0);
    EXPECT_EQ(m.Yp.front(), H - 1);
    EXPECT_DOUBLE_EQ(m.x.front(), c.xr.min);
    EXPECT_DOUBLE_EQ(m.y.front(), c.yr.min);
    // The last mapped entry is read at Cols - 1 and not with back(), so the check does not depend
    // on the vectors being exactly as long as the mapped counts.
    EXPECT_EQ(m.x[static_cast<std::size_t>(m.Cols - 1)] == c.xr.max, true);
    EXPECT_EQ(m.Xp[static_cast<std::size_t>(m.Cols - 1)], W - 1);
    EXPECT_EQ(m.Yp[static_cast<std::size_t>(m.Rows - 1)], 0);
    // Boundary entries are not samples of the data (every sample and curve lies on a whole number).
    EXPECT_EQ(m.x[0] != std::round(m.x[0]), c.left);
    EXPECT_EQ(m.x[static_cast<std::size_t>(m.Cols - 1)] != std::round(m.x[static_cast<std::size_t>(m.Cols - 1)]),
              c.right);
    EXPECT_EQ(m.y[0] != std::round(m.y[0]), c.bottom);
    EXPECT_EQ(m.y[static_cast<std::size_t>(m.Rows - 1)] != std::round(m.y[static_cast<std::size_t>(m.Rows - 1)]),
              c.top);
    // The field is bilinear, so every interpolated boundary and corner value is exact.
    for (int j = 0; j < m.Rows; ++j) {
      for (int i = 0; i < m.Cols; ++i) {
        const auto uj = static_cast<std::size_t>(j);
        const auto ui = static_cast<std::size_t>(i);
        EXPECT_NEAR(m.z[uj][ui], Bilinear(m.x[ui], m.y[uj]), 1e-12) << i << ", " << j;
      }
    }
    // A bilinear field takes its extrema at corners of the window.
    const TMinMaxRec e = ContourMap_CalcExtrema(m);
    // For the first window the corners are 8.375, 22.125, 9.125 and 30.375, so the extrema are
    // 8.375 and 30.375. A map holding just the samples inside the window would start at (3, 2)
    // with the value 10 and miss both.
    EXPECT_NEAR(e.min,
                std::min({Bilinear(c.xr.min, c.yr.min), Bilinear(c.xr.max, c.yr.min), Bilinear(c.xr.min, c.yr.max),
                          Bilinear(c.xr.max, c.yr.max)}),
                1e-12);
    EXPECT_NEAR(e.max,
                std::max({Bilinear(c.xr.min, c.yr.min), Bilinear(c.xr.max, c.yr.min), Bilinear(c.xr.min, c.yr.max),
                          Bilinear(c.xr.max, c.yr.max)}),
                1e-12);
  }
}

TEST(ContourGrid, EmptyInvertedOrOutsideRangesLeaveTheMapEmpty) {
  TCurveDataListGraph list(nullptr);
  Build_SharedList(list, Spaced(0, 10, 11), Spaced(0, 6, 7), Bilinear);
  TCurveDataListGraph empty(nullptr);
  struct Case {
    const TCurveDataListGraph* list;
    TMinMaxRec xr, yr;
    int W;
  };
  // In order: zero width, inverted x, right of the data, below the data, inverted y, no pixels, no
  // curves, and a NAN bound. NAN compares false with everything, so a refusal written as min >=
  // max would let the last one through.
  for (const Case& c :
       {Case{&list, {5, 5}, {0, 6}, 50}, Case{&list, {7, 2}, {0, 6}, 50}, Case{&list, {20, 30}, {0, 6}, 50},
        Case{&list, {0, 10}, {-9, -8}, 50}, Case{&list, {0, 10}, {4, 1}, 50}, Case{&list, {0, 10}, {0, 6}, 0},
        Case{&empty, {0, 10}, {0, 6}, 50}, Case{&list, {NAN, 10}, {0, 6}, 50}}) {
    SCOPED_TRACE(testing::Message() << c.xr.min << ".." << c.xr.max << " x " << c.yr.min << ".." << c.yr.max);
    TContourMapRec m;
    Map(m, *c.list, c.W, 40, c.xr, c.yr);
    EXPECT_FALSE(ContourMap_HasValues(m));
    // The product is tested because it is enough that one of the two counts is zero.
    EXPECT_EQ(m.Rows * m.Cols, 0);
    const TMinMaxRec e = ContourMap_CalcExtrema(m);
    // An empty map reports 0..0, the same as a field of zeros, so a caller has to ask
    // ContourMap_HasValues to tell them apart.
    EXPECT_EQ(e.min, 0.0);
    EXPECT_EQ(e.max, 0.0);
  }
}

TEST(ContourGrid, TheHeapCheckComesBeforeTheAllocation) {
  TCurveDataListGraph list(nullptr);
  Build_SharedList(list, Spaced(0, 10, 11), Spaced(0, 6, 7), Bilinear);
  TContourMapRec m;
  // A successful mapping comes first, so that there is a filled map which a failing call could
  // damage.
  Map(m, list, 50, 40, {0, 10}, {0, 6});
  ASSERT_TRUE(ContourMap_HasValues(m));
  const int cols = m.Cols;
  // 2^20 x 2^20 doubles are far beyond any memory; 2^30 x 2^30 would overflow the 64-bit estimate.  Either way
  // the map stays as it was.
  for (int32_t n : {1 << 20, 1 << 30, INT32_MAX}) {
    // The limits themselves are refused, although 50 x 40 pixels would need far less. At 8 bytes a
    // value 2^20 x 2^20 takes 2^43 bytes, and 2^30 x 2^30 takes 2^63, one more than a signed
    // 64-bit number holds.
    EXPECT_THROW(Map(m, list, 50, 40, {0, 10}, {0, 6}, n, n), Exception) << n;
    EXPECT_EQ(m.Cols, cols);
    EXPECT_TRUE(ContourMap_HasValues(m));
  }
}

TEST(ContourGrid, MappedCountsStayWithinTheAllocation) {
  TCurveDataListGraph list(nullptr);
  Build_SharedList(list, Spaced(0, 10, 11), Spaced(0, 6, 7), Bilinear);
  TContourMapRec m;
  // Unlimited, this window would give 5 rows (1.5, 2, 3, 4, 4.5) and 7 columns (2.5, 3 to 7, 7.5),
  // so both limits cut the result, and their different values reveal swapped rows and columns.
  Map(m, list, 201, 121, {2.5, 7.5}, {1.5, 4.5}, 3, 4);
  EXPECT_EQ(m.Rows, 3);
  EXPECT_EQ(m.Cols, 4);
  EXPECT_EQ(m.RowsMem, 3);
}

// ---------------------------------------------------------------------------------------------------------------
// Levels and background

TGraphRangeRec zRange(double lo, double hi, double step) {
  TGraphRangeRec re;
  re.AxisType = dat_lin;
  re.R = {lo, hi};
  re.RR = {lo, hi};
  re.Step.Lin = step;
  return re;
}

TEST(ContourGrid, LevelsColoursAndTheErrorFlag) {
  auto scale = TContourColor::Create_Rainbow();
  TContourLevelsRec levels;
  const TContourRenderLevelRec all{};
  EXPECT_FALSE(Calc_ContourBitmapLevels(zRange(10, 40, 10), all, *scale, levels));
  ASSERT_EQ(levels.N, 3);
  // The walk starts at the lower bound and leaves out the upper one: 40 is not a level.
  EXPECT_EQ(levels.Ls, (TZahlVector{10, 20, 30}));
  // The call changes the scale it is given, resizing it to the number of levels before the colours
  // are copied. A scale shared with other code is therefore altered too.
  EXPECT_EQ(scale->NumColors(), 3);
  EXPECT_EQ(levels.Cs, scale->Colors());

  // One level (a dat_lib walk over 1..5 by 10 meets only 1): the scale's colour at position 0.
  TContourLevelsRec single;
  TGraphRangeRec re = zRange(1, 5, 10);
  re.AxisType = dat_lib;
  EXPECT_FALSE(Calc_ContourBitmapLevels(re, all, *scale, single));
  ASSERT_EQ(single.N, 1);
  EXPECT_EQ(single.Ls[0], 1.0);
  EXPECT_EQ(single.Cs[0], scale->Get_ColorAt(0.0));
  EXPECT_EQ(scale->NumColors(), 1);

  // Too many: 100 levels drawn and the flag set.
  TContourLevelsRec many;
  // A step of 0.01 over 0..10 asks for about a thousand levels.
  EXPECT_TRUE(Calc_ContourBitmapLevels(zRange(0, 10, 0.01), all, *scale, many));
  EXPECT_EQ(many.N, 100);
  for (int k = 1; k < many.N; ++k)
    EXPECT_LT(many.Ls[static_cast<std::size_t>(k - 1)], many.Ls[static_cast<std::size_t>(k)]);

  // None: ten colours and N = 0.
  TContourLevelsRec none;
  // A stale count, to show that the call resets N when it finds no level.
  none.N = 5;
  // A step of 0 yields no levels but is not reported through the error flag, so the caller has to
  // look at N.
  EXPECT_FALSE(Calc_ContourBitmapLevels(zRange(0, 10, 0), all, *scale, none));
  EXPECT_EQ(none.N, 0);
  EXPECT_EQ(scale->NumColors(), 10);
}

TEST(ContourGrid, AGivenLevelListIsUsedAscending) {
  auto scale = TContourColor::Create_Rainbow();
  TGraphRangeRec re = zRange(1, 1000, 1);
  re.AxisType = dat_log;
  const TContourLevelsRec ascending{3, {10, 20, 30}, {0x11, 0x22, 0x33}, 0};
  for (const TContourLevelsRec& given : {TContourLevelsRec{3, {30, 20, 10}, {0x33, 0x22, 0x11}, 0},
                                         TContourLevelsRec{3, {20, 30, 10}, {0x22, 0x33, 0x11}, 0},
                                         TContourLevelsRec{3, {10, 20, 30, 40}, {0x11, 0x22, 0x33}, 0}}) {
    // Copied because the record is both input and output: the call sorts it in place.
    TContourLevelsRec l = given;
    Calc_ContourBitmapLevels(re, {}, *scale, l);
    EXPECT_EQ(l.N, 3);
    // The third list holds a fourth level beyond N, so the comparison covers the first N entries
    // and not the whole vector.
    EXPECT_EQ(TZahlVector(l.Ls.begin(), l.Ls.begin() + 3), ascending.Ls);
    // Colours have to move with their levels. For {20, 30, 10} sorting brings 10 to the front, and
    // 0x11 with it; sorting Ls alone would leave 0x22 there.
    EXPECT_EQ(l.Cs, ascending.Cs);
  }
}

TEST(ContourGrid, BackgroundChoice) {
  // A TColor is laid out as 0x00BBGGRR, so this is blue 0x8F without green or red, and the next
  // one is full red and green with half blue.
  const TColor darkBlue = 0x008F0000;
  const TColor paleYellow = 0x0080FFFF;
  const TBkGroundColorRec transparent{TBkGroundPaintTypes::bp_Transparent, clRed};
  const TBkGroundColorRec red{TBkGroundPaintTypes::bp_Opaque, clRed};
  const TBkGroundColorRec black{TBkGroundPaintTypes::bp_Opaque, clBlack};
  const TContourOutlineRec blackPen{1, TContourOutlinePaintTypes::coup_Opaque, clBlack};
  const TContourLevelsRec dark{1, {0}, {darkBlue}, 0};
  const TContourLevelsRec light{1, {0}, {paleYellow}, 0};
  const TContourLevelsRec none{};
  struct Case {
    TContourTypes type;
    TBkGroundColorRec bk;
    const TContourLevelsRec* levels;
    TColor expected;
  };
  // With outlines only, an opaque record gives its own colour and a transparent one white;
  // con_None gives white even for opaque black. The two kinds that paint colours ignore the record
  // and choose black or white by the level colour, or white when there are no levels.
  for (const Case& c :
       {Case{TContourTypes::con_OutlinesOnly, transparent, &dark, clWhite},
        Case{TContourTypes::con_None, black, &dark, clWhite}, Case{TContourTypes::con_OutlinesOnly, red, &dark, clRed},
        Case{TContourTypes::con_ColorsOnly, red, &dark, clBlack},
        Case{TContourTypes::con_ColorsOutlines, red, &light, clWhite},
        Case{TContourTypes::con_ColorsOnly, red, &none, clWhite}}) {
    EXPECT_EQ(Get_ContourBackground(c.type, c.bk, blackPen, *c.levels), c.expected) << static_cast<int>(c.type);
  }
}

// ---------------------------------------------------------------------------------------------------------------
// The band pass

// Counts what the pass draws and samples the heap while it does.
struct CountingSink final : TContourBandSink {
  // Read when the sink is constructed, so the sink has to be created after the map and the levels;
  // otherwise their memory would count towards the peak.
  int64_t base = Get_HeapCommittedBytes();
  int64_t peak = 0;
  int64_t calls = 0;
  int64_t fills = 0;
  int64_t pieces = 0;
  bool fillAfterPiece = false;
  void Sample() {
    // The counter is tested before it is incremented, so the first call is sampled and then one in
    // 4096.
    if (calls++ % 4096 == 0) peak = std::max(peak, Get_HeapCommittedBytes() - base);
  }
  void FillRect(const TRect&, TColor) override {
    fillAfterPiece |= pieces > 0;
    ++fills;
    Sample();
  }
  void FillPolygon(std::span<const TPoint>, TColor) override {
    fillAfterPiece |= pieces > 0;
    ++fills;
    Sample();
  }
  void DrawPiece(const TContourLinePiece&) override {
    if (pieces++ == 0) calls = 0;  // the first piece comes when every piece is held: sample there
    Sample();
  }
};

TEST(ContourGrid, ALargeRenderKeepsItsIsoLinesInBoundedMemory) {
  // 800 x 600 values of a smooth field over 100 levels; a record per level and cell would take gigabytes.
  const TContourMapRec m = contourgridtest::Make_Map(
      800, 600, 800, 600, [](double x, double y) { return 50.0 + 40.0 * std::sin(6.0 * x) * std::cos(5.0 * y); });
  TContourLevelsRec levels;
  levels.N = 100;
  for (int k = 0; k < 100; ++k) {
    // The levels run from 5.0 to 94.1 while the field stays within 10..90, so those with k from 6
    // to 94 can be crossed and the rest lie outside it.
    levels.Ls.push_back(5.0 + 0.9 * k);
    levels.Cs.push_back(static_cast<TColor>(k));
  }
  CountingSink sink;
  Draw_ContourBands(m, levels, true, sink);
  // Guards the checks that follow: a pass that drew next to nothing would meet the memory and fill
  // limits trivially. A fill per level and cell would be 100 x 599 x 799, about 48 million.
  EXPECT_GT(sink.pieces, 100000);
  EXPECT_FALSE(sink.fillAfterPiece);
  EXPECT_LT(sink.peak, 300LL << 20) << sink.peak;
  // A cell's rect is filled once, its polygons only at the levels it crosses: far from a fill per level and cell.
  EXPECT_LT(sink.fills, 2 * 599LL * 799 + sink.pieces);
}

TEST(ContourGrid, DegenerateLevelSetsDrawDefinedPictures) {
  const TContourMapRec m = contourgridtest::Make_Map(5, 4, 50, 40, [](double x, double y) { return x + y; });
  struct Case {
    TContourLevelsRec levels;
    int64_t minFills;
  };
  // No levels, one level, a NAN behind a usable level, and a count of 4 over vectors of length 1,
  // where trusting N would read past their end. The last three still have to fill for the level
  // 1.0; for the first the check just shows that the call returns.
  for (const Case& c : {Case{TContourLevelsRec{0, {}, {}, 0}, 0}, Case{TContourLevelsRec{1, {1.0}, {clRed}, 0}, 1},
                        Case{TContourLevelsRec{2, {1.0, NAN}, {clRed, clBlue}, 0}, 1},
                        Case{TContourLevelsRec{4, {1.0}, {clRed}, 0}, 1}}) {
    CountingSink sink;
    Draw_ContourBands(m, c.levels, true, sink);
    EXPECT_GE(sink.fills, c.minFills);
  }
}

}  // namespace contour_grid_test
