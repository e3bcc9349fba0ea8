/*
 * Checks the mapping between axis values and pixels, and the geometry helpers built around it,
 * against two kinds of expectation. The first two tests read rows from a CSV reference, turn each
 * row into a range record with RangeRecOf, and compare mapper, single-value and batch results with
 * the stored numbers. The remaining tests use small hand-computed cases for clamping, polar
 * angles, hit areas, snapping, layout sizes and rotation order. No state is shared between tests.
 * Within a test, a record is often changed step by step, so the order of its lines matters.
 */
#include "XG_Utils_Mapping.h"

#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <fstream>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

#include "W_Math0.h"
#include "W_Math2.h"

namespace {

// One row of the NumPy reference (tests/graph/core/model/data/axis_mapping_reference.py).
struct MappingRow {
  // Numeric code of the axis type. It is cast to TAxisTypes and also used as an index into a
  // 13-element vector, so it has to lie in 0 to 12.
  int axis = 0;
  // 0 selects the horizontal direction (Absc functions, left and right edges); any other value
  // selects the vertical one.
  int dir = 0;
  TMinMaxRec range;
  double shift = 0;
  TMinMaxRec pixels;
  double a = 0;  // value (values file) or pixel (pixels file)
  double b = 0;  // position (values file) or value (pixels file)
  double c = 0;  // pixel (values file)
  std::string line;
};

// Uses from_chars so that the decimal point does not depend on the locale, and so that texts such
// as inf and nan are accepted. On a failed parse v stays 0 and the test is marked as failed, but
// reading goes on, with the offending text in the message.
double ParseDouble(const std::string& s) {
  double v = 0;
  const auto res = std::from_chars(s.data(), s.data() + s.size(), v);
  EXPECT_EQ(res.ec, std::errc()) << s;
  return v;
}

// A missing file yields an empty vector and a recorded failure. ASSERT macros cannot be used here
// because they return without a value, so the callers stop the test themselves by asserting a
// minimum row count.
std::vector<MappingRow> ReadReference(const std::string& name) {
  std::ifstream in(std::string(VANTU_SOURCE_DIR) + "/tests/graph/core/model/data/" + name);
  EXPECT_TRUE(in.good()) << name;
  std::vector<MappingRow> rows;
  std::string line;
  std::getline(in, line);  // header
  while (std::getline(in, line)) {
    std::vector<std::string> f;
    std::stringstream ss(line);
    for (std::string item; std::getline(ss, item, ',');) f.push_back(item);
    // Short or blank lines are dropped silently. The row counts asserted by the callers are what
    // reveals a truncated file.
    if (f.size() < 9) continue;
    MappingRow r;
    r.axis = std::stoi(f[0]);
    r.dir = std::stoi(f[1]);
    r.range = {ParseDouble(f[2]), ParseDouble(f[3])};
    r.shift = ParseDouble(f[4]);
    r.pixels = {ParseDouble(f[5]), ParseDouble(f[6])};
    r.a = ParseDouble(f[7]);
    r.b = ParseDouble(f[8]);
    // The tenth column exists in the values file; rows without it keep c at 0.
    if (f.size() > 9) r.c = ParseDouble(f[9]);
    r.line = line;
    rows.push_back(r);
  }
  return rows;
}

// The range record of a reference row: the graph area's horizontal or vertical edges are the pixel range.
TGraphRangeRec RangeRecOf(const MappingRow& r) {
  // The result feeds both the mapper factories and the single-value functions, so one row tests
  // the same geometry by each route.
  TGraphRangeRec G;
  G.AxisType = static_cast<TAxisTypes>(r.axis);
  G.R = r.range;
  G.LigShift = r.shift;
  // The cast cuts off fractions, while the tolerances in the tests use the uncut r.pixels, so the
  // reference edges have to be whole pixels.
  const auto lo = static_cast<int32_t>(r.pixels.min), hi = static_cast<int32_t>(r.pixels.max);
  // The edges are given as left, top, right, bottom. Only the tested direction comes from the row;
  // the other one gets a fixed extent.
  G.GR = r.dir == 0 ? TRect{lo, 0, hi, 500} : TRect{0, lo, 900, hi};
  return G;
}

TEST(AxisMapping, ValuesToPixelsAgreeWithTheNumPyReference) {
  const std::vector<MappingRow> rows = ReadReference("axis_mapping_values.csv");
  ASSERT_GT(rows.size(), 1500u);
  // One flag for each axis code, checked after the loop, so a reference file that lost an axis
  // type fails instead of passing with less coverage.
  std::vector<bool> typeSeen(13, false);
  int nonFinite = 0;
  for (const MappingRow& r : rows) {
    typeSeen[static_cast<std::size_t>(r.axis)] = true;
    const TGraphRangeRec G = RangeRecOf(r);
    const AxisValueMapper mapper = r.dir == 0 ? Make_AbscMapper(G) : Make_OrdiMapper(G);
    // The tolerance scales with the pixel range: for a width of 400 pixels it is 4e-7 pixel.
    const double tol = 1e-9 * (r.pixels.max - r.pixels.min);
    const double pos = mapper.ToPos(r.a);
    if (std::isfinite(r.b)) {
      // Relative to the position as well, for values mapped far beyond the range.
      EXPECT_NEAR(pos, r.b, tol + 1e-12 * std::fabs(r.b)) << r.line;
    } else {
      // Counted so that the final check can demand more than 20 such rows. Without it, a file with
      // no unmappable values would leave this branch untested.
      ++nonFinite;
      EXPECT_FALSE(std::isfinite(pos)) << r.line;
    }
    const int32_t pixel = r.dir == 0 ? Get_XAtAbscValue(G, r.a) : Get_YAtOrdiValue(G, r.a);
    // A position such as 12.5000003 lies 3e-7 from a rounding tie, where a difference in the last
    // digits can tip the pixel either way. Such rows may differ by one pixel, all others must
    // match exactly.
    const bool nearTie = std::isfinite(r.b) && std::fabs(std::fabs(r.b - std::trunc(r.b)) - 0.5) < 1e-6;
    if (nearTie) {
      EXPECT_NEAR(pixel, r.c, 1) << r.line;
    } else {
      EXPECT_EQ(pixel, r.c) << r.line;
    }
    // The batch form gives the same pixel as the single one.
    int32_t batch = 0;
    // Both spans have length one and refer to single variables, so the batch result can be
    // compared directly with the pixel from the single call.
    mapper.ToPixels(std::span<const double>(&r.a, 1), std::span<int32_t>(&batch, 1));
    EXPECT_EQ(batch, pixel) << r.line;
  }
  for (int t = 0; t < 13; ++t) EXPECT_TRUE(typeSeen[static_cast<std::size_t>(t)]) << "axis type " << t;
  EXPECT_GT(nonFinite, 20);
}

TEST(AxisMapping, PixelsToValuesAgreeWithTheNumPyReferenceAndRoundTrip) {
  const std::vector<MappingRow> rows = ReadReference("axis_mapping_pixels.csv");
  ASSERT_GT(rows.size(), 2000u);
  for (const MappingRow& r : rows) {
    const TGraphRangeRec G = RangeRecOf(r);
    const auto pix = static_cast<int32_t>(r.a);
    const double v = r.dir == 0 ? Get_AbscValueAtX(G, pix) : Get_OrdiValueAtY(G, pix);
    // The error is measured against the largest magnitude involved. On a range of -100 to 100 the
    // tolerance is 1e-8 even where the expected value is 0, where a purely relative limit would
    // demand an exact match.
    const double scale = std::max({std::fabs(r.range.min), std::fabs(r.range.max), std::fabs(r.b)});
    EXPECT_NEAR(v, r.b, 1e-10 * scale) << r.line;
    // An unusable range still has a defined value at each pixel, which was checked above, but its
    // values cannot be mapped back to distinct positions, so the round trip is skipped.
    if (!MinMaxRec_IsValidForAxis(r.range, G.AxisType)) continue;
    // Back to the position within 1e-9 of the pixel range.
    const AxisValueMapper mapper = r.dir == 0 ? Make_AbscMapper(G) : Make_OrdiMapper(G);
    EXPECT_NEAR(mapper.ToPos(v), r.a, 1e-9 * (r.pixels.max - r.pixels.min)) << r.line;
  }
}

TEST(AxisMapping, BeyondTheRangeClampsAndUnmappableValuesGoToTheStartEdge) {
  // One unit spans 400 pixels in both directions, so 1e6 lands near 4e8 and is cut to 32000. The
  // limit applies to finite positions; a non-finite one goes to the start edge, which is the left
  // for x and the bottom for y.
  TGraphRangeRec G;
  G.AxisType = dat_lin;
  G.R = {0, 1};
  G.GR = {100, 50, 500, 450};
  EXPECT_EQ(Get_XAtAbscValue(G, 1e6), 32000);
  EXPECT_EQ(Get_XAtAbscValue(G, -1e6), -32000);
  EXPECT_EQ(Get_YAtOrdiValue(G, 1e6), -32000);  // up is smaller
  EXPECT_EQ(Get_XAtAbscValue(G, 1e300), 32000);
  EXPECT_EQ(Get_XAtAbscValue(G, 1e308), 100);  // 1e308 * 400 pixels overflows: not finite
  const double nan = std::numeric_limits<double>::quiet_NaN();
  EXPECT_EQ(Get_XAtAbscValue(G, nan), 100);
  EXPECT_EQ(Get_YAtOrdiValue(G, nan), 450);
  EXPECT_EQ(Get_XAtAbscValue(G, std::numeric_limits<double>::infinity()), 100);
  // 100 + 0.5 * 400 = 300; vertically, counting up from the bottom, 450 - 0.25 * 400 = 350.
  EXPECT_EQ(Get_XAtAbscValue(G, 0.5), 300);
  EXPECT_EQ(Get_YAtOrdiValue(G, 0.25), 350);

  // The pixel rectangle from above stays in use; only axis type and range change.
  G.AxisType = dat_log;
  G.R = {1, 1000};
  EXPECT_EQ(Get_XAtAbscValue(G, 0), 100);  // GR.Left
  EXPECT_EQ(Get_YAtOrdiValue(G, 0), 450);  // GR.Bottom
  // 10 is one of three decades: 100 + 400 / 3 = 233.3, rounded to 233.
  EXPECT_EQ(Get_XAtAbscValue(G, 10), 233);
  EXPECT_EQ(Get_YAtOrdiValue(G, -5), 450);

  G.R = {0, 1000};  // not usable on a log axis: every value at the origin
  EXPECT_EQ(Get_XAtAbscValue(G, 10), 100);
  EXPECT_EQ(Get_AbscValueAtX(G, 300), 0);  // R.min
}

TEST(AxisMapping, RangeAtPixelsIsOrdered) {
  TGraphRangeRec G;
  G.R = {0, 100};
  G.GR = {0, 0, 100, 200};
  // The pixels are passed right to left, yet the smaller value comes first in the result.
  EXPECT_EQ(Get_AbscRangeAtPixels(G, 80, 20), (TMinMaxRec{20, 80}));
  // The y axis grows upwards: pixel 50 of 200 is value 75 and pixel 150 is value 25, so the ends
  // have to be swapped even though the pixels were ascending.
  EXPECT_EQ(Get_OrdiRangeAtPixels(G, 50, 150), (TMinMaxRec{25, 75}));
}

TEST(AxisMapping, ValueAtAPointByGraphType) {
  TGraphRangeRec G;
  G.R = {0, 10};
  G.GR = {0, 0, 100, 100};
  // The circle is set before the type becomes polar, and the first two checks show that it has no
  // influence until then: x 70 of 100 and y 30 from the top both give 7 on the range 0 to 10.
  G.Pol = Make_PolarCircle({50, 50}, 40, TGraphPolarTypes::dpt_Full);
  const TPoint p{70, 30};
  EXPECT_DOUBLE_EQ(Get_AbscValueAtPixel(G, p), 7);
  EXPECT_DOUBLE_EQ(Get_OrdiValueAtPixel(G, p), 7);
  G.GraphType = TGraphTypes::gt_Polar;
  // In polar mode the angle is 0 to the right of the centre and positive below it. The other value
  // is the distance from the centre, scaled so that the radius of 40 pixels equals R.max.
  EXPECT_DOUBLE_EQ(Get_AbscValueAtPixel(G, {90, 50}), 0);
  EXPECT_DOUBLE_EQ(Get_AbscValueAtPixel(G, {50, 10}), -90);  // above the centre: negative
  EXPECT_DOUBLE_EQ(Get_AbscValueAtPixel(G, {50, 90}), 90);
  EXPECT_DOUBLE_EQ(Get_AbscValueAtPixel(G, {10, 50}), -180);  // -atan2(+0, -40)
  EXPECT_DOUBLE_EQ(Get_OrdiValueAtPixel(G, {50, 10}), 10);    // radius 40 = R.max
  EXPECT_DOUBLE_EQ(Get_OrdiValueAtPixel(G, {74, 82}), 10);    // distance 40 (3-4-5)
  EXPECT_DOUBLE_EQ(Get_OrdiValueAtPixel(G, {62, 66}), 5);     // distance 20
  G.GraphType = TGraphTypes::gt_Ballon;
  // A balloon graph has no value at a pixel, so both functions return 0 rather than a leftover
  // axis value.
  EXPECT_EQ(Get_AbscValueAtPixel(G, p), 0);
  EXPECT_EQ(Get_OrdiValueAtPixel(G, p), 0);
  G.GraphType = TGraphTypes::gt_Contour;
  EXPECT_DOUBLE_EQ(Get_AbscValueAtPixel(G, p), 7);
}

TEST(PolarAngles, HalfCirclesFoldMarkerAngles) {
  struct Case {
    TGraphPolarTypes type;
    double in, out;
    bool changed;
  };
  // The angle is first wrapped into -180 to 180 and then pushed to the nearer side of the drawn
  // half, keeping its sign; 0 counts as positive. Wrapping alone is not reported as a change: 400
  // becomes 40 and 200 becomes -160, both with false.
  const Case cases[] = {
      {TGraphPolarTypes::dpt_SemiHi, 120, 90, true},   {TGraphPolarTypes::dpt_SemiHi, -100, -90, true},
      {TGraphPolarTypes::dpt_SemiHi, 45, 45, false},   {TGraphPolarTypes::dpt_SemiHi, 400, 40, false},
      {TGraphPolarTypes::dpt_SemiLo, 10, 90, true},    {TGraphPolarTypes::dpt_SemiLo, -10, -90, true},
      {TGraphPolarTypes::dpt_SemiLo, 0, 90, true},     {TGraphPolarTypes::dpt_SemiLo, 135, 135, false},
      {TGraphPolarTypes::dpt_SemiLo, -90, -90, false}, {TGraphPolarTypes::dpt_Full, 200, -160, false},
  };
  for (const Case& c : cases) {
    // Limit_PolarAngle writes its result into the argument, so it works on a copy and c.in stays
    // available for the messages.
    double a = c.in;
    EXPECT_EQ(Limit_PolarAngle(c.type, a), c.changed) << c.in;
    EXPECT_DOUBLE_EQ(a, c.out) << c.in;
  }
  EXPECT_EQ(Get_PolarMarkerEndAngles(TGraphPolarTypes::dpt_Full), (TDualZahl{0, 180}));
  EXPECT_EQ(Get_PolarMarkerEndAngles(TGraphPolarTypes::dpt_SemiHi), (TDualZahl{0, 90}));
  EXPECT_EQ(Get_PolarMarkerEndAngles(TGraphPolarTypes::dpt_SemiLo), (TDualZahl{180, 90}));
}

TEST(PolarAngles, PointsInHalfCirclesAndLegendRows) {
  const T4Point hi = Make_PolarCircle({100, 100}, 50, TGraphPolarTypes::dpt_SemiHi);
  const T4Point lo = Make_PolarCircle({100, 100}, 50, TGraphPolarTypes::dpt_SemiLo);
  const T4Point full = Make_PolarCircle({100, 100}, 50, TGraphPolarTypes::dpt_Full);
  EXPECT_TRUE(PtInPolarCircle({130, 100}, hi));  // the centre row belongs to both halves
  EXPECT_TRUE(PtInPolarCircle({130, 100}, lo));
  // The distance here is exactly the radius of 50, so the rim belongs to the circle.
  EXPECT_TRUE(PtInPolarCircle({100, 50}, hi));
  EXPECT_FALSE(PtInPolarCircle({100, 50}, lo));
  EXPECT_TRUE(PtInPolarCircle({100, 150}, lo));
  EXPECT_FALSE(PtInPolarCircle({100, 101}, hi));
  EXPECT_FALSE(PtInPolarCircle({136, 136}, full));  // distance 50.9
  EXPECT_TRUE(PtInPolarCircle({130, 140}, full));   // distance 50

  // The flag chooses between the two candidate rows, 80 for true. With false the second row
  // decides: 120 lies below the centre row 100 and therefore on the lower half but not the upper.
  // A legend on the centre row itself is not on the drawn lower half, unlike the point test above.
  EXPECT_EQ(Get_PolarLegendYPos(true, hi, 80, 120).Y, 80);
  EXPECT_TRUE(Get_PolarLegendYPos(true, hi, 80, 120).OnDrawnPart);
  EXPECT_FALSE(Get_PolarLegendYPos(false, hi, 80, 120).OnDrawnPart);
  EXPECT_TRUE(Get_PolarLegendYPos(false, lo, 80, 120).OnDrawnPart);
  EXPECT_FALSE(Get_PolarLegendYPos(false, lo, 80, 100).OnDrawnPart);
  EXPECT_TRUE(Get_PolarLegendYPos(false, full, 80, 100).OnDrawnPart);
}

TEST(GraphHitTests, AxisAreasOfTheGraphRectangle) {
  const TRect graph{0, 0, 400, 400};  // yb = 300, xm = 200
  const TRect level{420, 0, 440, 400};
  using enum TGraphAxisTypes;
  // The comparisons are strict: a point on row 300 or column 200 still belongs to the upper or
  // left area.
  EXPECT_EQ(Get_AxisTypeAtPoint({10, 301}, TGraphTypes::gt_Cartesian, graph, level), gar_xAxis);  // lower quarter
  EXPECT_EQ(Get_AxisTypeAtPoint({10, 300}, TGraphTypes::gt_Cartesian, graph, level), gar_zLAxis);
  EXPECT_EQ(Get_AxisTypeAtPoint({201, 100}, TGraphTypes::gt_Cartesian, graph, level), gar_zRAxis);
  EXPECT_EQ(Get_AxisTypeAtPoint({200, 100}, TGraphTypes::gt_Polar, graph, level), gar_zLAxis);
  EXPECT_EQ(Get_AxisTypeAtPoint({201, 100}, TGraphTypes::gt_Contour, graph, level), gar_yAxis);
  EXPECT_EQ(Get_AxisTypeAtPoint({201, 350}, TGraphTypes::gt_Contour, graph, level), gar_xAxis);
  // The level rectangle is tested before the lower quarter, otherwise row 350 would give the x
  // axis. Cartesian graphs ignore that rectangle, as the check at {430, 50} shows.
  EXPECT_EQ(Get_AxisTypeAtPoint({430, 350}, TGraphTypes::gt_Contour, graph, level), gar_zAxis);
  EXPECT_EQ(Get_AxisTypeAtPoint({430, 50}, TGraphTypes::gt_Ballon, graph, level), gar_zAxis);
  EXPECT_EQ(Get_AxisTypeAtPoint({430, 50}, TGraphTypes::gt_Cartesian, graph, level), gar_zRAxis);
  EXPECT_EQ(Get_AxisTypeAtPoint({440, 50}, TGraphTypes::gt_Contour, graph, level), gar_yAxis);  // right edge out

  // yb = MulDiv(6, 3, 4) = 4.5 rounded half away from zero to 5 (half to even would give 4).
  EXPECT_EQ(Get_AxisTypeAtPoint({10, 5}, TGraphTypes::gt_Cartesian, {0, 0, 100, 6}, level), gar_zLAxis);
  EXPECT_EQ(Get_AxisTypeAtPoint({10, 6}, TGraphTypes::gt_Cartesian, {0, 0, 100, 6}, level), gar_xAxis);

  // Two pixels are added on each side and the right and bottom edges are exclusive, which gives 5
  // x 5 pixels around the point.
  EXPECT_EQ(Get_PointClickRect({10, 20}), (TRect{8, 18, 13, 23}));
  const SizingStrips s = Get_SizingStrips({10, 20, 110, 220}, {0, 5, 130, 230}, 4);
  EXPECT_EQ(s.Bottom, (TRect{10, 220, 110, 224}));
  EXPECT_EQ(s.Left, (TRect{6, 20, 10, 220}));
  // Unlike the other two strips, the right one takes its height from the outer rectangle and
  // reaches 4 pixels beyond the outer right edge: 130 + 4 = 134.
  EXPECT_EQ(s.Right, (TRect{110, 5, 134, 230}));
}

TEST(MarkerSnapping, ResolutionAndSteps) {
  EXPECT_EQ(Get_SnapResolution(0, 10, false, 100), 0);
  // Steps are powers of ten. With the other arguments unchanged, going from 25 to 24 raises the
  // step from 1 to 10, and so does setting the flag at 24.
  EXPECT_DOUBLE_EQ(Get_SnapResolution(100, 25, false, -100), 0.1);
  EXPECT_DOUBLE_EQ(Get_SnapResolution(100, 25, true, 100), 1);
  EXPECT_DOUBLE_EQ(Get_SnapResolution(100, 24, false, 100), 1);
  EXPECT_DOUBLE_EQ(Get_SnapResolution(100, 24, true, 100), 10);

  // 1.26 / 0.5 = 2.52 rounds to 3 steps, hence 1.5. A vanishingly small step leaves the value as
  // it is.
  EXPECT_DOUBLE_EQ(Snap_Value(0.5, 1.26), 1.5);
  EXPECT_DOUBLE_EQ(Snap_Value(0.5, -1.25), -1.5);  // half away from zero
  EXPECT_DOUBLE_EQ(Snap_Value(1e-101, 1.26), 1.26);
  EXPECT_DOUBLE_EQ(Snap_Value(1e-300, 1e300), 1e300);  // never an integer overflow

  // The second argument selects the move. From 1.2, 0 and 1 go past the neighbouring steps 1.0 and
  // 1.5 to 0.5 and 2.0. From 1.0, 2 and 3 go one step up and down. 4 keeps the value, as does a
  // step of 0.
  EXPECT_DOUBLE_EQ(Snap_ValueStep(0.5, 0, 1.2), 0.5);
  EXPECT_DOUBLE_EQ(Snap_ValueStep(0.5, 3, 1.0), 0.5);  // on a step: one step further
  EXPECT_DOUBLE_EQ(Snap_ValueStep(0.5, 1, 1.2), 2.0);
  EXPECT_DOUBLE_EQ(Snap_ValueStep(0.5, 2, 1.0), 1.5);
  EXPECT_DOUBLE_EQ(Snap_ValueStep(0.5, 4, 1.2), 1.2);
  EXPECT_DOUBLE_EQ(Snap_ValueStep(0, 1, 1.2), 1.2);

  EXPECT_DOUBLE_EQ(Round_ToUnitOrTenth(true, 2.5), 3);
  // -2.5 tenths round away from zero to -3; a tolerance is used because -0.3 has no exact binary
  // form.
  EXPECT_NEAR(Round_ToUnitOrTenth(false, -0.25), -0.3, 1e-15);
}

TEST(GraphLayout, SymbolSizesAndDraggedSides) {
  const GraphSymbolSizes s = Get_GraphSymbolSizes(96);
  EXPECT_EQ(s.Size, 13);
  EXPECT_EQ(s.Half, 6);
  EXPECT_EQ(s.Quarter, 3);
  // 13 * 2 / 3 = 8.67 is rounded to the nearest pixel, while half of 13 gives 6.
  EXPECT_EQ(s.TwoThirds, 9);
  EXPECT_EQ(Get_GraphSymbolSizes(144).Size, 20);

  const TRect r{10, 20, 109, 219};  // inclusive 100 x 200
  // Sides 0 to 3 are left, right, top and bottom, and the opposite edge stays fixed. Edges are
  // inclusive: dragging the left side to 30 leaves 109 - 30 + 1 = 80 columns. An unknown side
  // keeps the size.
  EXPECT_EQ(Get_SizeFromDraggedSide(0, 30, 0, r), (TWHRec{80, 200}));
  EXPECT_EQ(Get_SizeFromDraggedSide(1, 30, 0, r), (TWHRec{21, 200}));
  EXPECT_EQ(Get_SizeFromDraggedSide(2, 0, 120, r), (TWHRec{100, 100}));
  EXPECT_EQ(Get_SizeFromDraggedSide(3, 0, 120, r), (TWHRec{100, 101}));
  EXPECT_EQ(Get_SizeFromDraggedSide(7, 0, 120, r), (TWHRec{100, 200}));
}

TEST(GraphLayout, AspectSizes) {
  using enum TGraphSizingDirTypes;
  // The ratio is height over width. Fixed shrinks one dimension to fit inside the given size,
  // Horiz adapts the width (200 / 0.5 = 400) and Vert the height. A ratio of 0 changes nothing.
  EXPECT_EQ(Get_AspectSize({200, 200}, gsd_Fixed, 0.5), (TWHRec{200, 100}));
  EXPECT_EQ(Get_AspectSize({200, 200}, gsd_Fixed, 2), (TWHRec{100, 200}));
  EXPECT_EQ(Get_AspectSize({200, 200}, gsd_Horiz, 0.5), (TWHRec{400, 200}));
  EXPECT_EQ(Get_AspectSize({200, 200}, gsd_Vert, 2), (TWHRec{200, 400}));
  EXPECT_EQ(Get_AspectSize({200, 200}, gsd_Fixed, 0), (TWHRec{200, 200}));
  EXPECT_EQ(Get_AspectSize({0, 50}, gsd_Vert, 0.5), (TWHRec{100, 50}));    // no width: adapt the width
  EXPECT_EQ(Get_AspectSize({80, 0}, gsd_Horiz, 0.5), (TWHRec{80, 40}));    // no height: adapt the height
  EXPECT_EQ(Get_AspectSize({200, 200}, gsd_Horiz, 1e-300).W, 2147483647);  // saturates, no overflow
  EXPECT_EQ(Get_AspectSize({3, 200}, gsd_Fixed, 0.5), (TWHRec{3, 2}));     // 1.5 rounds to even
}

TEST(GraphLayout, ApplyGraphSizeMovesRightAndBottomEdges) {
  TGraphRectRec rects;
  Set_GraphRectRecAll(rects, {10, 10, 109, 59});  // inclusive 100 x 50
  // Env and LevelLeg are overwritten after the common fill, so that a size change can be told
  // apart from setting rectangles equal to the graph.
  rects.Env = {0, 0, 119, 69};
  rects.LevelLeg = {1, 2, 3, 4};
  // The graph grows by 50 x 30 pixels, and the right and bottom edges of Env and AnnotLeg move by
  // the same amounts. The explicit size wins over the ratio 0.5, and LevelLeg stays put.
  Apply_GraphSize(TGraphSizingDirTypes::gsd_Fixed, {0, 0, 499, 399}, {150, 80}, rects, 0.5);
  EXPECT_EQ(rects.Graph, (TRect{10, 10, 159, 89}));
  EXPECT_EQ(rects.Env, (TRect{0, 0, 169, 99}));
  EXPECT_EQ(rects.AnnotLeg, (TRect{10, 10, 159, 89}));
  EXPECT_EQ(rects.LevelLeg, (TRect{1, 2, 3, 4}));

  // Aspect case: the graph takes the ratio (100 x 50 at q = 1 becomes 50 x 50) and is centred in the window.
  Set_GraphRectRecAll(rects, {10, 10, 109, 59});
  rects.Env = {0, 0, 119, 69};
  rects.LevelLeg = {1, 2, 3, 4};
  // A size of {0, 0} requests the aspect case. The centring moves rectangles horizontally only:
  // Graph keeps its top at 10 while its left edge goes from 10 to 225.
  Apply_GraphSize(TGraphSizingDirTypes::gsd_Fixed, {0, 0, 499, 399}, {0, 0}, rects, 1.0);
  // Env is 70 wide after the change: shifted by (500 - 70) div 2 = 215.
  EXPECT_EQ(rects.Env, (TRect{215, 0, 284, 69}));
  EXPECT_EQ(rects.Graph, (TRect{225, 10, 274, 59}));
  EXPECT_EQ(rects.LevelLeg, (TRect{1, 2, 3, 4}));
}

TEST(GraphLayout, LegendFontOnlyShrinks) {
  // A limit of 0 in one dimension means that this dimension does not restrict the font.
  const TWHRec extent{100, 16};                               // of the sample text at the font size
  EXPECT_EQ(Get_LegendFontSize(10, extent, {150, 0}), 5);     // Round(10 * 150 / 10 / 30)
  EXPECT_EQ(Get_LegendFontSize(10, extent, {1000, 0}), 10);   // would grow: kept
  EXPECT_EQ(Get_LegendFontSize(10, extent, {0, 128}), 4);     // Round(10 * 128 / 16 / 20)
  EXPECT_EQ(Get_LegendFontSize(10, extent, {150, 128}), 4);   // only the smaller dimension (H) counts
  EXPECT_EQ(Get_LegendFontSize(10, extent, {1, 0}), 2);       // at least 2
  EXPECT_EQ(Get_LegendFontSize(10, {0, 0}, {150, 100}), 10);  // nothing measured: unchanged
  EXPECT_EQ(Get_LegendFontSize(10, extent, {0, 0}), 10);
}

TEST(BallonRotation, OrderOfTheAxisRotations) {
  TBallonScaleRotRec rot;
  // Angles are in degrees. The order name reads like the matrix product, so the rightmost letter
  // is applied to the vector first, which is why the two orders below differ.
  rot.Rot = {90, 0, 90};  // about x, then z
  const T3Vector ex{1, 0, 0};
  // zyx: Rz * Ry * Rx * e_x = Rz * e_x = e_y.
  const T3Vector a = Rotate_BallonVector(ex, oar_zyx, rot);
  // A tolerance is needed because the cosine of 90 degrees does not come out as exactly 0 in
  // floating point.
  EXPECT_NEAR(a.x, 0, 1e-15);
  EXPECT_NEAR(a.y, 1, 1e-15);
  EXPECT_NEAR(a.z, 0, 1e-15);
  // xyz: Rx * Ry * Rz * e_x = Rx * e_y = e_z.
  const T3Vector b = Rotate_BallonVector(ex, oar_xyz, rot);
  EXPECT_NEAR(b.z, 1, 1e-15);
  EXPECT_NEAR(b.y, 0, 1e-15);
  const TTriRec t = Rotate_BallonTriRec({ex, {0, 1, 0}, {0, 0, 1}}, oar_xyz, rot);
  EXPECT_NEAR(t.P1.z, 1, 1e-15);
  EXPECT_NEAR(Vec3_Length(t.P2), 1, 1e-15);
  // A default record means no rotation and returns the vector bit for bit, so exact comparison is
  // allowed.
  const T3Vector none = Rotate_BallonVector({1, 2, 3}, oar_yzx, TBallonScaleRotRec{});
  EXPECT_EQ(none, (T3Vector{1, 2, 3}));
  // Without the flag, style 3 is lowered to 2, while style 1 passes unchanged.
  EXPECT_EQ(Get_AnnotFrameStyle(false, 3), 2);
  EXPECT_EQ(Get_AnnotFrameStyle(true, 3), 3);
  EXPECT_EQ(Get_AnnotFrameStyle(false, 1), 1);
}

}  // namespace
