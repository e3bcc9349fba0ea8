/*
 * Holds the vertical-plane pressure table of a balloon file and interpolates in it by distance,
 * angle and frequency. Loading copies the file's table into a grid one element larger along each
 * axis, and AfterLoad fills the extra elements with copies of the last values. Interpolate_Vert
 * relies on those copies: it finds the interval on each axis, interpolates in the distance-angle
 * plane at the two neighbouring frequencies and then between them. Beyond the last distance it
 * applies the 1/r law.
 */
#include "ODRADLL2_Sub_Vert.h"

#include <algorithm>

#include "KO_BallonFormat.h"
#include "W_MathInterpolate.h"

namespace {
// Check number of a count beyond its vector.
constexpr int32_t kCheckIntervalCount = 56;
}  // namespace

// Finds the index i with aVector[i] <= x < aVector[i + 1] in an ascending axis, held to 0 below
// the first value and to aCount - 1 from the last one on. For 125, 250, 500 and x = 300 the search
// tries index 1, finds 250 <= 300 and returns 1; x = 500 returns 2. The count is passed separately
// because the axes here carry one extra element.
int32_t Vector_FindInterval(int32_t aCount, std::span<const double> aVector, double x) {
  if (aCount > static_cast<int64_t>(aVector.size())) throw EMTSystem(kCheckIntervalCount);
  if (aCount < 1) return 0;
  const double first = aVector[0];
  const double last = aVector[static_cast<std::size_t>(aCount - 1)];
  // Written as a negated comparison so that a NaN also ends here with 0 and never enters the
  // search.
  if (!(x > std::min(first, last))) return 0;
  if (x >= std::max(first, last)) return aCount - 1;
  int32_t lo = 0;
  int32_t hi = aCount - 1;  // aVector[lo] <= x < aVector[hi]
  while (hi - lo > 1) {
    const int32_t mid = lo + (hi - lo) / 2;
    if (aVector[static_cast<std::size_t>(mid)] <= x) {
      lo = mid;
    } else {
      hi = mid;
    }
  }
  return lo;
}

// The table is decoded into a local first, so an exception while reading leaves the members as
// they were.
void TKOVert::StreamReader(TWStreamer& S) {
  TKOBallonVertTable table;
  StreamReader_BallonVert(S, table);
  Assign_Table(table);
}

void TKOVert::Assign_Table(const TKOBallonVertTable& aTable) {
  const auto widen = [](const TZahlVector& axis) {
    std::vector<double> v(axis.begin(), axis.end());
    v.push_back(0.0);
    return v;
  };
  FFrequs = widen(aTable.Frequs);
  FDistances = widen(aTable.Distances);
  FAngles = widen(aTable.Angles);
  FNumFrequ = static_cast<int32_t>(aTable.Frequs.size());
  FNumDist = static_cast<int32_t>(aTable.Distances.size());
  FNumAngles = static_cast<int32_t>(aTable.Angles.size());
  FOctBandType = aTable.BandType;
  // One extra element per axis: 2 frequencies, 3 distances and 4 angles give 3 * 4 * 5 = 60
  // values.
  FPressures.assign(static_cast<std::size_t>(FNumFrequ + 1) * static_cast<std::size_t>(FNumDist + 1) *
                        static_cast<std::size_t>(FNumAngles + 1),
                    0.0);
  for (int32_t f = 0; f < FNumFrequ; ++f) {
    for (int32_t d = 0; d < FNumDist; ++d) {
      // The source and the enlarged grid have different layouts, so each row of angles is copied
      // on its own.
      const double* row = aTable.Pressures.data() + aTable.Index(f, d, 0);
      std::copy(row, row + FNumAngles, FPressures.begin() + static_cast<std::ptrdiff_t>(Index(f, d, 0)));
    }
  }
  AfterLoad();
}

// The three passes run over the enlarged ranges, so each later pass also copies the edges filled
// before it. The far corner thereby ends up with the last real value of all three axes instead of
// 0.
void TKOVert::AfterLoad() {
  if (FNumFrequ < 1 || FNumDist < 1 || FNumAngles < 1) return;
  for (int32_t d = 0; d <= FNumDist; ++d) {
    for (int32_t a = 0; a <= FNumAngles; ++a)
      FPressures[Index(FNumFrequ, d, a)] = FPressures[Index(FNumFrequ - 1, d, a)];
  }
  for (int32_t f = 0; f <= FNumFrequ; ++f) {
    for (int32_t a = 0; a <= FNumAngles; ++a) FPressures[Index(f, FNumDist, a)] = FPressures[Index(f, FNumDist - 1, a)];
  }
  for (int32_t f = 0; f <= FNumFrequ; ++f) {
    for (int32_t d = 0; d <= FNumDist; ++d)
      FPressures[Index(f, d, FNumAngles)] = FPressures[Index(f, d, FNumAngles - 1)];
  }
  FFrequs[static_cast<std::size_t>(FNumFrequ)] = FFrequs[static_cast<std::size_t>(FNumFrequ - 1)];
  FDistances[static_cast<std::size_t>(FNumDist)] = FDistances[static_cast<std::size_t>(FNumDist - 1)];
  FAngles[static_cast<std::size_t>(FNumAngles)] = FAngles[static_cast<std::size_t>(FNumAngles - 1)];
}

// The pressures are read at m + 1 and d + 1 even when m1 or d1 stays on the last index; the edge
// copies keep those reads inside the grid. The corners are passed in order around the cell.
double TKOVert::Interpolate_Plane(
    int32_t f, int32_t d, int32_t d1, int32_t m, int32_t m1, double aDistance, double aTheta) const {
  // x is the angle, y the distance; a collapsed side (at or beyond the last value) interpolates along the other.
  return Interpolate_BilinDouble(
      aTheta, aDistance, FAngles[static_cast<std::size_t>(m)], FDistances[static_cast<std::size_t>(d)],
      FAngles[static_cast<std::size_t>(m1)], FDistances[static_cast<std::size_t>(d1)], FPressures[Index(f, d, m)],
      FPressures[Index(f, d, m + 1)], FPressures[Index(f, d + 1, m + 1)], FPressures[Index(f, d + 1, m)]);
}

double TKOVert::Interpolate_Vert(double aDistance, double aTheta, double aFrequ) const {
  if (FNumFrequ < 1 || FNumDist < 1 || FNumAngles < 1) return 0.0;
  const int32_t d = Vector_FindInterval(FNumDist, FDistances, aDistance);
  // Also true exactly at the last distance, where the factor below is 1, and for any distance when
  // the table has just one.
  const bool far = d >= FNumDist - 1;
  const int32_t d1 = far ? d : d + 1;
  const int32_t g = Vector_FindInterval(FNumFrequ, FFrequs, aFrequ);
  const int32_t g1 = g < FNumFrequ - 1 ? g + 1 : g;
  const int32_t m = Vector_FindInterval(FNumAngles, FAngles, aTheta);
  const int32_t m1 = m < FNumAngles - 1 ? m + 1 : m;

  const double v0 = Interpolate_Plane(g, d, d1, m, m1, aDistance, aTheta);
  const double v1 = g1 == g ? v0 : Interpolate_Plane(g1, d, d1, m, m1, aDistance, aTheta);
  double value = Interpolate_LinDouble(aFrequ, FFrequs[static_cast<std::size_t>(g)],
                                       FFrequs[static_cast<std::size_t>(g1)], v0, v1);
  // Beyond the last table distance (100 m in designer files) the level falls with 1/r.
  if (far) value *= FDistances[static_cast<std::size_t>(d)] / aDistance;
  return value;
}
