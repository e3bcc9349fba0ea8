// libFuzzer target: the "MTLib Graph Items" stream (TGraphItemsClipboardList::StreamReader, on a cartesian marker
// graph and without a graph) and the marker graph's block (TWGraph_Marker::StreamReader, after the base graph
// block) over arbitrary bytes, on the offscreen platform.  A read either succeeds or ends in one of the library's
// errors; a failed graph read leaves no items behind; a clean read writes back to bytes that read and write again
// unchanged; the styles read, pasted into a small manager by the paste plan, never give two styles of one kind and
// name.
// Seeds (tests/fuzz/seeds/fuzz_graph_items/): an item stream of a marker, an annotation and a layout style, and the
// stream of a marker graph with four markers, a window and an annotation.

#include "../../../support/FuzzGuiApp.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

#include "ByteStream.h"
#include "W_Stream.h"
#include "W_Strings.h"
#include "XG_GraphStyles.h"
#include "XG_Graph_Marker.h"
#include "XG_Grid_Clipboard.h"
#include "XG_StyleManager_Rules.h"

namespace fuzz_graph_items {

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

// The styles of a clean read pasted into a small manager, in both modes: afterwards the manager never holds two
// styles of one kind and name, nor an unnamed one.
void PastePlan(const uint8_t* data, size_t size) {
  TGraphItemsClipboardList list(nullptr);
  try {
    list.StreamReader(*Reader(data, size));
    list.ConvertToStyles();
  } catch (const Exception&) {
    return;
  }
  std::vector<TStyleNameKey> pasted;
  for (int32_t i = 0; i < list.Count(); ++i) {
    if (const auto* gs = dynamic_cast<const TGraphStyle_Base*>(list.Items(i))) {
      pasted.push_back({gs->StyleType(), gs->FStylename, gs->FAncestorName});
    }
  }
  const std::vector<TStyleNameKey> existing = {{TGraphStyleTypes::gst_Layout, "Normal", ""},
                                               {TGraphStyleTypes::gst_Layout, "Style-1", ""},
                                               {TGraphStyleTypes::gst_Annot, "Normal", ""}};
  for (const TStylePasteMode mode : {TStylePasteMode::spm_OverWrite, TStylePasteMode::spm_New}) {
    const TStylePastePlan plan = Plan_StylePaste(pasted, existing, mode);
    if (plan.Steps.size() != pasted.size()) std::abort();
    std::vector<TStyleNameKey> held = existing;
    for (std::size_t i = 0; i < plan.Steps.size(); ++i) {
      const TStylePasteStep& step = plan.Steps[i];
      const bool taken = std::any_of(held.begin(), held.end(), [&](const TStyleNameKey& k) {
        return k.Type == pasted[i].Type && IsEqualText(k.Name, step.Name);
      });
      if (step.Overwrite && !taken) std::abort();
      if (!step.Overwrite) {
        if (taken || step.Name.empty()) std::abort();
        held.push_back({pasted[i].Type, step.Name, step.AncestorName});
      }
    }
  }
}

}  // namespace fuzz_graph_items

// Fontconfig fills its process-wide caches when the first annotation text meets a font; those blocks live until
// exit by design and are no leak of ours.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzzgui::EnsureOffscreenApp();
  static TWGraph_Marker* const graph = new TWGraph_Marker();
  fuzz_graph_items::ItemStream(graph, data, size);
  fuzz_graph_items::ItemStream(nullptr, data, size);
  fuzz_graph_items::GraphBlock(data, size);
  fuzz_graph_items::PastePlan(data, size);
  return 0;
}
