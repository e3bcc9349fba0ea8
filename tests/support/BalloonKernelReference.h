#pragma once

// An independent reference of the balloon driver's response kernels over a .vcb fixture's analytic tables
// (VcbFixtureWriter.h), written out plainly for the driver's tests and benchmark and for the plug-in's host.
// Header-only.

#include <algorithm>
#include <cmath>
#include <vector>

#include "VcbFixtureWriter.h"

namespace vcbtest {

// The kernels of the driver written out plainly over the fixture's sampled tables: trilinear in distance, angle
// and frequency, the receiver clamped to the first distance, 1/r beyond the last, the source angles as
// Rx(rx) Ry(ry) Rz(-rz) and the horizontal curves bilinear in frequency and azimuth.
class KernelReference {
 public:
  explicit KernelReference(const VcbFixture& f) : fixture_(f), table_(f.Table()), azimuths_(f.Azimuths()) {}

  // The linear pressure of the full balloon (mode 0).
  double Full(const double source[3], const double anglesDeg[3], double frequ, const double receiver[3]) const {
    double v[3] = {receiver[0] - source[0], receiver[1] - source[1], receiver[2] - source[2]};
    const double r = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
    // The driver takes the polar angle of source minus receiver and turns the azimuth by a half turn: the
    // direction towards the receiver mirrored in z.  At the source it looks up the axis.
    double u[3] = {0.0, 0.0, 1.0};
    if (r > 0.0) {
      u[0] = v[0] / r;
      u[1] = v[1] / r;
      u[2] = -v[2] / r;
    }
    Rotate(u, anglesDeg);
    const double rho = std::hypot(u[0], u[1]);
    double theta = 0.0;
    double phi = 0.0;
    if (rho * rho > 1e-30) {
      theta = std::atan2(rho, u[2]) * 180.0 / kPi;
      phi = std::atan2(u[1], u[0]) * 180.0 / kPi;
      if (phi < 0.0) phi += 360.0;
    } else {
      theta = u[2] >= 0.0 ? 0.0 : 180.0;
    }
    const double lo = std::clamp(fixture_.curveFrequs.front(), 125.0, 8000.0);
    const double hi = std::clamp(fixture_.curveFrequs.back(), 125.0, 8000.0);
    const double f = std::clamp(frequ, lo, hi);
    const double s = std::sin(theta * kPi / 180.0);
    const double c = std::cos(theta * kPi / 180.0);
    return Vert(r, theta, f) * (c * c + s * s * H(f, phi));
  }

  // The table at a distance, polar angle and frequency inside the frequency range.
  double Vert(double r, double theta, double f) const {
    const std::vector<double>& D = table_.Distances;
    r = std::max(r, D.front());
    double scale = 1.0;
    if (r >= D.back()) {
      scale = D.back() / r;
      r = D.back();
    }
    const auto [d0, d1, wd] = Cell(D, r);
    const auto [a0, a1, wa] = Cell(table_.Angles, theta);
    const auto [f0, f1, wf] = Cell(table_.Frequs, f);
    double sum = 0.0;
    for (int i = 0; i < 8; ++i) {
      const std::size_t fi = (i & 4) ? f1 : f0, di = (i & 2) ? d1 : d0, ai = (i & 1) ? a1 : a0;
      const double w = ((i & 4) ? wf : 1.0 - wf) * ((i & 2) ? wd : 1.0 - wd) * ((i & 1) ? wa : 1.0 - wa);
      if (w != 0.0) sum += w * table_.Pressures[table_.Index(fi, di, ai)];
    }
    return sum * scale;
  }

  double H(double f, double phi) const {
    const auto [c0, c1, wc] = Cell(azimuths_, phi);
    const auto [p0, p1, wp] = Cell(fixture_.curveFrequs, f);
    const auto at = [&](std::size_t c, std::size_t p) {
      return fixture_.amplitude(fixture_.curveFrequs[p], azimuths_[c]);
    };
    return (1 - wc) * ((1 - wp) * at(c0, p0) + wp * at(c0, p1)) + wc * ((1 - wp) * at(c1, p0) + wp * at(c1, p1));
  }

  static void Rotate(double u[3], const double anglesDeg[3]) {
    const double ax = anglesDeg[0] * kPi / 180.0, ay = anglesDeg[1] * kPi / 180.0, az = -anglesDeg[2] * kPi / 180.0;
    // Rz first, then Ry, then Rx.
    double t[3] = {std::cos(az) * u[0] - std::sin(az) * u[1], std::sin(az) * u[0] + std::cos(az) * u[1], u[2]};
    double w[3] = {std::cos(ay) * t[0] + std::sin(ay) * t[2], t[1], -std::sin(ay) * t[0] + std::cos(ay) * t[2]};
    u[0] = w[0];
    u[1] = std::cos(ax) * w[1] - std::sin(ax) * w[2];
    u[2] = std::sin(ax) * w[1] + std::cos(ax) * w[2];
  }

  static constexpr double kPi = 3.14159265358979323846;

 private:
  struct CellRec {
    std::size_t i0, i1;
    double w;
  };
  // The cell of x within an ascending axis; x is inside [front, back].
  static CellRec Cell(const std::vector<double>& axis, double x) {
    if (x >= axis.back()) return {axis.size() - 1, axis.size() - 1, 0.0};
    const std::size_t i1 = static_cast<std::size_t>(std::upper_bound(axis.begin(), axis.end(), x) - axis.begin());
    const std::size_t i0 = i1 == 0 ? 0 : i1 - 1;
    const std::size_t j1 = std::max<std::size_t>(i1, 1);
    return {i0, j1, (x - axis[i0]) / (axis[j1] - axis[i0])};
  }

  VcbFixture fixture_;
  TKOBallonVertTable table_;
  std::vector<double> azimuths_;
};

// 20 log10 |x| less the level reference 20 log10(sqrt(2) 2e-5) - 3.
inline double ReferenceDBSPL(double x) {
  return 20.0 * std::log10(std::fabs(x)) - (20.0 * std::log10(std::sqrt(2.0) * 2e-5) - 3.0);
}

}  // namespace vcbtest
