// libFuzzer target: the curve clipboard's "MTLib Curves" stream over arbitrary bytes, read as curves and as graph
// properties into curves graphs of the offscreen platform.  A read either succeeds or raises one of its errors;
// after a failed curve read the list holds no curve.
// Seeds (tests/fuzz/seeds/fuzz_clip_curves/): the signature with a skip marker behind it, and a copy of two curves (one
// per side).

#include "../../support/FuzzGuiApp.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "W_Utils.h"
#include "XG_Curves_Clip_Base.h"
#include "XG_Graph_Curves.h"

namespace {

void Load(TClipCurvesBase& clip, const uint8_t* data, size_t size) {
  clip.Clear();
  if (size > 0) clip.Streamer().WriteBytes(data, static_cast<int32_t>(size));
  clip.Streamer().Reset();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > (1u << 20)) return 0;
  fuzzgui::EnsureOffscreenApp();
  static TWGraph_Curves* graph = new TWGraph_Curves();
  TClipCurvesBase clip;
  Load(clip, data, size);
  try {
    clip.ReadCurves(*graph);
  } catch (const Exception&) {
    if (clip.Get_NumCurves() != 0) __builtin_trap();
  }
  Load(clip, data, size);
  try {
    clip.ReadGraphProperties(*graph);
  } catch (const Exception&) {
  }
  return 0;
}
