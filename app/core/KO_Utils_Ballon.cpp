// The balloon text blocks of the older room-simulator exports: the grids of the balloon types, the CATT
// directivity block and the plain band and level tables, and the interpolation the balloon matrix uses.
#include <cmath>
#include <string>

#include "KO_Utils.h"
#include "W_Math0.h"
#include "W_Strings.h"

namespace {

constexpr char kCattHeaderFormat[] =
    "\"SpeakerName\",\"%s\"\r\n\"Manufacturer\",\"Dunmar\"\r\n\"Frequency\",%s,\"Hz\"\r\n\"Sensitivity\",%s,\"dB\"\r\n"
    "\"Impedance\",0,\"ohms\"\r\n\"Q\",%s\r\n\"Efficiency\",100,\"%%\"\r\n\"MaxPower\",1,\"W\"\r\n\"DataGood\",1";
// The degree sign in UTF-8; the file writer turns it into 0xB0 of Windows-1252.
constexpr char kDegreeSign[] = "\xC2\xB0";

// The attenuation text of a relative pressure: -20 log10 |p| with two decimals (400 dB for |p| <= 1e-20).
std::string AttenuationText(double p) { return FloatToSciStr(2, -Lin_ToDB20(p)); }

// Half to even, as the rounding of the old exports.
long RoundAngle(double deg) { return std::lrint(deg); }

void CheckTable(const TKOBallonTable& P, int32_t NumRows, int32_t NumCols) {
  if (NumRows < 0 || NumCols < 0 || P.size() < static_cast<std::size_t>(NumRows)) throw ERangeError();
  for (int32_t i = 0; i < NumRows; ++i) {
    if (P[static_cast<std::size_t>(i)].size() < static_cast<std::size_t>(NumCols)) throw ERangeError();
  }
}

void AppendTableRows(int32_t NumRows, int32_t NumCols, const TKOBallonTable& P, TStringVector& Lines) {
  CheckTable(P, NumRows, NumCols);
  for (int32_t i = 0; i < NumRows; ++i) {
    std::string line;
    for (int32_t j = 0; j < NumCols; ++j) {
      line += AttenuationText(P[static_cast<std::size_t>(i)][static_cast<std::size_t>(j)]);
      line += '\t';
    }
    Lines.push_back(Trim_Separators(line));
  }
}

}  // namespace

void Get_BallonGrid(TKOBallonTypes aBallonType, int32_t& NumPhi, int32_t& NumTheta) {
  switch (aBallonType) {
    case kob_Odra_xhn:
      NumPhi = 36;
      NumTheta = 19;
      break;
    case kob_Catt_SD1:
      NumPhi = 72;
      NumTheta = 37;
      break;
    default:
      break;
  }
}

bool Is_XhnOrClf(TKOBallonTypes aBallonType) { return aBallonType == kob_Odra_xhn || aBallonType == kob_CLF; }

bool Is_NotSD1(TKOBallonTypes aBallonType) {
  return aBallonType == kob_Odra_xhn || aBallonType == kob_VCB || aBallonType == kob_CLF;
}

void Write_CattBandBlock(TKOSpeakerTypes SpeakerType,
                         const std::string& Name,
                         int32_t NumAzimuth,
                         TStringVector& Lines,
                         const TKOBallonTable& P,
                         int32_t NumPolar,
                         double Sensitivity,
                         double Frequency) {
  if (NumAzimuth < 1 || NumPolar < 2) throw ERangeError();
  CheckTable(P, NumAzimuth, NumPolar);
  const double azimuthStep = 360.0 / NumAzimuth;
  const double polarStep = 180.0 / (NumPolar - 1);
  // Directivity factor: the sine-weighted mean over the sphere of the squared pressures, relative to on axis.
  double weights = 0.0;
  double power = 0.0;
  for (int32_t j = 0; j < NumPolar; ++j) {
    const double w = std::sin(j * polarStep * kPi / 180.0);
    double ring = 0.0;
    for (int32_t i = 0; i < NumAzimuth; ++i) {
      const double p = P[static_cast<std::size_t>(i)][static_cast<std::size_t>(j)];
      ring += p * p;
    }
    weights += w;
    power += w * ring / NumAzimuth;
  }
  // A table without power (or a grid whose weights vanish) has no directivity factor: never write inf or NaN.
  const double q = weights / power;
  if (power == 0.0 || !std::isfinite(q)) throw EMathError::ZeroDivide();

  const std::string speakerName = Name + " (" + std::string(Get_SpeakerTypeName(SpeakerType)) + ")";
  Add_FormatLine(kCattHeaderFormat,
                 {speakerName, FloatToSciStr(1, Frequency), FloatToSciStr(2, Sensitivity), FloatToSciStr(2, q)}, Lines);
  std::string polarHeader = ";      ";
  for (int32_t j = 0; j < NumPolar; ++j) {
    polarHeader += "\"  " + std::to_string(RoundAngle(j * polarStep)) + kDegreeSign + "\",";
  }
  Lines.push_back(polarHeader);
  for (int32_t i = 0; i < NumAzimuth; ++i) {
    std::string line = "\"  " + std::to_string(RoundAngle(i * azimuthStep)) + kDegreeSign + "\",  ";
    for (int32_t j = 0; j < NumPolar; ++j) {
      line += AttenuationText(P[static_cast<std::size_t>(i)][static_cast<std::size_t>(j)]) + ",  ";
    }
    Lines.push_back(Trim_Separators(line));
  }
  Lines.emplace_back(";");
  std::string beams;
  for (int32_t i = 0; i < NumAzimuth; ++i) beams += "180,";
  for (const char* level : {"\" 3dB\",", "\" 6dB\",", "\" 9dB\","}) Lines.push_back(level + beams);
  Lines.emplace_back("\"End\"");
  Lines.emplace_back(";");
}

void Write_BandTable(int32_t NumRows, int32_t NumCols, const TKOBallonTable& P, TStringVector& Lines, double Band) {
  CheckTable(P, NumRows, NumCols);
  Lines.push_back("<BAND>\t" + std::to_string(std::lrint(Band)));
  AppendTableRows(NumRows, NumCols, P, Lines);
}

void Write_LevelTable(int32_t NumRows, int32_t NumCols, const TKOBallonTable& P, TStringVector& Lines, double Value) {
  CheckTable(P, NumRows, NumCols);
  Lines.emplace_back(" ");
  Lines.push_back(FloatToUnitStr(0, ut_Eng, false, Value));
  AppendTableRows(NumRows, NumCols, P, Lines);
}

double Interp_Lin(const TZahlVector& Xs, const TZahlVector& Ys, double x) {
  if (Xs.empty() || Ys.size() < Xs.size()) throw ERangeError();
  for (std::size_t i = 1; i < Xs.size(); ++i) {
    if (Xs[i] >= x) {
      const double x0 = Xs[i - 1];
      const double x1 = Xs[i];
      if (x1 == x0) return Ys[i - 1];
      return Ys[i - 1] + (Ys[i] - Ys[i - 1]) * (x - x0) / (x1 - x0);
    }
  }
  return Ys[0];
}
