#pragma once

// DT_IniFiles: the export choices in the program's settings file, section "Export_Setting".  Curve, contour and
// balloon graphs keep partly separate choices: the keys that differ by graph kind carry the suffix "_Contour" or
// "_Ballon".  Booleans are "1" and "0"; the format and the Bode type are stored as their ordinals.
//
// The caller opens the settings file for each call and frees it afterwards.  A failure while reading or writing
// is not reported: the record (or the file) stays as far as the call got.

#include "DT_Export_Utils.h"
#include "IniFile.h"

inline constexpr char kExportSettingsSection[] = "Export_Setting";

// Writes Format, RecentFolder, DataBodeType, ProcWin, KeepScaling, Continuous, PhaseAsRad, DataAsRms, then for a
// balloon graph ExportGraphView_Ballon and Absc_Separat_Ballon, else for a contour graph ExportGraphView_Contour,
// ExportParams_Contour and Absc_Separat_Contour, else TryMatrix, SingleFile, ExportGraphView, ExportParams and
// Absc_Separat.  The keys of the other graph kinds stay as they are.
void WriteExportSettings(platform::IniFile& Ini, bool IsContour, bool IsBallon, const TExportSettingsRec& Rec);
// Reads the same keys (IsBallon taking precedence over IsContour).  A missing key, a value that is no number and
// an ordinal outside its enumeration leave the field as it was before the call.
void ReadExportSettings(platform::IniFile& Ini, bool IsContour, bool IsBallon, TExportSettingsRec& Rec);
