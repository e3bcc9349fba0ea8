// libFuzzer target: the "MTLib Graph Items" stream (TGraphItemsClipboardList::StreamReader, on a cartesian marker
// graph and without a graph) and the marker graph's block (TWGraph_Marker::StreamReader, after the base graph
// block) over arbitrary bytes, on the offscreen platform.  A read either succeeds or ends in one of the library's
// errors; a failed graph read leaves no items behind; a clean read writes back to bytes that read and write again
// unchanged.
// Seeds (tests/fuzz/seeds/fuzz_graph_items/): an item stream of a marker, an annotation and a layout style, and the
// stream of a marker graph with four markers, a window and an annotation.

#include <QApplication>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

#include "ByteStream.h"
#include "W_Stream.h"
#include "XG_Graph_Marker.h"
#include "XG_Grid_Clipboard.h"

namespace fuzz_graph_items {

void EnsureApp() {
  static int argc = 1;
  static char name[] = "fuzz_graph_items";
  static char* argv[] = {name, nullptr};
  static QApplication* app = [] {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    return new QApplication(argc, argv);
  }();
  (void)app;
}

std::unique_ptr<TWStreamer> Reader(const uint8_t* data, size_t size) {
  return TWStreamer::Create_OnStream(std::make_unique<TWMemoryReadOnlyStream>(data, size));
}

std::vector<uint8_t> Written(const TGraphItemsClipboardList& list) {
  const std::unique_ptr<TWStreamer> s = TWStreamer::Create_Memory();
  list.StreamWriter(*s);
  return std::vector<uint8_t>(s->Memory(), s->Memory() + s->Size());
}

std::vector<uint8_t> Written(TWGraph_Marker& graph) {
  const std::unique_ptr<TWStreamer> s = TWStreamer::Create_Memory();
  graph.StreamWriter(*s);
  return std::vector<uint8_t>(s->Memory(), s->Memory() + s->Size());
}

void ItemStream(TWGraph_Marker* graph, const uint8_t* data, size_t size) {
  TGraphItemsClipboardList list(graph);
  try {
    list.StreamReader(*Reader(data, size));
  } catch (const Exception&) {
    return;
  }
  const std::vector<uint8_t> first = Written(list);
  TGraphItemsClipboardList again(graph);
  again.StreamReader(*Reader(first.data(), first.size()));
  if (Written(again) != first) std::abort();
}

void GraphBlock(const uint8_t* data, size_t size) {
  TWGraph_Marker graph;
  try {
    graph.StreamReader(*Reader(data, size), true);
  } catch (const Exception&) {
    if (!graph.MarkerList().empty() || !graph.AnnotList().empty()) std::abort();
    return;
  }
  graph.AfterLoad();
  const std::vector<uint8_t> first = Written(graph);
  TWGraph_Marker again;
  again.StreamReader(*Reader(first.data(), first.size()), true);
  again.AfterLoad();
  if (Written(again) != first) std::abort();
}

}  // namespace fuzz_graph_items

// Fontconfig fills its process-wide caches when the first annotation text meets a font; those blocks live until
// exit by design and are no leak of ours.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz_graph_items::EnsureApp();
  static TWGraph_Marker* const graph = new TWGraph_Marker();
  fuzz_graph_items::ItemStream(graph, data, size);
  fuzz_graph_items::ItemStream(nullptr, data, size);
  fuzz_graph_items::GraphBlock(data, size);
  return 0;
}
