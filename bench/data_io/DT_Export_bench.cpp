// The export of a large curves graph: 2664 complex curves of 241 points each.
//   ExportText_SingleDataSets   TExport_Main text export, one data set per curve (header, settings, point lines)
//   ExportText_Matrix           the same curves as one TryMatrix group (one abscissa column, 2 x 2664 values)
//   ExportStream                the stream data of the single data sets (SaveToStream of the list)
//   LoopText_SingleDataSets     reference: a plain loop that reads the same stored values through the same
//                               curve accessor and writes the point lines with std::to_chars in the same layout
//                               into a string reserved for the whole text
//   LoopText_Matrix             reference of the matrix layout
//   LoopStream                  reference: the same values as raw doubles into one buffer
// Targets: each text export within 2x of its loop, the stream export within 3x of its loop.

#include <benchmark/benchmark.h>

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "ClipboardSink.h"
#include "DT_Export_Main.h"

namespace dt_export_bench {

constexpr int32_t kCurves = 2664;
constexpr int32_t kPoints = 241;

struct Graph {
  std::vector<std::unique_ptr<TCurveDataGraph>> curves;
  std::vector<const TCurveDataGraph*> ptrs;
  TDatExportView view;
};

const Graph& TheGraph() {
  static const Graph g = [] {
    Graph r;
    for (int32_t k = 0; k < kCurves; ++k) {
      auto c = std::make_unique<TCurveDataGraph>(nullptr, kPoints, true, "Curve " + std::to_string(k));
      for (int32_t i = 0; i < kPoints; ++i) {
        const double x = 20.0 * std::pow(1000.0, i / double(kPoints - 1));
        c->Point_Add(x, Complex{std::cos(0.01 * k + 0.1 * i) * (1 + k % 7), std::sin(0.02 * k - 0.05 * i)});
      }
      c->Check_Curve();
      c->xUnits = ut_Frequency;
      c->ValUnits = ut_Pressure;
      r.ptrs.push_back(c.get());
      r.curves.push_back(std::move(c));
    }
    return r;
  }();
  return g;
}

// A number as the export writes it: exponent form, 7 significant digits, at least three exponent digits,
// right-aligned in 15 characters.
void AppendNumber(std::string& out, double v) {
  char buf[32];
  const auto res = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::scientific, 6);
  std::size_t n = static_cast<std::size_t>(res.ptr - buf);
  // Pad the exponent to three digits and write 'E'.
  char* e = static_cast<char*>(std::memchr(buf, 'e', n));
  char text[40];
  std::size_t m = static_cast<std::size_t>(e - buf);
  std::memcpy(text, buf, m);
  text[m++] = 'E';
  text[m++] = e[1];
  const std::size_t digits = n - static_cast<std::size_t>(e + 2 - buf);
  for (std::size_t d = digits; d < 3; ++d) text[m++] = '0';
  std::memcpy(text + m, e + 2, digits);
  m += digits;
  if (m < 15) out.append(15 - m, ' ');
  out.append(text, m);
}

void ExportText(benchmark::State& state, bool matrix) {
  const Graph& g = TheGraph();
  for (auto _ : state) {
    TExport_Main ex(&g.view);
    ex.Settings().TryMatrix = matrix;
    ex.Setup(g.ptrs);
    std::string text;
    if (!matrix) {
      // Every curve's data set, as the clipboard copy writes them.  The sink keeps the size and the last character
      // of the text it is handed, not a copy (the clipboard's own copy is not the export's work; the stream case
      // does the same).
      struct NullSink final : platform::ClipboardSink {
        std::size_t size = 0;
        char last = 0;
        bool Open() override { return true; }
        void Close() override {}
        void PutBytes(std::string_view, std::span<const uint8_t>) override {}
        void PutText(std::string_view t) override {
          size = t.size();
          last = t.empty() ? '\0' : t.back();
        }
      } sink;
      ex.CopyToClipboard(sink, true);
      benchmark::DoNotOptimize(sink.size);
      benchmark::DoNotOptimize(sink.last);
    } else {
      ex.SetupForViewer();  // the one group of the matrix
      text = ex.Get_AsText();
    }
    benchmark::DoNotOptimize(text.data());
  }
}

void LoopText(benchmark::State& state, bool matrix) {
  const Graph& g = TheGraph();
  // The whole text is reserved up front (15 characters a number, a blank between numbers, CR LF a line), so the
  // reference pays neither the string's growth nor its page faults more than once per run.
  const std::size_t size = matrix ? std::size_t{kPoints} * (15 + std::size_t{kCurves} * 32 + 2)
                                  : std::size_t{kCurves} * kPoints * (3 * 15 + 2 + 2);
  for (auto _ : state) {
    std::string text;
    text.reserve(size);
    if (matrix) {
      for (int32_t i = 0; i < kPoints; ++i) {
        AppendNumber(text, g.curves[0]->Get_xAxisValue(i));
        for (const auto& c : g.curves) {
          const Complex z = c->Get_Value_BodeType(btComplex, i, false);
          text += ' ';
          AppendNumber(text, z.x);
          text += ' ';
          AppendNumber(text, z.y);
        }
        text += "\r\n";
      }
    } else {
      for (const auto& c : g.curves) {
        for (int32_t i = 0; i < kPoints; ++i) {
          AppendNumber(text, c->Get_xAxisValue(i));
          const Complex z = c->Get_Value_BodeType(btComplex, i, false);
          text += ' ';
          AppendNumber(text, z.x);
          text += ' ';
          AppendNumber(text, z.y);
          text += "\r\n";
        }
      }
    }
    benchmark::DoNotOptimize(text.data());
  }
}

void BM_ExportText_SingleDataSets(benchmark::State& state) { ExportText(state, false); }
void BM_ExportText_Matrix(benchmark::State& state) { ExportText(state, true); }
void BM_LoopText_SingleDataSets(benchmark::State& state) { LoopText(state, false); }
void BM_LoopText_Matrix(benchmark::State& state) { LoopText(state, true); }

void BM_ExportStream(benchmark::State& state) {
  const Graph& g = TheGraph();
  for (auto _ : state) {
    TExport_Main ex(&g.view);
    ex.Settings().FormatType = exf_TuroBinary;
    ex.Setup(g.ptrs);
    struct NullSink final : platform::ClipboardSink {
      std::size_t size = 0;
      bool Open() override { return true; }
      void Close() override {}
      void PutBytes(std::string_view, std::span<const uint8_t> b) override { size = b.size(); }
      void PutText(std::string_view) override {}
    } sink;
    ex.CopyToClipboard(sink, true);
    benchmark::DoNotOptimize(sink.size);
  }
}

void BM_LoopStream(benchmark::State& state) {
  const Graph& g = TheGraph();
  for (auto _ : state) {
    std::vector<double> buf;
    buf.reserve(static_cast<std::size_t>(kCurves) * kPoints * 3);
    for (const auto& c : g.curves)
      for (int32_t i = 0; i < kPoints; ++i) {
        const Complex z = c->Get_Value_BodeType(btComplex, i, false);
        buf.push_back(c->Get_xAxisValue(i));
        buf.push_back(z.x);
        buf.push_back(z.y);
      }
    benchmark::DoNotOptimize(buf.data());
  }
}

BENCHMARK(BM_ExportText_SingleDataSets)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoopText_SingleDataSets)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ExportText_Matrix)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoopText_Matrix)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ExportStream)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoopStream)->Unit(benchmark::kMillisecond);

}  // namespace dt_export_bench
