/*
 * Computes the directivity of a circular piston on a fixed grid of frequencies and azimuths and
 * writes such curve sets as stream data files. PistonCurves fills a set from the two grids, and
 * the small and large variants only choose its radii and crossover. WriteModelCurveFile checks
 * each set and collects header lines, set items and one binary block per set in an export list.
 * The list is saved once after the last set, so a set that fails its check throws before the save
 * begins.
 */
#include "ModelCurveGenerator.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <stdexcept>

#include "DT_ExportList.h"
#include "DT_Export_Utils.h"
#include "KO_ModelCurves.h"
#include "PistonFunctions.h"
#include "W_Files.h"
#include "W_Strings.h"

namespace curvegen {

namespace {

constexpr double kSpeedOfSoundMps = 343.0;
// The radius fixes where the pattern narrows: ka reaches 1 near 1092 Hz for 0.05 m and near 4367
// Hz for 0.0125 m.
constexpr double kWooferRadiusM = 0.05;
constexpr double kTweeterRadiusM = 0.0125;
constexpr double kCrossoverHz = 2000.0;

std::string NumberList(const std::vector<double>& values) {
  std::string s;
  for (std::size_t i = 0; i < values.size(); ++i) {
    if (i > 0) s += ',';
    s += FloatToStr_General(values[i], 15);
  }
  return s;
}

// The writer takes curve[i] for every frequency index i, so a shorter curve would be read past its
// end; the curve count must match the angles because x3 labels the curves by position.
void CheckDataSet(const CurveDataSet& set) {
  if (set.FrequenciesHz.empty() || set.Amplitudes.size() != set.AzimuthsDeg.size() || set.Amplitudes.empty()) {
    throw std::invalid_argument("curve data set without curves or with a curve count that differs from its angles");
  }
  for (const std::vector<double>& curve : set.Amplitudes) {
    if (curve.size() != set.FrequenciesHz.size()) throw std::invalid_argument("curve length differs from abscissa");
    for (const double v : curve) {
      if (!std::isfinite(v)) throw std::invalid_argument("curve value is not finite");
    }
  }
}

}  // namespace

std::vector<double> ModelFrequenciesHz() {
  std::vector<double> f;
  // An integer counter avoids accumulated rounding: k = 12 gives 250 Hz, k = 48 exactly 2000 Hz
  // and k = 72 gives 8000 Hz.
  for (int k = 0; k <= 72; ++k) f.push_back(125.0 * std::exp2(k / 12.0));
  return f;
}

std::vector<double> ModelAzimuthsDeg() {
  std::vector<double> a;
  for (int k = 0; k <= 72; ++k) a.push_back(5.0 * k);
  return a;
}

CurveDataSet PistonCurves(double radiusM, double tweeterRadiusM, double crossoverHz) {
  CurveDataSet set;
  set.FrequenciesHz = ModelFrequenciesHz();
  set.AzimuthsDeg = ModelAzimuthsDeg();
  for (const double azimuth : set.AzimuthsDeg) {
    std::vector<double> curve;
    // The angle from the axis (0..180 degrees), so that H(phi) = H(360 - phi) holds exactly.
    const double s = std::sin(std::min(azimuth, 360.0 - azimuth) * kPi / 180.0);
    for (const double f : set.FrequenciesHz) {
      // The crossover frequency itself belongs to the tweeter, so the grid point at 2000 Hz uses
      // its radius; a crossover of 0 keeps radiusM throughout.
      const double a = crossoverHz > 0.0 && f >= crossoverHz ? tweeterRadiusM : radiusM;
      const double ka = 2.0 * kPi * f / kSpeedOfSoundMps * a;
      // The piston function changes sign past its first null, which the woofer passes at high
      // frequencies (ka is about 7.3 at 8000 Hz), so the magnitude is stored.
      curve.push_back(std::fabs(Calc_PistonDirectivity(ka * std::fabs(s))));
    }
    set.Amplitudes.push_back(std::move(curve));
  }
  return set;
}

CurveDataSet SmallColumnCurves() { return PistonCurves(kWooferRadiusM, kWooferRadiusM, 0.0); }
CurveDataSet LargeColumnCurves() { return PistonCurves(kWooferRadiusM, kTweeterRadiusM, kCrossoverHz); }

void WriteModelCurveFile(const std::string& path, const std::vector<CurveDataSet>& dataSets) {
  TDatExportList list;
  list.Add_Version_Item();
  list.Add_Header_Item("SourceDesc=TURO_Data_Stream");
  // These items describe the block built below: both marker strings, the double format and the row
  // layout with its abscissa inside must change together with the writing code.
  list.Add_Header_Item("StartString_Data=Data");
  list.Add_Header_Item("EndString_Data=Data_End");
  list.Add_Header_Item("Stream_NumFormat=Double");
  list.Add_Header_Item("Stream_MatrixFormat=Rows");
  list.Add_Header_Item("Stream_SepAbscissa=0");
  int32_t k = 0;
  for (const CurveDataSet& set : dataSets) {
    CheckDataSet(set);
    ++k;
    list.Add_Set_Item("Data_Format=Real", k);
    list.Add_Set_Item("Data_Domain=Frequency", k);
    list.Add_Set_Item("Data_AbscUnit=Hz", k);
    list.Add_Set_Item("Param_Coord_Type=Spherical", k);
    list.Add_Set_Item("Param_Coord_AngularFormat=degree", k);
    list.Add_Set_Item("Param_Coord_x1=1", k);
    list.Add_Set_Item("Param_Coord_x2=90", k);
    list.Add_Set_Item("Param_Coord_x3=" + Quote_ExportValueStr(NumberList(set.AzimuthsDeg), exf_TuroBinary), k);
    // Rows: per frequency its abscissa, then one value per curve.
    auto block = std::make_unique<MemoryByteStream>();
    Write_StreamStringUTF8("Data", *block);
    const std::size_t n = set.FrequenciesHz.size();
    // The count covers the abscissa column too: 73 * (73 + 1) = 5402 doubles for a shipped set,
    // exactly what the loop writes.
    Write_StreamByteCount(pt_Double, static_cast<int64_t>(n * (set.Amplitudes.size() + 1)), *block);
    for (std::size_t i = 0; i < n; ++i) {
      block->Write(&set.FrequenciesHz[i], sizeof(double));
      for (const std::vector<double>& curve : set.Amplitudes) block->Write(&curve[i], sizeof(double));
    }
    Write_StreamStringUTF8("Data_End", *block);
    // The list takes over the block, so each set needs a new one.
    list.Add_Data_Item("", k, std::move(block));
  }
  list.SaveToFile_Stream(path);
}

void WriteShippedModelCurveFiles(const std::string& folder) {
  WriteModelCurveFile(Combine_Path(folder, kModelCurveFileSmall), {SmallColumnCurves()});
  WriteModelCurveFile(Combine_Path(folder, kModelCurveFileLarge), {LargeColumnCurves()});
}

}  // namespace curvegen
