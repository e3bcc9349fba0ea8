// Drives the formula parser over arbitrary text: Interpret, then Eval_Complex with two variables.  Errors are
// exceptions; a value that is returned must be finite.

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <exception>
#include <string>

#include "W_NumParser.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  if (size > 4096) return 0;
  const std::string text(reinterpret_cast<const char*>(data), size);
  TNumParser p;
  p.MakeVariables("x z");
  try {
    p.Interpret(text, static_cast<int32_t>(size / 2) + 1);
  } catch (const std::exception&) {
    return 0;
  }
  for (double x : {0.0, 1.5, -3.0}) {
    p.SetVariable("x", x);
    p.SetVariable("z", Complex{x, 2.0});
    try {
      const Complex v = p.Eval_Complex();
      if (!std::isfinite(v.x) || !std::isfinite(v.y)) std::abort();
    } catch (const std::exception&) {
    }
  }
  return 0;
}
