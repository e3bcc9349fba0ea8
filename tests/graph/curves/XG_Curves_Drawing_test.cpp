// Curve drawing: which mapping serves which curve, the paint passes and pens, bars, spikes, symbols, handles and
// the manipulation hit test, checked on the recording canvas.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "CurveDrawingTestSupport.h"
#include "W_Procs_Geometry.h"

namespace curve_drawing_test {

namespace {

// One value per direct mapping function, so the expectation tables can name the function that must
// have produced an item's line.
enum class Routine { Thinned, MinMax, ContPhase };

// Runs the named mapping function directly to get the reference line for an item. Since both sides
// come from the same functions, the comparison proves which function, component and value range
// the list chose, not that the points themselves are right.
std::vector<TPoint> Mapped(Routine r, const TCurveMapRec& m, const TCurveDataGraph& cd, int32_t comp) {
  std::vector<TPoint> ps;
  switch (r) {
    case Routine::Thinned:
      MapCurveToPoints_Thinned(m, cd, comp, ps);
      break;
    case Routine::MinMax:
      MapCurveToPoints_MinMax(m, cd, comp, ps);
      break;
    case Routine::ContPhase:
      MapCurveToPoints_ContPhase(m, cd, comp, ps);
      break;
  }
  return ps;
}

// Each value is computed as i * step rather than by adding up, so rounding errors do not build up
// along the ramp: Ramp(2000, 0.2) ends at 399.8, just inside the 400 units of the x axis.
std::vector<double> Ramp(int n, double step) {
  std::vector<double> v(static_cast<size_t>(n));
  for (int i = 0; i < n; ++i) v[static_cast<size_t>(i)] = i * step;
  return v;
}

// The mode an item was painted in, from its pen: 1 bold, -1 dimmed, 0 normal (-9 for anything else).
int ModeOf(const Drawn& d, TColor c, int32_t lineWidth) {
  // The blended colour is tested first because a dimmed pen also differs from c and would
  // otherwise be reported as -9.
  if (d.pen.color == Blend_ColorToLevel(c, 230, 0.5)) return -1;
  if (d.pen.color != c) return -9;
  // Every width other than lineWidth + 2 counts as normal, including the zero-width screen pen, so
  // tests that care about the exact width must compare it separately.
  return d.pen.width == lineWidth + 2 ? 1 : 0;
}

}  // namespace

// Maps six curves in several view types and outlines and compares each list item with the direct
// output of the expected function. Two of the curves, the hidden one and the one without points,
// must leave no item behind.
TEST(CurveDrawing, MappingChoosesTheRoutineAndTheHandles) {
  CurveDrawingGraph g;
  CurveSet s;
  // Dense curves (five samples per pixel), so that the outline, the thinned list and the phase line differ.
  const std::vector<double> xs = Ramp(2000, 0.2);
  std::vector<double> zs(xs.size());
  std::vector<Complex> zc(xs.size());
  std::vector<Complex> mp(xs.size());
  for (size_t i = 0; i < xs.size(); ++i) {
    // At 0.37 radians per sample and five samples per pixel the sine moves about 1.85 radians
    // within one pixel, so the extremes inside a column differ clearly from single picked samples.
    zs[i] = 50 * std::sin(i * 0.37) + 20;
    zc[i] = {40 * std::cos(i * 0.05), 60 * std::sin(i * 0.011)};
    mp[i] = {80, i * 100.0};  // a fast-turning phasor: two points per interval
  }
  TCurveDataGraph& real = s.Add(xs, zs, 0);
  s.Add(xs, zs, 1).SetHideCurve(true);
  s.curves.Add_Curve(&s.link, 0, false, "");  // no points: not valid
  TCurveDataGraph& cont = s.AddVector(xs, mp, true, 2);
  TCurveDataGraph& vec = s.AddVector(xs, zc, false, 3);
  TCurveDataGraph& sys = s.Add(xs, zs, 4);
  // The system source is what makes this curve unfit for manipulation, which the rows without
  // handles for sys depend on; the assertion after it guards that precondition.
  sys.SetCurveSourceType(TCurveSourceTypes::gst_System);
  ASSERT_FALSE(sys.CanBeManipulated());

  // One expected list item: its curve, the component (1 or 2), the function that maps it, and
  // whether it carries handles.
  struct Item {
    TCurveDataGraph* cd;
    int32_t comp;
    Routine routine;
    bool dots;
  };
  struct Case {
    TBodeTypes bt;
    TCurveOutlineTypes outline;
    std::vector<Item> items;
  };
  using R = Routine;
  const auto line = TCurveOutlineTypes::go_Line;
  const auto manu = TCurveOutlineTypes::go_LineManu;
  // Items follow the order in which the curves were added, with a second component directly after
  // the first of the same curve. The plain curves real and sys give one item even in btComplex,
  // while cont and vec give two there.
  const std::vector<Case> cases = {
      {btReal,
       line,
       {{&real, 1, R::MinMax, false},
        {&cont, 1, R::ContPhase, false},
        {&vec, 1, R::MinMax, false},
        {&sys, 1, R::MinMax, false}}},
      {btReal,
       TCurveOutlineTypes::go_Spikes,
       {{&real, 1, R::Thinned, false},
        {&cont, 1, R::Thinned, false},
        {&vec, 1, R::Thinned, false},
        {&sys, 1, R::Thinned, false}}},
      {btLevel,
       line,
       {{&real, 1, R::MinMax, false},
        {&cont, 1, R::MinMax, false},
        {&vec, 1, R::MinMax, false},
        {&sys, 1, R::MinMax, false}}},
      {btComplex,
       line,
       {{&real, 1, R::MinMax, false},
        {&cont, 1, R::ContPhase, false},
        {&cont, 2, R::ContPhase, false},
        {&vec, 1, R::MinMax, false},
        {&vec, 2, R::MinMax, false},
        {&sys, 1, R::MinMax, false}}},
      // Handles for manipulable curves, not for continuous-phase lines, on the second component only without a
      // phase (btComplex).
      {btAmplPhase,
       manu,
       {{&real, 1, R::Thinned, true},
        {&cont, 1, R::Thinned, true},
        {&cont, 2, R::Thinned, false},
        {&vec, 1, R::Thinned, true},
        {&vec, 2, R::Thinned, false},
        {&sys, 1, R::Thinned, false}}},
      {btComplex,
       manu,
       {{&real, 1, R::Thinned, true},
        {&cont, 1, R::Thinned, false},
        {&cont, 2, R::Thinned, false},
        {&vec, 1, R::Thinned, true},
        {&vec, 2, R::Thinned, true},
        {&sys, 1, R::Thinned, false}}},
  };
  for (const Case& c : cases) {
    MapCartesian(g, s, c.bt, c.outline);
    // The count must match before the loop, since the items are then fetched by index from both
    // lists.
    ASSERT_EQ(g.list.Count(), static_cast<int32_t>(c.items.size())) << c.bt << " " << static_cast<int>(c.outline);
    for (size_t i = 0; i < c.items.size(); ++i) {
      const Item& e = c.items[i];
      const TDrawCurve& item = g.list.Item(static_cast<int32_t>(i));
      const std::string where = std::to_string(c.bt) + " item " + std::to_string(i);
      EXPECT_EQ(item.CD(), e.cd) << where;
      EXPECT_EQ(item.IsMainCurve(), e.comp == 1) << where;
      // The second component has its own vertical scale in the phase views, so its reference line
      // has to be mapped with that range; with kZRange the points would lie on other rows.
      const TCurveMapRec m = MapRec(c.bt, e.comp == 2 ? Get_SecondComponentRange(c.bt, kZRange) : kZRange);
      EXPECT_EQ(item.CurveLine(), Mapped(e.routine, m, *e.cd, e.comp)) << where;
      EXPECT_GT(item.Count(), 0) << where;
      // Handles come one per sample and are not thinned: a curve with dots reports 2000 of them,
      // although its line may hold fewer points.
      EXPECT_EQ(item.CountManu(), e.dots ? e.cd->NumPoints() : 0) << where;
      EXPECT_EQ(item.Pol(), (TPoint{20, 210})) << where;  // the origin
    }
  }
  // Phase components get a fixed range of -200 to 200 whatever the range of the first component
  // is, whereas in btComplex both parts share one scale and the range passes through unchanged.
  EXPECT_EQ(Get_SecondComponentRange(btAmplPhase, kZRange), (TMinMaxRec{-200, 200}));
  EXPECT_EQ(Get_SecondComponentRange(btMagPhase, kZRange), (TMinMaxRec{-200, 200}));
  EXPECT_EQ(Get_SecondComponentRange(btLevelPhase, kZRange), (TMinMaxRec{-200, 200}));
  EXPECT_EQ(Get_SecondComponentRange(btComplex, kZRange), kZRange);
}

// In a polar graph a hidden curve is skipped and a vector curve gives two items, as in the
// Cartesian case, but each line keeps all its samples and no handles are made.
TEST(CurveDrawing, PolarMappingGivesOnePointPerSample) {
  CurveDrawingGraph g(TGraphTypes::gt_Polar);
  CurveSet s;
  TCurveDataGraph& a = s.Add({-90, 0, 45, 90}, {10, 20, 30, 40});
  s.Add({0, 10}, {1, 2}).SetHideCurve(true);
  TCurveDataGraph& v = s.AddVector({0, 30, 60}, {{1, 1}, {2, -1}, {0.5, 0}}, false, 1);
  const T4Point pol = Make_PolarCircle({220, 160}, 150, TGraphPolarTypes::dpt_Full);
  g.list.MapGraphData_Polar(s.curves, dat_lin, btAmplPhase, pol, {0, 50}, 0, TCurveOutlineTypes::go_Line, kGraphRect);
  ASSERT_EQ(g.list.Count(), 3);
  // The third entry is the phase of the vector curve, so it is expected in the range -200 to 200
  // rather than in the 0 to 50 passed to the mapping.
  const std::vector<std::tuple<TCurveDataGraph*, int32_t, TMinMaxRec>> expected = {
      {&a, 1, {0, 50}}, {&v, 1, {0, 50}}, {&v, 2, {-200, 200}}};
  for (int32_t i = 0; i < 3; ++i) {
    const auto& [cd, comp, range] = expected[static_cast<size_t>(i)];
    std::vector<TPoint> ps;
    MapCurveToPoints_Polar(kGraphRect, pol, range, ps, *cd, comp, btAmplPhase, dat_lin, 0);
    EXPECT_EQ(g.list.Item(i).CD(), cd);
    EXPECT_EQ(g.list.Item(i).CurveLine(), ps) << i;
    EXPECT_EQ(g.list.Item(i).Count(), cd->NumPoints());
    // For polar items this point is the centre of the circle, where Cartesian items hold the pixel
    // of the origin.
    EXPECT_EQ(g.list.Item(i).Pol(), (TPoint{220, 160}));
    EXPECT_EQ(g.list.Item(i).CountManu(), 0);
  }
}

// Checks the order and the pen of each curve for every mix of flags in the table. Curves painted
// later cover earlier ones, so the selected curve has to come last once a selection is taken into
// account.
TEST(CurveDrawing, PaintPassesOrderAndModes) {
  CurveDefaultsGuard guard;
  CurveDrawingGraph g;
  CurveSet s;
  std::vector<TCurveDataGraph*> cds;
  // The first value is ten times the curve's number, which puts the first point on row 210, 200 or
  // 190 and makes each recorded line recognisable.
  for (int k = 0; k < 3; ++k) cds.push_back(&s.Add({0, 100, 200}, {k * 10.0, 50, 20}, k));
  s.link.selected.insert(cds[1]);
  // Recovers the curve's number from its first row: Y = 190 gives (210 - 190) / 10 = 2.
  const auto curveOf = [](const Drawn& d) { return (210 - d.points.at(0).Y) / 10; };

  struct Case {
    bool drawNonBold;
    bool hasSel;
    TCurveSelDrawTypes selType;
    bool layoutDimmed;
    std::vector<std::pair<int, int>> expected;  // (curve, mode) in paint order
  };
  const auto bold = TCurveSelDrawTypes::csd_Bold;
  const auto dim = TCurveSelDrawTypes::csd_Dimmed;
  // With drawNonBold set, or without hasSel, the curves keep list order and normal pens although
  // curve 1 is in the selected set. Otherwise 0 and 2 are painted before 1. In the last row the
  // layout's DrawDimmed overrides the bold style: the others are dimmed and the selected curve
  // stays normal.
  const std::vector<Case> cases = {
      {true, true, bold, false, {{0, 0}, {1, 0}, {2, 0}}},   {false, false, bold, false, {{0, 0}, {1, 0}, {2, 0}}},
      {false, false, dim, false, {{0, 0}, {1, 0}, {2, 0}}},  {false, true, bold, false, {{0, 0}, {2, 0}, {1, 1}}},
      {false, true, dim, false, {{0, -1}, {2, -1}, {1, 0}}}, {false, true, bold, true, {{0, -1}, {2, -1}, {1, 0}}},
  };
  for (const Case& c : cases) {
    CurveDefaults.CurveSelDrawType = c.selType;
    g.StyleLayout().FCurves.DrawDimmed = c.layoutDimmed;
    MapCartesian(g, s);
    const std::vector<Drawn> lines = Of(Record(g, c.drawNonBold, c.hasSel, false), "polyline");
    ASSERT_EQ(lines.size(), 3u);
    for (size_t i = 0; i < 3; ++i) {
      const int k = curveOf(lines[i]);
      EXPECT_EQ(k, c.expected[i].first) << i;
      // The last argument of ModeOf repeats the layout's line width of 1, so a bold pen is
      // recognised by a width of 3.
      EXPECT_EQ(ModeOf(lines[i], g.Get_CurveColor(k).C, 1), c.expected[i].second) << i;
      // The layout's DrawDimmed draws every curve with the one-pixel pen on screen.
      EXPECT_EQ(lines[i].pen.width, c.layoutDimmed ? 0 : (c.expected[i].second == 1 ? 3 : 1));
    }
  }

  // The first selected item moves to the end: painted last, on top of the other selected one.
  g.StyleLayout().FCurves.DrawDimmed = false;
  CurveDefaults.CurveSelDrawType = bold;
  s.link.selected = {cds[0], cds[1]};
  MapCartesian(g, s);
  // The list order 0, 1, 2 becomes 1, 2, 0. The unselected pass then paints 2, and the selected
  // pass paints 1 before 0.
  g.list.SortOnLastSelected();
  const std::vector<Drawn> lines = Of(Record(g, false, true, false), "polyline");
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(curveOf(lines[0]), 2);
  EXPECT_EQ(curveOf(lines[1]), 1);
  EXPECT_EQ(curveOf(lines[2]), 0);
}

// A curve with many points is marked during mapping and gets the thin pen on screen, while
// external output keeps the layout's width. The two-point curve shows that the mark is set per
// item and not for the whole list.
TEST(CurveDrawing, SelectionDrawLimitThinsThePenOnScreenOnly) {
  CurveDefaultsGuard guard;
  CurveDrawingGraph g;
  g.StyleLayout().FCurves.LineWidth = 3;
  CurveSet s;
  s.Add(Ramp(200, 2), std::vector<double>(200, 50), 0);  // 200 points over 400 pixels
  s.Add({0, 400}, {10, 10}, 1);
  CurveDefaults.CurveSelDrawLimit = 100;
  // The mark is read from the items after mapping, so the limit has to be set before this call.
  MapCartesian(g, s);
  EXPECT_TRUE(g.list.Item(0).DrawDimmed());
  EXPECT_FALSE(g.list.Item(1).DrawDimmed());
  for (bool external : {false, true}) {
    const std::vector<Drawn> lines = Of(Record(g, false, false, external), "polyline");
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].pen.width, external ? 3 : 0);
    EXPECT_EQ(lines[1].pen.width, 3);
  }
  // Zero switches the limit off: the same 200 points are no longer marked after a new mapping.
  CurveDefaults.CurveSelDrawLimit = 0;
  MapCartesian(g, s);
  EXPECT_FALSE(g.list.Item(0).DrawDimmed());
}

// Draws single items with a given mode and checks colour, width and style of the pen. The first
// component reacts to the mode; the second keeps its pen and only turns lighter when the line is
// wider than one pixel.
TEST(CurveDrawing, PensOfTheComponents) {
  // The blends: each channel half-way to grey 230 when dimmed, 0.3 of the way kept on a wide second component.
  EXPECT_EQ(Blend_ColorToLevel(Rgb(0, 0, 200), 230, 0.5), Rgb(115, 115, 215));
  // Worked per channel: 0.3 * 0 + 0.7 * 230 = 161 and 0.3 * 200 + 0.7 * 230 = 221.
  EXPECT_EQ(Blend_ColorToLevel(Rgb(0, 0, 200), 230, 0.3), Rgb(161, 161, 221));
  CurveDrawingGraph g;
  const TColor c0 = g.SetCurveColorOfTens(0);
  // Repeats the blend independently of Blend_ColorToLevel, one byte at a time at shifts 0, 8 and
  // 16, so the expected pens do not come from the function under test.
  const auto blend = [c0](double f) {
    const auto ch = [&](int shift) {
      return static_cast<int>(std::lround(f * ((c0 >> shift) & 0xFF) + (1 - f) * 230));
    };
    return Rgb(ch(0), ch(8), ch(16));
  };
  const TColor dimmed = blend(0.5);
  const TColor light = blend(0.3);
  // The two components get different styles so that the recorded pen shows which setting it was
  // built from.
  g.StyleLayout().FCurves.StyleMain = TGraphPenStyleTypes::gps_Dot;
  g.StyleLayout().FCurves.StyleSub = TGraphPenStyleTypes::gps_DashDot;
  CurveSet s;
  TCurveDataGraph& v = s.AddVector({0, 200, 400}, {{10, 20}, {30, -40}, {50, 60}}, false, 0);
  struct Case {
    int32_t lineWidth;
    bool forceSolid;
    int32_t item;
    int32_t selMode;
    TColor color;
    int32_t width;
    platform::PenStyle style;
  };
  using PS = platform::PenStyle;
  const std::vector<Case> cases = {
      {1, false, 0, 0, c0, 1, PS::Dot},        {1, false, 0, -1, dimmed, 1, PS::Dot},  // dimmed: half-way to grey 230
      {1, false, 0, 1, c0, 3, PS::Dot},                                                // bold: LineWidth + 2
      {2, false, 0, 1, c0, 4, PS::Dot},        {1, false, 1, 0, c0, 1, PS::DashDot},   // the second item in StyleSub
      {2, false, 1, 0, light, 2, PS::DashDot},                                         // wider than 1: lighter
      {2, false, 1, 1, light, 2, PS::DashDot},                                         // never bold
      {1, false, 1, -1, c0, 1, PS::DashDot},                                           // never dimmed
      {1, true, 0, 0, c0, 1, PS::Solid},       {1, true, 1, 0, c0, 1, PS::Solid},
  };
  for (const Case& c : cases) {
    g.StyleLayout().FCurves.LineWidth = c.lineWidth;
    // The flag belongs to the curve and wins over both layout styles, so it is written for every
    // case; a value left from the row before would change the style.
    v.CurvePaintStyle.ForceSolid = c.forceSolid;
    MapCartesian(g, s, btComplex);
    ASSERT_EQ(g.list.Count(), 2);
    // The mode is handed in directly, so bold and dimmed pens can be tested without selecting
    // anything.
    const std::vector<Drawn> lines = Of(RecordItem(g, c.item, c.selMode, false), "polyline");
    ASSERT_EQ(lines.size(), 1u);
    const std::string where = std::to_string(c.item) + " mode " + std::to_string(c.selMode);
    EXPECT_EQ(lines[0].pen.color, c.color) << where;
    EXPECT_EQ(lines[0].pen.width, c.width) << where;
    EXPECT_EQ(lines[0].pen.style, c.style) << where;
  }
}

// Each edge lies half the pixel gap to the neighbour away, in whole pixels, and is drawn in by
// one. The point at 30 has gaps of 10 and 20, giving 30 - 5 + 1 = 26 and 30 + 10 - 1 = 39. The end
// bars use their single gap on both sides: 80 with a gap of 29 gives 67 to 93. The first would
// start at 16 and is cut to 20.
TEST(CurveDrawing, BarsSpanHalfTheirPitch) {
  CurveDrawingGraph g;
  CurveSet s;
  // Pixels 20, 30, 50, 51, 80 (x + 20); rows 210 - z; the last value lies below the origin row 210.
  s.Add({0, 10, 30, 31, 60}, {100, 50, 20, 10, -30}, 0);
  g.StyleLayout().FCurves.BarType = TCurveBarTypes::cbt_Filled;
  MapCartesian(g, s, btReal, TCurveOutlineTypes::go_Bars);
  std::vector<Drawn> bars = Of(Record(g, false, false, false), "fillRect");
  // First bar (clamped at the rect's left), last bar, then the middle bars left to right.
  const std::vector<platform::GdiRect> filled = {
      {20, 110, 24, 210}, {67, 210, 93, 240}, {26, 160, 39, 210}, {41, 190, 49, 210}, {52, 200, 64, 210}};
  ASSERT_EQ(bars.size(), filled.size());
  // The rows are ordered top to bottom whatever the sign of the value: 100 fills 110 to 210, and
  // -30 fills 210 to 240 below the origin row.
  for (size_t i = 0; i < bars.size(); ++i) {
    EXPECT_EQ(bars[i].rect, filled[i]) << i;
    EXPECT_EQ(bars[i].pen.style, platform::PenStyle::Null) << i;
    EXPECT_EQ(bars[i].brush.color, Blend_ColorToLevel(g.Get_CurveColor(0).C, 230, 0.5));
  }

  // Bars from the bottom of the rect.
  g.StyleLayout().FCurves.BarFromBottom = true;
  bars = Of(Record(g, false, false, false), "fillRect");
  ASSERT_EQ(bars.size(), 5u);
  EXPECT_EQ(bars[0].rect, (platform::GdiRect{20, 110, 24, 310}));
  // Measured from the bottom row 310, the value -30 stands as a bar from 240 upright on the edge
  // instead of hanging from the origin row.
  EXPECT_EQ(bars[1].rect, (platform::GdiRect{67, 240, 93, 310}));
  g.StyleLayout().FCurves.BarFromBottom = false;

  // Outlined bars are open at the base: up, across, down.
  g.StyleLayout().FCurves.BarType = TCurveBarTypes::cbt_Outlined;
  const std::vector<Drawn> lines = Of(Record(g, false, false, false), "line");
  // Five bars of three strokes each, in the same bar order as the filled ones, so strokes 3 to 5
  // belong to the last bar.
  ASSERT_EQ(lines.size(), 15u);
  const std::vector<std::vector<platform::GdiPoint>> first = {
      {{20, 210}, {20, 110}}, {{20, 110}, {24, 110}}, {{24, 110}, {24, 210}}};
  for (size_t i = 0; i < 3; ++i) EXPECT_EQ(lines[i].points, first[i]) << i;
  EXPECT_EQ(lines[3].points, (std::vector<platform::GdiPoint>{{67, 210}, {67, 240}}));  // below the base
  EXPECT_EQ(lines[0].brush.style, platform::BrushStyle::Clear);

  // Emphasised outlined bars close the corner by one more pixel, toward the value (d = 1, negated below the base).
  s.link.selected.insert(s.curves.Get_Curve(0));
  // The outline is drawn from the list mapped earlier; the selection takes effect through the
  // hasSel argument without a new mapping.
  const std::vector<Drawn> emph = Of(Record(g, false, true, false), "line");
  ASSERT_EQ(emph.size(), 15u);
  EXPECT_EQ(emph[0].points, (std::vector<platform::GdiPoint>{{20, 210}, {20, 109}}));
  EXPECT_EQ(emph[3].points, (std::vector<platform::GdiPoint>{{67, 210}, {67, 241}}));
}

// Covers the cases where a normal bar has no usable width: neighbours one pixel apart, a single
// point with no neighbour, and spikes, which are lines by definition.
TEST(CurveDrawing, NarrowAndSingleBarsAndSpikes) {
  CurveDrawingGraph g;
  g.StyleLayout().FCurves.BarType = TCurveBarTypes::cbt_Filled;
  CurveSet s;
  s.Add({0, 1, 2}, {50, 60, 70}, 0);  // one pixel apart: vertical lines
  MapCartesian(g, s, btReal, TCurveOutlineTypes::go_Bars);
  std::vector<Drawn> d = Record(g, false, false, false);
  EXPECT_TRUE(Of(d, "fillRect").empty());
  std::vector<Drawn> lines = Of(d, "line");
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0].points, (std::vector<platform::GdiPoint>{{20, 210}, {20, 160}}));
  // The painting order is first, last, middle, as for wide bars, so the line at column 22 comes
  // before the one at 21.
  EXPECT_EQ(lines[1].points, (std::vector<platform::GdiPoint>{{22, 210}, {22, 140}}));
  EXPECT_EQ(lines[2].points, (std::vector<platform::GdiPoint>{{21, 210}, {21, 150}}));
  EXPECT_EQ(lines[0].pen.style, platform::PenStyle::Solid);

  // One point, whatever the outline: a bar x +- spacer.
  CurveSet one;
  one.Add({200}, {50}, 0);
  MapCartesian(g, one, btReal, TCurveOutlineTypes::go_Line);
  // The half-width is asked from the graph instead of being written as a number, so the
  // expectation follows whatever spacing the graph uses.
  const int32_t sp = g.Spacer();
  d = Of(Record(g, false, false, false), "fillRect");
  ASSERT_EQ(d.size(), 1u);
  EXPECT_EQ(d[0].rect, (platform::GdiRect{220 - sp, 160, 220 + sp, 210}));

  // Spikes from the origin row, or from the bottom.
  MapCartesian(g, s, btReal, TCurveOutlineTypes::go_Spikes);
  lines = Of(Record(g, false, false, false), "line");
  ASSERT_EQ(lines.size(), 3u);
  // Spikes are painted in point order, so the middle point at column 21 is the second line here,
  // while among the narrow bars it was the third.
  EXPECT_EQ(lines[1].points, (std::vector<platform::GdiPoint>{{21, 210}, {21, 150}}));
  g.StyleLayout().FCurves.BarFromBottom = true;
  lines = Of(Record(g, false, false, false), "line");
  EXPECT_EQ(lines[1].points, (std::vector<platform::GdiPoint>{{21, 310}, {21, 150}}));

  // Polar: a single point is a spike from the centre.
  CurveDrawingGraph p(TGraphTypes::gt_Polar);
  const T4Point pol = Make_PolarCircle({220, 160}, 100, TGraphPolarTypes::dpt_Full);
  p.StyleLayout().FCurves.Outline = TCurveOutlineTypes::go_Line;
  p.list.MapGraphData_Polar(one.curves, dat_lin, btReal, pol, {0, 50}, 0, TCurveOutlineTypes::go_Line, kGraphRect);
  lines = Of(Record(p, false, false, false), "line");
  ASSERT_EQ(lines.size(), 1u);
  // The tip is taken from the mapped line, so this checks that the spike joins the centre to that
  // point, not where the polar mapping puts it.
  const TPoint tip = p.list.Item(0).CurveLine()[0];
  EXPECT_EQ(lines[0].points, (std::vector<platform::GdiPoint>{{220, 160}, {tip.X, tip.Y}}));
}

// Filled bars show the selection by colour and outline rather than by line width: unselected bars
// are blended without a border, selected ones are full colour with a one-pixel border. Both
// selection styles must give the same result.
TEST(CurveDrawing, BarsEmphasiseTheSelectedCurve) {
  CurveDefaultsGuard guard;
  CurveDrawingGraph g;
  g.StyleLayout().FCurves.BarType = TCurveBarTypes::cbt_Filled;
  CurveSet s;
  TCurveDataGraph& a = s.Add({0, 100, 200}, {50, 60, 70}, 0);
  TCurveDataGraph& b = s.Add({50, 150, 250}, {20, 30, 40}, 1);
  s.link.selected.insert(&b);
  const TColor ca = g.Get_CurveColor(0).C;
  const TColor cb = g.Get_CurveColor(1).C;
  for (TCurveSelDrawTypes type : {TCurveSelDrawTypes::csd_Bold, TCurveSelDrawTypes::csd_Dimmed}) {
    CurveDefaults.CurveSelDrawType = type;
    MapCartesian(g, s, btReal, TCurveOutlineTypes::go_Bars);
    const std::vector<Drawn> d = Record(g, false, true, false);
    const std::vector<Drawn> plain = Of(d, "fillRect");
    const std::vector<Drawn> outlined = Of(d, "rectangle");
    ASSERT_EQ(plain.size(), 3u);
    ASSERT_EQ(outlined.size(), 3u);
    for (const Drawn& r : plain) {
      EXPECT_EQ(r.brush.color, Blend_ColorToLevel(ca, 230, 0.5));
      EXPECT_EQ(r.pen.style, platform::PenStyle::Null);
    }
    for (const Drawn& r : outlined) {
      EXPECT_EQ(r.brush.color, cb);
      EXPECT_EQ(r.pen.color, cb);
      EXPECT_EQ(r.pen.style, platform::PenStyle::Solid);
      EXPECT_EQ(r.pen.width, 1);
    }
  }
  // Without a selection every bar is blended.
  const std::vector<Drawn> d = Record(g, false, false, false);
  // Curve b is still in the selected set, but hasSel is false, so all six bars of both curves are
  // drawn blended.
  EXPECT_EQ(Of(d, "fillRect").size(), 6u);
  EXPECT_TRUE(Of(d, "rectangle").empty());
  (void)a;
}

// Symbols are spaced by pixel distance, or placed at fixed points of the curve. The dense curve
// has one point per pixel, so the expected columns and counts can be worked out by hand.
TEST(CurveDrawing, SymbolsByDensity) {
  CurveDrawingGraph g;
  g.StyleLayout().FCurves.HaveSymbols = true;
  g.SetCurveColor(0, Rgb(200, 0, 0), TCurveSymbolTypes::cst_circle);
  CurveSet s;
  s.Add(Ramp(400, 1), std::vector<double>(400, 50), 0);  // one point per pixel, 20..419
  CurveSet two;
  two.Add({0, 100}, {50, 50}, 0);
  struct Case {
    TGraphSymbolDensityTypes density;
    int32_t lineWidth;
    CurveSet* set;
    std::vector<int32_t> xs;  // every symbol's centre x (the first few)
    size_t count;
  };
  using D = TGraphSymbolDensityTypes;
  // A symbol is drawn once its distance from the last one exceeds the limit, so with one point per
  // pixel the step is the limit plus one. Size 3 gives steps of 7 and 399 / 7 = 57, hence 58
  // symbols with the first. The middle is the point with index (first + last) / 2 rounded down:
  // 199 of 400 points, and 0 of two, which draws column 20 twice.
  const std::vector<Case> cases = {
      {D::gsd_Narrow, 1, &s, {20, 27, 34}, 58},   // size 3: beyond 6 pixels
      {D::gsd_Narrow, 3, &s, {20, 31, 42}, 37},   // size 5: beyond 10 pixels
      {D::gsd_Medium, 1, &s, {20, 51, 82}, 13},   // beyond 30
      {D::gsd_Spread, 1, &s, {20, 171, 322}, 3},  // beyond 150
      {D::gsd_Three, 1, &s, {20, 219, 419}, 3},
      {D::gsd_Three, 1, &two, {20, 20, 120}, 3},
      {D::gsd_Left, 1, &s, {20}, 1},
      {D::gsd_Center, 1, &s, {219}, 1},
      {D::gsd_Right, 1, &s, {419}, 1},
  };
  const TColor bk = g.Get_BkGroundColor(TGraphBkGroundTypes::gbk_GraphRect).C;
  for (const Case& c : cases) {
    g.StyleLayout().FCurves.SymbolDensity = c.density;
    g.StyleLayout().FCurves.LineWidth = c.lineWidth;
    MapCartesian(g, *c.set);
    const std::vector<Drawn> e = Of(Record(g, false, false, false), "ellipse");
    ASSERT_EQ(e.size(), c.count) << static_cast<int>(c.density);
    const int32_t size = std::max(c.lineWidth + 2, 3);
    // The rectangle reaches d pixels to each side of the centre, with an exclusive right edge.
    // Size 3 gives 2.121, so d = 2 and a width of 5; size 5 gives 3.535, so d = 4 and a width of
    // 9.
    const int32_t d = static_cast<int32_t>(std::nearbyint(0.707 * size));
    for (size_t i = 0; i < c.xs.size(); ++i) {
      EXPECT_EQ(e[i].rect.L + d, c.xs[i]) << static_cast<int>(c.density) << " " << i;
      EXPECT_EQ(e[i].rect.R - e[i].rect.L, 2 * d + 1);
    }
    // The symbol is filled with the background of the graph rectangle, which covers the curve
    // running beneath it, and its border stays one pixel wide even for thicker curves.
    EXPECT_EQ(e[0].brush.color, bk);
    EXPECT_EQ(e[0].brush.style, platform::BrushStyle::Solid);
    EXPECT_EQ(e[0].pen.width, 1);
    EXPECT_EQ(e[0].pen.color, Rgb(200, 0, 0));
  }
}

TEST(CurveDrawing, HandlesAreYellowCirclesInsideTheRect) {
  CurveDrawingGraph g;
  g.StyleLayout().FCurves.LineWidth = 2;
  CurveSet s;
  // Pixels 20 (on the rect's edge: no handle), 120, 220 and 419 (beyond the rect shrunk by 2: no handle).
  s.Add({0, 100, 200, 399}, {50, 60, 70, 80}, 0);
  MapCartesian(g, s, btReal, TCurveOutlineTypes::go_LineManu);
  // All four samples have a handle in the list; the two near the edges are left out only when the
  // handles are painted.
  ASSERT_EQ(g.list.Item(0).CountManu(), 4);
  const std::vector<Drawn> d = Record(g, false, false, false);
  ASSERT_EQ(Of(d, "polyline").size(), 1u);
  const std::vector<Drawn> e = Of(d, "ellipse");
  ASSERT_EQ(e.size(), 2u);
  // 0.707 * 4 = 2.828 rounds to 3, so the handle at 120 covers columns 117 to 123, with 124 as the
  // exclusive right edge.
  const int32_t r = static_cast<int32_t>(std::nearbyint(0.707 * 4));  // size = pen width + 2
  EXPECT_EQ(e[0].rect, (platform::GdiRect{120 - r, 150 - r, 121 + r, 151 + r}));
  EXPECT_EQ(e[1].rect, (platform::GdiRect{220 - r, 140 - r, 221 + r, 141 + r}));
  EXPECT_EQ(e[0].brush.color, Rgb(255, 255, 0));
  EXPECT_EQ(e[0].pen.width, 1);

  // A curve that cannot be manipulated is drawn as a plain line.
  s.curves.Get_Curve(0)->Set_Processing();
  // The list was not mapped again after the state changed, so painting itself must ask whether the
  // curve can be manipulated at this moment.
  EXPECT_TRUE(Of(Record(g, false, false, false), "ellipse").empty());
}

// A point is tested against handles and segments of the mapped items, and the result is left in
// the hit curve's own CurveManu. The list is mapped once for the whole table, so the cases differ
// only in the tested point.
TEST(CurveDrawing, HitTestOfHandlesAndSegments) {
  CurveDrawingGraph g;
  CurveSet s;
  // Handles at (120, 150), (220, 110), (220, 60) (a vertical segment) and (320, 60).
  TCurveDataGraph& a = s.Add({100, 200, 200, 300}, {60, 100, 150, 150}, 0);
  // Check_Curve keeps the order of equal abscissae.
  ASSERT_EQ(a.Get_Value_BodeType(btReal, 2, false).x, 150);
  // Curve b starts on the same handle as a and then runs along row 210, away from a, so both a
  // shared handle and a segment of its own can be tested.
  TCurveDataGraph& b = s.Add({100, 200, 300}, {60, 0, 0}, 1);
  MapCartesian(g, s, btReal, TCurveOutlineTypes::go_LineManu);
  ASSERT_EQ(g.list.Count(), 2);
  struct Case {
    const char* what;
    TPoint p;
    TCurveDataGraph* hit;
    TGraphManuTypes typ;
    int32_t index;
    int32_t comp;
  };
  const auto dot = TGraphManuTypes::gmt_OnDot;
  const auto line = TGraphManuTypes::gmt_OnLine;
  // Handles take precedence over the segments that meet there: (220, 61) reports dot 2, not a
  // line. For a segment, Index is the point at its start, and the tolerance allows small offsets:
  // the first segment passes row 130 at column 170, so row 131 hits. On the flat segment Comp is
  // expected to be 3.
  const std::vector<Case> cases = {
      {"on a handle", {221, 108}, &a, dot, 1, 1},
      {"2 pixels off a handle", {222, 112}, &a, dot, 1, 1},
      {"3 pixels off", {223, 112}, nullptr, TGraphManuTypes::gmt_Off, 0, 0},
      // The first item wins where both curves share a handle.
      {"the shared first handle", {120, 150}, &a, dot, 0, 1},
      {"on the first segment", {170, 131}, &a, line, 0, 1},
      {"on the vertical segment", {220, 85}, nullptr, TGraphManuTypes::gmt_Off, 0, 0},
      {"on the flat last segment", {270, 62}, &a, line, 2, 3},
      {"a handle of the vertical segment", {220, 61}, &a, dot, 2, 1},
      {"on the second curve's segment", {170, 181}, &b, line, 0, 1},
      {"the last handle", {320, 60}, &a, dot, 3, 1},
      {"outside the rect shrunk by 2", {21, 150}, nullptr, TGraphManuTypes::gmt_Off, 0, 0},
  };
  for (const Case& c : cases) {
    // Starts at null for every case, so a miss shows that the call left the pointer alone and a
    // hit cannot be a leftover of the case before.
    TCurveDataGraph* cd = nullptr;
    EXPECT_EQ(g.Find_ManuCurve(c.p, cd), c.hit != nullptr) << c.what;
    EXPECT_EQ(cd, c.hit) << c.what;
    if (c.hit == nullptr) continue;
    // The record is overwritten by the next hit on the same curve, so it is read here, before the
    // next case runs.
    const TCurveManuRec& r = c.hit->CurveManu;
    EXPECT_EQ(r.Typ, c.typ) << c.what;
    EXPECT_EQ(r.Index, c.index) << c.what;
    EXPECT_EQ(r.Comp, c.comp) << c.what;
  }

  // A dot hit reports its neighbours, the hit handle itself at the ends.
  TCurveDataGraph* cd = nullptr;
  ASSERT_TRUE(g.list.IsPixPointOnCurveManu({120, 150}, cd));
  // P_1 is the handle before the hit one and P1 the one after. Handle 0 has none before it, so P_1
  // repeats P0; at the last handle P1 repeats the hit handle in the same way.
  EXPECT_EQ(a.CurveManu.P_1, (TPoint{120, 150}));
  EXPECT_EQ(a.CurveManu.P0, (TPoint{120, 150}));
  EXPECT_EQ(a.CurveManu.P1, (TPoint{220, 110}));
  cd = nullptr;
  ASSERT_TRUE(g.list.IsPixPointOnCurveManu({220, 110}, cd));
  EXPECT_EQ(a.CurveManu.P_1, (TPoint{120, 150}));
  EXPECT_EQ(a.CurveManu.P1, (TPoint{220, 60}));
  cd = nullptr;
  ASSERT_TRUE(g.list.IsPixPointOnCurveManu({320, 60}, cd));
  EXPECT_EQ(a.CurveManu.P1, (TPoint{320, 60}));

  // The second component of a complex curve reports Comp 2; dimmed items never hit.
  CurveSet v;
  // Both components are flat lines, the first on row 160 and the second on row 60, so a point near
  // (320, 60) can belong only to the second.
  v.AddVector({100, 300}, {{50, 150}, {50, 150}}, false, 0);
  MapCartesian(g, v, btComplex, TCurveOutlineTypes::go_LineManu);
  cd = nullptr;
  ASSERT_TRUE(g.Find_ManuCurve({320, 61}, cd));
  EXPECT_EQ(cd->CurveManu.Typ, dot);
  EXPECT_EQ(cd->CurveManu.Index, 1);
  EXPECT_EQ(cd->CurveManu.Comp, 2);
  g.StyleLayout().FCurves.DrawDimmed = true;
  // The mapping is repeated after the layout change and the same point is tried again, so the
  // dimmed state is the only difference from the hit above.
  MapCartesian(g, v, btComplex, TCurveOutlineTypes::go_LineManu);
  cd = nullptr;
  EXPECT_FALSE(g.Find_ManuCurve({320, 61}, cd));
  EXPECT_EQ(cd, nullptr);
}

}  // namespace curve_drawing_test
