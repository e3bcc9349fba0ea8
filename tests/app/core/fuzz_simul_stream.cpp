// Reads arbitrary bytes as the simulation model's project block, the way a project load does (BeforeLoad, the
// reader, AfterLoad), then writes the model again and runs its geometry on whatever was read: extensions, cut and
// shadow, drawing records, the shadow test of a small field grid.  No engine is bound.  An exception other than
// the library's own, or a sanitizer report, is a finding.

#include <cstddef>
#include <cstdint>
#include <exception>

#include "KO_Simul.h"
#include "W_Stream.h"

namespace {

void ExerciseModel(TKOSimul& model) {
  auto out = TWStreamer::Create_Memory();
  model.StreamWriter(*out);
  T2Vector minPos;
  double w = 0.0;
  double h = 0.0;
  (void)model.GetMaxExtensions(minPos, w, h);
  model.Update_VenueCorrections();
  TKODll_VenueItemVector items;
  (void)model.Get_DllVenueItems(items);
  for (int32_t i = 0; i < model.VenueItem_Count() && i < 8; ++i) (void)model.VenueItem_Get_DrawParams(i);
  model.SetDoShadow(true);
  constexpr int32_t kN = 4;
  TZahlVector x0(kN * kN), y0(kN * kN), x(kN * kN), y(kN * kN);
  TBooleanVector ok(kN * kN);
  (void)model.Create_FieldPoints({-10.0, 10.0}, {-10.0, 10.0}, kN, kN, x0, y0, x, y, ok);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  static TKOSimul model;
  auto S = TWStreamer::Create_Memory();
  if (size > 0) S->WriteBytes(data, static_cast<int32_t>(size));
  S->Reset();
  try {
    model.BeforeLoad();
    model.StreamReader(*S);
    model.AfterLoad();
  } catch (const Exception&) {
    // The specified error of damaged input: the project load starts a new project then.
    model.NewProject();
  }
  ExerciseModel(model);
  return 0;
}
