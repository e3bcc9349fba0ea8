// The contour grid's redraw: MapToGrid of a curve list plus DrawContourGraph (con_ColorsOnly: bands and
// antialiased band edges) into a 1920 x 1080 graph rect.
//   SideView_400x300x12    the designer's side-view field of a Vantu64 column over a raked audience, computed once
//                          by the built engine at 400 x 300 points (calls of 1600 points), 12 levels
//   PlainLoop_400x300x12   the reference in the same run: per pixel the bilinear value of the same grid and the
//                          highest level at or below it, written into the QImage's scan lines
//   Synthetic/41/41/20, Synthetic/800/600/100   the grid of a smooth synthetic field (the application's grid and
//                          imported data)
//   Straightforward_41x41x20   the band pass that fills and records every cell at every level (reference of the
//                          bounded pass; 800 x 600 x 100 would need gigabytes)
//   SideViewMapOnly, SideViewDrawOnly   the two halves of the side-view redraw
// Figures (Release, a machine at load 8-11 on 8 cores, taskset -c 7, medians of five repetitions): side view
// 20.9-21.5 ms (MapToGrid 3.1 ms) against 16.2-17.4 ms for the plain loop (1.3x; 28.3 ms before the band-pass work);
// 41 x 41 x 20 3.7 ms; 800 x 600 x 100 134 ms; band pass 41 x 41 x 20 bounded 3.4 ms, straightforward 14 ms.
// Later (load 12-15, five repetitions): side view 16.9-19.6 ms against the plain loop's 8.9-10.4 ms (1.9x), the
// map 2.1-2.4 ms, the draw 13.0-15.1 ms, of which Qt's antialiased pieces some 5.6 ms.  With the pieces drawn into
// the pixels and the bulk value read (core 7 shared, the plain loop at 16.2-16.4 ms): side view 13.9-15.0 ms
// (0.85-0.92x; 21.1-21.3 ms before), the map 1.09 ms, the draw 12.9-13.0 ms, 41 x 41 x 20 2.7 ms, 800 x 600 x 100
// 68 ms; in a quieter minute side view 10.9 ms against the loop's 9.3 ms (docs/performance.md, "Contour grid
// performance").

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "../../app/AppBenchSupport.h"
#include "ContourGridTestSupport.h"
#include "KO_Dll.h"
#include "KO_Simul.h"
#include "KO_Utils.h"
#include "XG_Contour_Bitmap.h"
#include "XG_CurveDataListGraph.h"
#include "XG_Graph_Base.h"

namespace {

constexpr int32_t kW = 1920;
constexpr int32_t kH = 1080;

QApplication& App() {
  static int argc = 1;
  static char name[] = "contour_balloon_bench";
  static char* argv[] = {name, nullptr};
  static QApplication* app = [] {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    return new QApplication(argc, argv);
  }();
  return *app;
}

// The contour graph's part the grid reads: graph rect, contour type and z range.
class BenchGraph : public TWGraph_Base {
 public:
  BenchGraph() {
    FGraphType = TGraphTypes::gt_Contour;
    TGraphRectRec rects;
    Set_GraphRectRecAll(rects, {0, 0, kW - 1, kH - 1});
    Set_GraphRects(rects);
    StyleLayout().Contours().FContourType = TContourTypes::con_ColorsOnly;
  }
  void GetzRangeEx(TGraphRangeRec& RE) const override { RE = z; }
  TGraphRangeRec z;
};

struct Grid {
  std::vector<double> xs, ys;
  std::vector<std::vector<double>> z;  // z[row][col]
  TMinMaxRec zr{};
};

// The side-view field as the simulation page computes it, at 400 x 300 points.
const Grid* SideViewField() {
  static const std::unique_ptr<Grid> grid = []() -> std::unique_ptr<Grid> {
    Create_KolvarDll(appbench::ProgramFolder());
    TKOSimul model;
    model.SpeakerItem_SetValues(TKOSpeakerItemRec{spt_Vantu64, T2Vector{0.0, 3.0}, 0.0});
    model.NewProject();
    for (int i = 0; i < 20; ++i) {
      const double x = 2.0 + 1.5 * i;
      TKOVenueItemRec row;
      Init_VenueItemRec(row);
      row.Pos10 = T2Vector{x, 0.3 * i};
      row.Pos20 = T2Vector{x + 1.4, 0.3 * i};
      model.VenueItem_Add(row);
      model.VenueItem_SetValues(i, row);
    }
    model.SetDoShadow(true);
    model.Optimizer();
    if (!model.IsOptimized()) return nullptr;
    constexpr int32_t nx = 400, ny = 300;
    constexpr std::size_t total = static_cast<std::size_t>(nx) * ny;
    TZahlVector x0(total), y0(total), x(total), y(total);
    TBooleanVector ok(total);
    model.Create_FieldPoints({-2.0, 40.0}, {-2.0, 12.0}, nx, ny, x0, y0, x, y, ok);
    // The pressures of the visible points in calls of 1600, as the page does.
    std::vector<double> level(total, 0.0);
    std::vector<std::size_t> visible;
    for (std::size_t k = 0; k < total; ++k) {
      if (ok[k]) visible.push_back(k);
    }
    for (std::size_t start = 0; start < visible.size(); start += 1600) {
      const std::size_t n = std::min<std::size_t>(1600, visible.size() - start);
      TZahlVector xs(n), ys(n), p(n);
      for (std::size_t k = 0; k < n; ++k) {
        xs[k] = x0[visible[start + k]];
        ys[k] = y0[visible[start + k]];
      }
      Vector_DisplayToMeter(xs);
      Vector_DisplayToMeter(ys);
      if (!model.Calc_Field_SPL(xs, ys, -1, -1, p)) return nullptr;
      for (std::size_t k = 0; k < n; ++k) level[visible[start + k]] = 20.0 * std::log10(std::max(p[k], 2e-5) / 2e-5);
    }
    auto g = std::make_unique<Grid>();
    g->xs.assign(x0.begin(), x0.begin() + nx);
    for (int32_t j = 0; j < ny; ++j) g->ys.push_back(y0[static_cast<std::size_t>(j) * nx]);
    double lo = 1e300, hi = -1e300;
    for (std::size_t k : visible) {
      lo = std::min(lo, level[k]);
      hi = std::max(hi, level[k]);
    }
    // Shadowed points take the floor of the visible ones.
    for (double& v : level) v = v == 0.0 ? lo : v;
    g->z.assign(static_cast<std::size_t>(ny), std::vector<double>(static_cast<std::size_t>(nx)));
    for (int32_t j = 0; j < ny; ++j) {
      for (int32_t i = 0; i < nx; ++i) {
        g->z[static_cast<std::size_t>(j)][static_cast<std::size_t>(i)] = level[static_cast<std::size_t>(j) * nx + i];
      }
    }
    g->zr = {lo, hi};
    return g;
  }();
  return grid.get();
}

std::unique_ptr<Grid> SyntheticField(int nx, int ny) {
  auto g = std::make_unique<Grid>();
  g->xs = contourgridtest::Spaced(0.0, 10.0, nx);
  g->ys = contourgridtest::Spaced(0.0, 6.0, ny);
  g->z.assign(static_cast<std::size_t>(ny), std::vector<double>(static_cast<std::size_t>(nx)));
  for (int j = 0; j < ny; ++j) {
    for (int i = 0; i < nx; ++i) {
      const double x = g->xs[static_cast<std::size_t>(i)], y = g->ys[static_cast<std::size_t>(j)];
      g->z[static_cast<std::size_t>(j)][static_cast<std::size_t>(i)] =
          80.0 + 15.0 * std::sin(0.9 * x) * std::cos(1.1 * y) - x;
    }
  }
  g->zr = {60.0, 100.0};
  return g;
}

void Fill_List(TCurveDataListGraph& list, const Grid& g) {
  TCreateSharedCurveRec r;
  Init_CreateSharedCurveRec(r, static_cast<int32_t>(g.xs.size()), static_cast<int32_t>(g.ys.size()), false, ut_SCI,
                            ut_SCI);
  list.Create_SharedCurves(r);
  for (std::size_t c = 0; c < g.ys.size(); ++c) {
    TCurveDataGraph& cd = *list.Get_Curve(static_cast<int32_t>(c));
    cd.SetyAxisOrgValue(g.ys[c]);
    cd.Points_Add_Zero();
    for (std::size_t i = 0; i < g.xs.size(); ++i)
      cd.Point_Mod(static_cast<int32_t>(i), g.xs[i], Complex{g.z[c][i], 0.0});
  }
  list.Check_Curves();
}

TGraphRangeRec zRecord(const TMinMaxRec& r, int levels) {
  TGraphRangeRec re;
  re.AxisType = dat_lin;
  re.R = r;
  re.RR = r;
  re.Step.Lin = (r.max - r.min) / levels;
  return re;
}

// aPart: 0 both, 1 MapToGrid alone, 2 DrawContourGraph alone.
void Run_Grid(benchmark::State& state, const Grid& g, int levels, int aPart = 0) {
  App();
  TCurveDataListGraph list(nullptr);
  Fill_List(list, g);
  BenchGraph graph;
  graph.z = zRecord(g.zr, levels);
  TContourGrid grid(&graph);
  const TMinMaxRec xr{g.xs.front(), g.xs.back()}, yr{g.ys.front(), g.ys.back()};
  TContourLevelsRec l;
  const auto map = [&] {
    grid.ResetValid();
    grid.MapToGrid(list, static_cast<int32_t>(g.ys.size()) + 2, static_cast<int32_t>(g.xs.size()) + 2, xr, yr, 0, 0,
                   dat_lin, dat_lin, btReal);
  };
  if (aPart == 2) map();
  for (auto _ : state) {
    if (aPart != 2) map();
    if (aPart != 1) grid.DrawContourGraph({}, l);
    benchmark::DoNotOptimize(grid.Image().constBits());
  }
  if (aPart == 1) grid.DrawContourGraph({}, l);
  // What the pass draws, counted once outside the timing.
  struct Counter final : TContourBandSink {
    double rects = 0, polygons = 0, pieces = 0;
    void FillRect(const TRect&, TColor) override { ++rects; }
    void FillPolygon(std::span<const TPoint>, TColor) override { ++polygons; }
    void DrawPiece(const TContourLinePiece&) override { ++pieces; }
  } counter;
  Draw_ContourBands(grid.Map(), l, true, counter);
  state.counters["rects"] = counter.rects;
  state.counters["polygons"] = counter.polygons;
  state.counters["pieces"] = counter.pieces;
  state.counters["levels"] = l.N;
  state.counters["cols"] = grid.Map().Cols;
  state.counters["rows"] = grid.Map().Rows;
}

void BM_ContourGrid_SideView_400x300x12(benchmark::State& state) {
  const Grid* g = SideViewField();
  if (g == nullptr) {
    state.SkipWithError("the engine did not compute the field (program folder missing?)");
    return;
  }
  Run_Grid(state, *g, 12);
}
BENCHMARK(BM_ContourGrid_SideView_400x300x12)->Unit(benchmark::kMillisecond);

// The two halves of the redraw on their own.
void BM_ContourGrid_SideViewMapOnly(benchmark::State& state) {
  if (const Grid* g = SideViewField()) Run_Grid(state, *g, 12, 1);
}
void BM_ContourGrid_SideViewDrawOnly(benchmark::State& state) {
  if (const Grid* g = SideViewField()) Run_Grid(state, *g, 12, 2);
}
BENCHMARK(BM_ContourGrid_SideViewMapOnly)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ContourGrid_SideViewDrawOnly)->Unit(benchmark::kMillisecond);

void BM_ContourGrid_PlainLoop_400x300x12(benchmark::State& state) {
  const Grid* g = SideViewField();
  if (g == nullptr) {
    state.SkipWithError("the engine did not compute the field (program folder missing?)");
    return;
  }
  App();
  const int nx = static_cast<int>(g->xs.size()), ny = static_cast<int>(g->ys.size());
  auto scale = TContourColor::Create_Rainbow();
  scale->Set_NumColors(12);
  std::vector<double> levels;
  for (int k = 0; k < 12; ++k) levels.push_back(g->zr.min + (g->zr.max - g->zr.min) * k / 12.0);
  std::vector<QRgb> colors{qRgb(0, 0, 0)};
  for (TColor c : scale->Colors()) colors.push_back(qRgb(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF));
  QImage image(kW, kH, QImage::Format_ARGB32_Premultiplied);
  for (auto _ : state) {
    for (int py = 0; py < kH; ++py) {
      const double v = (kH - 1 - py) * (ny - 1.0) / (kH - 1);
      const int j = std::min(static_cast<int>(v), ny - 2);
      const double ty = v - j;
      const std::vector<double>& z0 = g->z[static_cast<std::size_t>(j)];
      const std::vector<double>& z1 = g->z[static_cast<std::size_t>(j) + 1];
      auto* line = reinterpret_cast<QRgb*>(image.scanLine(py));
      for (int px = 0; px < kW; ++px) {
        const double u = px * (nx - 1.0) / (kW - 1);
        const int i = std::min(static_cast<int>(u), nx - 2);
        const double tx = u - i;
        const auto ui = static_cast<std::size_t>(i);
        const double z = (1 - ty) * ((1 - tx) * z0[ui] + tx * z0[ui + 1]) + ty * ((1 - tx) * z1[ui] + tx * z1[ui + 1]);
        const auto k = std::upper_bound(levels.begin(), levels.end(), z) - levels.begin();
        line[px] = colors[static_cast<std::size_t>(k)];
      }
    }
    benchmark::DoNotOptimize(image.constBits());
  }
}
BENCHMARK(BM_ContourGrid_PlainLoop_400x300x12)->Unit(benchmark::kMillisecond);

void BM_ContourGrid_Synthetic(benchmark::State& state) {
  const auto g = SyntheticField(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
  Run_Grid(state, *g, static_cast<int>(state.range(2)));
}
BENCHMARK(BM_ContourGrid_Synthetic)->Args({41, 41, 20})->Args({800, 600, 100})->Unit(benchmark::kMillisecond);

// The band pass alone on the raster canvas: bounded and straightforward, 41 x 41 values on 1920 x 1080, 20 levels.
void Run_Bands(benchmark::State& state, bool straightforward) {
  App();
  const TContourMapRec map = contourgridtest::Make_Map(
      41, 41, kW, kH, [](double x, double y) { return 80.0 + 15.0 * std::sin(9 * x) * std::cos(6.6 * y) - 10 * x; });
  TContourLevelsRec levels;
  levels.N = 20;
  for (int k = 0; k < 20; ++k) {
    levels.Ls.push_back(60.0 + 2.0 * k);
    levels.Cs.push_back(static_cast<TColor>(0x010203 * (k + 1)));
  }
  QImage image(kW, kH, QImage::Format_ARGB32_Premultiplied);
  platform::QtCanvas canvas(image);
  auto bmp = platform::Bitmap32::Create(canvas);
  for (auto _ : state) {
    TContourCanvasSink sink(canvas, *bmp, TContourTypes::con_ColorsOnly, {});
    if (straightforward) {
      contourgridtest::Draw_ContourBands_Straightforward(map, levels, true, sink);
    } else {
      Draw_ContourBands(map, levels, true, sink);
    }
  }
}
void BM_ContourBands_Bounded_41x41x20(benchmark::State& state) { Run_Bands(state, false); }
void BM_ContourBands_Straightforward_41x41x20(benchmark::State& state) { Run_Bands(state, true); }
BENCHMARK(BM_ContourBands_Bounded_41x41x20)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ContourBands_Straightforward_41x41x20)->Unit(benchmark::kMillisecond);

}  // namespace
