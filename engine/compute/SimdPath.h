#pragma once

// The instruction-set paths of the engine's vector kernels.  The library is built for the baseline x86-64
// processor (SSE2); the wider kernels live in translation units of their own, compiled for AVX2 or AVX-512, and
// are chosen at run time from what the processor and the operating system support.  Every path performs the same
// operations in the same order on every value (no fused multiply-adds, the same partial sums), so the results do
// not depend on the path.

namespace KolvarLib {

// Ordered from narrowest to widest.
enum class SimdPath { Sse2 = 0, Avx2 = 1, Avx512 = 2 };

// The widest path this processor and operating system can run (AVX-512 needs AVX-512F, AVX2 needs AVX2 and FMA;
// both need the operating system to save the wider registers).
[[nodiscard]] SimdPath WidestSimdPath();

// The path the kernels take: the widest one, or a narrower one named by the environment variable
// VANTU_ENGINE_SIMD ("sse2", "avx2" or "avx512"; a wider name than the processor supports, or any other text, is
// ignored).  Read on every call, so a benchmark or a test can switch paths between calls.
[[nodiscard]] SimdPath ActiveSimdPath();

// "sse2", "avx2" or "avx512".
[[nodiscard]] const char* SimdPathName(SimdPath path);

}  // namespace KolvarLib
