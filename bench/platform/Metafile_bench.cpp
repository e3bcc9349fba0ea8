// The metafile writer and player on a curve of 10^6 points: WmfCanvas writing it (split into records of at most
// 32767 points) against a plain loop that writes the same record bytes, and MetafileReader parsing the file back
// into a Metafile against a plain loop that decodes the same records into one point list.

#include <benchmark/benchmark.h>

#include <QGuiApplication>

#include <cmath>
#include <cstring>
#include <vector>

#include "BenchGuiApp.h"
#include "MetafileReader.h"
#include "QtTextMeasurer.h"
#include "WmfCanvas.h"

namespace {

using namespace platform;

constexpr int kCurvePoints = 1000000;

QGuiApplication& MetafileBenchApp() { return benchsupport::OffscreenBenchApp<QGuiApplication>(); }

// A measured-looking curve across an 800 x 600 picture.
const std::vector<GdiPoint>& BenchCurve() {
  static const std::vector<GdiPoint> curve = [] {
    std::vector<GdiPoint> pts(kCurvePoints);
    for (int i = 0; i < kCurvePoints; ++i) {
      const double t = static_cast<double>(i) / kCurvePoints;
      pts[static_cast<size_t>(i)] = GdiPoint{static_cast<int32_t>(20 + 760 * t),
                                             static_cast<int32_t>(300 + 200 * std::sin(t * 400.0) + (i % 7) - 3)};
    }
    return pts;
  }();
  return curve;
}

// Into a buffer reserved up front, as the plain loop writes into one.
std::vector<uint8_t> WriteCurveWmf(TextMeasurer& measurer) {
  MemoryMetafileSink sink(BenchCurve().size() * 4 + 65536);
  WmfCanvas canvas(MetafileWriterOptions{800, 600}, measurer, sink);
  canvas.setPenColor(clBlue);
  canvas.polyline(BenchCurve());
  canvas.finish();
  return sink.take();
}

void BM_WmfCanvasPolyline(benchmark::State& state) {
  MetafileBenchApp();
  QtTextMeasurer measurer;
  size_t bytes = 0;
  for (auto _ : state) {
    const std::vector<uint8_t> file = WriteCurveWmf(measurer);
    bytes = file.size();
    benchmark::DoNotOptimize(file.data());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes));
  state.SetItemsProcessed(state.iterations() * kCurvePoints);
}
BENCHMARK(BM_WmfCanvasPolyline)->Unit(benchmark::kMillisecond);

// The whole way of a picture to its file bytes: the recorded curve replayed into the writer, the file growing
// in a fresh buffer.
void BM_MetafileToWmf(benchmark::State& state) {
  MetafileBenchApp();
  Metafile picture(800, 600);
  picture.append(mfc::SetPen{PenSpec{clBlue, 0, PenStyle::Solid, PenMode::Copy}});
  picture.append(mfc::Polyline{BenchCurve()});
  QtTextMeasurer measurer;
  size_t bytes = 0;
  for (auto _ : state) {
    const std::vector<uint8_t> file = picture.toWmf(&measurer);
    bytes = file.size();
    benchmark::DoNotOptimize(file.data());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes));
  state.SetItemsProcessed(state.iterations() * kCurvePoints);
}
BENCHMARK(BM_MetafileToWmf)->Unit(benchmark::kMillisecond);

// The same polyline records, written by hand into one buffer (the header and state records left out).
void BM_PlainWmfPolylineLoop(benchmark::State& state) {
  const std::vector<GdiPoint>& curve = BenchCurve();
  size_t bytes = 0;
  for (auto _ : state) {
    std::vector<uint8_t> out;
    out.reserve(curve.size() * 4 + 65536);
    size_t start = 0;
    while (true) {
      const size_t count = std::min<size_t>(curve.size() - start, 32767);
      const size_t at = out.size();
      out.resize(at + 8 + count * 4);
      uint8_t* p = out.data() + at;
      const uint32_t words = static_cast<uint32_t>(4 + count * 2);
      std::memcpy(p, &words, 4);
      const uint16_t function = 0x0325;
      const uint16_t n = static_cast<uint16_t>(count);
      std::memcpy(p + 4, &function, 2);
      std::memcpy(p + 6, &n, 2);
      for (size_t i = 0; i < count; ++i) {
        const int16_t xy[2] = {static_cast<int16_t>(curve[start + i].X), static_cast<int16_t>(curve[start + i].Y)};
        std::memcpy(p + 8 + 4 * i, xy, 4);
      }
      if (start + count >= curve.size()) break;
      start += count - 1;
    }
    bytes = out.size();
    benchmark::DoNotOptimize(out.data());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes));
  state.SetItemsProcessed(state.iterations() * kCurvePoints);
}
BENCHMARK(BM_PlainWmfPolylineLoop)->Unit(benchmark::kMillisecond);

const std::vector<uint8_t>& CurveFile() {
  static const std::vector<uint8_t> file = [] {
    MetafileBenchApp();
    QtTextMeasurer measurer;
    return WriteCurveWmf(measurer);
  }();
  return file;
}

void BM_MetafileReaderPolyline(benchmark::State& state) {
  const std::vector<uint8_t>& file = CurveFile();
  for (auto _ : state) {
    std::optional<Metafile> picture = MetafileReader::Read(file);
    if (!picture) state.SkipWithError("no picture");
    benchmark::DoNotOptimize(picture->commands().data());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * file.size()));
  state.SetItemsProcessed(state.iterations() * kCurvePoints);
}
BENCHMARK(BM_MetafileReaderPolyline)->Unit(benchmark::kMillisecond);

// The same records walked by hand: sizes followed, polyline points decoded into one list (no checks, no
// commands).
void BM_PlainWmfReadLoop(benchmark::State& state) {
  const std::vector<uint8_t>& file = CurveFile();
  for (auto _ : state) {
    std::vector<GdiPoint> points;
    points.reserve(kCurvePoints + 64);
    size_t at = 22 + 18;
    while (at + 6 <= file.size()) {
      uint32_t words = 0;
      uint16_t function = 0;
      std::memcpy(&words, file.data() + at, 4);
      std::memcpy(&function, file.data() + at + 4, 2);
      if (function == 0) break;
      if (function == 0x0325) {
        uint16_t n = 0;
        std::memcpy(&n, file.data() + at + 6, 2);
        for (size_t i = 0; i < n; ++i) {
          int16_t xy[2];
          std::memcpy(xy, file.data() + at + 8 + 4 * i, 4);
          points.push_back(GdiPoint{xy[0], xy[1]});
        }
      }
      at += static_cast<size_t>(words) * 2;
    }
    benchmark::DoNotOptimize(points.data());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * file.size()));
  state.SetItemsProcessed(state.iterations() * kCurvePoints);
}
BENCHMARK(BM_PlainWmfReadLoop)->Unit(benchmark::kMillisecond);

}  // namespace
