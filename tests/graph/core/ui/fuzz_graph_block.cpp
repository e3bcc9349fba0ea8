// libFuzzer target: a graph file "*.grf" (version string, graph type, the graph block of TWGraph_Base) over
// arbitrary bytes, opened into a cartesian graph control of the offscreen platform.  An open either succeeds or
// ends in one of the graph file's errors; a failed open leaves the graph's block as it was.
// Seeds (tests/fuzz/seeds/fuzz_graph_block/): the graph file of a fresh graph.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

#include "../../../support/FuzzGuiApp.h"
#include "W_Stream.h"
#include "XG_Filer.h"
#include "XG_GraphFileOfGraph.h"
#include "XG_Graph_Base.h"

namespace fuzz_graph_block {

std::vector<uint8_t> Block(TWGraph_Base& aGraph) {
  const std::unique_ptr<TWStreamer> s = TWStreamer::Create_Memory();
  aGraph.StreamWriter(*s);
  return std::vector<uint8_t>(s->Memory(), s->Memory() + s->Size());
}

}  // namespace fuzz_graph_block

// Fontconfig fills its process-wide caches when the first text meets a font; those blocks live until exit by
// design and are no leak of ours.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzzgui::EnsureOffscreenApp();
  TWGraph_Base graph;
  TGraphFileOfGraph file(graph);
  const std::vector<uint8_t> before = fuzz_graph_block::Block(graph);
  try {
    Load_GraphFileBytes(file, data, size);
  } catch (const Exception&) {
    if (fuzz_graph_block::Block(graph) != before) std::abort();
  }
  return 0;
}
