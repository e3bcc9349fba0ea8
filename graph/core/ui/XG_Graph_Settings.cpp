/*
 * Moves graph settings between the settings file and the global defaults or the caller's
 * variables, and exports mesh triangles as text. Routines that are given an IniFile work on the
 * caller's object; the folder and picture-window routines go through WithUserIni, which opens the
 * user's file for each call and drops failures, so their callers see a fallback value and no
 * error. Read_GraphIniSettings loads the defaults and then hooks the folder pair into the
 * graph-file dialogs. Reals are parsed and formatted with from_chars and to_chars, which keeps '.'
 * as the decimal sign in any locale.
 */
#include "XG_Graph_Settings.h"

#include <charconv>
#include <cstdio>
#include <exception>

#include "SaveFileAtomic.h"
#include "W_Files.h"
#include "W_Files_Gui.h"
#include "W_IniFiles.h"
#include "XG_Filer_Gui.h"
#include "XG_Utils.h"
#include "XG_Utils_Records.h"

namespace graph_settings {

// These texts are the stored format: after renaming one, existing settings files read as if the
// key were missing.
constexpr char kKeyCurveNameStub[] = "CurveNameStub";
constexpr char kKeyCurveDrawType[] = "CurveDrawType";
constexpr char kKeyCurveSelDrawLimit[] = "CurveSelDrawLimit";
constexpr char kKeyLegendsDrawLimit[] = "LegendsDrawLimit";
constexpr char kKeyCopyCurveTextModus[] = "CopyCurveTextModus";
constexpr char kKeyBallonInitViewRot[] = "BallonInitViewRot";
constexpr char kKeyCopyPicSavePicFormat[] = "CopyPicSavePicFormat";
constexpr char kKeyCopyPicFolder[] = "CopyPicFolder";
constexpr char kKeyCtrlRightSide[] = "CtrlRightSide";
constexpr char kKeyPicStylename[] = "PicStylename";
constexpr char kKeyCCFileRecentPath[] = "CCFile_RecentPath";
constexpr char kKeyUserIconFilepath[] = "UserIcon_Filepath";
constexpr char kKeyTemplateFilename[] = "TemplateFilename";

// Used when the stored text does not parse. Init_XGUtils sets the same start value, so change both
// together.
constexpr T3Vector kDefaultBallonRot{-60.0, 0.0, 0.0};

// An ordinal key: a stored value outside 0 .. Count - 1 gives the current value.
template <class E>
E ReadOrdinal(platform::IniFile& Ini, const char* Key, E Current) {
  const int32_t value = Ini.ReadInteger(kIniSectionGraphs, Key, static_cast<int32_t>(Current));
  // Checked before the cast, so no value outside the enum is ever made. With a Count of 3, stored
  // 0 to 2 pass, while 3 or -1 give Current.
  if (value < 0 || value >= static_cast<int32_t>(EnumTraits<E>::Count)) return Current;
  return static_cast<E>(value);
}

// Runs Action on the user settings; any failure is dropped.
template <class F>
void WithUserIni(F&& Action) {
  // The caller cannot tell a missing settings object or a failed Action from success, so variables
  // that Action fills should hold a usable value beforehand.
  try {
    auto ini = Create_UserIniFile();
    if (ini) Action(*ini);
  } catch (const std::exception&) {
  }
}

void WriteFolder(const char* Section, const char* Key, const std::string& Dir) {
  WithUserIni([&](platform::IniFile& ini) { ini.WriteString(Section, Key, Dir); });
}

void ReadFolder(const char* Section, const char* Key, std::string& Dir) {
  std::string documents;
  try {
    documents = Get_DocumentsFolder();
  } catch (const std::exception&) {
  }
  // Set before the file is opened, so the documents folder stands even if the read below never
  // runs or throws. If Get_DocumentsFolder itself failed, the fallback is an empty text.
  Dir = documents;
  WithUserIni([&](platform::IniFile& ini) { Dir = ini.ReadString(Section, Key, documents); });
}

// printf's %g in the C locale, whatever the program's number settings.
void AppendG(std::string& Out, double Value) {
  // Six significant digits need at most 13 characters, as in -1.23457e-308, so the buffer cannot
  // run out and the error code needs no test. 1234567 comes out as 1.23457e+06.
  char buffer[64];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, Value, std::chars_format::general, 6);
  Out.append(buffer, result.ptr);
}

}  // namespace graph_settings

// The hooks capture nothing and open the settings file themselves on each call, so they stay valid
// after Ini is gone.
void Read_GraphIniSettings(platform::IniFile& Ini) {
  Read_CurveDefaults(Ini);
  Read_BallonInitViewRot(Ini);
  // From now on the graph-file dialogs start in, and note, the folder of the settings.
  Install_GraphFileFolderHooks({[] {
                                  std::string dir;
                                  Read_GraphInitialDir(dir);
                                  return dir;
                                },
                                [](const std::string& aFolder) { Write_GraphInitialDir(aFolder); }});
}

void Read_CurveDefaults(platform::IniFile& Ini) {
  using namespace graph_settings;
  // A reference to the global record: each read passes the present value as its default and writes
  // the result straight back, so a missing key changes nothing.
  TCurveDefaultsRec& d = CurveDefaults;
  d.CurveNameStub = Ini.ReadString(kIniSectionGraphs, kKeyCurveNameStub, d.CurveNameStub);
  d.CurveSelDrawType = ReadOrdinal(Ini, kKeyCurveDrawType, d.CurveSelDrawType);
  d.CurveSelDrawLimit = Ini.ReadInteger(kIniSectionGraphs, kKeyCurveSelDrawLimit, d.CurveSelDrawLimit);
  d.LegendsDrawLimit = Ini.ReadInteger(kIniSectionGraphs, kKeyLegendsDrawLimit, d.LegendsDrawLimit);
  d.CopyCurveTextModus = ReadOrdinal(Ini, kKeyCopyCurveTextModus, d.CopyCurveTextModus);
}

void Read_BallonInitViewRot(platform::IniFile& Ini) {
  using namespace graph_settings;
  try {
    const std::string text = Ini.ReadString(kIniSectionGraphs, kKeyBallonInitViewRot, "");
    if (text.empty()) return;
    // Starts from the current rotation, so a shorter text changes only the leading values: "10,
    // 20" sets x and y and keeps z.
    std::array<double, 3> values{BallonInitViewRot.x, BallonInitViewRot.y, BallonInitViewRot.z};
    std::size_t start = 0;
    for (std::size_t i = 0; i < values.size() && start <= text.size(); ++i) {
      const std::size_t comma = text.find(',', start);
      std::string part = text.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
      const auto first = part.find_first_not_of(' ');
      const auto last = part.find_last_not_of(' ');
      // Blanks are trimmed by hand because from_chars does not skip them; a part of blanks only
      // becomes empty and is rejected below.
      part = first == std::string::npos ? std::string() : part.substr(first, last - first + 1);
      double value = 0.0;
      const auto result = std::from_chars(part.data(), part.data() + part.size(), value);
      // The whole part must be used up. "12x" stops at the x and so resets the rotation to the
      // default, as does an empty part between two commas.
      if (part.empty() || result.ec != std::errc() || result.ptr != part.data() + part.size()) {
        BallonInitViewRot = kDefaultBallonRot;
        return;
      }
      values[i] = value;
      if (comma == std::string::npos) {
        // One past the end marks the text as used up. "1,2,3" has 5 characters, so start becomes 6
        // and the check after the loop passes; "1,2,3," has 6 and leaves start at 6, which counts
        // as too many values.
        start = text.size() + 1;
        break;
      }
      start = comma + 1;
    }
    if (start <= text.size()) {  // more than three values
      BallonInitViewRot = kDefaultBallonRot;
      return;
    }
    // Assigned only after every part has parsed, so a bad third value cannot leave a mix of new
    // and old angles.
    BallonInitViewRot = {values[0], values[1], values[2]};
  } catch (const std::exception&) {
    BallonInitViewRot = kDefaultBallonRot;
  }
}

// Each write and read pair below shares one section and key; change both sides together or the
// stored folder is no longer found.
void Write_GraphInitialDir(const std::string& Dir) {
  graph_settings::WriteFolder(kIniSectionProgram, kIniKeyGraphInitialDir, Dir);
}
void Read_GraphInitialDir(std::string& Dir) {
  graph_settings::ReadFolder(kIniSectionProgram, kIniKeyGraphInitialDir, Dir);
}
void Write_CCFileRecentPath(const std::string& Dir) {
  graph_settings::WriteFolder(kIniSectionStyles, graph_settings::kKeyCCFileRecentPath, Dir);
}
void Read_CCFileRecentPath(std::string& Dir) {
  graph_settings::ReadFolder(kIniSectionStyles, graph_settings::kKeyCCFileRecentPath, Dir);
}
void Write_UserIconFilepath(const std::string& Dir) {
  graph_settings::WriteFolder(kIniSectionStyles, graph_settings::kKeyUserIconFilepath, Dir);
}
void Read_UserIconFilepath(std::string& Dir) {
  graph_settings::ReadFolder(kIniSectionStyles, graph_settings::kKeyUserIconFilepath, Dir);
}

// Works on the caller's settings object and drops a failed write, while an exception in
// Read_TemplateFilename goes on to the caller.
void Write_TemplateFilename(platform::IniFile& Ini, const std::string& Name) {
  try {
    Ini.WriteString(kIniSectionStyles, graph_settings::kKeyTemplateFilename, Name);
  } catch (const std::exception&) {
  }
}
void Read_TemplateFilename(platform::IniFile& Ini, std::string& Name) {
  Name = Ini.ReadString(kIniSectionStyles, graph_settings::kKeyTemplateFilename, "");
}

void Write_PictureFormSettings(bool CtrlRightSide,
                               int32_t SavePicFormat,
                               const std::string& PicStylename,
                               const std::string& CopyPicFolder) {
  using namespace graph_settings;
  // The values are written in this order and an exception ends the sequence, so a failure can
  // leave the earlier keys written and the later ones unchanged. The sections must match those in
  // Read_PictureFormSettings.
  WithUserIni([&](platform::IniFile& ini) {
    ini.WriteBool(kIniSectionExportAsPicture, kKeyCtrlRightSide, CtrlRightSide);
    ini.WriteInteger(kIniSectionGraphs, kKeyCopyPicSavePicFormat, SavePicFormat);
    ini.WriteString(kIniSectionExportAsPicture, kKeyPicStylename, PicStylename);
    ini.WriteString(kIniSectionGraphs, kKeyCopyPicFolder, CopyPicFolder);
  });
}
void Read_PictureFormSettings(bool& CtrlRightSide,
                              int32_t& SavePicFormat,
                              std::string& PicStylename,
                              std::string& CopyPicFolder) {
  using namespace graph_settings;
  WithUserIni([&](platform::IniFile& ini) {
    CtrlRightSide = ini.ReadBool(kIniSectionExportAsPicture, kKeyCtrlRightSide, CtrlRightSide);
    // Read into a local first, so that an ordinal outside TCopyPicFormatTypes leaves the caller's
    // format as it was.
    const int32_t format = ini.ReadInteger(kIniSectionGraphs, kKeyCopyPicSavePicFormat, SavePicFormat);
    if (format >= 0 && format < static_cast<int32_t>(EnumTraits<TCopyPicFormatTypes>::Count)) SavePicFormat = format;
    PicStylename = ini.ReadString(kIniSectionExportAsPicture, kKeyPicStylename, PicStylename);
    CopyPicFolder = ini.ReadString(kIniSectionGraphs, kKeyCopyPicFolder, CopyPicFolder);
  });
}

bool SaveToFile_MeshTriangles(const std::string& FileName, const std::vector<TMeshTriangle>& Triangles) {
  // The whole text is built in memory before the file is touched. A triangle (0,0,0), (1,0,0),
  // (0,1.5,0) gives the line "0, 0, 0", "1, 0, 0", "0, 1.5, 0" with the quotes included.
  std::string text;
  for (const TMeshTriangle& triangle : Triangles) {
    for (std::size_t i = 0; i < triangle.size(); ++i) {
      text += i == 0 ? "\"" : ", \"";
      graph_settings::AppendG(text, triangle[i].x);
      text += ", ";
      graph_settings::AppendG(text, triangle[i].y);
      text += ", ";
      graph_settings::AppendG(text, triangle[i].z);
      text += '"';
    }
    // Lines end in CR LF, the line end of the text files the export is read back by.
    text += "\r\n";
  }
  try {
    platform::SaveFileAtomic(FileName, [&](std::FILE* file) {
      // A short write is turned into an exception, which leaves SaveFileAtomic through the catch
      // below and becomes the message and the False result. With no triangles there is nothing to
      // write, and fwrite is skipped.
      if (!text.empty() && std::fwrite(text.data(), 1, text.size(), file) != text.size())
        throw std::runtime_error("write failed");
    });
  } catch (const std::exception&) {
    Show_SaveFileError(FileName);
    return false;
  }
  return true;
}
