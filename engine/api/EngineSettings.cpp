/*
 * Supplies the numeric defaults the engine works from and derives the frequency and angle axes
 * from them. The constructors turn compile-time tables into Eigen containers that each object
 * owns, so a copy can be changed without touching the tables. The axis functions work in two
 * steps: a count is computed first, with 0 standing for unusable settings, and the points are then
 * spread evenly between the two limits. The configured steps therefore decide how many points
 * there are, while the limits fix where they lie.
 */
#include "EngineSettings.h"

#include <array>
#include <cmath>
#include <numbers>

namespace KolvarLib {
namespace {

// An aggregate, so the field order must match the order of the numbers in the braces of the table
// below.
struct BoxRow {
  int firstWoofer, lastWoofer, firstTweeter, lastTweeter;
};

// Assignment of driver channels to cabinet boxes, per array type 1..10.
const std::array<std::vector<BoxRow>, 10>& BoxTableRows() {
  // Entry 0 is array type 1, and the number of inner rows is the number of boxes. In entry 3 (type
  // 4), for example, the second box has woofers 9 to 16 and tweeters 9 to 16.
  static const std::array<std::vector<BoxRow>, 10> rows = {{
      {{1, 8, 0, 0}},
      {{1, 8, 1, 8}},
      {{1, 8, 0, 0}, {9, 16, 1, 8}},
      {{1, 8, 1, 8}, {9, 16, 9, 16}},
      {{1, 8, 0, 0}, {9, 16, 1, 8}, {17, 24, 9, 16}},
      {{1, 8, 0, 0}, {9, 16, 1, 8}, {17, 24, 9, 16}, {25, 32, 0, 0}},
      {{1, 8, 0, 0}, {9, 16, 0, 0}, {17, 24, 1, 8}, {25, 32, 9, 16}, {33, 40, 0, 0}, {41, 48, 0, 0}},
      {{1, 8, 0, 0}, {9, 16, 0, 0}, {17, 24, 1, 8}, {25, 32, 9, 16}, {33, 40, 0, 0}, {41, 48, 0, 0}},
      {{1, 8, 0, 0}, {9, 16, 0, 0}, {17, 24, 1, 8}, {25, 32, 9, 16}, {33, 40, 0, 0}},
      {{1, 8, 0, 0}, {9, 16, 1, 8}, {17, 24, 0, 0}},
  }};
  return rows;
}

// The four entries of -3.5527136788e-15 are that tiny number (a rounding residue of the curve's source), kept
// as it is rather than rounded to zero.
constexpr std::array<double, 33> kCurveFrequencies = {
    10,  20,   25,   31.5, 40,   50,   63,   80,   100,  125,  160,  200,   250,   315,   400,   500,  630,
    800, 1000, 1250, 1600, 2000, 2500, 3150, 4000, 5000, 6300, 8000, 10000, 12500, 16000, 20000, 30000};
// Paired with the frequencies by position alone: index 18 is 1000 Hz and -0.1 dB. Both arrays must
// stay equally long and in step; an array given too few values would be filled up with zeros
// without a compile error.
constexpr std::array<double, 33> kCurveLevels = {-25.0,
                                                 -13.5,
                                                 -10.2,
                                                 -7.4,
                                                 -5.2,
                                                 -3.5,
                                                 -2.3,
                                                 -1.4,
                                                 -0.9,
                                                 -0.5,
                                                 -0.2,
                                                 -0.1,
                                                 -3.5527136788e-15,
                                                 0.0,
                                                 -3.5527136788e-15,
                                                 -3.5527136788e-15,
                                                 0.0,
                                                 -3.5527136788e-15,
                                                 -0.1,
                                                 -0.3,
                                                 -0.6,
                                                 -1.0,
                                                 -1.6,
                                                 -2.5,
                                                 -3.7,
                                                 -5.1,
                                                 -7.0,
                                                 -9.4,
                                                 -11.9,
                                                 -14.8,
                                                 -18.2,
                                                 -21.6,
                                                 -27.778002275};

}  // namespace

EngineSettings::EngineSettings() {
  box_tables.reserve(BoxTableRows().size());
  for (const std::vector<BoxRow>& rows : BoxTableRows()) {
    // The row count follows the array type: type 1 gives a 1 x 4 matrix, type 7 a 6 x 4 one.
    MatrixXd table(static_cast<Eigen::Index>(rows.size()), 4);
    for (std::size_t r = 0; r < rows.size(); ++r) {
      const auto i = static_cast<Eigen::Index>(r);
      table(i, 0) = rows[r].firstWoofer;
      table(i, 1) = rows[r].lastWoofer;
      table(i, 2) = rows[r].firstTweeter;
      table(i, 3) = rows[r].lastTweeter;
    }
    box_tables.push_back(std::move(table));
  }
}

// The pointer refers into box_tables, so it must not outlive this object or a change to that
// vector.
const MatrixXd* EngineSettings::FindBoxTable(int arraytype) const noexcept {
  if (arraytype < 1 || arraytype > static_cast<int>(box_tables.size())) {
    return nullptr;
  }
  return &box_tables[static_cast<std::size_t>(arraytype - 1)];
}

bool EngineSettings::operator==(const EngineSettings& other) const {
  if (box_tables.size() != other.box_tables.size()) {
    return false;
  }
  for (std::size_t i = 0; i < box_tables.size(); ++i) {
    // Sizes are compared first because Eigen's coefficient-wise comparison requires equal
    // dimensions.
    if (box_tables[i].rows() != other.box_tables[i].rows() || box_tables[i].cols() != other.box_tables[i].cols() ||
        box_tables[i] != other.box_tables[i]) {
      return false;
    }
  }
  // Exact comparison without tolerance. A field added to the settings must be added here too, or
  // differing objects would compare equal.
  return freq_low == other.freq_low && freq_high == other.freq_high && angle_step == other.angle_step &&
         octave_step == other.octave_step && sample_rate == other.sample_rate && table_columns == other.table_columns;
}

BuiltInResponseCurve::BuiltInResponseCurve()
    : levels(Eigen::Map<const VectorXd>(kCurveLevels.data(), kCurveLevels.size())),
      frequencies(Eigen::Map<const VectorXd>(kCurveFrequencies.data(), kCurveFrequencies.size())) {}

bool BuiltInResponseCurve::operator==(const BuiltInResponseCurve& other) const {
  return levels.size() == other.levels.size() && frequencies.size() == other.frequencies.size() &&
         levels == other.levels && frequencies == other.frequencies;
}

namespace {

// Settings that give no usable count (a NaN or an unbounded quotient) yield 0 rather than an undefined
// conversion to int.
constexpr double kCountLimit = 1e9;

}  // namespace

int CountFrequencies(double flo, double fhi, double step) {
  // With the defaults: ln(480) / (ln 2 * 0.041667) is about 213.76, plus 0.5 gives 214.26,
  // truncated to 214 intervals, hence 215 points.
  const double quotient = std::log(fhi / flo) / (std::log(2.0) * step) + 0.5;
  // A step of zero ends here through its infinite quotient. The limit also keeps the cast and the
  // added 1 within the range of int.
  if (!std::isfinite(quotient) || std::fabs(quotient) > kCountLimit) {
    return 0;
  }
  // static_cast truncates toward zero; the 0.5 added above rounds the quotient half up.
  return static_cast<int>(quotient) + 1;
}

VectorXd AnalysisFrequencies(const EngineSettings& settings) {
  const int n = CountFrequencies(settings.freq_low, settings.freq_high, settings.octave_step);
  // The count can be negative as well as 0, when freq_high lies well below freq_low, and must not
  // reach the vector's size.
  if (n < 1) {
    return VectorXd();
  }
  VectorXd frequencies(n);
  // Handled apart because the exponent below would be 0 / 0.
  if (n == 1) {
    frequencies(0) = settings.freq_low;
    return frequencies;
  }
  // The spacing comes from the ratio and the count, not from octave_step: by default log2(480) /
  // 214, about 0.04162 octaves.
  const double ratio = settings.freq_high / settings.freq_low;
  for (int i = 0; i < n; ++i) {
    // Each value afresh from freq_low, no running product, so the last one is exactly freq_high.
    frequencies(i) = settings.freq_low * std::pow(ratio, static_cast<double>(i) / static_cast<double>(n - 1));
  }
  return frequencies;
}

int AngleCount(const EngineSettings& settings) {
  // Rounds to the nearest whole number of steps: 0.25 degrees gives floor(720.5) = 720, and 0.7
  // degrees gives 257.
  const double steps = std::floor(180.0 / settings.angle_step + 0.5);
  if (!std::isfinite(steps) || steps < 0.0 || steps > kCountLimit) {
    return 0;
  }
  return static_cast<int>(steps) + 1;
}

VectorXd AngleGrid(const EngineSettings& settings) {
  constexpr double kHalfPi = std::numbers::pi / 2.0;
  // The spacing is pi divided by the number of steps, so the grid still ends at both limits when
  // angle_step does not divide 180 evenly.
  return VectorXd::LinSpaced(AngleCount(settings), -kHalfPi, kHalfPi);
}

}  // namespace KolvarLib
