// libFuzzer target: the stream blocks of the x and y axes (TWAxisX then TWAxisY StreamReader) over arbitrary
// bytes, on a graph control of the offscreen platform.  A read either succeeds or ends in the broken-stream error;
// a clean read writes back to bytes that a graph with the same type and layout style reads and writes unchanged.
// Seeds (tests/fuzz/seeds/fuzz_graph_axis/): the current x and y blocks of a fresh graph, and old blocks of a
// balloon graph whose grid style once did not survive the round trip.

#include "../../../support/FuzzGuiApp.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

#include "ByteStream.h"
#include "W_Stream.h"
#include "XG_Graph_Axis.h"
#include "XG_Graph_Base.h"

namespace fuzz_graph_axis {

std::vector<uint8_t> Written(const TWAxisX& x, const TWAxisY& y) {
  const std::unique_ptr<TWStreamer> s = TWStreamer::Create_Memory();
  x.StreamWriter(*s);
  y.StreamWriter(*s);
  return std::vector<uint8_t>(s->Memory(), s->Memory() + s->Size());
}

void Read(TWAxisX& x, TWAxisY& y, const uint8_t* data, size_t size) {
  auto s = TWStreamer::Create_OnStream(std::make_unique<TWMemoryReadOnlyStream>(data, size));
  x.StreamReader(*s);
  y.StreamReader(*s);
}

}  // namespace fuzz_graph_axis

// Fontconfig fills its process-wide caches when the first text meets a font; those blocks live until exit by
// design and are no leak of ours.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzzgui::EnsureOffscreenApp();
  TWGraph_Base graph;
  TWAxisY y(&graph.xAxis(), &graph);
  try {
    fuzz_graph_axis::Read(graph.xAxis(), y, data, size);
  } catch (const EBrokenStream&) {
    return 0;
  }
  const std::vector<uint8_t> first = fuzz_graph_axis::Written(graph.xAxis(), y);
  TWGraph_Base again;
  again.SetGraphType(graph.GraphType());
  again.StyleLayout().Assign(graph.StyleLayout(), false);
  TWAxisY againY(&again.xAxis(), &again);
  again.xAxis().Set_LinOnlyAxis(graph.xAxis().Get_LinOnlyAxis());
  fuzz_graph_axis::Read(again.xAxis(), againY, first.data(), first.size());
  if (fuzz_graph_axis::Written(again.xAxis(), againY) != first) __builtin_trap();
  return 0;
}
