// libFuzzer target: a graph file "*.grf" (version string, graph type, the graph block of TWGraph_Base) over
// arbitrary bytes, opened into a cartesian graph control of the offscreen platform.  An open either succeeds or
// ends in one of the graph file's errors; a failed open leaves the graph's block as it was.
// Seeds (tests/fuzz/seeds/fuzz_graph_block/): the graph file of a fresh graph.

#include <QApplication>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

#include "W_Stream.h"
#include "XG_Filer.h"
#include "XG_Graph_Base.h"

namespace fuzz_graph_block {

void EnsureApp() {
  static int argc = 1;
  static char name[] = "fuzz_graph_block";
  static char* argv[] = {name, nullptr};
  static QApplication* app = [] {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    return new QApplication(argc, argv);
  }();
  (void)app;
}

// The graph as the graph file sees it.
class Target final : public GraphFileTarget {
 public:
  explicit Target(std::unique_ptr<TWGraph_Base> aGraph) : FGraph(std::move(aGraph)) {}
  TGraphTypes GraphType() const override { return FGraph->GraphType(); }
  void StreamWriter(TWStreamer& aStreamer) override { FGraph->StreamWriter(aStreamer); }
  void StreamReader(TWStreamer& aStreamer, bool aWithID) override { FGraph->StreamReader(aStreamer, aWithID); }
  void Clear() override { FGraph->Clear(); }
  void AfterLoad() override { FGraph->AfterLoad(); }
  void UpdateGraph() override { FGraph->UpdateGraph(); }
  std::unique_ptr<GraphFileTarget> Create_TrialGraph() const override {
    return std::make_unique<Target>(FGraph->Create_TrialGraph());
  }
  std::vector<uint8_t> Block() {
    const std::unique_ptr<TWStreamer> s = TWStreamer::Create_Memory();
    FGraph->StreamWriter(*s);
    return std::vector<uint8_t>(s->Memory(), s->Memory() + s->Size());
  }

 private:
  std::unique_ptr<TWGraph_Base> FGraph;
};

}  // namespace fuzz_graph_block

// Fontconfig fills its process-wide caches when the first text meets a font; those blocks live until exit by
// design and are no leak of ours.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz_graph_block::EnsureApp();
  fuzz_graph_block::Target graph(std::make_unique<TWGraph_Base>());
  const std::vector<uint8_t> before = graph.Block();
  try {
    Load_GraphFileBytes(graph, data, size);
  } catch (const Exception&) {
    if (graph.Block() != before) std::abort();
  }
  return 0;
}
