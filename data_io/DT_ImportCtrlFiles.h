#pragma once

// DT_ImportCtrlFiles: the import control files (".turi") available to one import run, and the choice of the one
// that fits a data file.  A run has either a desktop file (an import control text handed over by the caller) or
// the files of a global folder and of the data file's folder.  Each file is read once, when the set is made;
// problems in single files do not stop the run but become warnings of the set, which every import control record
// made with the set inherits.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "DT_ImportCtrlReader.h"
#include "DT_Utils.h"

// The extension of import control files.
inline constexpr const char* kImportCtrlFileExtension = "turi";

// The set of import control files of a run.  It owns its readers; the import control records of the run point at
// them, so the set must outlive every record made with it.  One thread at a time.
class TDatImportCtrlFiles : public TObject {
 public:
  TDatImportCtrlFiles() = default;
  TDatImportCtrlFiles(const TDatImportCtrlFiles&) = delete;
  TDatImportCtrlFiles& operator=(const TDatImportCtrlFiles&) = delete;

  // The files of the global folder, then those of the data folder (each only when its name is not empty).
  static std::unique_ptr<TDatImportCtrlFiles> Create_AutoICF(const std::string& aFolder_GlobalICF,
                                                             const std::string& aFolder_FolderICF);
  // One desktop file read from the text, without file name and with the file stamp -1.  An Exception of the line
  // interpreter propagates.
  static std::unique_ptr<TDatImportCtrlFiles> Create_DesktopICF(const std::string& aDesktopICFStr);

  // When the folder exists: every plain file "*.turi" (extension compared ignoring ASCII case, no hidden files,
  // sorted by name) is read as an import control file of type aICFType with its full path and time stamp.  A
  // file that cannot be read or raises while it is interpreted gives the warning "<name>: <message>" (name
  // without folder) and is left out; the listing goes on.
  void Build_List(TDatICFTypes aICFType, const std::string& aFolder_CtrlFile);
  // Nothing for a text without lines.  Otherwise every line is interpreted (InterpretImportCtrlLines), the header
  // and the settings are read and checked, the reader joins the set and its warnings join the set's.  An
  // Exception of the line interpreter propagates and leaves the set as it was.
  void Add_Reader(TDatICFTypes aICFType, const std::string& aFilename, const DatTextLines& Lines, int32_t aFileStamp);

  int32_t Count() const { return static_cast<int32_t>(FReaders.size()); }
  // ERangeError for an index outside 0 .. Count - 1.
  TDatImportCtrlReader& Get_Reader(int32_t Index) const;
  // The first reader when it is a desktop file, else nullptr.
  TDatImportCtrlReader* Get_DesktopReader() const;
  bool IsDesktopICF() const { return Get_DesktopReader() != nullptr; }
  bool HasWarnings() const { return !FWarnings.empty(); }
  const TStringVector& Warnings() const { return FWarnings; }
  // True when the set is empty or one of its readers is OK.
  bool CheckReadersOK() const;

  // The reader that fits a data file (nullptr for none).  Candidates are, in set order, the readers for every
  // extension ("*"), every reader when the data file has no name, or the readers whose extension equals the data
  // file's ignoring ASCII case.  aTextProbe holds the first lines of the source as Get_FirstLines gives them: when
  // it has lines, the candidates whose specifier matches it are hits; otherwise (or when none matched) the
  // candidates without specifier are.  A hit replaces the current choice only when its type is lower (a data-folder
  // file beats a global one); another hit raises Exception "Non-unique IC_Specifier in Import Control
  // Files:\r\n  %s\r\n  %s", respectively "Non-unique IC_Extension in Import Control Files:\r\n  %s\r\n  %s", with
  // both file names (without folder).
  TDatImportCtrlReader* Search_ICF(const std::string& aDataFilename, const std::string& aTextProbe) const;

 private:
  std::vector<std::unique_ptr<TDatImportCtrlReader>> FReaders;
  TStringVector FWarnings;
};
