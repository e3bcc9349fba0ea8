#pragma once

// Curve-parameter files: the parameters of the curves of a graph (position, orientation, driving value, free
// parameter) saved to a keyword text file that the data import reads back, and the older ".turp" ini form, which
// is only read.  Every reader reports a failure by an exception; callers read into a copy of their records and
// take the copy over only when the reader returned.

#include <cstdint>
#include <string>

#include "XG_Utils_Records.h"

class QWidget;

// The 13 lines of the keyword form (CR LF, '.' as the decimal separator whatever the locale) written atomically
// over FileName; nothing happens when NumCurves is 0.  File-system failures raise platform::FileError.
void Write_CurveParamFile(const std::string& FileName, int32_t NumCurves, const TCurveExtParamVector& Params);

// The save dialog ("Text files (*.txt)|*.txt|Any files (*.*)|*.*", "txt" added to a bare name, overwrite asked),
// starting in Folder when FileName is empty, else in FileName's folder with its name preset.  On OK FileName and
// Folder take the chosen file and its folder and the file is written; a failed write shows "Unable to save file "
// with the name on a line of its own and gives false (the earlier file stays as it was).  Cancel gives false.
bool SaveAs_CurveParamFile(int32_t NumCurves,
                           const TCurveExtParamVector& Params,
                           std::string& Folder,
                           std::string& FileName,
                           QWidget* Owner = nullptr);
// The open dialog with the same filter, starting in Folder; only an existing file can be chosen.  On OK
// FileName and Folder take the chosen file and its folder and the result is true.
bool Choose_CurveParamFile(std::string& Folder, std::string& FileName, QWidget* Owner = nullptr);

// Keyword form, every parameter: the data sets of the file give one record per parameter index, stored from
// curve 0 on.  A file whose only data set holds one value per list (all curves were equal when written) gives
// that record to every curve.  Records beyond those read keep their contents.  CoordType := the first record's.
// Raises Exception with the count message when the file holds more records than NumCurves, "No parameters found
// in file \"<name>\"" when it holds none, and the import's fatal error when the file cannot be read.
void Read_CurveParamFile(const std::string& FileName,
                         int32_t NumCurves,
                         TCoordSystemTypes& CoordType,
                         TCurveExtParamVector& Params);
// Keyword form, one parameter column (cpy_Drv also takes DrvIsRms).  Single-column data without parameters give
// curve n the n-th value.  The same errors as Read_CurveParamFile.
void Read_CurveParamFileSingle(const std::string& FileName,
                               int32_t NumCurves,
                               TCurveParamTypes ParamType,
                               TCurveExtParamVector& Params);

// The ".turp" ini form, every parameter: [Control] NumParam must equal NumCurves, CoordSystem (ignoring case,
// else Cartesian), DrvIsRms for every curve; [Coordinates] "a,b,c" per curve into Coord in stored order (a
// missing component keeps its value), [Driving] and [Parameter] one number per curve, values in file order.
// Count mismatches raise the count message, numbers that do not convert EConvertError.
void Read_CurveParamIniFile(const std::string& FileName,
                            int32_t NumCurves,
                            TCoordSystemTypes& CoordType,
                            TCurveExtParamVector& Params);
// The ini form, one column: cpy_x1..cpy_x3 one component of the coordinates, cpy_Drv DrvIsRms and the driving
// values, cpy_Param the parameters, cpy_Date nothing.  The coordinate system is not read.
void Read_CurveParamIniFileSingle(const std::string& FileName,
                                  int32_t NumCurves,
                                  TCurveParamTypes ParamType,
                                  TCurveExtParamVector& Params);

// True when FileName's extension is "turp" (ignoring case): the ini form.
bool Is_CurveParamIniFile(const std::string& FileName);
// "Please check parameter-file, because number of parameters (<InFile>) in the file \r\ndoes not fit to number of
// curves (<NumCurves>)."
std::string CurveParamCountMsg(int64_t InFile, int32_t NumCurves);
