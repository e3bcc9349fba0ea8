// Reads arbitrary bytes as a balloon file with the one reader the designer and the balloon driver share, then
// samples what was read the way the driver does (table values, the curve list's amplitude).  An exception other
// than the library's own, or a sanitizer report, is a finding.

#include <cstddef>
#include <cstdint>

#include "KO_BallonFormat.h"
#include "W_Stream.h"
#include "XG_CurveDataListGraph.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  auto S = TWStreamer::Create_Memory();
  if (size > 0) S->WriteBytes(data, static_cast<int32_t>(size));
  TKOSpeakerItemRec speaker;
  TKOBallonVertTable vert;
  TCurveDataListGraph curves(nullptr);
  try {
    Read_BallonFile(*S, speaker, vert, curves);
  } catch (const Exception&) {
    return 0;
  }
  double sum = 0.0;
  for (std::size_t f = 0; f < vert.Frequs.size(); ++f) {
    sum += vert.Pressures[vert.Index(static_cast<int32_t>(f), 0, 0)];
    sum += curves.Get_Ampl(vert.Frequs[f], 90.0);
  }
  volatile double sink = sum + Get_SpeakerCabinetSize(speaker.SpeakerType).H;
  (void)sink;
  return 0;
}
