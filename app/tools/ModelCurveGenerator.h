#pragma once

// The curve-data model files of the program folder, generated from a closed form because no measured curves of
// the columns exist: per column family the horizontal directivity of one driver, a rigid circular piston in an
// infinite baffle, H(phi) = |2 J1(ka sin phi) / (ka sin phi)| (1 on axis at every frequency; the on-axis level
// lives in the balloon file's vertical-plane table).  The pattern is the same front and back, as the engine's
// column models take it.
//
// Each file is a stream data file with one data set: the abscissa 125 .. 8000 Hz in twelfth-octave steps (73
// points), one real curve per azimuth 0, 5, ..., 360 degrees (73 curves, so every azimuth a reader asks for lies
// inside the curves' range without folding), the azimuth as the spherical parameter x3 of each curve.  Nothing
// depends on the clock or on random numbers: two runs write the same bytes.

#include <string>
#include <vector>

namespace curvegen {

// One data set of real curves over one abscissa: Amplitudes[c][i] belongs to curve c at FrequenciesHz[i]; curve
// c carries the parameter AzimuthsDeg[c].
struct CurveDataSet {
  std::vector<double> FrequenciesHz;
  std::vector<double> AzimuthsDeg;
  std::vector<std::vector<double>> Amplitudes;
};

// The grids of the shipped files.
std::vector<double> ModelFrequenciesHz();
std::vector<double> ModelAzimuthsDeg();
// The piston pattern of a driver of radius radiusM below crossoverHz and of radius tweeterRadiusM from it on
// (crossoverHz 0: one driver for all frequencies).
CurveDataSet PistonCurves(double radiusM, double tweeterRadiusM, double crossoverHz);
// "Vn08947589.bln": the woofer of the one-way columns (Vantu 8 and 16); "Vn75982347.bln": woofer and tweeter
// of the larger columns, crossing over at 2 kHz.
CurveDataSet SmallColumnCurves();
CurveDataSet LargeColumnCurves();

// Writes the data sets as one stream data file (numbered from 1), saved atomically.  std::invalid_argument for a
// data set whose curves do not match its grids or holds a value that is not finite.
void WriteModelCurveFile(const std::string& path, const std::vector<CurveDataSet>& dataSets);
// Both shipped files into folder (with or without its trailing '/').
void WriteShippedModelCurveFiles(const std::string& folder);

}  // namespace curvegen
