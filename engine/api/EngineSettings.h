// The engine's constants that do not come from a column model: analysis frequencies, angle grid, sample rate,
// box tables (settings) and the built-in level curve over frequency (response curve).
#pragma once

#include <cstdint>
#include <vector>

#include "EngineTypes.h"

namespace KolvarLib {

// The engine settings.  One library-wide instance is created with the library and replaced by an equal one on
// every initialisation; read-only otherwise.  A plain value: it copies and compares.
struct EngineSettings {
  // Fills every field with the engine's values, the box tables included.
  EngineSettings();

  double freq_low = 50.0;         // Hz, lowest analysis frequency
  double freq_high = 24000.0;     // Hz, highest analysis frequency
  double angle_step = 0.25;       // degrees, step of the directivity grid from -90 to +90
  double octave_step = 0.041667;  // octaves; the decimal, not 1/24: 215 analysis frequencies
  double sample_rate = 96000.0;   // Hz, of the steering filters
  // One matrix per array type 1..10 (entry arraytype - 1): one row per cabinet box, columns first woofer, last
  // woofer, first tweeter, last tweeter channel; 1-based within the way, 0 in both tweeter columns = no tweeters.
  std::vector<MatrixXd> box_tables;
  std::int32_t table_columns = 216;  // columns of every built-in FIR design table

  // The box table of an array type, or nullptr when arraytype is outside 1..10.
  const MatrixXd* FindBoxTable(int arraytype) const noexcept;

  bool operator==(const EngineSettings& other) const;
};

// The built-in level curve over frequency used by the sound-field model: 33 third-octave points from 10 Hz to
// 30 kHz.  Entry i of levels belongs to entry i of frequencies.
struct BuiltInResponseCurve {
  BuiltInResponseCurve();

  VectorXd levels;       // dB
  VectorXd frequencies;  // Hz, ascending

  bool operator==(const BuiltInResponseCurve& other) const;
};

// Number of analysis frequencies from flo to fhi at step octaves: trunc(ln(fhi/flo) / (ln 2 * step) + 0.5) + 1
// (truncation toward zero).  215 for the default settings; 0 when the quotient is NaN or unbounded.
int CountFrequencies(double flo, double fhi, double step);

// The analysis frequencies of the settings in Hz: element i = flo * (fhi/flo)^(i/(n-1)), each computed afresh,
// so the first is exactly freq_low and the last exactly freq_high.  n = CountFrequencies of the settings; a
// single frequency is freq_low, a count below 1 gives an empty vector.
VectorXd AnalysisFrequencies(const EngineSettings& settings);

// Number of angles of the directivity grid: floor(180 / angle_step + 0.5) + 1 = 721 for the default step; 0 for
// a step that gives no finite, non-negative count.
int AngleCount(const EngineSettings& settings);

// The directivity grid in radians, Eigen LinSpaced(AngleCount, -pi/2, pi/2): element 0 is -pi/2, the middle
// element of the default grid is exactly 0, the last exactly pi/2; a grid of one angle holds pi/2.
VectorXd AngleGrid(const EngineSettings& settings);

}  // namespace KolvarLib
