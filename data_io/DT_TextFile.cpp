#include "DT_TextFile.h"

#include <algorithm>
#include <exception>
#include <utility>

#include "DT_ImportCtrlFiles.h"

namespace dt_textfile {

// The lines shown as the file information and probed for an import control file.
constexpr int32_t kInfoLines = 4;
constexpr int32_t kProbeLines = 10;
// A text of more bytes and without ';' is cut into its first kHeadLines lines only (more than any probe, the
// foreign-export recognition included, reads) until its lines are interpreted.
constexpr std::size_t kHeadBytes = 4096;
constexpr int32_t kHeadLines = 16;

// A line that carries data of a data set: numbers or dates outside a keyword line.
bool IsDataLine(const TDatLineRef& line) {
  return !line.IsIntToken() && (line.Has_NumValues() || line.Has_DateValues());
}

}  // namespace dt_textfile

TDatTextFile::TDatTextFile(TDatImportCtrlFiles* aICFs, bool aSkipData) : FCtrl(ift_Text, aICFs, aSkipData, -1) {}

void TDatTextFile::Split_StoreText() {
  const std::string& text = FStore->Text;
  FHeadOnly = text.size() > dt_textfile::kHeadBytes && !Dat_ContainsByte(text, ';');
  if (!FHeadOnly) {
    FStringLines = Split_TextViews(text);
    return;
  }
  // The first lines are cut as the whole text would be: up to the kHeadLines-th line end.
  std::size_t end = 0;
  for (int32_t n = 0; n < dt_textfile::kHeadLines && end < text.size(); ++n) {
    end = text.find_first_of("\r\n", end);
    if (end == std::string::npos) {
      end = text.size();
      break;
    }
    end += text.compare(end, 2, "\r\n") == 0 ? 2 : 1;
  }
  FStringLines = Split_TextViews(std::string_view(text).substr(0, end));
}

void TDatTextFile::Start_File(const std::string& aFileName) {
  FCtrl.Files.SourceType = dst_File;
  FCtrl.SetFilename(aFileName);
  FStore = std::make_shared<TDatPlainLineStore>();
  FStore->Text = Load_DataTextFile(aFileName);
  Split_StoreText();
  if (FStringLines.size() == 1) {
    FHeadOnly = false;
    // A text of one line is read as comma text: its entries become the lines, held in a text of their own, each
    // ended by LF (an entry of one line holds no line end).
    DatTextLines one{{std::string(FStringLines[0].Text), FStringLines[0].Number}};
    Split_SingleLineCommaText(one);
    std::string text;
    for (const DatTextLine& l : one) text += l.Text + "\n";
    FStore->Text = std::move(text);
    FStringLines.clear();
    std::size_t at = 0;
    for (const DatTextLine& l : one) {
      FStringLines.push_back({std::string_view(FStore->Text).substr(at, l.Text.size()), l.Number});
      at += l.Text.size() + 1;
    }
  }
  Prepare_Text();
}

void TDatTextFile::Start_Clipboard(const std::string& aDataStr) {
  FCtrl.Files.SourceType = dst_Clipboard;
  FStore = std::make_shared<TDatPlainLineStore>();
  FStore->Text = aDataStr;
  Split_StoreText();
  Prepare_Text();
}

void TDatTextFile::Start_Stream(std::unique_ptr<MemoryByteStream>& aStream) {
  const std::unique_ptr<MemoryByteStream> stream = std::move(aStream);
  FCtrl.Files.SourceType = dst_Stream;
  FStore = std::make_shared<TDatPlainLineStore>();
  FStringLines.clear();
  try {
    if (stream != nullptr) {
      const std::string_view bytes(reinterpret_cast<const char*>(stream->Data()), stream->DataSize());
      std::string text = Decode_DataText(bytes);
      text.resize(std::min(text.size(), text.find('\0')));
      FStore->Text = std::move(text);
      Split_StoreText();
    }
  } catch (const std::exception&) {
    FStringLines.clear();
    FHeadOnly = false;
  }
  Prepare_Text();
}

void TDatTextFile::Start_TextData(std::string& aDataString) {
  FCtrl.Files.SourceType = dst_Stream;
  FStore = std::make_shared<TDatPlainLineStore>();
  FStore->Text = std::move(aDataString);
  aDataString.clear();
  Split_StoreText();
  Prepare_Text();
}

void TDatTextFile::Prepare_Text() {
  Split_ViewsAtSemicolon(FStringLines);
  Set_LineIndexObjects(FStringLines);
  FCtrl.SetFileInformation(Get_FirstLines(FStringLines, dt_textfile::kInfoLines));
  if (FCtrl.AllowICF_Text()) FCtrl.Apply_ICF(Get_FirstLines(FStringLines, dt_textfile::kProbeLines));
  if (FHeadOnly && FCtrl.Needs_AllLines()) {
    // The start and last line count in all lines.
    FStringLines = Split_TextViews(FStore->Text);
    Set_LineIndexObjects(FStringLines);
    FHeadOnly = false;
  }
  FCtrl.Apply_GlobalTextInterp(FStringLines);
  FCtrl.PreEstimate(FStringLines);
  if (FHeadOnly) {
    FCtrl.InterpretText(FStore, FLines);
  } else {
    FCtrl.InterpretLines(FStringLines, FStore, FLines);
  }
  FHeadOnly = false;
  // The interpreted lines are all that is read from here on.
  DatTextViews().swap(FStringLines);
  Mark_DataSeparators(FLines);
  FCtrl.Apply_Header_DataFile(FLines.ObjectLines());
  if (FCtrl.IsNoDataCommand()) {
    Split_ByIdentifiers();
  } else {
    Split_BySeparators();
  }
  if (FCtrl.SkipData() && FNumDataSets == 0) FNumDataSets = 1;
  if (FNumDataSets == 0) throw Exception(FCtrl.FormatErrMsg("Could not locate data-values in import-file.", -1));
}

void TDatTextFile::Split_ByIdentifiers() {
  // The lines of a plain run (no identifier among them) go to one data set.
  int32_t count = 0;
  for (std::size_t i = 0; i < FLines.size();) {
    TDatLineRef line = FLines.Ref(i);
    i += static_cast<std::size_t>(line.RunLines());
    line.SetRunDataSetIndex(count);
    if (line.Is_Param_Identifier()) ++count;
  }
  FNumDataSets = count;
}

void TDatTextFile::Split_BySeparators() {
  // A separator line opens the next data set.  Data sets end with the last line that holds data, so a source
  // without any number gives none.
  int32_t index = 0;
  FNumDataSets = 0;
  // Only the first line of a plain run may be a separator, so the whole run goes to one data set.
  for (std::size_t i = 0; i < FLines.size();) {
    TDatLineRef line = FLines.Ref(i);
    i += static_cast<std::size_t>(line.RunLines());
    if (line.IsSeparator()) ++index;
    line.SetRunDataSetIndex(index);
    if (dt_textfile::IsDataLine(line)) FNumDataSets = index + 1;
  }
}

void TDatTextFile::MoveLines(int32_t DataSetIndex, TDatLineList& SubLines) {
  FLines.MoveDataSet(FCtrl.SkipData() ? 0 : DataSetIndex, SubLines);
  if (FLines.empty()) FStore.reset();
}
