#include "DT_TextFile.h"

#include <algorithm>
#include <exception>
#include <utility>

#include "DT_ImportCtrlFiles.h"

namespace dt_textfile {

// The lines shown as the file information and probed for an import control file.
constexpr int32_t kInfoLines = 4;
constexpr int32_t kProbeLines = 10;

// A line that carries data of a data set: numbers or dates outside a keyword line.
bool IsDataLine(const TDatLineStrings& line) {
  return !line.IsIntToken() && (line.Has_NumValues() || line.Has_DateValues());
}

}  // namespace dt_textfile

TDatTextFile::TDatTextFile(TDatImportCtrlFiles* aICFs, bool aSkipData) : FCtrl(ift_Text, aICFs, aSkipData, -1) {}

void TDatTextFile::Start_File(const std::string& aFileName) {
  FCtrl.Files.SourceType = dst_File;
  FCtrl.SetFilename(aFileName);
  FStringLines = Split_TextLines(Load_DataTextFile(aFileName));
  Split_SingleLineCommaText(FStringLines);
  Prepare_Text();
}

void TDatTextFile::Start_Clipboard(const std::string& aDataStr) {
  FCtrl.Files.SourceType = dst_Clipboard;
  FStringLines = Split_TextLines(aDataStr);
  Prepare_Text();
}

void TDatTextFile::Start_Stream(std::unique_ptr<MemoryByteStream>& aStream) {
  const std::unique_ptr<MemoryByteStream> stream = std::move(aStream);
  FCtrl.Files.SourceType = dst_Stream;
  FStringLines.clear();
  try {
    if (stream != nullptr) {
      const std::string_view bytes(reinterpret_cast<const char*>(stream->Data()), stream->DataSize());
      std::string text = Decode_DataText(bytes);
      text.resize(std::min(text.size(), text.find('\0')));
      FStringLines = Split_TextLines(text);
    }
  } catch (const std::exception&) {
    FStringLines.clear();
  }
  Prepare_Text();
}

void TDatTextFile::Start_TextData(std::string& aDataString) {
  FCtrl.Files.SourceType = dst_Stream;
  FStringLines = Split_TextLines(aDataString);
  aDataString.clear();
  Prepare_Text();
}

void TDatTextFile::Prepare_Text() {
  Split_LinesAtSemicolon(FStringLines);
  Set_LineIndexObjects(FStringLines);
  FCtrl.SetFileInformation(Get_FirstLines(FStringLines, dt_textfile::kInfoLines));
  if (FCtrl.AllowICF_Text()) FCtrl.Apply_ICF(Get_FirstLines(FStringLines, dt_textfile::kProbeLines));
  FCtrl.Apply_GlobalTextInterp(FStringLines);
  FCtrl.PreEstimate(FStringLines);
  FCtrl.InterpretLines(FStringLines, FLines);
  // The interpreted lines are all that is read from here on: the text lines go, so that a large text is not held
  // twice while its data sets are read.
  DatTextLines().swap(FStringLines);
  Mark_DataSeparators(FLines);
  FCtrl.Apply_Header_DataFile(FLines);
  if (FCtrl.IsNoDataCommand()) {
    Split_ByIdentifiers();
  } else {
    Split_BySeparators();
  }
  if (FCtrl.SkipData() && FNumDataSets == 0) FNumDataSets = 1;
  if (FNumDataSets == 0) throw Exception(FCtrl.FormatErrMsg("Could not locate data-values in import-file.", -1));
}

void TDatTextFile::Split_ByIdentifiers() {
  int32_t count = 0;
  for (const auto& line : FLines) {
    line->FDataSetIndex = count;
    if (line->Is_Param_Identifier()) ++count;
  }
  FNumDataSets = count;
}

void TDatTextFile::Split_BySeparators() {
  // A separator line opens the next data set.  Data sets end with the last line that holds data, so a source
  // without any number gives none.
  int32_t index = 0;
  FNumDataSets = 0;
  for (const auto& line : FLines) {
    if (line->IsSeparator()) ++index;
    line->FDataSetIndex = index;
    if (dt_textfile::IsDataLine(*line)) FNumDataSets = index + 1;
  }
}

void TDatTextFile::MoveLines(int32_t DataSetIndex, TDatLineStringsList& SubLines) {
  const int32_t wanted = FCtrl.SkipData() ? 0 : DataSetIndex;
  TDatLineStringsList rest;
  rest.reserve(FLines.size());
  for (auto& line : FLines) {
    if (line->FDataSetIndex == wanted) {
      SubLines.push_back(std::move(line));
    } else {
      rest.push_back(std::move(line));
    }
  }
  FLines = std::move(rest);
}
