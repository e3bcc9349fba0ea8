#include "DT_IniFiles.h"

#include <exception>
#include <string>

namespace dt_inifiles {

// The keys of one graph kind's own choices.
struct KindKeys {
  const char* ExportGraphView;
  const char* Absc_Separat;
  const char* ExportParams;  // nullptr: the kind has no such choice
};

constexpr KindKeys kCurveKeys{"ExportGraphView", "Absc_Separat", "ExportParams"};
constexpr KindKeys kContourKeys{"ExportGraphView_Contour", "Absc_Separat_Contour", "ExportParams_Contour"};
constexpr KindKeys kBallonKeys{"ExportGraphView_Ballon", "Absc_Separat_Ballon", nullptr};

const KindKeys& KeysOf(bool isContour, bool isBallon) {
  if (isBallon) return kBallonKeys;
  return isContour ? kContourKeys : kCurveKeys;
}

// An ordinal of E read back; out of range keeps the current value (the files are edited by hand at times).
template <class E>
void ReadOrdinal(platform::IniFile& ini, const char* key, E& value) {
  const int32_t v = ini.ReadInteger(kExportSettingsSection, key, static_cast<int32_t>(value));
  if (IsValidOrdinal<E>(v)) value = static_cast<E>(v);
}

}  // namespace dt_inifiles

void WriteExportSettings(platform::IniFile& Ini, bool IsContour, bool IsBallon, const TExportSettingsRec& Rec) {
  const std::string s = kExportSettingsSection;
  try {
    Ini.WriteInteger(s, "Format", static_cast<int32_t>(Rec.FormatType));
    Ini.WriteString(s, "RecentFolder", Rec.RecentFolder);
    Ini.WriteInteger(s, "DataBodeType", static_cast<int32_t>(Rec.DataBodeType));
    Ini.WriteBool(s, "ProcWin", Rec.ProcWin);
    Ini.WriteBool(s, "KeepScaling", Rec.KeepScaling);
    Ini.WriteBool(s, "Continuous", Rec.Continuous);
    Ini.WriteBool(s, "PhaseAsRad", Rec.PhaseAsRad);
    Ini.WriteBool(s, "DataAsRms", Rec.DataAsRms);
    if (!IsBallon && !IsContour) {
      Ini.WriteBool(s, "TryMatrix", Rec.TryMatrix);
      Ini.WriteBool(s, "SingleFile", Rec.SingleFile);
    }
    const dt_inifiles::KindKeys& keys = dt_inifiles::KeysOf(IsContour, IsBallon);
    Ini.WriteBool(s, keys.ExportGraphView, Rec.ExportGraphView);
    if (keys.ExportParams != nullptr) Ini.WriteBool(s, keys.ExportParams, Rec.ExportParams);
    Ini.WriteBool(s, keys.Absc_Separat, Rec.Absc_Separat);
  } catch (const std::exception&) {
    // Settings that cannot be stored are not worth an error message; the export itself has succeeded.
  }
}

void ReadExportSettings(platform::IniFile& Ini, bool IsContour, bool IsBallon, TExportSettingsRec& Rec) {
  const std::string s = kExportSettingsSection;
  try {
    dt_inifiles::ReadOrdinal(Ini, "Format", Rec.FormatType);
    Rec.RecentFolder = Ini.ReadString(s, "RecentFolder", Rec.RecentFolder);
    dt_inifiles::ReadOrdinal(Ini, "DataBodeType", Rec.DataBodeType);
    Rec.ProcWin = Ini.ReadBool(s, "ProcWin", Rec.ProcWin);
    Rec.KeepScaling = Ini.ReadBool(s, "KeepScaling", Rec.KeepScaling);
    Rec.Continuous = Ini.ReadBool(s, "Continuous", Rec.Continuous);
    Rec.PhaseAsRad = Ini.ReadBool(s, "PhaseAsRad", Rec.PhaseAsRad);
    Rec.DataAsRms = Ini.ReadBool(s, "DataAsRms", Rec.DataAsRms);
    if (!IsBallon && !IsContour) {
      Rec.TryMatrix = Ini.ReadBool(s, "TryMatrix", Rec.TryMatrix);
      Rec.SingleFile = Ini.ReadBool(s, "SingleFile", Rec.SingleFile);
    }
    const dt_inifiles::KindKeys& keys = dt_inifiles::KeysOf(IsContour, IsBallon);
    Rec.ExportGraphView = Ini.ReadBool(s, keys.ExportGraphView, Rec.ExportGraphView);
    if (keys.ExportParams != nullptr) Rec.ExportParams = Ini.ReadBool(s, keys.ExportParams, Rec.ExportParams);
    Rec.Absc_Separat = Ini.ReadBool(s, keys.Absc_Separat, Rec.Absc_Separat);
  } catch (const std::exception&) {
    // An unreadable settings file leaves the choices as far as they were read.
  }
}
