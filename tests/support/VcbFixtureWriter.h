#pragma once

// Balloon files (.vcb) for the tests of the balloon driver and of the plug-in's host, written from analytic
// tables: the vertical-plane pressures are a function p(f, d, a) sampled on the fixture's axes and the horizontal
// curves a function H(f, phi) sampled on the curves' frequencies and azimuths.  Written with the balloon-file
// format's writer (KO_BallonFormat.h), so a test links that format (app_core or the driver's copy of it).
// Header-only.

#include <cmath>
#include <cstdint>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "KO_BallonFormat.h"
#include "W_Stream.h"
#include "XG_CurveDataListGraph.h"

namespace vcbtest {

struct VcbFixture {
  TKOSpeakerItemRec speaker{spt_Vantu24, T2Vector{0.0, 0.0}, 0.0};
  std::vector<double> frequs{125, 250, 500, 1000, 2000, 4000, 8000};  // Hz
  std::vector<double> distances{0.1, 1.0, 10.0, 100.0};               // m
  std::vector<double> angles;                                         // degrees; 0, 10, ... 180 when empty
  // Linear pressure at frequency (Hz), distance (m) and polar angle (degrees).
  std::function<double(double, double, double)> pressure = [](double f, double d, double a) {
    return (1.0 + f / 1000.0) * (1.5 + std::cos(a * 3.14159265358979323846 / 180.0)) / d;
  };
  std::vector<double> curveFrequs{125, 1000, 4000, 8000};  // Hz
  std::vector<double> azimuths;                            // degrees; 0, 30, ... 360 when empty
  // Horizontal amplitude at frequency (Hz) and azimuth (degrees): 0.9..1 ahead, 0.4 times that behind; bilinear
  // within every cell of the default curves, so the list's interpolation reproduces it exactly.
  std::function<double(double, double)> amplitude = [](double f, double phi) {
    return (0.9 + 0.1 * f / 8000.0) * (1.0 - 0.6 * (1.0 - std::fabs(phi - 180.0) / 180.0));
  };

  std::vector<double> Angles() const {
    if (!angles.empty()) return angles;
    std::vector<double> a;
    for (int i = 0; i <= 18; ++i) a.push_back(10.0 * i);
    return a;
  }
  std::vector<double> Azimuths() const {
    if (!azimuths.empty()) return azimuths;
    std::vector<double> a;
    for (int i = 0; i <= 12; ++i) a.push_back(30.0 * i);
    return a;
  }
  TKOBallonVertTable Table() const {
    TKOBallonVertTable t;
    t.Frequs = frequs;
    t.Distances = distances;
    t.Angles = Angles();
    for (const double f : t.Frequs) {
      for (const double d : t.Distances) {
        for (const double a : t.Angles) t.Pressures.push_back(pressure(f, d, a));
      }
    }
    return t;
  }
  void FillCurves(TCurveDataListGraph& curves) const {
    for (const double phi : Azimuths()) {
      TCurveDataGraph& cd = curves.Add_Curve(nullptr, static_cast<int32_t>(curveFrequs.size()), false, "");
      for (const double f : curveFrequs) cd.Point_Add(f, amplitude(f, phi), 0.0);
      cd.SetyAxisOrgValue(phi);
    }
    curves.Check_Curves();
  }
  // The whole file's bytes.
  std::string Bytes() const {
    TCurveDataListGraph curves(nullptr);
    FillCurves(curves);
    const TKOBallonVertTable table = Table();
    auto S = TWStreamer::Create_Memory();
    StreamWriter_BallonFile(
        *S, speaker, [&](TWStreamer& out) { StreamWriter_BallonVert(table, out); }, curves);
    return std::string(reinterpret_cast<const char*>(S->Memory()), static_cast<std::size_t>(S->Size()));
  }
  // Offset of the first pressure in Bytes(): the fixed head of the file and the three axes.
  int64_t PressuresOffset() const {
    return 152 + 4 + 8 * static_cast<int64_t>(frequs.size()) + 4 + 8 * static_cast<int64_t>(distances.size()) + 4 +
           8 * static_cast<int64_t>(Angles().size());
  }
};

// A fixture of the designer's size: 19 frequencies x 18 distances x 181 angles and 73 horizontal curves.
inline VcbFixture DesignerSizedFixture() {
  VcbFixture fx;
  fx.frequs = {125, 160, 200, 250, 315, 400, 500, 630, 800, 1000, 1250, 1600, 2000, 2500, 3150, 4000, 5000, 6300, 8000};
  fx.distances.clear();
  for (int i = 0; i < 18; ++i) fx.distances.push_back(0.1 * std::pow(1000.0, i / 17.0));
  for (int a = 0; a <= 180; ++a) fx.angles.push_back(a);
  for (int c = 0; c <= 72; ++c) fx.azimuths.push_back(5.0 * c);
  fx.curveFrequs = fx.frequs;
  return fx;
}

// Writes bytes to a file, replacing it.
inline void WriteFileBytes(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}
inline void WriteVcb(const std::string& path, const VcbFixture& fixture) { WriteFileBytes(path, fixture.Bytes()); }

}  // namespace vcbtest
