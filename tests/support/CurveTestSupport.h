#pragma once

// Helpers of the curve tests: a scripted graph link that records what curves ask of their graph, and stream
// helpers for byte-level checks.  Header-only; used by the tests of curves_core and the layers above it.

#include <cstdint>
#include <fstream>
#include <iterator>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "CurveGraphLink.h"
#include "VantuTestPaths.h"
#include "W_Stream.h"
#include "XG_CurveDataGraph.h"

namespace curvetest {

// A graph link whose answers the test sets: marker graph or not, curves graph or not, a processing window of a
// constant weight with optional bounds.  It records selection, removals, destructions and show/hide notices.
class ScriptedLink : public CurveGraphLink {
 public:
  bool markerGraph = true;
  bool curvesGraph = true;
  bool active = false;
  bool onlyPhase = false;
  double weight = 1.0;
  ProcWinBound lower;
  ProcWinBound upper;
  bool applyRectWin = false;
  std::set<const TCurveDataGraph*> selected;
  std::vector<const TCurveDataGraph*> destroyed;
  int32_t showHideNotices = 0;
  // Curves the link owns; Remove_Curve frees them as a curves graph does.
  std::vector<std::unique_ptr<TCurveDataGraph>> owned;
  int32_t removed = 0;

  bool IsMarkerGraph() const override { return markerGraph; }
  bool ProcWinActive() const override { return active; }
  bool ProcWin_OnlyPhase() const override { return onlyPhase; }
  double ProcWin_Calc_Window(double) const override { return active ? weight : 1.0; }
  ProcWinBound ProcWin_Get_LowerBound() const override { return active ? lower : ProcWinBound{}; }
  ProcWinBound ProcWin_Get_UpperBound() const override { return active ? upper : ProcWinBound{}; }
  void ProcWin_SetApplyRectWin(bool value) override { applyRectWin = value; }
  bool IsCurvesGraph() const override { return curvesGraph; }
  void Set_CurveSelected(TCurveDataGraph& curve, bool value) override {
    if (value) {
      selected.insert(&curve);
    } else {
      selected.erase(&curve);
    }
  }
  bool Get_CurveSelected(const TCurveDataGraph& curve) const override { return selected.count(&curve) != 0; }
  void Remove_Curve(TCurveDataGraph& curve) override {
    for (auto it = owned.begin(); it != owned.end(); ++it) {
      if (it->get() == &curve) {
        owned.erase(it);
        ++removed;
        return;
      }
    }
  }
  void Notify_AfterShowHideCurves() override { ++showHideNotices; }
  void NotifyCurveDestroyed(TCurveDataGraph& curve) override {
    selected.erase(&curve);
    destroyed.push_back(&curve);
  }
};

inline std::vector<uint8_t> BytesOf(const TWStreamer& s) { return {s.Memory(), s.Memory() + s.Size()}; }

// A memory streamer holding the bytes, positioned at 0.
inline std::unique_ptr<TWStreamer> StreamOf(const std::vector<uint8_t>& bytes) {
  auto s = TWStreamer::Create_Memory();
  if (!bytes.empty()) s->WriteBytes(bytes.data(), static_cast<int32_t>(bytes.size()));
  s->Reset();
  return s;
}

// The bytes a curve writes.
template <class Curve>
std::vector<uint8_t> WrittenBytes(Curve& curve) {
  auto s = TWStreamer::Create_Memory();
  curve.StreamWriter(*s);
  return BytesOf(*s);
}

// A file of the source tree read whole (empty when it cannot be read).
inline std::vector<uint8_t> ReadSourceFile(const std::string& relativePath) {
  std::ifstream in(std::string(VANTU_SOURCE_DIR) + "/" + relativePath, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace curvetest
