// Curve-to-pixel mapping: pixels on the axis scales, the thinned list, the line outline with column merging and
// band clipping, the continuous-phase line, the polar mapping, the handles and the origin.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <memory>
#include <random>
#include <vector>

#include "CurveTestSupport.h"
#include "W_Math0.h"
#include "XG_Curve_Mapping.h"

namespace curve_mapping_test {

using Points = std::vector<TPoint>;

std::unique_ptr<TCurveDataGraph> RealCurve(const std::vector<double>& xs,
                                           const std::vector<double>& zs,
                                           CurveGraphLink* link = nullptr) {
  auto c = std::make_unique<TCurveDataGraph>(link, static_cast<int32_t>(xs.size()), false, "");
  for (size_t i = 0; i < xs.size(); ++i) c->Point_Add(xs[i], zs[i], 0.0);
  EXPECT_TRUE(c->Check_Curve());
  return c;
}

// A curve holding (magnitude, phase in degrees) pairs with continuous phase.
std::unique_ptr<TCurveDataGraph> PhaseCurve(const std::vector<double>& xs, const std::vector<Complex>& mps) {
  auto c = std::make_unique<TCurveDataGraph>(nullptr, static_cast<int32_t>(xs.size()), true, "");
  for (size_t i = 0; i < xs.size(); ++i) c->Point_Add(xs[i], mps[i]);
  c->SetIsContPhase(true);
  EXPECT_TRUE(c->Check_Curve());
  return c;
}

// x range 0..xMax over the pixels 0..width, z range 0..100 over rows 100..0 (y = 100 - z), clip band = the rect.
TCurveMapRec Rect(double xMax, int32_t width) {
  TCurveMapRec m;
  m.GraphRect = {0, 0, width, 100};
  m.GraphRectClip = m.GraphRect;
  m.xRange = {0, xMax};
  m.zRange = {0, 100};
  return m;
}

std::string Show(const Points& ps) {
  std::string s;
  for (const TPoint& p : ps) s += "(" + std::to_string(p.X) + "," + std::to_string(p.Y) + ")";
  return s;
}

TEST(CurveMapping, PixelsOnTheAxisScales) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  TCurveMapRec m;
  m.GraphRect = {10, 20, 110, 220};
  m.xRange = {100, 200};
  m.zRange = {-10, 10};
  EXPECT_EQ(Map_XToRect(m, 100), 10);    // x minimum at the left
  EXPECT_EQ(Map_XToRect(m, 200), 110);   // maximum at the right
  EXPECT_EQ(Map_XToRect(m, 150.5), 60);  // 60.5 rounds to the even neighbour
  EXPECT_EQ(Map_XToRect(m, 151.5), 62);  // 61.5 too
  EXPECT_EQ(Map_YToRect(m, -10), 220);   // z minimum at the bottom
  EXPECT_EQ(Map_YToRect(m, 10), 20);
  EXPECT_EQ(Map_XToRect(m, 1e30), 32000);  // clamped
  EXPECT_EQ(Map_YToRect(m, 1e30), -32000);
  EXPECT_EQ(Map_XToRect(m, nan), 10);  // no finite position: the start edge
  EXPECT_EQ(Map_YToRect(m, nan), 220);

  // dat_lig with scale 0.1 about its centre, on both axes.
  TCurveMapRec lig = m;
  lig.xAxisType = lig.zAxisType = dat_lig;
  lig.xLigCenter = 120;
  lig.zLigCenter = 2;
  for (double v : {100.0, 118.0, 137.0, 200.0}) {
    const double pos = AxisValue_ToPos(dat_lig, 0, lig.xRange, 0.1, 120, {10, 110}, v);
    EXPECT_EQ(Map_XToRect(lig, v), std::lrint(pos)) << v;
  }
  for (double v : {-10.0, -3.0, 2.5, 10.0}) {
    const double pos = AxisValue_ToPos(dat_lig, 1, lig.zRange, 0.1, 2, {20, 220}, v);
    EXPECT_EQ(Map_YToRect(lig, v), std::lrint(pos)) << v;
  }
  EXPECT_NE(Map_XToRect(lig, 118), Map_XToRect(m, 118));

  // On a log x axis x = 0 lies on the left edge, and so does the origin.
  TCurveMapRec log = m;
  log.xAxisType = dat_log;
  log.xRange = {10, 1000};
  EXPECT_EQ(Map_XToRect(log, 0), 10);
  EXPECT_EQ(Map_XToRect(log, 100), 60);
  EXPECT_EQ(MapOriginToGraphRect(log), (TPoint{10, 120}));

  // The origin inside the ranges, and clamped into the rect outside them.
  EXPECT_EQ(MapOriginToGraphRect(m), (TPoint{10, 120}));
  TCurveMapRec mid = m;
  mid.xRange = {-50, 50};
  mid.zRange = {10, 100};
  EXPECT_EQ(MapOriginToGraphRect(mid), (TPoint{60, 220}));
  mid.zRange = {-100, -10};
  mid.xRange = {-200, -100};
  EXPECT_EQ(MapOriginToGraphRect(mid), (TPoint{110, 20}));
}

TEST(CurveMapping, ThinnedKeepsOnePointPerNewColumn) {
  curvetest::ScriptedLink link;
  struct Case {
    const char* what;
    std::vector<double> xs;
    std::vector<double> zs;
    TMinMaxRec xRange;
    TRect clip;
    bool window;
    Points expected;
  };
  // x range 0..100 over 10 pixels: pixel = x / 10.
  const std::vector<Case> cases = {
      {"first, each new column, last",
       {0, 4, 12, 14, 20, 21, 24},
       {10, 20, 30, 40, 50, 60, 70},
       {0, 100},
       {0, 0, 10, 100},
       false,
       {{0, 90}, {1, 70}, {2, 50}, {2, 30}}},
      {"y clamped to the clip band",
       {0, 50, 100},
       {0, 50, 100},
       {0, 100},
       {0, 20, 10, 80},
       false,
       {{0, 80}, {5, 50}, {10, 20}}},
      {"outside the x range", {200, 300}, {1, 2}, {0, 100}, {0, 0, 10, 100}, false, {}},
      {"the processing window narrows",
       {0, 10, 20, 30, 40, 50, 60, 70, 80},
       {0, 10, 20, 30, 40, 50, 60, 70, 80},
       {0, 100},
       {0, 0, 10, 100},
       true,
       {{3, 70}, {4, 60}, {5, 50}, {6, 40}}},
  };
  for (const Case& c : cases) {
    link.active = c.window;
    link.lower = {25, true};
    link.upper = {65, true};
    auto cd = RealCurve(c.xs, c.zs, &link);
    TCurveMapRec m = Rect(100, 10);
    m.xRange = c.xRange;
    m.GraphRectClip = c.clip;
    Points ps{{9, 9}};
    EXPECT_EQ(MapCurveToPoints_Thinned(m, *cd, 1, ps), static_cast<int32_t>(c.expected.size())) << c.what;
    EXPECT_EQ(ps, c.expected) << c.what << ": " << Show(ps);
  }
}

TEST(CurveMapping, MinMaxMergesColumnsToTheirExtent) {
  // 10 000 in-band samples over 500 pixels.
  std::mt19937 rng(7);
  std::uniform_real_distribution<double> level(10, 90);
  std::vector<double> xs(10000);
  std::vector<double> zs(10000);
  for (size_t i = 0; i < xs.size(); ++i) {
    xs[i] = static_cast<double>(i);
    zs[i] = level(rng);
  }
  auto cd = RealCurve(xs, zs);
  const TCurveMapRec m = Rect(9999, 500);
  Points ps;
  ASSERT_GT(MapCurveToPoints_MinMax(m, *cd, 1, ps), 0);

  // The reference: a plain loop over the samples, per pixel column.
  std::map<int32_t, std::pair<int32_t, int32_t>> samples;
  for (size_t i = 0; i < xs.size(); ++i) {
    const int32_t x = static_cast<int32_t>(std::nearbyint(xs[i] * 500 / 9999));
    const int32_t y = static_cast<int32_t>(std::nearbyint(100 - zs[i]));
    auto [it, fresh] = samples.try_emplace(x, y, y);
    if (!fresh) it->second = {std::min(it->second.first, y), std::max(it->second.second, y)};
  }
  std::map<int32_t, std::vector<int32_t>> columns;
  for (size_t i = 0; i < ps.size(); ++i) {
    if (i > 0) ASSERT_GE(ps[i].X, ps[i - 1].X) << i;
    columns[ps[i].X].push_back(ps[i].Y);
  }
  ASSERT_EQ(columns.size(), samples.size());
  for (const auto& [x, ys] : columns) {
    EXPECT_LE(ys.size(), x == 500 ? 6u : 5u) << x;
    const auto [lo, hi] = std::minmax_element(ys.begin(), ys.end());
    EXPECT_EQ(*lo, samples[x].first) << x;
    EXPECT_EQ(*hi, samples[x].second) << x;
  }
}

TEST(CurveMapping, MinMaxClipsToTheBandAndNarrowsTheRange) {
  struct Case {
    const char* what;
    std::vector<double> xs;
    std::vector<double> zs;
    TMinMaxRec xRange;
    int32_t width;
    Points expected;
  };
  const std::vector<Case> cases = {
      // x range 0..30 over 30 pixels; y = 100 - z.
      {"leaving at the top and returning",
       {0, 10, 20, 30},
       {50, 200, 300, 50},
       {0, 30},
       30,
       {{0, 50}, {3, 0}, {28, 0}, {30, 50}}},
      {"from above to below", {0, 10, 20}, {200, -100, 50}, {0, 20}, 20, {{3, 0}, {7, 100}, {17, 100}, {20, 50}}},
      {"a range between two samples", {0, 100}, {0, 100}, {40, 60}, 100, {{0, 60}, {100, 40}}},
      // The first sample lies 1e-13 below the minimum: it is the interpolated point, not a second one.
      {"a sample on the narrowed minimum",
       {0, 10 - 1e-13, 20, 30},
       {0, 40, 60, 80},
       {10, 30},
       20,
       {{0, 60}, {10, 40}, {20, 20}}},
      {"samples beyond both ends",
       {0, 10, 20, 30},
       {0, 40, 60, 80},
       {5, 25},
       20,
       {{0, 80}, {5, 60}, {15, 40}, {20, 30}}},
  };
  for (const Case& c : cases) {
    auto cd = RealCurve(c.xs, c.zs);
    TCurveMapRec m = Rect(0, c.width);
    m.xRange = c.xRange;
    Points ps;
    MapCurveToPoints_MinMax(m, *cd, 1, ps);
    EXPECT_EQ(ps, c.expected) << c.what << ": " << Show(ps);
  }
}

TEST(CurveMapping, MinMaxColumnClosingOutsideTheBandDrawsItsVisiblePart) {
  // Samples from far above the band down to row 9 within one column, then on in the band: the stroke covers rows
  // 0..9 of the column (the edge to the lowest sample).
  auto cd = RealCurve({0, 0.1, 0.2, 0.3, 10}, {50, 400, 300, 91, 50});
  const TCurveMapRec m = Rect(10, 10);
  Points ps;
  MapCurveToPoints_MinMax(m, *cd, 1, ps);
  int32_t lo = 1000;
  int32_t hi = -1000;
  for (const TPoint& p : ps) {
    EXPECT_GE(p.Y, 0);
    EXPECT_LE(p.Y, 100);
    if (p.X == 0) {
      lo = std::min(lo, p.Y);
      hi = std::max(hi, p.Y);
    }
  }
  EXPECT_EQ(lo, 0) << Show(ps);
  EXPECT_EQ(hi, 50) << Show(ps);  // the first sample at row 50
  // The excursion reaches row 9 from the top edge and returns there.
  const Points excursion = {{0, 0}, {0, 9}, {0, 0}};
  const auto at = std::search(ps.begin(), ps.end(), excursion.begin(), excursion.end());
  EXPECT_NE(at, ps.end()) << Show(ps);
}

TEST(CurveMapping, MinMaxGrowsBeyondTwicePerSample) {
  // Three samples per column (far below, far above, just inside) over five columns: every column enters from
  // beyond one edge, has its middle beyond the other and adds its crossings and excursion.
  std::vector<double> xs;
  std::vector<double> zs;
  for (int col = 0; col < 5; ++col) {
    xs.insert(xs.end(), {col * 10.0, col * 10.0 + 0.1, col * 10.0 + 0.2});
    zs.insert(zs.end(), {-1000.0, 1000.0, 99.0});
  }
  auto cd = RealCurve(xs, zs);
  const TCurveMapRec m = Rect(40.2, 40);
  Points ps;
  const int32_t n = MapCurveToPoints_MinMax(m, *cd, 1, ps);
  EXPECT_GT(n, 2 * cd->NumPoints()) << Show(ps);
  for (const TPoint& p : ps) {
    EXPECT_GE(p.Y, 0);
    EXPECT_LE(p.Y, 100);
  }
}

TEST(CurveMapping, ASinglePointMapsWhereItLies) {
  // A curve of one point has no width for the range test; it maps to its point inside the range, to nothing
  // outside it.
  auto one = RealCurve({50}, {30});
  auto ph = PhaseCurve({50}, {{30, 0}});
  TCurveMapRec m = Rect(100, 100);
  m.zRange = {-100, 100};
  Points ps;
  EXPECT_EQ(MapCurveToPoints_Thinned(m, *one, 1, ps), 1);
  EXPECT_EQ(ps, (Points{{50, 35}}));
  EXPECT_EQ(MapCurveToPoints_MinMax(m, *one, 1, ps), 1);
  EXPECT_EQ(ps, (Points{{50, 35}}));
  EXPECT_EQ(MapCurveToPoints_ContPhase(m, *ph, 1, ps), 1);
  EXPECT_EQ(ps, (Points{{50, 35}}));
  m.xRange = {60, 100};
  EXPECT_EQ(MapCurveToPoints_MinMax(m, *one, 1, ps), 0);
  EXPECT_EQ(MapCurveToPoints_Thinned(m, *one, 1, ps), 0);
}

TEST(CurveMapping, ANegativeStretchMapsLikeTheMirroredCurve) {
  // Stored abscissae 1..2000 shown through Stretch -1 as -1..-2000 (falling with the index) map to the same
  // points as a curve stored at -2000..-1 with the values reversed.
  const int n = 2000;
  std::vector<double> xs(n), zs(n), mx(n), mz(n);
  std::vector<Complex> mp(n), mmp(n);
  for (int i = 0; i < n; ++i) {
    xs[i] = i + 1;
    zs[i] = 50 + 40 * std::sin(i * 0.37);
    mp[i] = {0.8, i * 70.0};
    mx[n - 1 - i] = -(i + 1);
    mz[n - 1 - i] = zs[i];
    mmp[n - 1 - i] = mp[i];
  }
  auto flipped = RealCurve(xs, zs);
  auto mirrored = RealCurve(mx, mz);
  auto flippedPhase = PhaseCurve(xs, mp);
  auto mirroredPhase = PhaseCurve(mx, mmp);
  for (TCurveDataGraph* c : {flipped.get(), flippedPhase.get()}) {
    c->Scaling.ScaleXAxis = {false, -1, 0};
    Check_CurveScaleRec(c->Scaling);
  }
  ASSERT_EQ(flipped->Get_xAxisValue(0), -1);
  for (const TMinMaxRec r : {TMinMaxRec{-2500, 0}, TMinMaxRec{-1500.5, -200.25}}) {
    TCurveMapRec m = Rect(0, 300);
    m.xRange = r;
    Points a, b;
    MapCurveToPoints_Thinned(m, *flipped, 1, a);
    MapCurveToPoints_Thinned(m, *mirrored, 1, b);
    EXPECT_GT(a.size(), 200u);
    EXPECT_EQ(a, b);
    MapCurveToPoints_MinMax(m, *flipped, 1, a);
    MapCurveToPoints_MinMax(m, *mirrored, 1, b);
    EXPECT_GT(a.size(), 300u);
    EXPECT_EQ(a, b);
    m.zRange = {-1, 1};
    MapCurveToPoints_ContPhase(m, *flippedPhase, 1, a);
    MapCurveToPoints_ContPhase(m, *mirroredPhase, 1, b);
    EXPECT_GT(a.size(), 300u);
    EXPECT_EQ(a, b);
  }
}

TEST(CurveMapping, NonFiniteValuesStayInTheBand) {
  // Values a damaged file may hold: every routine maps them to pixels inside the band (no position: the bottom).
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  auto cd = RealCurve({0, 10, 20, 30, 40, 50}, {nan, inf, -inf, 1e308, -1e308, 50});
  auto ph = PhaseCurve({0, 10, 20, 30}, {{nan, 0}, {inf, 90}, {1, -inf}, {1e308, 1e308}});
  const TCurveMapRec m = Rect(50, 50);
  Points ps;
  for (int routine = 0; routine < 3; ++routine) {
    if (routine == 0) MapCurveToPoints_Thinned(m, *cd, 1, ps);
    if (routine == 1) MapCurveToPoints_MinMax(m, *cd, 1, ps);
    if (routine == 2) MapCurveToPoints_ContPhase(m, *ph, 1, ps);
    EXPECT_FALSE(ps.empty()) << routine;
    for (const TPoint& p : ps) {
      EXPECT_TRUE(p.X >= 0 && p.X <= 50 && p.Y >= 0 && p.Y <= 100) << routine << ": " << Show(ps);
    }
  }
  T4Point pol = Make_PolarCircle({100, 100}, 50, TGraphPolarTypes::dpt_Full);
  EXPECT_EQ(MapCurveToPoints_Polar({0, 0, 200, 200}, pol, {0, 100}, ps, *cd, 1, btReal, dat_lin, 0), 6);
  for (const TPoint& p : ps) EXPECT_LE(std::hypot(p.X - 100.0, p.Y - 100.0), 50.5) << Show(ps);
}

TEST(CurveMapping, ContPhaseFollowsThePhase) {
  EXPECT_EQ(Get_ContPhaseIntervalPoints(0), 1);
  EXPECT_EQ(Get_ContPhaseIntervalPoints(22), 1);
  EXPECT_EQ(Get_ContPhaseIntervalPoints(180), 4);
  EXPECT_EQ(Get_ContPhaseIntervalPoints(-180), 4);
  EXPECT_EQ(Get_ContPhaseIntervalPoints(1e300), 65536);
  EXPECT_EQ(Get_ContPhaseIntervalPoints(std::numeric_limits<double>::quiet_NaN()), 1);
  EXPECT_EQ(Get_ContPhaseIntervalPoints(std::numeric_limits<double>::infinity()), 1);

  // A 180 degree turn between samples 0 and 1: positions 0..3 of 5 (x 0, 25, 50, 75), then the samples.  The
  // interval of several points stops short of sample 1; the single-point interval after it draws sample 1 before
  // sample 2, so that the line passes every sample.  z range -1..1 over rows 100..0 (y = 50 - 50 z).
  auto cd = PhaseCurve({0, 100, 200}, {{1, 0}, {1, 180}, {1, 180}});
  TCurveMapRec m = Rect(200, 200);
  m.zRange = {-1, 1};
  struct Case {
    TBodeTypes bt;
    int32_t comp;
    Points expected;
  };
  const Points real = {{0, 0}, {25, 15}, {50, 50}, {75, 85}, {100, 100}, {200, 100}};
  const Points imag = {{0, 50}, {25, 15}, {50, 0}, {75, 15}, {100, 50}, {200, 50}};
  for (const Case& c :
       std::vector<Case>{{btReal, 1, real}, {btImag, 1, imag}, {btComplex, 1, real}, {btComplex, 2, imag}}) {
    m.BodeType = c.bt;
    Points ps;
    MapCurveToPoints_ContPhase(m, *cd, c.comp, ps);
    EXPECT_EQ(ps, c.expected) << c.bt << " " << c.comp << ": " << Show(ps);
  }

  // A range between two samples: one interval with both ends and at least two points.
  m.BodeType = btReal;
  m.xRange = {120, 180};
  Points ps;
  MapCurveToPoints_ContPhase(m, *cd, 1, ps);
  EXPECT_EQ(ps, (Points{{0, 100}, {200, 100}})) << Show(ps);

  // Unbounded phase steps stay bounded: at most 65 536 points per interval, merged into their columns.
  const double nan = std::numeric_limits<double>::quiet_NaN();
  auto wild = PhaseCurve({0, 1, 2, 3}, {{1, 0}, {1, 1e300}, {1, nan}, {1, 0}});
  m.xRange = {0, 3};
  const int32_t n = MapCurveToPoints_ContPhase(m, *wild, 1, ps);
  EXPECT_GT(n, 0);
  EXPECT_LT(n, 6 * 201);
}

TEST(CurveMapping, PolarAnglesAndRadii) {
  T4Point pol = Make_PolarCircle({200, 200}, 100, TGraphPolarTypes::dpt_Full);
  const TRect rect{100, 100, 300, 300};
  struct Case {
    const char* what;
    TGraphPolarTypes type;
    int32_t rectBottom;
    double angle;
    double z;
    TPoint expected;
  };
  const std::vector<Case> cases = {
      {"90 degrees at R0", TGraphPolarTypes::dpt_Full, 300, 90, 100, {100, 200}},
      {"0 degrees at R0", TGraphPolarTypes::dpt_Full, 300, 0, 100, {200, 100}},
      {"-90 degrees", TGraphPolarTypes::dpt_Full, 300, -90, 100, {300, 200}},
      {"the z minimum at 0.02 R0", TGraphPolarTypes::dpt_Full, 300, 0, 0, {200, 198}},
      {"beyond the z range clamped to R0", TGraphPolarTypes::dpt_Full, 300, 0, 1e9, {200, 100}},
      {"below it at the centre", TGraphPolarTypes::dpt_Full, 300, 0, -1e9, {200, 200}},
      {"full circle: not below the bottom", TGraphPolarTypes::dpt_Full, 250, 180, 100, {200, 250}},
      {"upper half: not below the bottom", TGraphPolarTypes::dpt_SemiHi, 200, 180, 100, {200, 200}},
      {"lower half: not above the top", TGraphPolarTypes::dpt_SemiLo, 300, 0, 100, {200, 200}},
  };
  for (const Case& c : cases) {
    pol.SetPolarType(c.type);
    TRect r = rect;
    r.Bottom = c.rectBottom;
    if (c.type == TGraphPolarTypes::dpt_SemiLo) r.Top = 200;
    auto cd = RealCurve({c.angle}, {c.z});
    Points ps;
    ASSERT_EQ(MapCurveToPoints_Polar(r, pol, {0, 100}, ps, *cd, 1, btReal, dat_lin, 0), 1) << c.what;
    EXPECT_EQ(ps[0], c.expected) << c.what;
  }

  // The phase of btAmplPhase maps on dat_lin whatever the z axis: phase 0 of -200..200 lies half-way.
  pol.SetPolarType(TGraphPolarTypes::dpt_Full);
  auto ap = PhaseCurve({0}, {{10, 0}});
  Points ps;
  MapCurveToPoints_Polar(rect, pol, {-200, 200}, ps, *ap, 2, btAmplPhase, dat_log, 0);
  EXPECT_EQ(ps, (Points{{200, 149}}));
}

TEST(CurveMapping, HandlesOnAUsableLinearRange) {
  auto cd = RealCurve({0, 0.1, 0.2, 50, 100}, {0, 10, 20, 50, 100});
  TCurveMapRec m = Rect(100, 10);
  TCurveManuPointArr handles(3);
  ASSERT_EQ(MapCurveToManuPoints(m, *cd, 1, handles), 5);
  std::vector<TPoint> ps;
  for (const auto& h : handles) ps.push_back(h.P);
  EXPECT_EQ(ps, (Points{{0, 100}, {0, 90}, {0, 80}, {5, 50}, {10, 0}}));  // every sample, no thinning
  for (const TMinMaxRec r :
       {TMinMaxRec{5, 5}, TMinMaxRec{10, 0}, TMinMaxRec{0, std::numeric_limits<double>::quiet_NaN()}}) {
    m.xRange = r;
    EXPECT_EQ(MapCurveToManuPoints(m, *cd, 1, handles), 0);
    EXPECT_TRUE(handles.empty());
  }
}

}  // namespace curve_mapping_test
