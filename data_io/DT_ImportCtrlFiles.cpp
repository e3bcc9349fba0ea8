/*
 * Collects readers for import control texts and picks the one that fits a data file. The texts
 * come from the files of a global and a data folder, or from a single desktop text, and each
 * passes through Add_Reader, which interprets and checks it before it joins FReaders. Search_ICF
 * narrows the readers by file extension, then chooses by specifier and, failing that, by extension
 * alone. The set owns its readers, so pointers and references it hands out must not outlive it.
 */
#include "DT_ImportCtrlFiles.h"

#include <algorithm>
#include <exception>
#include <limits>

#include "FileInfo.h"
#include "Paths.h"
#include "TextCodec.h"
#include "W_Files.h"
#include "W_Strings.h"

namespace dt_importctrlfiles {

// An import control text as the readers take it: lines cut at ';' outside quotes and brackets, numbered.
DatTextLines PreparedLines(const std::string& text) {
  DatTextLines lines = Split_TextLines(text);
  Split_LinesAtSemicolon(lines);
  Set_LineIndexObjects(lines);
  return lines;
}

// The lines of a text probe; the "..." that Get_FirstLines puts behind the lines is no line of the source.
TStringVector ProbeLines(const std::string& probe) {
  TStringVector out;
  // The temporary list lives until the loop ends, so its texts can be moved out.
  for (DatTextLine& l : Split_TextLines(probe)) out.push_back(std::move(l.Text));
  if (!out.empty() && out.back() == "...") out.pop_back();
  return out;
}

// The modification time in whole seconds since 1970, as the readers keep it.
int32_t FileStamp(const std::string& fileName) {
  const int64_t seconds = Get_FileTimeNs(fileName) / 1000000000;
  // Clamping before the cast keeps a late time from wrapping: times before 1970 become 0, those
  // beyond the Int32 range 2147483647.
  return static_cast<int32_t>(std::clamp<int64_t>(seconds, 0, std::numeric_limits<int32_t>::max()));
}

// One rule of the choice: a hit replaces the current choice only when its kind is lower.
void Choose(TDatImportCtrlReader* hit, TDatImportCtrlReader*& choice, const char* what) {
  // The first hit is always taken. A later one of the same or a higher kind raises the exception
  // naming both files, so the order in which readers are tried matters.
  if (choice == nullptr || hit->ICFType() < choice->ICFType()) {
    choice = hit;
    return;
  }
  throw Exception(std::string("Non-unique ") + what + " in Import Control Files:\r\n  " + choice->JustICFFilename() +
                  "\r\n  " + hit->JustICFFilename());
}

}  // namespace dt_importctrlfiles

std::unique_ptr<TDatImportCtrlFiles> TDatImportCtrlFiles::Create_AutoICF(const std::string& aFolder_GlobalICF,
                                                                         const std::string& aFolder_FolderICF) {
  auto set = std::make_unique<TDatImportCtrlFiles>();
  // Global files are read first, so their readers stand before the folder's in FReaders, and
  // Search_ICF tries them in that order.
  if (!aFolder_GlobalICF.empty()) set->Build_List(dicf_ICF_Global, aFolder_GlobalICF);
  if (!aFolder_FolderICF.empty()) set->Build_List(dicf_ICF_Folder, aFolder_FolderICF);
  return set;
}

std::unique_ptr<TDatImportCtrlFiles> TDatImportCtrlFiles::Create_DesktopICF(const std::string& aDesktopICFStr) {
  auto set = std::make_unique<TDatImportCtrlFiles>();
  // There is no file here, hence the empty name and the stamp -1, which FileStamp cannot return.
  // An exception goes on to the caller, unlike in Build_List.
  set->Add_Reader(dicf_ICF_Desktop, std::string(), dt_importctrlfiles::PreparedLines(aDesktopICFStr), -1);
  return set;
}

void TDatImportCtrlFiles::Build_List(TDatICFTypes aICFType, const std::string& aFolder_CtrlFile) {
  // A folder that does not exist is no error and adds nothing.
  if (!platform::FolderExists(aFolder_CtrlFile)) return;
  const std::string folder = platform::WithTrailingSlash(aFolder_CtrlFile);
  const std::string pattern = std::string("*.") + kImportCtrlFileExtension;
  for (const std::string& name : platform::ListPlainFiles(folder, pattern)) {
    const std::string path = folder + name;
    // The try stands inside the loop, so a file that fails costs only itself: its name and message
    // become a warning and the next file is read.
    try {
      Add_Reader(aICFType, path, dt_importctrlfiles::PreparedLines(Load_DataTextFile(path)),
                 dt_importctrlfiles::FileStamp(path));
    } catch (const std::exception& e) {
      Add_FormatLine("%s: %s", {name, e.what()}, FWarnings);
    }
  }
}

void TDatImportCtrlFiles::Add_Reader(TDatICFTypes aICFType,
                                     const std::string& aFilename,
                                     const DatTextLines& Lines,
                                     int32_t aFileStamp) {
  // A desktop text without lines leaves the set empty, and Get_DesktopReader then gives nullptr.
  if (Lines.empty()) return;
  auto reader = std::make_unique<TDatImportCtrlReader>(aICFType, aFileStamp, aFilename, dsp_ICF);
  // A file that fails while it is interpreted does not join the set half read.
  const TDatLineStringsList lines = InterpretImportCtrlLines(Lines, IntTokenStrs);
  reader->Read_Header(lines);
  reader->Read_Settings(lines);
  reader->Check_Settings();
  reader->Copy_Warnings(FWarnings);
  FReaders.push_back(std::move(reader));
}

TDatImportCtrlReader& TDatImportCtrlFiles::Get_Reader(int32_t Index) const {
  if (Index < 0 || Index >= Count()) throw ERangeError();
  return *FReaders[static_cast<std::size_t>(Index)];
}

TDatImportCtrlReader* TDatImportCtrlFiles::Get_DesktopReader() const {
  // Looking at the first reader is enough, as Create_DesktopICF puts just one into its set.
  if (FReaders.empty() || FReaders.front()->ICFType() != dicf_ICF_Desktop) return nullptr;
  return FReaders.front().get();
}

bool TDatImportCtrlFiles::CheckReadersOK() const {
  // An empty set counts as OK; otherwise one reader that is OK suffices.
  return FReaders.empty() || std::any_of(FReaders.begin(), FReaders.end(), [](const auto& r) { return r->Is_OK(); });
}

TDatImportCtrlReader* TDatImportCtrlFiles::Search_ICF(const std::string& aDataFilename,
                                                      const std::string& aTextProbe) const {
  if (FReaders.empty()) return nullptr;
  // Without a file name "*" lets every reader through the filter below.
  const std::string extension = aDataFilename.empty() ? std::string("*") : Extract_FileExtNoDot(aDataFilename);
  std::vector<TDatImportCtrlReader*> candidates;
  for (const auto& r : FReaders) {
    if (r->IC_FileExtension == "*" || extension == "*" || IsEqualText(r->IC_FileExtension, extension)) {
      candidates.push_back(r.get());
    }
  }
  TDatImportCtrlReader* choice = nullptr;
  const TStringVector probe = dt_importctrlfiles::ProbeLines(aTextProbe);
  // An empty probe skips the specifier rule, leaving the choice to the extension rule.
  if (!probe.empty()) {
    for (TDatImportCtrlReader* r : candidates) {
      if (r->Is_IC_Specifier(probe)) dt_importctrlfiles::Choose(r, choice, "IC_Specifier");
    }
  }
  if (choice == nullptr) {
    for (TDatImportCtrlReader* r : candidates) {
      // A reader with a specifier is left out, because its specifier did not match or could not be
      // tested. Two readers of one kind for "txt", both without a specifier, make Choose raise its
      // exception.
      if (!r->IC_FileExtension.empty() && r->IC_Specifier.empty())
        dt_importctrlfiles::Choose(r, choice, "IC_Extension");
    }
  }
  return choice;
}
