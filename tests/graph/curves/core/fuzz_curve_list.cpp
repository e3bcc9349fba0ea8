// Reads arbitrary bytes as a curve-list block the way the balloon driver reads its file's list (graph list,
// WithID True, AfterLoad), or into a balloon list, then runs what the driver and the balloon data ask of a list
// that loaded: the checks (a balloon list converts to continuous phase), the window range, the magnitude and
// Bode values between curves, extrema and the reports.  The first byte chooses: bit 0 a balloon list, bit 1
// WithID False.  Any error other than the broken-stream error, or a sanitizer report, is a finding.

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <memory>

#include "W_Stream.h"
#include "XG_CurveDataListBallon.h"
#include "XG_CurveDataListGraph.h"

namespace {

void ExerciseGraphList(const TCurveDataListGraph& list) {
  const TMinMaxRec x = list.Get_Range_xAxisProcWin();
  const TMinMaxRec y = list.yRange();
  const double xs[] = {x.min, x.max, 0.5 * (x.min + x.max), x.min - 1, 0.0, NAN};
  const double ys[] = {y.min, y.max, 0.5 * (y.min + y.max), -370.0, 725.0, NAN};
  for (const double f : xs) {
    for (const double phi : ys) {
      (void)list.Get_Ampl(f, phi);
      Complex z{};
      (void)list.Get_InterValue_BodeType(btLevelPhase, f, phi, false, z);
      (void)list.Get_InterValue_BodeType(btComplex, 0, phi, true, z);
      (void)list.Get_Ampl(1, phi);
    }
  }
  TMinMaxRec z{};
  (void)list.Get_Extrema(btLevel, x, y, false, z);
  int32_t ax = 0, ay = 0;
  (void)list.Get_xyAxisIndex_MinMax(btAmpl, mm_Max, x, {y.max - 30, y.max + 60}, ax, ay);
  TMinMaxRec r = y;
  int32_t i1 = 0, i2 = 0, imin = 0, imax = 0;
  (void)list.CorrectRange(r, i1, i2, imin, imax);
  (void)list.Get_yRange_Show(dat_log, r);
  (void)list.CanPeriodic();
  TStringVector lines;
  list.Get_DataProperties(lines);
  list.Get_OrgProperties(lines);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const bool balloon = (data[0] & 1) != 0;
  const bool withID = (data[0] & 2) == 0;
  auto stream = TWStreamer::Create_OnStream(std::make_unique<TWMemoryReadOnlyStream>(data + 1, size - 1));
  std::unique_ptr<TCurveDataListBase> list;
  if (balloon) {
    list = std::make_unique<TCurveDataListBallon>();
  } else {
    list = std::make_unique<TCurveDataListGraph>(nullptr);
  }
  try {
    list->StreamReader(*stream, withID);
    list->AfterLoad();
  } catch (const EBrokenStream&) {
    return 0;
  }
  int32_t i1 = 0, i2 = 0;
  (void)list->Get_Range_xAxisProcWin(i1, i2);
  (void)list->Get_Range_xAxisProcWin();
  try {
    (void)list->Check_Curves();
  } catch (const EMTSystem&) {
    throw;
  } catch (const Exception&) {
    // A balloon whose abscissa is not unique, or too large for the memory check, refuses the conversion.
  }
  if (auto* graph = dynamic_cast<TCurveDataListGraph*>(list.get())) ExerciseGraphList(*graph);
  if (auto* b = dynamic_cast<TCurveDataListBallon*>(list.get())) {
    (void)b->Get_ThetaRange();
    (void)b->Get_PhiRange();
  }
  return 0;
}
