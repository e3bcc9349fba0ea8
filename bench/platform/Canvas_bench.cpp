// The canvas hot paths against plain references: curve polylines through QtCanvas against a raw
// QPainter::drawPolyline, stippled Bitmap32 lines against a loop writing the same pixels, and a full sheet
// recorded and replayed against drawing it directly.

#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include <cmath>
#include <string>
#include <vector>

#include "BenchGuiApp.h"
#include "Bitmap32.h"
#include "QtCanvas.h"
#include "RecordingCanvas.h"

namespace {

using namespace platform;

// Compares the platform canvas classes with direct Qt drawing and plain pixel loops. Each
// benchmark that draws pixels makes its own white image, and the curve points come from a seeded
// generator, so competing benchmarks get identical input. The sheet benchmarks send one drawing
// routine through the common Canvas interface, either straight to the image or into a recorder
// whose commands may then be replayed. Each benchmark requests the application object before it
// touches images or painters.
QGuiApplication& BenchApp() { return benchsupport::OffscreenBenchApp<QGuiApplication>(); }

// A QImage created from a size has undefined pixels until it is filled, so the fill also gives
// every benchmark the same start.
QImage SheetImage() {
  QImage image(800, 600, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::white);
  return image;
}

// A curve of n points across an 800 x 600 picture (a few oscillations plus noise, as measured data look).
std::vector<GdiPoint> CurvePoints(int n, int seed = 1) {
  std::vector<GdiPoint> pts(static_cast<size_t>(n));
  // Unsigned arithmetic wraps at 32 bits by definition, so a given seed yields the same noise on
  // every run.
  uint32_t r = static_cast<uint32_t>(seed) * 2654435761u;
  for (int i = 0; i < n; ++i) {
    r = r * 1664525u + 1013904223u;
    const double t = static_cast<double>(i) / n;
    // X runs from 20 to just under 780; with n = 1000, i = 500 gives t = 0.5 and X = 400. The top
    // four bits of r are 0 to 15, cast to int so that subtracting 8 gives noise from -8 to 7. Y
    // therefore stays between 92 and 507, inside the picture.
    pts[static_cast<size_t>(i)] =
        GdiPoint{static_cast<int32_t>(20 + 760 * t),
                 static_cast<int32_t>(300 + 200 * std::sin(t * 40.0 + seed) + static_cast<int>(r >> 28) - 8)};
  }
  return pts;
}

void BM_QtCanvasPolyline(benchmark::State& state) {
  BenchApp();
  QImage image = SheetImage();
  const std::vector<GdiPoint> pts = CurvePoints(static_cast<int>(state.range(0)));
  QtCanvas canvas(image);
  canvas.setPenColor(clBlue);
  for (auto _ : state) {
    // Canvas and pen are set up once before the loop, so an iteration costs the polyline call
    // alone.
    canvas.polyline(pts);
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_QtCanvasPolyline)->Arg(100000)->Unit(benchmark::kMillisecond);

void BM_RawQPainterPolyline(benchmark::State& state) {
  BenchApp();
  QImage image = SheetImage();
  const std::vector<GdiPoint> src = CurvePoints(static_cast<int>(state.range(0)));
  std::vector<QPoint> pts;
  for (const GdiPoint& p : src) pts.emplace_back(p.X, p.Y);
  QPainter painter(&image);
  // Width 0 is Qt's cosmetic pen, one pixel wide under any transformation.
  painter.setPen(QPen(Qt::blue, 0));
  for (auto _ : state) {
    painter.drawPolyline(pts.data(), static_cast<int>(pts.size()));
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_RawQPainterPolyline)->Arg(100000)->Unit(benchmark::kMillisecond);

// 600 horizontal and 800 vertical grid lines across the picture, each pixel stippled (960 000 pixels).
void BM_Bitmap32StippledGrid(benchmark::State& state) {
  BenchApp();
  QImage image = SheetImage();
  QtCanvas canvas(image);
  auto bmp = Bitmap32::Create(canvas);
  bmp->setStipple(
      {Color32(0, 0, 0), Color32(0, 0, 0), Color32(0, 0, 0), Color32(255, 255, 255), Color32(255, 255, 255)});
  for (auto _ : state) {
    // The end coordinates 800 and 600 lie one past the last column and row.
    for (int y = 0; y < 600; ++y) bmp->lineFSP(0, y, 800, y);
    for (int x = 0; x < 800; ++x) bmp->lineFSP(x, 0, x, 600);
    benchmark::ClobberMemory();
  }
  // Counts both passes, 2 * 800 * 600 = 960000 pixels, as the two reference grids do, so the rates
  // can be compared directly.
  state.SetItemsProcessed(state.iterations() * 2 * 800 * 600);
}
BENCHMARK(BM_Bitmap32StippledGrid)->Unit(benchmark::kMillisecond);

// The reference: the same pixels written straight into the image memory by a plain loop with the same counter.
void BM_PlainStippleLoop(benchmark::State& state) {
  BenchApp();
  QImage image = SheetImage();
  // The same five colours as the bitmap's stipple, written as opaque 0xAARRGGBB pixels.
  const uint32_t pattern[5] = {0xFF000000u, 0xFF000000u, 0xFF000000u, 0xFFFFFFFFu, 0xFFFFFFFFu};
  for (auto _ : state) {
    double counter = 0.0;
    const auto colour = [&] {
      const uint32_t c = pattern[static_cast<int>(std::floor(counter)) % 5];
      // Half steps make each pattern entry cover two pixels: 0 and 0.5 both pick entry 0, 1.0 and
      // 1.5 entry 1. The period is thus 10 pixels, six black and four white. After 4.5 the counter
      // returns to 0. It runs on from line to line, but 800 and 600 are multiples of 10, so each
      // line starts at the same phase.
      counter = std::fmod(counter + 0.5, 5.0);
      return c;
    };
    for (int y = 0; y < 600; ++y) {
      auto* line = reinterpret_cast<uint32_t*>(image.scanLine(y));
      for (int x = 0; x < 800; ++x) line[x] = colour();
    }
    for (int x = 0; x < 800; ++x) {
      // Walks down a column, so every pixel lies in a different row of memory and needs its own
      // scanLine lookup.
      for (int y = 0; y < 600; ++y) reinterpret_cast<uint32_t*>(image.scanLine(y))[x] = colour();
    }
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * 2 * 800 * 600);
}
BENCHMARK(BM_PlainStippleLoop)->Unit(benchmark::kMillisecond);

// The same grid with QPainter's own dashed antialiased pens (what the grid bitmap would cost drawn that way).
void BM_QPainterDashedAAGrid(benchmark::State& state) {
  BenchApp();
  QImage image = SheetImage();
  QPainter painter(&image);
  painter.setRenderHint(QPainter::Antialiasing, true);
  QPen pen(Qt::black, 0);
  // Dash lengths count in pen widths, here one pixel: six on and four off, the same period as the
  // stippled grids.
  pen.setDashPattern({6, 4});
  painter.setPen(pen);
  for (auto _ : state) {
    // With antialiasing, pixel centres lie at half coordinates. On whole numbers, each line would
    // spread over two pixel rows at partial strength.
    for (int y = 0; y < 600; ++y) painter.drawLine(QPointF(0.5, y + 0.5), QPointF(800.5, y + 0.5));
    for (int x = 0; x < 800; ++x) painter.drawLine(QPointF(x + 0.5, 0.5), QPointF(x + 0.5, 600.5));
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * 2 * 800 * 600);
}
BENCHMARK(BM_QPainterDashedAAGrid)->Unit(benchmark::kMillisecond);

// A full graph sheet: background, frame, 40 grid lines, 60 axis numbers, 24 curves of 1000 points with symbols
// every 50 points, a legend box with texts.
void DrawSheet(Canvas& c, const std::vector<std::vector<GdiPoint>>& curves) {
  // Draws through the abstract interface only, so an image canvas and a recorder receive the same
  // calls. The opening white fill covers the whole picture, which lets callers reuse an image
  // without clearing it.
  c.setBrushColor(clWhite);
  c.fillRect(GdiRect{0, 0, 800, 600});
  c.setPen(PenSpec{clBlack, 0, PenStyle::Solid, PenMode::Copy});
  // The frame is drawn with a clear brush so that its interior is not filled.
  c.setBrushStyle(BrushStyle::Clear);
  c.rectangle(GdiRect{20, 20, 780, 580});
  c.setPen(PenSpec{clGray, 0, PenStyle::Dot, PenMode::Copy});
  // Steps of 38 and 28 divide the 760 x 560 frame into 20 parts each way; starting at 1 and
  // stopping before 20 skips the frame's own edges.
  for (int i = 1; i < 20; ++i) {
    c.moveTo(20 + i * 38, 20);
    c.lineTo(20 + i * 38, 580);
    c.moveTo(20, 20 + i * 28);
    c.lineTo(780, 20 + i * 28);
  }
  FontSpec f;
  f.size = 8;
  c.setFont(f);
  c.setBkMode(BkMode::Transparent);
  c.setTextAlign(TA_CENTER | TA_TOP);
  for (int i = 0; i < 30; ++i) {
    c.textOut(20 + i * 26, 584, std::to_string(i * 100));
    c.textOut(10, 20 + i * 19, std::to_string(i));
  }
  // Ends the clear style set for the frame; without this the symbols and the legend box would be
  // drawn unfilled.
  c.setBrushStyle(BrushStyle::Solid);
  for (size_t k = 0; k < curves.size(); ++k) {
    // The multipliers spread the colours over the curves: k = 7 gives 259 % 256 = 3 for red and
    // 637 % 256 = 125 for green.
    const TColor colour = RgbToColor(static_cast<int>(k * 37 % 256), static_cast<int>(k * 91 % 256), 128);
    c.setPen(PenSpec{colour, 0, PenStyle::Solid, PenMode::Copy});
    c.polyline(curves[k]);
    c.setBrushColor(colour);
    // Takes every 50th point starting with the first, so a curve of 1000 points gets 20 symbols.
    for (size_t i = 0; i < curves[k].size(); i += 50) {
      const GdiPoint p = curves[k][i];
      c.ellipse(GdiRect{p.X - 3, p.Y - 3, p.X + 4, p.Y + 4});
    }
  }
  // The box comes after the curves, so its white fill hides those beneath it and the texts stay
  // readable.
  c.setBrushColor(clWhite);
  c.setPenColor(clBlack);
  c.rectangle(GdiRect{600, 30, 770, 200});
  c.setTextAlign(TA_LEFT | TA_TOP);
  for (int i = 0; i < 12; ++i) c.textOut(610, 35 + i * 13, "Curve " + std::to_string(i + 1));
}

// Seeds 1 to 24 shift the phase and change the noise, so the curves do not coincide.
std::vector<std::vector<GdiPoint>> SheetCurves() {
  std::vector<std::vector<GdiPoint>> curves;
  for (int k = 0; k < 24; ++k) curves.push_back(CurvePoints(1000, k + 1));
  return curves;
}

void BM_SheetDirect(benchmark::State& state) {
  BenchApp();
  const auto curves = SheetCurves();
  QImage image = SheetImage();
  for (auto _ : state) {
    // The canvas is created per iteration, as in the replay benchmark, so both include its setup
    // and teardown.
    QtCanvas canvas(image);
    DrawSheet(canvas, curves);
  }
}
BENCHMARK(BM_SheetDirect)->Unit(benchmark::kMillisecond);

void BM_SheetRecordAndReplay(benchmark::State& state) {
  BenchApp();
  const auto curves = SheetCurves();
  QImage image = SheetImage();
  for (auto _ : state) {
    // A new recorder each time keeps the commands of earlier iterations from piling up.
    RecordingCanvas rec(800, 600);
    DrawSheet(rec, curves);
    QtCanvas canvas(image);
    // The target rectangle equals the recorded size, so the replay draws at the scale of the
    // direct sheet.
    rec.metafile().play(canvas, GdiRect{0, 0, 800, 600});
  }
}
BENCHMARK(BM_SheetRecordAndReplay)->Unit(benchmark::kMillisecond);

void BM_SheetRecordOnly(benchmark::State& state) {
  BenchApp();
  const auto curves = SheetCurves();
  for (auto _ : state) {
    RecordingCanvas rec(800, 600);
    DrawSheet(rec, curves);
    // Stops after recording, so the gap to BM_SheetRecordAndReplay shows roughly what the replay
    // costs.
    benchmark::DoNotOptimize(rec.metafile().commands().data());
  }
}
BENCHMARK(BM_SheetRecordOnly)->Unit(benchmark::kMillisecond);

}  // namespace
