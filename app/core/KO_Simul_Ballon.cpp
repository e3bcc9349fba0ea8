// The balloon data of the simulation model: the vertical-plane table of the balloon file and the phi/theta
// balloons of the older text exports, both sampled from the engine's field on half circles around the column.
#include <algorithm>
#include <cmath>
#include <vector>

#include "KO_Simul.h"
#include "W_Math0.h"
#include "W_Math2.h"
#include "W_Physics.h"
#include "XG_CurveDataListGraph.h"

namespace {

constexpr char kBallonCalcError[] = "Error in ballon calculations";
// Third-octave bands 21 (125 Hz) .. 39 (8000 Hz).
constexpr int32_t kFirstBallonBand = 21;
constexpr int32_t kLastBallonBand = 39;
constexpr double kVertMinDistM = 0.1;
constexpr double kVertMaxDistM = 100.0;
// The arc of the text balloons: 100 points at 100 m, or 330 ft.
constexpr int32_t kMatrixArcPoints = 100;
constexpr double kMatrixRadiusM = 100.0;
constexpr double kMatrixRadiusFt = 330.0;

// The column's frame of each text type: the axes of the unit vector (x, y, z) as the column sees them.
T3Vector MapToColumnFrame(TKOBallonTypes aType, const T3Vector& f) {
  switch (aType) {
    case kob_Odra_xhn:
      return T3Vector{f.z, f.x, f.y};
    case kob_Catt_SD1:
      return T3Vector{f.z, -f.y, f.x};
    default:
      return T3Vector{-f.z, -f.y, -f.x};
  }
}

}  // namespace

void TKOSimul::Create_VertArcPoints(int32_t n, TZahlVector& xs, double r, TZahlVector& ys, TZahlVector* angles) const {
  if (n < 2) throw ERangeError();
  const std::size_t count = static_cast<std::size_t>(n);
  xs.resize(count);
  ys.resize(count);
  if (angles != nullptr) angles->resize(count);
  const RotMatrix2 tilt = RotMatrix2_Make(FSpeakerItem->Values().Angle * kPi / 180.0);
  const T2Vector origin = FSpeakerItem->Get_RadPoint();
  for (std::size_t i = 0; i < count; ++i) {
    const double theta = static_cast<double>(i) * kPi / (n - 1);
    const T2Vector p = Vec2_Add(RotMatrix2_Apply(tilt, T2Vector{r * std::sin(theta), r * std::cos(theta)}), origin);
    xs[i] = p.x;
    ys[i] = p.y;
    if (angles != nullptr) (*angles)[i] = theta;
  }
}

TKOBallonVertTable TKOSimul::Calc_BallonVert(const EscapeCheckFn& aIsEscapePressed) {
  TKOBallonVertTable table;
  table.BandType = kBallonVertBandType;
  for (int32_t k = kFirstBallonBand; k <= kLastBallonBand; ++k) table.Frequs.push_back(Get_ThirdOctaveFreq(k));
  // The arcs are laid out in display units like the radiation point; the engine gets metres.
  std::vector<TZahlVector> xs(kBallonNumDist);
  std::vector<TZahlVector> ys(kBallonNumDist);
  for (int32_t i = 0; i < kBallonNumDist; ++i) {
    const double dM = Get_SpacedAxisValue_MinMax(i, kBallonNumDist, dat_log, 0.0, 0.0, kVertMinDistM, kVertMaxDistM);
    const double dDisplay = Meter_ToDisplay(dM);
    Create_VertArcPoints(kBallonNumAngles, xs[static_cast<std::size_t>(i)], dDisplay, ys[static_cast<std::size_t>(i)],
                         nullptr);
    Vector_DisplayToMeter(xs[static_cast<std::size_t>(i)]);
    Vector_DisplayToMeter(ys[static_cast<std::size_t>(i)]);
    table.Distances.push_back(Display_ToMeter(dDisplay));
  }
  // The arc angle i lies at i pi / 180 rad: written as the exact degrees (converting the radians back would put
  // some of them an ulp off the integers).
  for (int32_t a = 0; a < kBallonNumAngles; ++a) table.Angles.push_back(a * 180.0 / (kBallonNumAngles - 1));

  table.Pressures.assign(table.Frequs.size() * table.Distances.size() * table.Angles.size(), 0.0);
  TZahlVector p(static_cast<std::size_t>(kBallonNumAngles));
  for (int32_t f = 0; f < kBallonNumFrequ; ++f) {
    int32_t first = -1;
    int32_t last = -1;
    Find_IndexRange(OctaveBand_Edges(table.Frequs[static_cast<std::size_t>(f)], 6), FBaseFrequs.data(), FBaseFrequsNum,
                    first, last);
    for (int32_t d = 0; d < kBallonNumDist; ++d) {
      if (!Calc_Field_SPL(xs[static_cast<std::size_t>(d)], ys[static_cast<std::size_t>(d)], first, last, p)) {
        throw Exception(kBallonCalcError);
      }
      std::copy(p.begin(), p.end(), table.Pressures.begin() + static_cast<std::ptrdiff_t>(table.Index(f, d, 0)));
    }
    if (aIsEscapePressed && aIsEscapePressed()) throw EMTAbort();
  }
  return table;
}

void TKOSimul::Create_BallonVCB_Vert_Stream(TWStreamer& aStreamer, const EscapeCheckFn& aIsEscapePressed) {
  const TKOBallonVertTable table = Calc_BallonVert(aIsEscapePressed);
  StreamWriter_BallonVert(table, aStreamer);
}

void TKOSimul::Create_BallonMatrix(TKOBallonTypes aBallonType,
                                   const TCurveDataListGraph& aMCDs,
                                   const std::string& aBallonFilename,
                                   TKOZahlFrequArr& aSensitivities,
                                   TStringVector& aFileLines) {
  if (aBallonType == kob_VCB) throw ERangeError();
  const double radius = IsFeet() ? kMatrixRadiusFt : kMatrixRadiusM;
  // The 1-m level takes the pressure times the distance in metres, also when the arc was laid out in feet.
  const double radiusM = Display_ToMeter(radius);
  TZahlVector xs;
  TZahlVector ys;
  TZahlVector arcAngles;
  Create_VertArcPoints(kMatrixArcPoints, xs, radius, ys, &arcAngles);
  Vector_DisplayToMeter(xs);
  Vector_DisplayToMeter(ys);

  int32_t numPhi = 72;
  int32_t numTheta = 37;
  Get_BallonGrid(aBallonType, numPhi, numTheta);
  const bool octaves = aBallonType == kob_Catt_SD1;
  TKOBallonTable m(static_cast<std::size_t>(numPhi), TZahlVector(static_cast<std::size_t>(numTheta), 0.0));
  TZahlVector arc(static_cast<std::size_t>(kMatrixArcPoints));
  for (int32_t k = kFirstBallonBand; k <= kLastBallonBand; ++k) {
    if (octaves && (k - kFirstBallonBand) % 3 != 0) continue;
    const double centre = Get_ThirdOctaveFreq(k);
    int32_t first = -1;
    int32_t last = -1;
    Find_IndexRange(OctaveBand_Edges(centre, octaves ? 1 : 3), FBaseFrequs.data(), FBaseFrequsNum, first, last);
    if (!Calc_Field_SPL(xs, ys, first, last, arc)) throw Exception(kBallonCalcError);

    // The arc gives the vertical pattern V(theta'), the curves the horizontal one H(phi'); the two are blended
    // by the direction's share of the horizontal plane.
    double maximum = 0.0;
    for (int32_t i = 0; i < numPhi; ++i) {
      const double phi = i * 360.0 / numPhi * kPi / 180.0;
      for (int32_t j = 0; j < numTheta; ++j) {
        const double theta = j * 180.0 / (numTheta - 1) * kPi / 180.0;
        const T3Vector f{std::sin(theta) * std::cos(phi), std::sin(theta) * std::sin(phi), std::cos(theta)};
        const T3Vector s = Cart_ToSpherical(MapToColumnFrame(aBallonType, f), true);
        // The azimuth comes in 0..360 degrees, the range of the model curves.
        const double h = aMCDs.Get_Ampl(centre, s.phi());
        const double thetaRad = s.theta() * kPi / 180.0;
        const double v = Interp_Lin(arcAngles, arc, thetaRad);
        // sin^2 H + cos^2 written as 1 + sin^2 (H - 1): the same blend, exactly V where H is 1.
        const double sin2 = std::sin(thetaRad) * std::sin(thetaRad);
        const double value = v * (1.0 + sin2 * (h - 1.0));
        m[static_cast<std::size_t>(i)][static_cast<std::size_t>(j)] = value;
        maximum = std::max(maximum, value);
      }
    }
    const double reference = m[0][0];
    if (!(reference > 0.0) || !std::isfinite(reference) || !std::isfinite(maximum)) {
      throw Exception(kBallonCalcError);
    }
    for (TZahlVector& row : m) {
      for (double& v : row) v /= reference;
    }
    const double sensitivity = Pressure_ToDBSPL((aBallonType == kob_Odra_xhn ? reference : maximum) * radiusM);
    aSensitivities[static_cast<std::size_t>(k - kFirstBallonBand)] = sensitivity;
    if (aBallonType == kob_Catt_SD1) {
      Write_CattBandBlock(FSpeakerItem->Values().SpeakerType, aBallonFilename, numPhi, aFileLines, m, numTheta,
                          sensitivity, centre);
    } else {
      Write_BandTable(numPhi, numTheta, m, aFileLines, centre);
    }
  }
}
