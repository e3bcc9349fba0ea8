#pragma once

// A marker graph for tests: it records the hooks that the curve, contour and balloon graphs fill in, and small
// helpers that lay it out and put items on it.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "DejaVuTestApp.h"
#include "EscapeLatch.h"
#include "XG_Graph_Marker.h"

namespace marker_graph_test {

class TestMarkerGraph : public TWGraph_Marker {
 public:
  explicit TestMarkerGraph(TGraphTypes aType = TGraphTypes::gt_Cartesian) { FGraphType = aType; }

  // The readout shows the first marker's text, as the curve graphs' readouts do.
  void Set_MarkerReadout(TGraphMarkerLine* aMarker1, TGraphMarkerLine* aMarker2) override {
    readouts.emplace_back(aMarker1, aMarker2);
    Set_MarkerLegendStr(aMarker1 != nullptr ? aMarker1->GetAsText() : std::string());
  }
  void Cut_CurvesToProcWin() override { ++cutCalls; }
  TGraphPolarTypes GetPolarType() const override { return polar; }
  TMarkerList& Markers_() { return FMarkers; }
  TAnnotList& Annots_() { return FAnnots; }

  std::vector<std::pair<TGraphMarkerLine*, TGraphMarkerLine*>> readouts;
  int cutCalls = 0;
  TGraphPolarTypes polar = TGraphPolarTypes::dpt_Full;
};

// Fixed fonts, a window-sized layout of w x h pixels and the x range 0 .. 1000.
inline void LayOut(TWGraph_Base& g, int w = 400, int h = 300) {
  DejaVuTestApp();
  g.resize(w, h);
  TGraphStyle_Layout& s = g.StyleLayout();
  s.FFont.Size = 8;
  s.FFont.SizeGraphDyn = false;
  s.FGrid.SizingType = TGraphSizingTypes::gsz_Window;
  g.SetxRange(TMinMaxRec{0.0, 1000.0});
  g.SizeAll();
  g.Clear_Modified();
}

inline TGraphMarkerLine* AddMarker(TWGraph_Marker& g, TMarkerTypes kind, double x, bool selected, double y = 0.0) {
  TGraphMarkerLine* m = g.Append_Marker(Create_Marker(kind, &g));
  m->SetAbsc(T2Vector{x, y});
  m->SetSelected(selected);
  return m;
}

inline TGraphAnnot* AddAnnot(TWGraph_Marker& g, const std::string& text, bool selected) {
  TGraphAnnot* a = g.Append_Annot(std::make_unique<TGraphAnnot>(&g, text));
  a->ResizeAnnot();
  a->SetSelected(selected);
  return a;
}

// Fixed fonts; keyboard modifiers asked of the platform are none.
class MarkerGraphTest : public ::testing::Test {
 protected:
  void SetUp() override {
    DejaVuTestApp();
    platform::Set_ModifierQuery([] { return Qt::KeyboardModifiers(); });
  }
  void TearDown() override { platform::Set_ModifierQuery(nullptr); }
};

inline int CountSelected(const std::vector<TGraphMarkerLine*>& list) {
  int n = 0;
  for (const auto* i : list) n += i->Selected() ? 1 : 0;
  return n;
}
inline int CountSelected(const std::vector<TGraphAnnot*>& list) {
  int n = 0;
  for (const auto* i : list) n += i->Selected() ? 1 : 0;
  return n;
}

}  // namespace marker_graph_test
