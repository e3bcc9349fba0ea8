/*
 * Turns per-curve parameter records into keyword text and back, and also loads them from an ini
 * form. Writing gathers the records in one TDatParamObj and prints its lists as keyword lines.
 * Reading that text runs the data import on the file and copies what its data sets deliver into
 * Params, storing records as they arrive. The ini readers convert the sections they use first and
 * touch the records last. Writer and readers check NumCurves against the size of Params before
 * indexing, and no state survives between calls.
 */
#include "XG_CurveParamFiles.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdio>
#include <memory>
#include <optional>

#include "DT_DataSet_Base.h"
#include "DT_Export_Utils.h"
#include "DT_Parameters.h"
#include "DT_Thread.h"
#include "FileDialogs.h"
#include "IniFile.h"
#include "SaveFileAtomic.h"
#include "W_Files_Gui.h"
#include "W_Utils.h"

namespace {

constexpr const char* kParamFileFilter = "Text files (*.txt)|*.txt|Any files (*.*)|*.*";
constexpr const char* kParamFileExt = "txt";

// The slash stays in the result: "/data/a.txt" gives "/data/", and a bare "a.txt" gives an empty
// string.
std::string FolderOf(const std::string& FileName) {
  const std::size_t slash = FileName.find_last_of('/');
  return slash == std::string::npos ? std::string() : FileName.substr(0, slash + 1);
}

std::string KeywordLine(const char* Keyword, const std::string& Value) {
  return std::string(Keyword) + "=" + Quote_ExportValueStr(Value, exf_TuroText) + "\r\n";
}

// Any type other than spherical or cylindrical is written as "Cartesian", so the keyword line
// never lacks a value.
const char* CoordSystemName(TCoordSystemTypes T) {
  switch (T) {
    case gcs_Spherical:
      return "Spherical";
    case gcs_Cylindrical:
      return "Cylindrical";
    default:
      return "Cartesian";
  }
}

// Only A to Z are folded, so the result does not depend on the locale. The sizes are compared
// first because std::equal with three iterators would otherwise read past the end of a shorter B.
bool SameTextAscii(std::string_view A, std::string_view B) {
  return A.size() == B.size() && std::equal(A.begin(), A.end(), B.begin(), [](char a, char b) {
           const auto lower = [](char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; };
           return lower(a) == lower(b);
         });
}

// InFile has 64 bits so that a container size or an ini integer is compared without being narrowed
// first.
void Check_Count(int64_t InFile, int32_t NumCurves) {
  if (InFile != NumCurves) throw Exception(CurveParamCountMsg(InFile, NumCurves));
}

// One number of the ini form: blanks and control characters around it are ignored, '.' is the separator.
double IniNumber(std::string_view Text) {
  // The casts to unsigned char keep bytes above 127 from turning negative where char is signed;
  // they would otherwise pass the <= 32 test and be trimmed as blanks.
  std::size_t b = 0, e = Text.size();
  while (b < e && static_cast<unsigned char>(Text[b]) <= 32) ++b;
  while (e > b && static_cast<unsigned char>(Text[e - 1]) <= 32) --e;
  std::string_view t = Text.substr(b, e - b);
  // std::from_chars accepts a leading '-' but no '+', so one '+' is taken off here: " +2.5 "
  // becomes "+2.5" and then "2.5".
  std::string_view digits = (!t.empty() && t.front() == '+') ? t.substr(1) : t;
  double v = 0.0;
  // The number must use up the whole text: "2x" stops before the x and is refused, as are empty
  // text and values out of range for a double. "+-3" needs its own test, because after removal of
  // the '+' the rest would convert as -3.
  const auto [ptr, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), v);
  if (digits.empty() || ec != std::errc() || ptr != digits.data() + digits.size() ||
      (!t.empty() && t.front() == '+' && !digits.empty() && digits.front() == '-'))
    throw EConvertError::NotAFloat(std::string(t));
  return v;
}

// The result has at least one part, and empty parts are kept: "1,,3" gives "1", "" and "3".
// Position therefore equals component number, and an empty part that is converted later makes
// IniNumber throw.
std::vector<std::string> SplitComma(const std::string& Text) {
  std::vector<std::string> parts;
  std::size_t start = 0;
  for (;;) {
    const std::size_t comma = Text.find(',', start);
    parts.push_back(Text.substr(start, comma == std::string::npos ? std::string::npos : comma - start));
    if (comma == std::string::npos) break;
    start = comma + 1;
  }
  return parts;
}

// The values of one ini section, exactly NumCurves of them.
std::vector<std::string> IniSectionValues(platform::IniFile& Ini, const char* Section, int32_t NumCurves) {
  std::vector<std::string> values = Ini.ReadSectionValues(Section);
  Check_Count(static_cast<int64_t>(values.size()), NumCurves);
  return values;
}

// Params may be longer than NumCurves, but not shorter. This is what lets the callers index Params
// with anything below NumCurves without a further test.
void Check_Params(int32_t NumCurves, const TCurveExtParamVector& Params) {
  if (NumCurves < 0 || static_cast<std::size_t>(NumCurves) > Params.size())
    throw Exception(CurveParamCountMsg(static_cast<int64_t>(Params.size()), NumCurves));
}

// Runs the import to its end and turns a fatal error into an exception, so a returned object has
// reported none. The callers hold on to it while they walk its data sets.
std::unique_ptr<TDatThread> Run_ParamImport(const std::string& FileName) {
  std::unique_ptr<TDatThread> run = TDatThread::Create_StreamData("");
  run->Set_DataFilename(FileName, true);
  run->Execute_NonThread();
  if (run->HasFatalError()) throw Exception(run->FatalErrorMsg());
  return run;
}

// The file holds only the two angular components of a spherical or cylindrical direction; the first stored
// component (distance, axial position) keeps the value the record had, so a save and a read give the record back.
TCurveExtParamRec WithKeptDirectionLengths(TCurveExtParamRec Rec, const TCurveExtParamRec& Old) {
  // Cartesian records pass unchanged, as all three components come from the file. For the other
  // systems, a record that had CoordTop.x = 5 still has 5 afterwards, whatever the import put
  // there.
  if (Rec.CoordType != gcs_Cartesian) {
    Rec.CoordTop.x = Old.CoordTop.x;
    Rec.CoordFront.x = Old.CoordFront.x;
  }
  return Rec;
}

std::string NoParamsMsg(const std::string& FileName) { return "No parameters found in file \"" + FileName + "\""; }

}  // namespace

std::string CurveParamCountMsg(int64_t InFile, int32_t NumCurves) {
  return "Please check parameter-file, because number of parameters (" + std::to_string(InFile) +
         ") in the file \r\ndoes not fit to number of curves (" + std::to_string(NumCurves) + ").";
}

bool Is_CurveParamIniFile(const std::string& FileName) {
  // The dot must come after the last slash, or it belongs to a folder name: "/a.turp/data" is
  // refused, "/a/data.TURP" is accepted.
  const std::size_t slash = FileName.find_last_of('/');
  const std::size_t dot = FileName.find_last_of('.');
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return false;
  return SameTextAscii(std::string_view(FileName).substr(dot + 1), "turp");
}

void Write_CurveParamFile(const std::string& FileName, int32_t NumCurves, const TCurveExtParamVector& Params) {
  if (NumCurves <= 0) return;
  Check_Params(NumCurves, Params);
  TDatParamObj obj;
  // The first record sets up the object and the others are appended in curve order, so list
  // position k stands for curve k. Coordinate type and DrvIsRms are written once for the whole
  // file, not per curve.
  obj.Assign_CurveExtParam(Params[0]);
  for (int32_t k = 1; k < NumCurves; ++k) obj.Append_Params(Params[static_cast<std::size_t>(k)]);
  // Reduction has to wait until the last record is appended, since it works on the complete lists.
  // Read_CurveParamFile relies on its outcome when it spreads a single record over all curves.
  obj.Reduce_Params();

  // The whole text is built in memory before the file is opened, so an exception while formatting
  // leaves an existing file untouched.
  std::string text;
  text += KeywordLine("SourceDesc", "TURO_Data_Text");
  text += KeywordLine("Version", "2.1.0");
  text += " \r\n";
  text += KeywordLine("Param_Coord_x1", obj.ParamsToStr(TCurveParamTypes::cpy_x1));
  text += KeywordLine("Param_Coord_x2", obj.ParamsToStr(TCurveParamTypes::cpy_x2));
  text += KeywordLine("Param_Coord_x3", obj.ParamsToStr(TCurveParamTypes::cpy_x3));
  text += KeywordLine("Param_Drv", obj.ParamsToStr(TCurveParamTypes::cpy_Drv));
  text += KeywordLine("Param_Param", obj.ParamsToStr(TCurveParamTypes::cpy_Param));
  text += KeywordLine("Param_Coord_Type", CoordSystemName(obj.CoordType()));
  text += KeywordLine("Param_Coord_Top", obj.CoordTopToStr());
  text += KeywordLine("Param_Coord_Front", obj.CoordFrontToStr());
  text += KeywordLine("Param_Coord_AngularFormat", "degree");
  text += KeywordLine("Param_DrvIsRms", obj.DrvIsRms() ? "true" : "false");

  platform::SaveFileAtomic(FileName, [&text](std::FILE* f) {
    // fwrite reports trouble, such as a full disk, only through a short count. Throwing inside the
    // callback keeps the save from being taken as complete.
    if (std::fwrite(text.data(), 1, text.size(), f) != text.size())
      throw platform::FileError(platform::FileError::Kind::Write, "", "write failed");
  });
}

bool SaveAs_CurveParamFile(
    int32_t NumCurves, const TCurveExtParamVector& Params, std::string& Folder, std::string& FileName, QWidget* Owner) {
  platform::FileDialogRequest request;
  request.kind = platform::FileDialogKind::Save;
  request.filter = kParamFileFilter;
  request.defaultExt = kParamFileExt;
  request.options =
      platform::ofOverwritePrompt | platform::ofPathMustExist | platform::ofEnableSizing | platform::ofHideReadOnly;
  if (FileName.empty()) {
    request.initialDir = Folder;
  } else {
    request.initialDir = FolderOf(FileName);
    request.fileName = FileName;
  }
  const platform::FileDialogAnswer answer = platform::Show_FileDialog(request, Owner);
  // Cancel returns before the assignments below, so both strings keep their values. After OK they
  // hold the user's choice even when the write then fails.
  if (!answer.accepted) return false;
  FileName = answer.fileName;
  Folder = FolderOf(answer.fileName);
  try {
    Write_CurveParamFile(FileName, NumCurves, Params);
  } catch (const std::exception&) {
    Show_SaveFileError(FileName);
    return false;
  }
  return true;
}

bool Choose_CurveParamFile(std::string& Folder, std::string& FileName, QWidget* Owner) {
  platform::FileDialogRequest request;
  request.kind = platform::FileDialogKind::Open;
  request.filter = kParamFileFilter;
  request.defaultExt = kParamFileExt;
  request.initialDir = Folder;
  request.options =
      platform::ofFileMustExist | platform::ofPathMustExist | platform::ofEnableSizing | platform::ofHideReadOnly;
  const platform::FileDialogAnswer answer = platform::Show_FileDialog(request, Owner);
  // FileName and Folder are assigned only past this test, so a cancelled dialog leaves both as
  // they were.
  if (!answer.accepted) return false;
  FileName = answer.fileName;
  Folder = FolderOf(answer.fileName);
  return true;
}

void Read_CurveParamFile(const std::string& FileName,
                         int32_t NumCurves,
                         TCoordSystemTypes& CoordType,
                         TCurveExtParamVector& Params) {
  Check_Params(NumCurves, Params);
  std::unique_ptr<TDatThread> run = Run_ParamImport(FileName);
  const auto& sets = run->DataSets();
  // The index runs on across data sets: sets with 2 and 3 parameters fill curves 0 to 1 and 2 to
  // 4. Records are stored as they come, so an exception in a later set leaves the earlier ones
  // changed.
  int32_t index = 0;
  for (std::size_t s = 0; s < sets.size(); ++s) {
    TDatDataSetBase& set = *sets[s];
    set.Setup_ParamFormula();
    const int32_t count = set.Get_NumParameters();
    // One value per list in the file's only data set: the curves were all equal when written, so the record
    // applies to every curve.
    if (count == 1 && sets.size() == 1 && index == 0 && NumCurves > 0) {
      const TCurveExtParamRec rec = set.Get_Parameters(0);
      for (int32_t n = 0; n < NumCurves; ++n) {
        TCurveExtParamRec& dest = Params[static_cast<std::size_t>(n)];
        // The old record is read before the assignment replaces it, so each curve keeps its own
        // direction lengths although all share one record from the file.
        dest = WithKeptDirectionLengths(rec, dest);
      }
      index = NumCurves;
      break;
    }
    for (int32_t k = 0; k < count; ++k) {
      // Tested before each store, so index stays inside the range that Check_Params has verified.
      if (index >= NumCurves) throw Exception(CurveParamCountMsg(count, NumCurves));
      TCurveExtParamRec& dest = Params[static_cast<std::size_t>(index)];
      dest = WithKeptDirectionLengths(set.Get_Parameters(k), dest);
      ++index;
    }
  }
  if (index == 0) throw Exception(NoParamsMsg(FileName));
  // At least one record was stored if this point is reached, so Params[0] exists even for a caller
  // that passed NumCurves 0.
  CoordType = Params[0].CoordType;
}

void Read_CurveParamFileSingle(const std::string& FileName,
                               int32_t NumCurves,
                               TCurveParamTypes ParamType,
                               TCurveExtParamVector& Params) {
  Check_Params(NumCurves, Params);
  std::unique_ptr<TDatThread> run = Run_ParamImport(FileName);
  // Two counters are needed: index is the next curve for parameter records, while stored also
  // counts single-column values, which are placed by row number. Only stored tells whether the
  // file gave anything.
  int32_t stored = 0;
  int32_t index = 0;
  for (const auto& setPtr : run->DataSets()) {
    TDatDataSetBase& set = *setPtr;
    set.Setup_ParamFormula();
    const int32_t count = set.Get_NumParameters();
    if (count > 0) {
      for (int32_t k = 0; k < count; ++k) {
        if (index >= NumCurves) throw Exception(CurveParamCountMsg(count, NumCurves));
        const TCurveExtParamRec rec = set.Get_Parameters(k);
        TCurveExtParamRec& dest = Params[static_cast<std::size_t>(index)];
        // Just the chosen field changes. DrvIsRms goes along with the driving value because it
        // says how that value is to be read.
        dest.Params(ParamType) = rec.Params(ParamType);
        if (ParamType == TCurveParamTypes::cpy_Drv) dest.DrvIsRms = rec.DrvIsRms;
        ++index;
        ++stored;
      }
    } else if (set.Ctrl().IsSingleColData()) {
      const int32_t nx = set.Get_NumAbsc();
      // Checked before the loop, so a column that is too long stores nothing. A shorter one is
      // accepted: 3 values for 5 curves fill curves 0 to 2.
      if (NumCurves < nx) throw Exception(CurveParamCountMsg(nx, NumCurves));
      for (int32_t n = 0; n < nx; ++n) {
        Params[static_cast<std::size_t>(n)].Params(ParamType) = set.Get_Value(n, 0).x;
        ++stored;
      }
      break;
    }
  }
  if (stored == 0) throw Exception(NoParamsMsg(FileName));
}

void Read_CurveParamIniFile(const std::string& FileName,
                            int32_t NumCurves,
                            TCoordSystemTypes& CoordType,
                            TCurveExtParamVector& Params) {
  Check_Params(NumCurves, Params);
  platform::IniFile ini(FileName);
  // A missing NumParam reads as 0 and so fails the count check for any positive NumCurves.
  Check_Count(ini.ReadInteger("Control", "NumParam", 0), NumCurves);
  const std::string system = ini.ReadString("Control", "CoordSystem", "");
  CoordType = SameTextAscii(system, "Spherical")     ? gcs_Spherical
              : SameTextAscii(system, "Cylindrical") ? gcs_Cylindrical
                                                     : gcs_Cartesian;
  const bool rms = ini.ReadBool("Control", "DrvIsRms", false);
  // Everything is read and converted before any record changes.
  const std::vector<std::string> coords = IniSectionValues(ini, "Coordinates", NumCurves);
  // An empty optional marks a component the line did not give: "1.5,30" fills two and leaves the
  // third curve value alone. Parts after the third are ignored.
  std::vector<std::array<std::optional<double>, 3>> coordValues(coords.size());
  for (std::size_t n = 0; n < coords.size(); ++n) {
    const std::vector<std::string> parts = SplitComma(coords[n]);
    for (std::size_t c = 0; c < 3 && c < parts.size(); ++c) coordValues[n][c] = IniNumber(parts[c]);
  }
  std::vector<double> driving, param;
  // IniSectionValues has made sure of exactly NumCurves entries, which is why driving[n] and
  // param[n] need no range test in the final loop.
  for (const std::string& v : IniSectionValues(ini, "Driving", NumCurves)) driving.push_back(IniNumber(v));
  for (const std::string& v : IniSectionValues(ini, "Parameter", NumCurves)) param.push_back(IniNumber(v));
  for (std::size_t n = 0; n < static_cast<std::size_t>(NumCurves); ++n) {
    TCurveExtParamRec& rec = Params[n];
    rec.DrvIsRms = rms;
    // The cast depends on cpy_x1, cpy_x2 and cpy_x3 having the values 0, 1 and 2;
    // Read_CurveParamIniFileSingle uses the same relation the other way round.
    for (std::size_t c = 0; c < 3; ++c)
      if (coordValues[n][c]) rec.Params(static_cast<TCurveParamTypes>(c)) = *coordValues[n][c];
    rec.Driving = driving[n];
    rec.Param = param[n];
  }
}

void Read_CurveParamIniFileSingle(const std::string& FileName,
                                  int32_t NumCurves,
                                  TCurveParamTypes ParamType,
                                  TCurveExtParamVector& Params) {
  Check_Params(NumCurves, Params);
  platform::IniFile ini(FileName);
  Check_Count(ini.ReadInteger("Control", "NumParam", 0), NumCurves);
  // Only the section of the wanted column is read, so a bad number or count in another section
  // does not stop this reader.
  std::vector<double> values;
  switch (ParamType) {
    case TCurveParamTypes::cpy_x1:
    case TCurveParamTypes::cpy_x2:
    case TCurveParamTypes::cpy_x3: {
      const std::size_t c = static_cast<std::size_t>(ParamType);
      std::vector<std::optional<double>> comps;
      for (const std::string& v : IniSectionValues(ini, "Coordinates", NumCurves)) {
        const std::vector<std::string> parts = SplitComma(v);
        // For cpy_x2 c is 1, so "10,20,30" yields 20. The other components are not converted and
        // may hold anything.
        comps.push_back(c < parts.size() ? std::optional<double>(IniNumber(parts[c])) : std::nullopt);
      }
      for (std::size_t n = 0; n < comps.size(); ++n)
        if (comps[n]) Params[n].Params(ParamType) = *comps[n];
      return;
    }
    case TCurveParamTypes::cpy_Drv: {
      const bool rms = ini.ReadBool("Control", "DrvIsRms", false);
      // All values are converted before the loop that stores them, so a number that fails leaves
      // every record as it was.
      for (const std::string& v : IniSectionValues(ini, "Driving", NumCurves)) values.push_back(IniNumber(v));
      for (std::size_t n = 0; n < values.size(); ++n) {
        Params[n].DrvIsRms = rms;
        Params[n].Driving = values[n];
      }
      return;
    }
    case TCurveParamTypes::cpy_Param:
      for (const std::string& v : IniSectionValues(ini, "Parameter", NumCurves)) values.push_back(IniNumber(v));
      for (std::size_t n = 0; n < values.size(); ++n) Params[n].Param = values[n];
      return;
    // No section is read for this column; the records stay unchanged, though the NumParam check
    // above has still been made.
    case TCurveParamTypes::cpy_Date:
      return;
  }
}
