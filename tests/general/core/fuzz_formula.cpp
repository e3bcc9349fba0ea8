// Drives the formula parser over arbitrary text: Interpret, then Eval_Complex with two variables.  Errors are
// exceptions; a value that is returned must be finite.  A second parser of the same text evaluates the same points
// with Eval_ComplexBlock, which must give the same bits and the same errors at the same points (also for real
// columns of other points), and a third with no constant part folded gives them point by point.

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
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
  } catch (const std::exception& e) {
    // Unfolded, the text raises the same parse error.
    TNumParser u;
    u.MakeVariables("x z");
    u.FFoldConstants = false;
    try {
      u.Interpret(text, static_cast<int32_t>(size / 2) + 1);
    } catch (const std::exception& f) {
      if (std::strcmp(e.what(), f.what()) == 0) return 0;
    }
    std::abort();
  }
  constexpr int32_t kPoints = 3;
  const Complex xs[kPoints] = {{0.0, 0.0}, {1.5, 0.0}, {-3.0, 0.0}};
  const Complex zs[kPoints] = {{0.0, 2.0}, {1.5, 2.0}, {-3.0, 2.0}};
  Complex want[kPoints];
  std::string error[kPoints];
  for (int32_t i = 0; i < kPoints; ++i) {
    p.SetVariable("x", xs[i]);
    p.SetVariable("z", zs[i]);
    try {
      want[i] = p.Eval_Complex();
      if (!std::isfinite(want[i].x) || !std::isfinite(want[i].y)) std::abort();
    } catch (const std::exception& e) {
      error[i] = e.what();
    }
  }
  // The same formula with no constant part folded: the same values and errors at every point.
  TNumParser u;
  u.MakeVariables("x z");
  u.FFoldConstants = false;
  u.Interpret(text, static_cast<int32_t>(size / 2) + 1);
  for (int32_t i = 0; i < kPoints; ++i) {
    u.SetVariable("x", xs[i]);
    u.SetVariable("z", zs[i]);
    std::string unfoldedError;
    Complex v;
    try {
      v = u.Eval_Complex();
    } catch (const std::exception& e) {
      unfoldedError = e.what();
    }
    if (unfoldedError != error[i] || (error[i].empty() && std::memcmp(&v, &want[i], sizeof(Complex)) != 0))
      std::abort();
  }
  const auto same = [](const Complex& u, const Complex& v) { return std::memcmp(&u, &v, sizeof(Complex)) == 0; };
  // A fresh parser of the text evaluates the points by blocks of the columns xc and zc (complex or real): the same
  // bits as want and the same errors at the same points.
  const auto expectSameByBlock = [&](const auto* xc, const auto* zc, const Complex* want, const std::string* error) {
    TNumParser b;
    b.MakeVariables("x z");
    b.Interpret(text, static_cast<int32_t>(size / 2) + 1);
    int32_t start = 0;
    while (start < kPoints) {
      Complex got[kPoints];
      decltype(xc) columns[2] = {xc + start, zc + start};
      int32_t end = start;
      while (end < kPoints && error[end].empty()) ++end;
      try {
        b.Eval_ComplexBlock(columns, 2, kPoints - start, got);
        if (end != kPoints) std::abort();
        for (int32_t i = start; i < kPoints; ++i) {
          if (!same(got[i - start], want[i])) std::abort();
        }
        break;
      } catch (const std::exception& e) {
        if (end == kPoints || error[end] != e.what()) std::abort();
        for (int32_t i = start; i < end; ++i) {
          if (!same(got[i - start], want[i])) std::abort();
        }
        start = end + 1;
      }
    }
  };
  expectSameByBlock(xs, zs, want, error);
  // Real columns (the imaginary parts 0) against the same points set point by point in a fresh parser (a formula
  // that reads one evaluated after it sees the value of the point before).
  const double xr[kPoints] = {0.0, 1.5, -3.0};
  const double zr[kPoints] = {-0.5, 2.0, 1e-310};
  Complex realWant[kPoints];
  std::string realError[kPoints];
  TNumParser r;
  r.MakeVariables("x z");
  r.Interpret(text, static_cast<int32_t>(size / 2) + 1);
  for (int32_t i = 0; i < kPoints; ++i) {
    r.SetVariable("x", xr[i]);
    r.SetVariable("z", zr[i]);
    try {
      realWant[i] = r.Eval_Complex();
    } catch (const std::exception& e) {
      realError[i] = e.what();
    }
  }
  expectSameByBlock(xr, zr, realWant, realError);
  return 0;
}
