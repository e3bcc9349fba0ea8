// libFuzzer target: arbitrary bytes opened as a graph file into an offscreen balloon graph (the graph file's
// version string, the base and marker blocks, then the balloon block with the z-range arrays, the mesh-view set,
// the arc-ball, the balloon data and the user parameters).  A load either succeeds or ends in one of the library's
// errors, and a failed load leaves the graph's stream as it was.
// Seeds (tests/fuzz/seeds/fuzz_ballon_graph/): the graph file of a new balloon graph (base mesh) and of one with
// a 30-degree cube balloon (26 points), a turned view, the points view and user parameters.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

#include "../../support/FuzzGuiApp.h"
#include "W_Stream.h"
#include "XG_Filer.h"
#include "XG_GraphFileOfGraph.h"
#include "XG_Graph_Ballon.h"

namespace fuzz_ballon_graph {

std::vector<uint8_t> Written(TWGraph_Ballon& graph) {
  const std::unique_ptr<TWStreamer> s = TWStreamer::Create_Memory();
  graph.StreamWriter(*s);
  return std::vector<uint8_t>(s->Memory(), s->Memory() + s->Size());
}

}  // namespace fuzz_ballon_graph

// Fontconfig fills its process-wide caches when the first legend text meets a font; those blocks live until exit
// by design and are no leak of ours.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace fuzz_ballon_graph;
  fuzzgui::EnsureOffscreenApp();
  TWGraph_Ballon graph;
  graph.resize(320, 200);
  graph.FShowContourLevelLegend = true;
  const std::vector<uint8_t> before = Written(graph);
  TGraphFileOfGraph file(graph);
  try {
    Load_GraphFileBytes(file, data, size);
  } catch (const Exception&) {
    if (Written(graph) != before) std::abort();
    return 0;
  }
  // A loaded graph contours, lays out, paints and writes itself.
  graph.UpdateGraph(TGraphAxisSet{});
  graph.Paint_All(false, false);
  (void)Written(graph);
  return 0;
}
