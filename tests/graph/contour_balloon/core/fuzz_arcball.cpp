// libFuzzer target: the arc-ball block of the balloon graph from arbitrary bytes (TArcBall::StreamReader on a
// memory stream).  A read either succeeds, leaving finite angles and a finite committed matrix that the view and
// Get_RotAngles can use, or ends in the broken-stream error with the arc-ball unchanged; any other error or a
// sanitizer report is a finding.
// Seeds (tests/fuzz/seeds/fuzz_arcball/): the block of a turned arc-ball.

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <memory>

#include "W_OpenGL_ArcBall.h"
#include "W_Stream.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > (1u << 20)) {
    return 0;
  }
  TArcBall ball(glr_ArcBall, {10, 20, 30});
  const TOpenGLMatrix4 before = ball.mDown();
  auto S = TWStreamer::Create_Memory();
  if (size > 0) {
    S->WriteBytes(data, static_cast<int32_t>(size));
  }
  S->Seek(0);
  try {
    ball.StreamReader(*S);
  } catch (const EBrokenStream&) {
    if (ball.mDown() != before) __builtin_trap();
    return 0;
  }
  for (float v : ball.mDown()) {
    if (!std::isfinite(v)) __builtin_trap();
  }
  const T3Vector a = ball.Get_RotAngles();
  const T3Vector v = ball.Get_ViewEulerAngles();
  if (!std::isfinite(v.x) || !std::isfinite(v.y) || !std::isfinite(v.z)) __builtin_trap();
  if (!std::isfinite(a.x) || !std::isfinite(a.y) || !std::isfinite(a.z)) __builtin_trap();
  (void)ball.Get_RotAnglesStr();
  ball.Set_RotType(glr_EulerY);
  ball.KeyDown(5, dtLeft);
  return 0;
}
