#pragma once

// The vertical-plane table of one balloon file in the driver: the pressure of the column over frequency,
// distance from its radiation point and polar angle in its own tilted frame (0 the column's axis upward, 90 its
// front normal, 180 the axis downward), and its interpolation.  Every axis vector and every dimension of the
// pressures holds one element more than its count, a copy of the last one (AfterLoad), so an interpolation may
// always read index + 1.

#include <cstdint>
#include <span>
#include <vector>

#include "W_Stream.h"

struct TKOBallonVertTable;

// The interval index of x over the first count values of an ascending vector: 0 when x is not above the smaller
// of vector[0] and vector[count - 1], count - 1 when x is at or above the larger, else the k with
// vector[k] <= x < vector[k + 1] (an exact hit gives its own index).  A count above the vector's size raises
// EMTSystem 56; a count below 1 gives 0.
int32_t Vector_FindInterval(int32_t aCount, std::span<const double> aVector, double x);

class TKOVert {
 public:
  // Reads a vertical-plane block through the balloon-file format's bounded reader and takes its table.
  // EBrokenStream for damage; the object is then unchanged.
  void StreamReader(TWStreamer& S);
  // Takes a table that the format's reader checked (counts >= 1, axes finite and strictly ascending, one finite
  // pressure per axis point), sized one element longer per axis, then AfterLoad.
  void Assign_Table(const TKOBallonVertTable& aTable);
  // The edge copies of the extra elements.
  void AfterLoad();

  // The pressure at a distance (m), polar angle (degrees) and frequency (Hz): bilinear in angle and distance at
  // the two neighbouring table frequencies, then linear in frequency; extrapolated linearly outside the table,
  // except beyond the last distance, where it falls as 1/r from there.  0 for an empty table.
  double Interpolate_Vert(double aDistance, double aTheta, double aFrequ) const;

  int32_t NumFrequ() const { return FNumFrequ; }
  int32_t NumDist() const { return FNumDist; }
  int32_t NumAngles() const { return FNumAngles; }
  int32_t OctBandType() const { return FOctBandType; }
  const std::vector<double>& Frequs() const { return FFrequs; }
  const std::vector<double>& Distances() const { return FDistances; }
  const std::vector<double>& Angles() const { return FAngles; }
  // p[f][d][a] for 0 <= f <= NumFrequ, 0 <= d <= NumDist, 0 <= a <= NumAngles (the extra elements included).
  double Pressure(int32_t f, int32_t d, int32_t a) const { return FPressures[Index(f, d, a)]; }

 private:
  std::size_t Index(int32_t f, int32_t d, int32_t a) const {
    return (static_cast<std::size_t>(f) * static_cast<std::size_t>(FNumDist + 1) + static_cast<std::size_t>(d)) *
               static_cast<std::size_t>(FNumAngles + 1) +
           static_cast<std::size_t>(a);
  }
  // Bilinear in angle and distance within the cell at frequency index f.
  double Interpolate_Plane(
      int32_t f, int32_t d, int32_t d1, int32_t m, int32_t m1, double aDistance, double aTheta) const;

  std::vector<double> FFrequs;     // Hz, FNumFrequ + 1 values
  std::vector<double> FAngles;     // degrees, FNumAngles + 1 values
  std::vector<double> FDistances;  // m, FNumDist + 1 values
  std::vector<double> FPressures;  // [frequency][distance][angle], each dimension one longer than its count
  int32_t FNumAngles = 0;
  int32_t FNumDist = 0;
  int32_t FNumFrequ = 0;
  int32_t FOctBandType = 0;  // band type as read; the computations do not use it
};
