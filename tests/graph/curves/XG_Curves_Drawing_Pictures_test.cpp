// Curve drawing on offscreen images: a long measurement whole and clipped by a zoomed value range, a
// continuous-phase curve, bars, spikes, symbols, handles and polar curves.  Each picture is written to
// screenshots/ for a look, and its strokes are checked: every plotted column is inked, nothing lies beyond the band.

#include <gtest/gtest.h>

#include <QImage>

#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "CurveDrawingTestSupport.h"

namespace curve_drawing_test {

namespace {

constexpr double kPi = 3.14159265358979323846;

bool Inked(const QImage& img, int x, int y) {
  const TColor c = PixelAt(img, x, y);
  return c != Rgb(255, 255, 255) && c != Rgb(160, 160, 160);
}

// Columns from x1 to x2 without ink between rows top and bottom, and inked pixels outside those rows.  The raster
// back-end may set the pixel just below a steep line's last point (its half-pixel rounding at a joint), so the row
// below the band counts as inside; the mapped points themselves never leave the band (the mapping tests).
struct InkReport {
  int emptyColumns = 0;
  int outsideBand = 0;
  std::string where;  // the first few pixels of each kind
};
InkReport Check(const QImage& img, int x1, int x2, int top, int bottom) {
  InkReport r;
  for (int x = x1; x <= x2; ++x) {
    bool any = false;
    for (int y = 0; y < img.height(); ++y) {
      if (!Inked(img, x, y)) continue;
      if (y < top || y > bottom + 1) {
        if (++r.outsideBand <= 4) r.where += " out (" + std::to_string(x) + "," + std::to_string(y) + ")";
      } else {
        any = true;
      }
    }
    if (!any && ++r.emptyColumns <= 4) r.where += " empty " + std::to_string(x);
  }
  return r;
}

}  // namespace

TEST(CurveDrawingPictures, LongMeasurementWholeAndZoomed) {
  CurveDrawingGraph g;
  const TRect G{20, 10, 820, 410};
  g.UseRect(G, 840, 430);
  CurveSet s;
  // 10^5 samples: a slow swing, a resonance and noise.
  std::mt19937 rng(3);
  std::normal_distribution<double> noise(0, 3);
  const int n = 100000;
  std::vector<double> xs(n);
  std::vector<double> zs(n);
  for (int i = 0; i < n; ++i) {
    xs[static_cast<size_t>(i)] = i;
    const double d = (i - 62000) / 900.0;
    zs[static_cast<size_t>(i)] = 50 + 15 * std::sin(i / 9000.0) + 30 / (1 + d * d) + noise(rng);
  }
  s.Add(xs, zs, 0);
  struct Case {
    const char* name;
    TMinMaxRec zRange;
    int emptyColumns;  // where the zoomed curve lies wholly beyond the band
  };
  for (const Case& c :
       {Case{"curves_measurement_whole", {0, 100}, 0}, Case{"curves_measurement_zoomed", {45, 65}, 2}}) {
    g.list.Clear();
    g.StyleLayout().FCurves.Outline = TCurveOutlineTypes::go_Line;
    g.list.MapGraphData_Cartesian(s.curves, dat_lin, dat_lin, btReal, {0, n - 1.0}, c.zRange, 0, 0,
                                  TCurveOutlineTypes::go_Line, G, G);
    ASSERT_EQ(g.list.Count(), 1);
    EXPECT_LE(g.list.Item(0).Count(), 6 * 801 + 64) << c.name;
    const QImage img = RenderImage(g);
    SavePng(img, c.name);
    const InkReport r = Check(img, G.Left, G.Right, G.Top, G.Bottom);
    EXPECT_EQ(r.emptyColumns, c.emptyColumns) << c.name << r.where;
    EXPECT_EQ(r.outsideBand, 0) << c.name << r.where;
  }
}

TEST(CurveDrawingPictures, ContinuousPhaseCurveInReal) {
  CurveDrawingGraph g;
  CurveSet s;
  // 21 samples turning by 150 degrees each: the line follows the phasor between them.
  std::vector<double> xs;
  std::vector<Complex> mp;
  for (int i = 0; i <= 20; ++i) {
    xs.push_back(i * 20.0);
    mp.push_back({1.0 - i * 0.03, i * 150.0});
  }
  s.AddVector(xs, mp, true, 1);
  g.list.Clear();
  g.StyleLayout().FCurves.Outline = TCurveOutlineTypes::go_Line;
  g.list.MapGraphData_Cartesian(s.curves, dat_lin, dat_lin, btReal, kXRange, {-1.2, 1.2}, 0, 0,
                                TCurveOutlineTypes::go_Line, kGraphRect, kGraphRect);
  ASSERT_EQ(g.list.Count(), 1);
  EXPECT_GE(g.list.Item(0).Count(), 20 * 3);  // three points per 150 degrees
  const QImage img = RenderImage(g);
  SavePng(img, "curves_contphase_real");
  // Lines leave their end pixel: the last column stays empty.
  const InkReport r = Check(img, kGraphRect.Left, kGraphRect.Right - 1, kGraphRect.Top, kGraphRect.Bottom);
  EXPECT_EQ(r.emptyColumns, 0) << r.where;
  EXPECT_EQ(r.outsideBand, 0) << r.where;
}

TEST(CurveDrawingPictures, BarsSpikesSymbolsAndHandles) {
  CurveDrawingGraph g;
  CurveSet s;
  std::vector<double> xs;
  std::vector<double> a;
  std::vector<double> b;
  for (int i = 0; i < 16; ++i) {
    xs.push_back(10 + i * 25.0);
    a.push_back(120 * std::sin(i * 0.45) + 40);
    b.push_back(60 * std::cos(i * 0.3));
  }
  s.Add(xs, a, 0);
  TCurveDataGraph& sel = s.Add(xs, b, 1);
  s.link.selected.insert(&sel);
  struct Case {
    const char* name;
    TCurveOutlineTypes outline;
    TCurveBarTypes bars;
    bool symbols;
  };
  const std::vector<Case> cases = {
      {"curves_bars_filled", TCurveOutlineTypes::go_Bars, TCurveBarTypes::cbt_Filled, false},
      {"curves_bars_outlined", TCurveOutlineTypes::go_Bars, TCurveBarTypes::cbt_Outlined, false},
      {"curves_spikes", TCurveOutlineTypes::go_Spikes, TCurveBarTypes::cbt_Filled, true},
      {"curves_symbols", TCurveOutlineTypes::go_Line, TCurveBarTypes::cbt_Filled, true},
      {"curves_handles", TCurveOutlineTypes::go_LineManu, TCurveBarTypes::cbt_Filled, false},
  };
  g.SetCurveColor(0, Rgb(200, 0, 0), TCurveSymbolTypes::cst_square);
  g.SetCurveColor(1, Rgb(0, 0, 0), TCurveSymbolTypes::cst_circle);
  const TColor blueish = g.SetCurveColorOfTens(1);
  for (const Case& c : cases) {
    g.StyleLayout().FCurves.BarType = c.bars;
    g.StyleLayout().FCurves.HaveSymbols = c.symbols;
    g.StyleLayout().FCurves.SymbolDensity = TGraphSymbolDensityTypes::gsd_Narrow;
    g.StyleLayout().FCurves.LineWidth = 2;
    MapCartesian(g, s, btReal, c.outline);
    const QImage img = RenderImage(g, true);
    SavePng(img, c.name);
    // Something of both curves is drawn, nothing beyond the rect.
    const InkReport r = Check(img, 0, img.width() - 1, kGraphRect.Top, kGraphRect.Bottom);
    EXPECT_EQ(r.outsideBand, 0) << c.name << r.where;
    int red = 0;
    int blue = 0;
    for (int y = 0; y < img.height(); ++y) {
      for (int x = 0; x < img.width(); ++x) {
        const TColor p = PixelAt(img, x, y);
        red += p == Rgb(200, 0, 0) ? 1 : 0;
        blue += p == blueish ? 1 : 0;
      }
    }
    EXPECT_GT(blue, 0) << c.name;  // the selected curve in full colour
    if (c.outline != TCurveOutlineTypes::go_Bars || c.bars == TCurveBarTypes::cbt_Outlined) {
      EXPECT_GT(red, 0) << c.name;
    }
  }
}

TEST(CurveDrawingPictures, FullAndHalfPolarCurves) {
  struct Case {
    const char* name;
    TGraphPolarTypes type;
    TRect rect;
    double from;
    double to;
  };
  const std::vector<Case> cases = {
      {"curves_polar_full", TGraphPolarTypes::dpt_Full, {20, 10, 420, 410}, -180, 180},
      {"curves_polar_half", TGraphPolarTypes::dpt_SemiHi, {20, 10, 420, 210}, -90, 90},
  };
  for (const Case& c : cases) {
    CurveDrawingGraph g(TGraphTypes::gt_Polar);
    g.polar = c.type;
    g.UseRect(c.rect, 440, c.rect.Bottom + 20);
    CurveSet s;
    std::vector<double> xs;
    std::vector<double> cardioid;
    std::vector<double> lobe;
    for (double t = c.from; t <= c.to; t += 2) {
      xs.push_back(t);
      cardioid.push_back(0.5 * (1 + std::cos(t * kPi / 180)));
      lobe.push_back(std::fabs(std::cos(2 * t * kPi / 180)) * 0.8);
    }
    s.Add(xs, cardioid, 0);
    s.Add(xs, lobe, 1);
    const T4Point pol = g.Get_PolarData();
    g.StyleLayout().FCurves.Outline = TCurveOutlineTypes::go_Line;
    g.list.MapGraphData_Polar(s.curves, dat_lin, btReal, pol, {0, 1}, 0, TCurveOutlineTypes::go_Line, c.rect);
    ASSERT_EQ(g.list.Count(), 2);
    const QImage img = RenderImage(g);
    SavePng(img, c.name);
    const InkReport r = Check(img, 0, img.width() - 1, c.rect.Top, c.rect.Bottom);
    EXPECT_EQ(r.outsideBand, 0) << c.name;
    // The cardioid's tip at 0 degrees touches the top of the circle.
    EXPECT_EQ(g.list.Item(0).CurveLine()[xs.size() / 2], (TPoint{pol.X0, pol.Y0 - pol.R0()})) << c.name;
  }
}

}  // namespace curve_drawing_test
