// libFuzzer target: arbitrary bytes opened as a graph file into an offscreen contour graph (the graph file's
// version string, the base, marker and contour blocks with the y axis, the curve list, the colour blocks, the user
// parameters and the z-range arrays).  A load either succeeds or ends in one of the library's errors, and a failed
// load leaves the graph's stream as it was.
// Seeds (tests/fuzz/seeds/fuzz_contour_graph/): the graph file of an empty contour graph and of one with a 6 x 5
// field, a level marker and user parameters.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

#include "../../support/FuzzGuiApp.h"
#include "W_Stream.h"
#include "XG_Filer.h"
#include "XG_GraphFileOfGraph.h"
#include "XG_Graph_Contour.h"

namespace fuzz_contour_graph {

std::vector<uint8_t> Written(TWGraph_Contour& graph) {
  const std::unique_ptr<TWStreamer> s = TWStreamer::Create_Memory();
  graph.StreamWriter(*s);
  return std::vector<uint8_t>(s->Memory(), s->Memory() + s->Size());
}

}  // namespace fuzz_contour_graph

// Fontconfig fills its process-wide caches when the first legend text meets a font; those blocks live until exit
// by design and are no leak of ours.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace fuzz_contour_graph;
  fuzzgui::EnsureOffscreenApp();
  TWGraph_Contour graph;
  graph.resize(320, 200);
  graph.SetShowContourLevelLegend(true);
  const std::vector<uint8_t> before = Written(graph);
  TGraphFileOfGraph file(graph);
  try {
    Load_GraphFileBytes(file, data, size);
  } catch (const Exception&) {
    if (Written(graph) != before) std::abort();
    return 0;
  }
  // A loaded graph lays out, paints and writes itself.
  graph.SizeAll();
  graph.Paint_All(false, false);
  (void)Written(graph);
  return 0;
}
