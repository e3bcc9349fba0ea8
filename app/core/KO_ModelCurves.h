#pragma once

// The curve-data model files: the horizontal directivity curves of the column models that go into every balloon
// file.  Two stream data files lie in the program folder, "Vn08947589.bln" for spt_Vantu8 and spt_Vantu16 and
// "Vn75982347.bln" for every other model (vantu_curvegen writes both at build time).  They are read with the
// import worker on the calling thread, and each curve of each data set becomes one imported curve of the list.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "KO_SpeakerRecord.h"
#include "W_Files.h"

class TCurveDataGraph;
class TCurveDataListGraph;
class TDatDataSetBase;

inline constexpr char kModelCurveFileSmall[] = "Vn08947589.bln";
inline constexpr char kModelCurveFileLarge[] = "Vn75982347.bln";

// aProgramFolder (with its trailing '/') + the model file of the speaker type.
std::string Get_ModelCurveFileName(TKOSpeakerTypes SpeakerType, const std::string& aProgramFolder = Get_ExeFolder());
// Clears Curves and fills it from the file through the import worker (stream data, no import control files),
// then Check_YRange.  A fatal error of the worker (missing, unreadable or foreign file) raises Exception "Error
// during import of file \"<FileName>\"\r\n<the worker's message>"; curves taken before stay in Curves.
void Read_ModelCurveFile(const std::string& FileName, TCurveDataListGraph& Curves);
// Appends every curve of every data set, in list order; Check_HeapLimit after each curve.
void DataSets_ToCurves(const std::vector<std::unique_ptr<TDatDataSetBase>>& DataSets, TCurveDataListGraph& Curves);
// Appends one empty imported curve with the data set's properties: legend "File: <shortened path> (<data-set
// index + 1>)", the data set's number of abscissa points and value kind, data properties and units, continuous
// phase flag, source gst_Imported.
TCurveDataGraph& New_ImportedCurve(TDatDataSetBase& DataSet, TCurveDataListGraph& Curves);
// The points of curve CurveIndex of the data set in abscissa order, and its parameters (also on the y axis).
void Fill_ImportedCurve(int32_t CurveIndex, TDatDataSetBase& DataSet, TCurveDataGraph& Curve);
