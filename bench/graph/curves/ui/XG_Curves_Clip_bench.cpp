// Copying 64 curves of 2000 points to the clipboard in every format (curve stream, legend lines, rich text with
// curve symbols, export text and data stream through an exporter that formats every value), against the bare
// curve stream of the same curves (BM_CurvesClip_StreamOnly), same run.

#include <benchmark/benchmark.h>

#include <QApplication>

#include <charconv>
#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "BenchGuiApp.h"
#include "ClipFormats.h"
#include "W_Stream.h"
#include "XG_CurveDataGraph.h"
#include "XG_Curves_Clip_Copy.h"
#include "XG_Curves_Legends.h"
#include "XG_Graph_Curves.h"

namespace curves_clip_bench {

// Times clipboard copies of one shared graph, with and without a registered exporter, and a bare
// stream write as the reference. The graph is built on first use and reused, so its construction
// stays outside the timed loops. Each copy drives the object returned by ClipCurvesCopy() through
// the same cycle: set up with the graph, add the curves, write, reset. The exporter factory and
// the text mode in CurveDefaults outlive a single benchmark, so the benchmark that changes them
// also sets them again at its end.
constexpr int kClipCurves = 64;
constexpr int kClipPoints = 2000;

struct ClipSource {
  TWGraph_Curves graph;
  TWGListbox box;
  ClipSource() {
    graph.resize(1280, 800);
    for (int c = 0; c < kClipCurves; ++c) {
      TCurveDataGraph* CD = graph.AddLeftCurve(kClipPoints, false, "Curve " + std::to_string(c), false);
      // Curve c swings by 10 around 80 + c * 0.3, so curve 0 is centred on 80 and curve 63 on
      // 98.9. x runs from 20 to 2019 in steps of 1.
      for (int i = 0; i < kClipPoints; ++i) CD->Point_Add(20.0 + i, 80 + c * 0.3 + 10 * std::sin(i * 0.01 + c), 0.0);
      CD->Check_Curve();
    }
    graph.SetLegendListbox(&box);
    graph.UpdateGraph({TGraphAxisTypes::gar_xAxis, TGraphAxisTypes::gar_zLAxis});
  }
  // Collects the left-axis curves in list order. The pointers refer to the graph's own curves and
  // are usable only while those exist.
  std::vector<TCurveDataGraph*> Curves() {
    std::vector<TCurveDataGraph*> out;
    for (int32_t i = 0; i < graph.zLCurveDataList().Get_NumCurves(); ++i) out.push_back(graph.zLCurveDataList().Get_Curve(i));
    return out;
  }
};

// The application object has to exist before the first widget, so it is requested ahead of the
// static, whose constructor creates the graph and the list box on the first call.
ClipSource& Source() {
  benchsupport::OffscreenBenchApp<QApplication>();
  static ClipSource s;
  return s;
}

// Formats every value as the export would (one line per point).
struct FormattingExporter : CurveClipExporter {
  TExportFormatTypes Format = exf_TuroText;
  std::vector<const TCurveDataGraph*> CDs;
  void ReadIniFile() override {}
  TExportFormatTypes FormatType() const override { return Format; }
  void SetFormatType(TExportFormatTypes v) override { Format = v; }
  // Keeps the pointers, not the curve data, so the curves must still exist when CopyToClipboard
  // runs.
  void Setup(const std::vector<const TCurveDataGraph*>& aCDs) override { CDs = aCDs; }
  void CopyToClipboard(platform::ClipboardSink& sink) override {
    // "%.7e %.7e\n" per point, formatted as the export formats its numbers (to_chars writes printf's digits).
    std::string text;
    std::size_t points = 0;
    for (const TCurveDataGraph* cd : CDs) points += static_cast<std::size_t>(cd->NumPoints());
    // A positive value with a two-digit exponent takes 13 characters, as in 2.0000000e+01. Two of
    // them plus space and newline make 28, so 30 per point avoids regrowth; longer exponents would
    // at worst cost a reallocation.
    text.reserve(points * 30);
    char buf[64];
    // Returns the position just past the last digit, where the caller puts the separator. A double
    // takes at most 15 characters here, so a whole line needs no more than 32 of the 64 bytes.
    const auto put = [&](char* at, double v) {
      return std::to_chars(at, buf + sizeof buf, v, std::chars_format::scientific, 7).ptr;
    };
    for (const TCurveDataGraph* cd : CDs) {
      for (int32_t i = 0; i < cd->NumPoints(); ++i) {
        char* end = put(buf, cd->Get_xAxisValue(i));
        *end++ = ' ';
        end = put(end, cd->Get_Value(i, false).x);
        *end++ = '\n';
        text.append(buf, static_cast<std::size_t>(end - buf));
      }
    }
    // The format only selects the clipboard entry: both branches hand over the same characters,
    // here as raw bytes under the stream name.
    if (Format == exf_TuroBinary) {
      sink.PutBytes(platform::kClipNameTuroStream,
                    std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(text.data()), text.size()));
    } else {
      sink.PutText(text);
    }
  }
};

// The exporter's lines are those of "%.7e %.7e\n" (checked over the source's values).
bool ExporterWritesPrintfDigits(ClipSource& s) {
  // A fresh exporter starts in the text format, so its output arrives through PutText, the one
  // call the local sink records. Comparing the whole strings also covers point order and
  // separators.
  FormattingExporter e;
  std::vector<const TCurveDataGraph*> cds;
  for (TCurveDataGraph* cd : s.Curves()) cds.push_back(cd);
  e.Setup(cds);
  struct Sink : platform::ClipboardSink {
    std::string text;
    bool Open() override { return true; }
    void Close() override {}
    void PutBytes(std::string_view, std::span<const uint8_t>) override {}
    // Copies the text, because the view points into a string local to CopyToClipboard that is gone
    // once that returns.
    void PutText(std::string_view utf8) override { text = utf8; }
  } sink;
  e.CopyToClipboard(sink);
  std::string expected;
  char buf[64];
  for (const TCurveDataGraph* cd : cds) {
    for (int32_t i = 0; i < cd->NumPoints(); ++i) {
      const int n = std::snprintf(buf, sizeof buf, "%.7e %.7e\n", cd->Get_xAxisValue(i), cd->Get_Value(i, false).x);
      expected.append(buf, static_cast<std::size_t>(n));
    }
  }
  return sink.text == expected;
}

void BM_CurvesClip_CopyEveryFormat(benchmark::State& state) {
  ClipSource& s = Source();
  // Runs before timing and before any shared setting is changed, so the early return leaves
  // nothing to put back.
  if (!ExporterWritesPrintfDigits(s)) {
    state.SkipWithError("the exporter's text differs from printf's");
    return;
  }
  Install_CurveClipExporter([](TWGraph_Curves&) { return std::make_unique<FormattingExporter>(); });
  CurveDefaults.CopyCurveTextModus = TCopyCurveTextModusTypes::cctm_DataExport;
  const std::vector<TCurveDataGraph*> curves = s.Curves();
  for (auto _ : state) {
    TClipCurvesCopy& c = ClipCurvesCopy();
    c.Setup_CopyOperation(&s.graph, false);
    for (TCurveDataGraph* cd : curves) c.Add_ExternalCurve(cd);
    c.WriteToClipboard();
    c.Reset_CopyOperation();
    benchmark::DoNotOptimize(c.Streamer().Size());
  }
  // BM_CurvesClip_CopyWithoutExporter sets neither the mode nor the factory itself. It relies on
  // this empty factory to run without an exporter when it follows in the same process.
  CurveDefaults.CopyCurveTextModus = TCopyCurveTextModusTypes::cctm_LegendText;
  Install_CurveClipExporter({});
}
BENCHMARK(BM_CurvesClip_CopyEveryFormat)->Unit(benchmark::kMillisecond);

void BM_CurvesClip_StreamOnly(benchmark::State& state) {
  ClipSource& s = Source();
  const std::vector<TCurveDataGraph*> curves = s.Curves();
  for (auto _ : state) {
    // A new stream per iteration makes every pass start empty; its creation and growth are part of
    // the measured time.
    std::unique_ptr<TWStreamer> S = TWStreamer::Create_Memory();
    for (TCurveDataGraph* cd : curves) cd->StreamWriter(*S);
    benchmark::DoNotOptimize(S->Size());
  }
}
BENCHMARK(BM_CurvesClip_StreamOnly)->Unit(benchmark::kMillisecond);

}  // namespace curves_clip_bench

namespace curves_clip_bench {

// The same copy without an exporter: curve stream, legend lines and rich text only.
void BM_CurvesClip_CopyWithoutExporter(benchmark::State& state) {
  ClipSource& s = Source();
  const std::vector<TCurveDataGraph*> curves = s.Curves();
  for (auto _ : state) {
    TClipCurvesCopy& c = ClipCurvesCopy();
    c.Setup_CopyOperation(&s.graph, false);
    for (TCurveDataGraph* cd : curves) c.Add_ExternalCurve(cd);
    c.WriteToClipboard();
    c.Reset_CopyOperation();
    benchmark::DoNotOptimize(c.Streamer().Size());
  }
}
BENCHMARK(BM_CurvesClip_CopyWithoutExporter)->Unit(benchmark::kMillisecond);

}  // namespace curves_clip_bench
