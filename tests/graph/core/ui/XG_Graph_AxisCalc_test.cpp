/*
 * Checks where the axis grid passes put their lines, which level each line gets and which numbers
 * go with it. Some tests run a whole layout with SizeAll and read the graph's draw lists
 * afterwards; others empty the lists and call CalcAxis, or hand a range record straight to
 * Run_AxisGridPass and collect what it reports. Steps are set to manual rounding, so the expected
 * values follow from range and step. Type, range and step have to be in place before the pass
 * runs, and the GUI test application has to exist before a graph is made.
 */
#include "XG_Graph_AxisCalc.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "../../../platform/gui/GuiTestApp.h"
#include "DateTime.h"
#include "W_Procs_Geometry.h"
#include "XG_Graph_Axis.h"
#include "XG_Graph_Base.h"
#include "XG_Graph_Grid.h"
#include "XG_Graph_Range_Utils.h"

namespace graph_axis_calc_test {

// The first value of every line of a grid list.
std::vector<double> ValuesOf(const TDrawGridList& list) {
  std::vector<double> v;
  for (int32_t i = 0; i < list.Count(); ++i) v.push_back(list.Item(i).Get_Value(0));
  return v;
}

// The number legends of an axis, in list order.
std::vector<std::string> NumbersOf(const TWGraph_Base& g, TGraphAxisTypes axis) {
  std::vector<std::string> s;
  for (int32_t i = 0; i < g.DrawAxisLegendList().Count(); ++i) {
    // The list mixes the legends of several axes and other kinds of items, so both the axis and
    // the item type are tested.
    const TGraphLegendDrawRec& p = g.DrawAxisLegendList().Item(i).FParams;
    if (p.GraphAxisType == axis && p.ItemType == TGraphLegendItemTypes::glt_Number) s.push_back(p.S);
  }
  return s;
}

class GraphAxisCalcTest : public ::testing::Test {
 protected:
  void SetUp() override { GuiTestApp(); }

  // An 800 x 600 cartesian graph with the x axis over R, manual step aStep, laid out.
  static void Layout(TWGraph_Base& g, TAxisTypes type, const TMinMaxRec& R, double aStep) {
    // The size and the axis settings come first and SizeAll last, since the lists read by the
    // tests are filled by that call. A second call on the same graph lays it out anew.
    g.resize(800, 600);
    TWAxisX& x = g.xAxis();
    x.Set_AxisType(type);
    x.Set_RangeFields(R, {});
    TGraphStepRec step;
    step.Lin = aStep;
    step.RoundingMode = TRoundingModeTypes::rmt_Manual;
    x.Set_Step(step);
    g.SizeAll();
  }
};

// Step 1 over 0 to 10 gives 11 lines that alternate between the levels: even multiples of the step
// become main lines, odd ones sub lines.
TEST_F(GraphAxisCalcTest, LinearXAxisGivesMainLinesWithNumbersAtEvenStepsAndSubLinesBetween) {
  TWGraph_Base g;
  Layout(g, dat_lin, {0.0, 10.0}, 1.0);
  EXPECT_FALSE(g.xAxis().Get_GridError());
  EXPECT_EQ(ValuesOf(g.DrawGridList_Main()), (std::vector<double>{0, 2, 4, 6, 8, 10}));
  EXPECT_EQ(ValuesOf(g.DrawGridList_Sub1()), (std::vector<double>{1, 3, 5, 7, 9}));
  const std::vector<std::string> numbers = NumbersOf(g, TGraphAxisTypes::gar_xAxis);
  // Asks just for presence, so further numbers on the axis would not fail the test.
  for (const char* n : {"0", "2", "4", "6", "8", "10"}) {
    EXPECT_NE(std::find(numbers.begin(), numbers.end(), n), numbers.end()) << n;
  }
  // The lines stand at their pixels: 0 on the left edge, 10 on the right one.
  const TRect gr = g.GraphRect();
  // Items 0 and 5 are the first and last of the six main lines, with the values 0 and 10.
  EXPECT_EQ(g.DrawGridList_Main().Item(0).Pt.X0, gr.Left);
  EXPECT_EQ(g.DrawGridList_Main().Item(5).Pt.X0, gr.Right);
}

// Step 1 over 0 to 1000 would take 1001 lines, more than kAxisGridCapacity. The pass keeps the
// lines it made up to the limit and raises the flag, so the count must be above zero and not above
// the capacity.
TEST_F(GraphAxisCalcTest, RangeNeedingMoreThanTheCapacityStopsThereWithAGridError) {
  TWGraph_Base g;
  Layout(g, dat_lin, {0.0, 1000.0}, 1.0);
  EXPECT_TRUE(g.xAxis().Get_GridError());
  const int32_t lines = g.DrawGridList_Main().Count() + g.DrawGridList_Sub1().Count();
  EXPECT_LE(lines, kAxisGridCapacity);
  EXPECT_GT(lines, 0);
  // The next layout of a fitting range clears the error.
  Layout(g, dat_lin, {0.0, 10.0}, 1.0);
  EXPECT_FALSE(g.xAxis().Get_GridError());
}

TEST_F(GraphAxisCalcTest, SixDecadeLogAxisHasMainLinesAtTheDecades) {
  TWGraph_Base g;
  g.resize(800, 600);
  TWAxisX& x = g.xAxis();
  x.Set_AxisType(dat_log);
  x.Set_RangeFields({1.0, 1e6}, {});
  TGraphStepRec step;
  step.Log = TGraphStepLogTypes::gsl_Dec01;
  step.RoundingMode = TRoundingModeTypes::rmt_Manual;
  x.Set_Step(step);
  g.SizeAll();
  EXPECT_FALSE(x.Get_GridError());
  const std::vector<double> main = ValuesOf(g.DrawGridList_Main());
  // std::find compares doubles exactly, so a decade that is off by a rounding error counts as
  // missing.
  for (double d : {1.0, 10.0, 100.0, 1e3, 1e4, 1e5, 1e6}) {
    EXPECT_NE(std::find(main.begin(), main.end(), d), main.end()) << d;
  }
  EXPECT_GT(g.DrawGridList_Sub1().Count(), 0);
}

// A contour-like graph whose y record carries the y axis's type, range and step.
class YGraph : public TWGraph_Base {
 public:
  // The base class is built before this member, so xAxis() can already be handed over here.
  TWAxisY y{&xAxis(), this};
  // The base record is filled first, then type, range and step are replaced by those of y.
  // AutoStep_GraphRangeRec comes last because it works on the finished record. Get_Range is not
  // callable on a const object, hence the cast.
  void GetyRangeEx(TGraphRangeRec& RE) const override {
    Get_RangeEx(TGraphAxisTypes::gar_yAxis, RE);
    RE.AxisType = y.Get_AxisType();
    RE.R = const_cast<TWAxisY&>(y).Get_Range();
    RE.Step = y.Get_Step();
    AutoStep_GraphRangeRec(RE);
  }
};

// SizeAll runs once to obtain the graph rectangle. After that the lists are emptied, so the x axis
// lines of the layout do not mix with those of the y pass.
TEST_F(GraphAxisCalcTest, YAxisPassesGoToTheLeftSizingAndOctaveTypesDrawNothing) {
  YGraph g;
  g.resize(800, 600);
  g.SizeAll();
  g.y.Set_RangeFields({0.0, 10.0}, {});
  TGraphStepRec step;
  step.Lin = 2.0;
  step.RoundingMode = TRoundingModeTypes::rmt_Manual;
  g.y.Set_Step(step);
  g.DrawGridList_Main().Clear();
  g.DrawGridList_Sub1().Clear();
  g.y.CalcAxis();
  // Step 2 over 0 to 10 gives the multiples 0 to 5. Even multiples are main lines (0, 4, 8), odd
  // ones sub lines (2, 6, 10), so the upper end of the range is a sub line here.
  EXPECT_EQ(ValuesOf(g.DrawGridList_Main()), (std::vector<double>{0, 4, 8}));
  EXPECT_EQ(ValuesOf(g.DrawGridList_Sub1()), (std::vector<double>{2, 6, 10}));
  EXPECT_EQ(g.DrawGridList_Main().Item(0).Pt.Y0, g.GraphRect().Bottom);

  g.y.Set_AxisType(dat_oct);
  g.y.Set_RangeFields({100.0, 10000.0}, {});
  // The flag is raised by hand so that the last check means something: the pass has to clear it
  // even though it draws nothing for an octave type.
  g.y.Set_GridError(true);
  g.DrawGridList_Main().Clear();
  g.y.CalcAxis();
  EXPECT_EQ(g.DrawGridList_Main().Count(), 0);
  EXPECT_FALSE(g.y.Get_GridError());
}

// What a pass handed over, entry by entry.
struct Handed {
  double Value = 0;
  int32_t Pixel = 0;
  TGraphGridLevelTypes Level = TGraphGridLevelTypes::glt_Main;
  bool DoLegend = false;
  // Taken from the record handed to the callback, because a pass may change the decimals from
  // entry to entry.
  int32_t Decimals = 0;
};

// One pass over the extent 100 .. 700 (horizontal) of a record of aType over R with the step given.
std::vector<Handed> RunPass(TAxisTypes aType, const TMinMaxRec& R, const TGraphStepRec& aStep, double aLigShift = 0) {
  // Builds the record by hand without any layout; the graph just supplies the axis object for the
  // pass. AutoStep_GraphRangeRec needs type, range and step, so it follows them.
  TWGraph_Base g;
  TGraphRangeRec RE;
  RE.AxisType = aType;
  RE.R = R;
  RE.Step = aStep;
  RE.Step.RoundingMode = TRoundingModeTypes::rmt_Manual;
  RE.LigShift = aLigShift;
  // A marker value: an entry that still reports 7 shows that the pass left the decimals alone.
  RE.DeciUnits.D = 7;
  AutoStep_GraphRangeRec(RE);
  std::vector<Handed> out;
  // The extent names the end pixel first: the start of the range falls on 100 and its end on 700,
  // so offsets are fractions of 600 pixels.
  Run_AxisGridPass(g.xAxis(), RE, {700, 100, 0}, true,
                   [&out](const TGraphRangeRec& R2, double v, int32_t p, TGraphGridLevelTypes l, bool d) {
                     out.push_back({v, p, l, d, R2.DeciUnits.D});
                   });
  return out;
}

TGraphStepRec LinStep(double s) {
  TGraphStepRec r;
  r.Lin = s;
  return r;
}

// Only the date fields are given, so the results can be compared with the whole days of a date
// pass.
TDateTime Day(int y, int m, int d) { return EncodeDateTime({.Year = y, .Month = m, .Day = d}); }

// Runs a table of axis types through RunPass and compares value, pixel and level entry by entry,
// in the order in which the pass hands them over.
TEST(AxisGridPass, WarpedLigRatioAndDateCasesPlaceTheirValuesAndLevels) {
  GuiTestApp();
  constexpr auto M = TGraphGridLevelTypes::glt_Main;
  constexpr auto S1 = TGraphGridLevelTypes::glt_Sub1;
  TGraphStepRec ratio;
  ratio.Ratio = 10;
  struct Case {
    const char* name;
    TAxisTypes type;
    TMinMaxRec R;
    TGraphStepRec step;
    std::vector<double> values;
    std::vector<int32_t> pixels;
    std::vector<TGraphGridLevelTypes> levels;
  };
  // Worked pixels: Po4 puts 1 of 0 to 2 at (1/2)^4 x 600 = 37.5, rounded to pixel 138. Ro4 puts 4
  // of 0 to 16 at the fourth root of 0.25, 0.7071 x 600 = 424, pixel 524. On the ratio axis 10 is
  // one of three decades, 200 pixels in, pixel 300. The lig entries start at 0, run down to -100
  // and then go up from 50, so the list is not sorted by value.
  const std::vector<Case> cases = {
      // Fourth power and fourth root: the offsets follow the warp of the distance from the start.
      {"Po4", dat_Po4, {0, 2}, LinStep(1), {0, 1, 2}, {100, 138, 700}, {M, S1, M}},
      {"Ro4", dat_Ro4, {0, 16}, LinStep(4), {0, 4, 8, 12, 16}, {100, 524, 605, 658, 700}, {M, S1, M, S1, M}},
      // Area sine: offset = (asinh(v k) - asinh(-100 k)) / (asinh(100 k) - asinh(-100 k)) x 600, k = 1.
      {"lig", dat_lig, {-100, 100}, LinStep(50), {0, -50, -100, 50, 100}, {400, 139, 100, 661, 700}, {M, S1, M, S1, M}},
      // Kept so: on a ratio-10 axis only 10 is a main line among the powers of ten.
      {"ratio", dat_rat, {1, 1000}, ratio, {1, 10, 100, 1000}, {100, 300, 500, 700}, {S1, M, S1, S1}},
      // Five years and more: the first of January only, all main lines.
      {"date years",
       dat_Date,
       {Day(2020, 1, 1), Day(2025, 6, 1)},
       {},
       {Day(2020, 1, 1), Day(2021, 1, 1), Day(2022, 1, 1), Day(2023, 1, 1), Day(2024, 1, 1), Day(2025, 1, 1)},
       {},
       {M, M, M, M, M, M}},
  };
  for (const Case& c : cases) {
    const std::vector<Handed> got = RunPass(c.type, c.R, c.step);
    // Must be an assertion: the loop below indexes the expected lists by the position in got.
    ASSERT_EQ(got.size(), c.values.size()) << c.name;
    for (std::size_t i = 0; i < got.size(); ++i) {
      // The tolerance is relative for values above 1 and a flat 1e-9 below; for 1000 it is 1e-6.
      EXPECT_NEAR(got[i].Value, c.values[i], 1e-9 * std::max(1.0, std::fabs(c.values[i]))) << c.name << " " << i;
      // The date case leaves its pixel list empty, which skips this check; its values and levels
      // are still compared.
      if (!c.pixels.empty()) {
        EXPECT_EQ(got[i].Pixel, c.pixels[i]) << c.name << " " << i;
      }
      EXPECT_EQ(got[i].Level, c.levels[i]) << c.name << " " << i;
      EXPECT_TRUE(got[i].DoLegend) << c.name << " " << i;
    }
  }
}

// A NaN shift makes the offsets non-finite, and the pass then hands over nothing instead of
// turning them into pixels. The second run, with shift 0, shows that the same range and step
// otherwise give five entries.
TEST(AxisGridPass, NonFiniteOffsetsDropTheirEntriesQuietly) {
  GuiTestApp();
  EXPECT_TRUE(RunPass(dat_lig, {-100, 100}, LinStep(50), std::nan("")).empty());
  EXPECT_EQ(RunPass(dat_lig, {-100, 100}, LinStep(50), 0.0).size(), 5u);
}

// Both ends count: 25 to 31 March are 7 days and 1 to 5 April are 5, together 12. The first of
// April is the one sub-one line; the other days are sub-two lines and no main line appears.
TEST(AxisGridPass, DateAxisWithinOneYearTakesEveryDayWithTheFirstOfAMonthAsSubOne) {
  GuiTestApp();
  const std::vector<Handed> got = RunPass(dat_Date, {Day(2025, 3, 25), Day(2025, 4, 5)}, {});
  ASSERT_EQ(got.size(), 12u);
  for (const Handed& h : got) {
    const bool first = h.Value == Day(2025, 4, 1);
    EXPECT_EQ(h.Level, first ? TGraphGridLevelTypes::glt_Sub1 : TGraphGridLevelTypes::glt_Sub2) << h.Value;
  }
  EXPECT_EQ(got.front().Pixel, 100);
  EXPECT_EQ(got.back().Pixel, 700);
}

// Runs the same step over two ranges, because the decimals are written in one case and left alone
// in the other.
TEST(AxisGridPass, DecadeEntriesCarryTheirLevelAsDecimalsOnlyWhenTheRangeIsNotScaled) {
  GuiTestApp();
  TGraphStepRec step;
  step.Log = TGraphStepLogTypes::gsl_Dec01;
  // Scale 1: the decimals of each entry are its decade level (1 and 10: 0, 2 and 5: 1, 3: 2, 1.5: 3).
  const std::vector<Handed> unscaled = RunPass(dat_log, {1.0, 1e6}, step);
  // Looks a value up with a tolerance relative to x, so x must be positive. A missing value gives
  // end(), which must not be dereferenced.
  const auto find = [](const std::vector<Handed>& v, double x) {
    return std::find_if(v.begin(), v.end(), [x](const Handed& h) { return std::fabs(h.Value - x) < 1e-9 * x; });
  };
  const std::vector<std::pair<double, int32_t>> decimals = {{1, 0}, {1.5, 3}, {2, 1},  {3, 2},
                                                            {5, 1}, {10, 0},  {1e6, 0}};
  for (const auto& [value, d] : decimals) {
    const auto it = find(unscaled, value);
    ASSERT_NE(it, unscaled.end()) << value;
    EXPECT_EQ(it->Decimals, d) << value;
  }
  // A power of ten is a main line, while its double is a sub line.
  EXPECT_EQ(find(unscaled, 1e3)->Level, TGraphGridLevelTypes::glt_Main);
  EXPECT_EQ(find(unscaled, 2e3)->Level, TGraphGridLevelTypes::glt_Sub1);
  // A range below 1 is scaled (s = 0.01): values scaled back, decimals left as the record had them.
  const std::vector<Handed> scaled = RunPass(dat_log, {0.01, 100.0}, step);
  for (double d : {0.01, 0.1, 1.0, 10.0, 100.0}) EXPECT_NE(find(scaled, d), scaled.end()) << d;
  // 7 is the marker set by RunPass; a pass that wrote its decade level here would replace it.
  for (const Handed& h : scaled) EXPECT_EQ(h.Decimals, 7) << h.Value;
}

// The octave-band pass of the x axis.
class OctaveAxisTest : public GraphAxisCalcTest {
 protected:
  // Same order of calls as Layout, but the step goes into the Oct field, which Layout does not
  // fill.
  static void LayoutBands(TWGraph_Base& g, TAxisTypes type, const TMinMaxRec& R) {
    g.resize(800, 600);
    TWAxisX& x = g.xAxis();
    x.Set_AxisType(type);
    x.Set_RangeFields(R, {});
    TGraphStepRec step;
    step.Oct = TGraphStepLogTypes::gsl_oct3;
    step.RoundingMode = TRoundingModeTypes::rmt_Manual;
    x.Set_Step(step);
    g.SizeAll();
  }
  // X0 alone describes the place of an x axis line, since such a line is vertical.
  static std::vector<int32_t> PixelsOf(const TDrawGridList& list) {
    std::vector<int32_t> p;
    for (int32_t i = 0; i < list.Count(); ++i) p.push_back(list.Item(i).Pt.X0);
    return p;
  }
};

// The two decades hold 21 nominal third-octave bands, and each is expected as a main line with its
// own number. The nominal values are compared exactly, so 1250 must not come out as a computed
// band centre near it.
TEST_F(OctaveAxisTest, ThirdOctavesFrom100HzTo10kHzAreAllNumberedMainLinesAndANegativeAxisMirrorsThem) {
  const std::vector<double> nominal = {100,  125,  160,  200,  250,  315,  400,  500,  630,  800,  1000,
                                       1250, 1600, 2000, 2500, 3150, 4000, 5000, 6300, 8000, 10000};
  TWGraph_Base g;
  LayoutBands(g, dat_oct, {100.0, 10000.0});
  EXPECT_EQ(ValuesOf(g.DrawGridList_Main()), nominal);
  EXPECT_EQ(g.DrawGridList_Sub1().Count(), 0);
  EXPECT_EQ(NumbersOf(g, TGraphAxisTypes::gar_xAxis).size(), nominal.size());
  const std::vector<int32_t> pixels = PixelsOf(g.DrawGridList_Main());
  const TRect gr = g.GraphRect();
  EXPECT_EQ(pixels.front(), gr.Left);
  EXPECT_EQ(pixels.back(), gr.Right);

  // The negative axis lists its bands in the same order with the sign turned, from -100 to -10000.
  TWGraph_Base n;
  LayoutBands(n, dat_one, {-10000.0, -100.0});
  std::vector<double> negated;
  for (double f : nominal) negated.push_back(-f);
  EXPECT_EQ(ValuesOf(n.DrawGridList_Main()), negated);
  const std::vector<int32_t> mirrored = PixelsOf(n.DrawGridList_Main());
  ASSERT_EQ(mirrored.size(), pixels.size());
  // Mirroring maps pixel p to Left + Right - p, so -100 stands on the right edge where 100 stood
  // on the left. Both graphs have the same size, so one rectangle serves for both; one pixel is
  // allowed for rounding.
  for (std::size_t i = 0; i < pixels.size(); ++i) EXPECT_NEAR(mirrored[i], gr.Left + gr.Right - pixels[i], 1) << i;
}

TEST_F(OctaveAxisTest, BandsBelowTheNumberedOctavesGetSubLinesThenANumberEachOnTheLegendBottom) {
  TWGraph_Base g;
  LayoutBands(g, dat_oct, {1.0, 10.0});
  EXPECT_EQ(g.DrawGridList_Main().Count(), 0);
  EXPECT_EQ(ValuesOf(g.DrawGridList_Sub1()), (std::vector<double>{1, 1.25, 1.6, 2, 2.5, 3.15, 4, 5, 6.3, 8, 10}));
  const std::vector<int32_t> pixels = PixelsOf(g.DrawGridList_Sub1());
  // Positions are collected in list order, so the single comparison at the end proves that each
  // sub line has exactly one number at its own pixel.
  std::vector<int32_t> legendX;
  for (int32_t i = 0; i < g.DrawAxisLegendList().Count(); ++i) {
    const TGraphLegendDrawRec& p = g.DrawAxisLegendList().Item(i).FParams;
    if (p.GraphAxisType != TGraphAxisTypes::gar_xAxis || p.ItemType != TGraphLegendItemTypes::glt_Number) continue;
    legendX.push_back(p.X);
    EXPECT_EQ(p.Y, g.GraphRects().NumLeg.Bottom);
    EXPECT_EQ(p.HorizAlign, kLegendAlignLeft);
    EXPECT_EQ(p.GridLevel, TGraphGridLevelTypes::glt_Sub1);
    EXPECT_FALSE(p.IsInside);
  }
  EXPECT_EQ(legendX, pixels);
}

// A polar graph whose circle the test places: R0 = centre.Y - top on a full circle, bottom - top on a half one.
class PolarGraph : public TWGraph_Base {
 public:
  // Read by the pass through GetPolarType, so it has to be set before RunAnglePass.
  TGraphPolarTypes polar = TGraphPolarTypes::dpt_Full;
  PolarGraph() { SetGraphType(TGraphTypes::gt_Polar); }
  TGraphPolarTypes GetPolarType() const override { return polar; }
  // Writes the rectangle and the centre directly, which gives round numbers to check against
  // without a SizeAll.
  void Place(const TRect& graph, const TPoint& centre) {
    FGraphRects.Graph = graph;
    FGraphCenter = centre;
  }
  // The angle pass alone into emptied lists.
  void RunAnglePass() {
    // The pass appends to the lists. Without emptying them, a second run on the same graph would
    // count the lines of the first one again.
    DrawGridList_Main().Clear();
    DrawGridList_Sub1().Clear();
    DrawGridList_Sub2().Clear();
    DrawAxisLegendList().Clear();
    xAxis().CalcAxis();
  }
  // Finds the first legend with exactly this text, or nullptr. The pointer leads into the graph's
  // list, so it must be used before the next pass empties that list.
  const TGraphLegendDrawRec* Legend(const std::string& s) const {
    for (int32_t i = 0; i < DrawAxisLegendList().Count(); ++i) {
      if (DrawAxisLegendList().Item(i).FParams.S == s) return &DrawAxisLegendList().Item(i).FParams;
    }
    return nullptr;
  }
};

// Steps of 15 degrees from -90 to +90 give 13 radials: 3 main, 4 sub-one and 6 sub-two. On the
// full circle each one is mirrored into the lower half, which makes 26 entries; the upper half
// circle keeps 13.
TEST_F(GraphAxisCalcTest, PolarAngleGridHasThirteenRadialsByLevelAndItsAngleNumbers) {
  Set_ScreenPixelsPerInch(96);  // spacer 13
  const std::string deg = "\xC2\xB0";
  const std::vector<std::string> upper = {"-90", "-60", "-30", "0", "+30", "+60", "+90"};
  const std::vector<std::string> lower = {"-120", "-150", "+/-180", "+150", "+120"};
  struct Case {
    TGraphPolarTypes type;
    int32_t perRadial;  // entries per radial: a full circle mirrors each one
    bool upper, lower;
  };
  for (const Case c :
       {Case{TGraphPolarTypes::dpt_Full, 2, true, true}, Case{TGraphPolarTypes::dpt_SemiHi, 1, true, false}}) {
    PolarGraph g;
    g.polar = c.type;
    // Full: centre (300, 250), R0 200; half: centre on the bottom edge, R0 200.
    g.Place({100, 50, 500, c.type == TGraphPolarTypes::dpt_Full ? 450 : 250}, {300, 250});
    g.RunAnglePass();
    ASSERT_EQ(g.Get_PolarData().R0(), 200);
    EXPECT_EQ(g.DrawGridList_Main().Count(), 3 * c.perRadial);  // 0 and +/-90 degrees
    EXPECT_EQ(g.DrawGridList_Sub1().Count(), 4 * c.perRadial);  // the other multiples of 30 degrees
    EXPECT_EQ(g.DrawGridList_Sub2().Count(), 6 * c.perRadial);  // the odd 15 degree steps
    // The 0 degree radial runs from the rim to the tick circle (nint(0.02 R0) = 4).
    const T4Point up = g.DrawGridList_Main().Item(c.perRadial).Pt;
    EXPECT_EQ(up.X0, 300);
    EXPECT_EQ(up.Y0, 50);
    EXPECT_EQ(up.X1, 300);
    EXPECT_EQ(up.Y1, 246);

    // A multiset ignores the order but keeps duplicates, so a number added twice fails the
    // comparison.
    std::multiset<std::string> texts;
    for (int32_t i = 0; i < g.DrawAxisLegendList().Count(); ++i) texts.insert(g.DrawAxisLegendList().Item(i).FParams.S);
    std::multiset<std::string> expected;
    for (const std::string& t : upper) expected.insert(t + deg);
    if (c.lower) {
      for (const std::string& t : lower) expected.insert(t + deg);
    }
    EXPECT_EQ(texts, expected) << static_cast<int>(c.type);
    // The positions below belong to the full circle, which alone has the number at the bottom.
    if (c.type != TGraphPolarTypes::dpt_Full) continue;
    const TGraphLegendDrawRec* top = g.Legend("0" + deg);
    ASSERT_NE(top, nullptr);
    EXPECT_EQ(top->X, 300);
    // The rim runs from row 50 to row 450. The top number stands at 30, 20 pixels above the rim,
    // and the bottom one at 453, 3 pixels below it.
    EXPECT_EQ(top->Y, 250 - 220);
    EXPECT_EQ(top->HorizAlign, kLegendAlignCenter);
    const TGraphLegendDrawRec* bottom = g.Legend("+/-180" + deg);
    ASSERT_NE(bottom, nullptr);
    EXPECT_EQ(bottom->X, 300);
    EXPECT_EQ(bottom->Y, 250 + 203);
    // Negative angles stand on the right, left-aligned; positive ones on the left, right-aligned.
    EXPECT_EQ(g.Legend("-60" + deg)->HorizAlign, kLegendAlignLeft);
    EXPECT_GT(g.Legend("-60" + deg)->X, 300);
    EXPECT_EQ(g.Legend("+60" + deg)->HorizAlign, kLegendAlignRight);
    EXPECT_LT(g.Legend("+60" + deg)->X, 300);
  }
}

// The same graph is measured twice. The default style gives the three main radials and their
// mirrored entries, 6 in all; the tick style puts four cross segments in front of them.
TEST_F(GraphAxisCalcTest, PolarAxisCrossOnlyForTheTickGridStyles) {
  PolarGraph g;
  g.Place({100, 50, 500, 450}, {300, 250});
  g.RunAnglePass();
  EXPECT_EQ(g.DrawGridList_Main().Count(), 6);
  g.StyleLayout().FGrid.GridStyles[TGraphTypes::gt_Polar] = TGridStyleTypes::gs_OutsideTicks;
  g.RunAnglePass();
  // Four cross segments from the tick circle (4 pixels) to the rim, then the radials as ticks at the rim.
  ASSERT_EQ(g.DrawGridList_Main().Count(), 4 + 6);
  // The segments run left, right, up and down, each starting 4 pixels from the centre (300, 250)
  // and ending on the rim 200 pixels away.
  const std::vector<T4Point> cross = {
      {296, 250, 100, 250}, {304, 250, 500, 250}, {300, 246, 300, 50}, {300, 254, 300, 450}};
  for (std::size_t i = 0; i < cross.size(); ++i) {
    const T4Point& p = g.DrawGridList_Main().Item(static_cast<int32_t>(i)).Pt;
    // Compared as vectors, so that a failure prints all four coordinates.
    EXPECT_EQ(std::vector<int32_t>({p.X0, p.Y0, p.X1, p.Y1}),
              std::vector<int32_t>({cross[i].X0, cross[i].Y0, cross[i].X1, cross[i].Y1}))
        << i;
  }
  // Index 4 + 2 skips the four cross segments and the two entries of the first radial. Rows grow
  // downwards, so a Y1 above 50 means the tick points into the circle.
  const T4Point tick = g.DrawGridList_Main().Item(4 + 2).Pt;  // the 0 degree radial's tick, from the rim inward
  EXPECT_EQ(tick.Y0, 50);
  EXPECT_GT(tick.Y1, 50);
}

}  // namespace graph_axis_calc_test
