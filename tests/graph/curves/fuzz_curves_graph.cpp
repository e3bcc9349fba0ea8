// libFuzzer target: the curves graph's stream (the marker graph's stream, then the curves-graph block with the
// value axes and both curve lists) over arbitrary bytes, read into a curves graph of the offscreen platform.  A read
// either succeeds or ends in one of the stream's errors; after a failed read no curve is left half-read and the
// graph is not left loading.  A clean read writes back bytes that read and write again unchanged.
// Seeds (tests/fuzz/seeds/fuzz_curves_graph/): the stream of a graph with curves on both sides.

#include "../../support/FuzzGuiApp.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

#include "ByteStream.h"
#include "W_Stream.h"
#include "XG_Graph_Curves.h"

namespace fuzz_curves_graph {

std::vector<uint8_t> Written(TWGraph_Curves& g) {
  const std::unique_ptr<TWStreamer> s = TWStreamer::Create_Memory();
  g.StreamWriter(*s);
  return std::vector<uint8_t>(s->Memory(), s->Memory() + s->Size());
}

void Read(TWGraph_Curves& g, const uint8_t* data, size_t size) {
  auto s = TWStreamer::Create_OnStream(std::make_unique<TWMemoryReadOnlyStream>(data, size));
  g.StreamReader(*s, true);
  g.AfterLoad();
}

}  // namespace fuzz_curves_graph

// Fontconfig fills its process-wide caches when the first legend text meets a font; those blocks live until exit
// by design and are no leak of ours.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzzgui::EnsureOffscreenApp();
  TWGraph_Curves g;
  g.resize(200, 120);
  try {
    fuzz_curves_graph::Read(g, data, size);
  } catch (const Exception&) {
    if (g.zLCurveDataList().Get_NumCurves() != 0 || g.zRCurveDataList().Get_NumCurves() != 0) std::abort();
    if (g.IsLoading()) std::abort();
    return 0;
  }
  const std::vector<uint8_t> first = fuzz_curves_graph::Written(g);
  TWGraph_Curves again;
  fuzz_curves_graph::Read(again, first.data(), first.size());
  if (fuzz_curves_graph::Written(again) != first) std::abort();
  return 0;
}
