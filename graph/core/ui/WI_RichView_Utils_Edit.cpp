// The editing commands, the page text width and the picture insertion of WI_RichView_Utils.

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "ByteStream.h"
#include "FileDialogs.h"
#include "FormPlacement.h"
#include "PrintDevice.h"
#include "RtDocument.h"
#include "RtEditor.h"
#include "RtPictures.h"
#include "WI_RichView_Utils.h"
#include "W_Files.h"
#include "W_Files_Gui.h"
#include "W_IniFiles.h"
#include "W_Procs_Geometry.h"
#include "W_Procs_Window.h"

namespace wi_richview_edit {

// The function-local static is built on the first call and shared from then on:
// Set_PrinterPageQuery assigns through this reference and Get_PrinterInfoContext reads it. It
// starts out empty, which selects QueryCurrentPrinter.
PrinterPageQuery& InstalledQuery() {
  static PrinterPageQuery query;
  return query;
}

// The current printer, set to the paper and orientation asked for; none without a printer queue.
std::optional<PrinterPageInfo> QueryCurrentPrinter(int32_t paperSize, int32_t orientation) {
  const std::vector<std::string> names = platform::PrinterNames();
  // The PDF printer does not count as a queue, so a system that offers nothing else yields no page
  // information.
  const bool anyQueue =
      std::any_of(names.begin(), names.end(), [](const std::string& n) { return n != platform::kPdfPrinterName; });
  if (!anyQueue) return std::nullopt;
  platform::PrintDevice& device = platform::CurrentPrintDevice();
  if (!device.isUsable()) return std::nullopt;
  // Paper and orientation have to be set before the sizes are read below. The device is changed in
  // place and keeps these settings afterwards.
  device.setPaperCode(paperSize);
  device.setOrientationCode(orientation);
  return PrinterPageInfo{device.physicalSize().width(), device.printableRect().left(), device.dpiX()};
}

std::string SettingsKey(const char* word) { return std::string(word) + "_" + kRichViewFileKinds[1]; }

// The bytes of a picture file; throws EStreamError (with the system's reason) when it cannot be read.
std::vector<uint8_t> ReadPictureFile(const std::string& fileName) {
  const std::unique_ptr<FileByteStream> file = FileByteStream::OpenRead(fileName);
  const int64_t size = file->Size();
  // Checked before the buffer is allocated, so an oversized file costs no memory. The 64-bit
  // factor keeps the byte limit from overflowing 32 bits.
  if (size > int64_t{platform::kRtPictureAllocationLimitMB} * 1024 * 1024) {
    throw EStreamError("The picture file is too large");
  }
  std::vector<uint8_t> bytes(static_cast<size_t>(size));
  // An empty file skips the read and returns an empty vector; a short read throws, so a caller
  // does not get a partly filled buffer.
  if (size > 0 && file->Read(bytes.data(), bytes.size()) != bytes.size()) {
    throw EStreamError("The picture file could not be read completely");
  }
  return bytes;
}

}  // namespace wi_richview_edit

// Passing an empty query brings back the built-in lookup of the current printer.
void Set_PrinterPageQuery(PrinterPageQuery aQuery) { wi_richview_edit::InstalledQuery() = std::move(aQuery); }

std::optional<PrinterPageInfo> Get_PrinterInfoContext(const TEditorPrintSetupRec& aSetup) {
  try {
    const PrinterPageQuery& query = wi_richview_edit::InstalledQuery();
    std::optional<PrinterPageInfo> info =
        query ? query(aSetup.PaperSize, aSetup.Orientation)
              : wi_richview_edit::QueryCurrentPrinter(aSetup.PaperSize, aSetup.Orientation);
    // The resolution is the divisor in RichViewEdit_SetPageTextWidth, so zero or a negative value
    // is treated as no printer.
    if (info && info->PixelsPerInch <= 0) return std::nullopt;
    return info;
  } catch (...) {
    return std::nullopt;  // a printer that fails to answer is no printer for the page width
  }
}

// Mode 1 wraps at the printed page, mode 0 at the window; with other values the editor is left
// untouched.
void RichViewEdit_SetPageTextWidth(platform::RtEditor& Editor, const TEditorPrintSetupRec& aSetup, int32_t Mode) {
  if (Mode == 1) {
    if (const std::optional<PrinterPageInfo> info = Get_PrinterInfoContext(aSetup)) {
      // Converts printer dots to screen pixels, in 64 bits because the product comes before the
      // division. With 4960 dots, an offset of 100, 600 dpi and a 96 ppi screen this is 96 * 4860
      // / 600, cut to 777.
      const int64_t w = int64_t{platform::Get_ScreenPpi()} * (info->PageWidth - info->LeftOffset) / info->PixelsPerInch;
      const int32_t margins =
          MarginUnitToPixels(aSetup.Units, aSetup.Margin_Left) + MarginUnitToPixels(aSetup.Units, aSetup.Margin_Right);
      // Adds five percent to the text width and rounds up: 777 less margins of 150 is 627, which
      // becomes 659.
      const int32_t width = static_cast<int32_t>(std::ceil(1.05 * static_cast<double>(w - margins)));
      Editor.setClientTextWidth(false);
      // Equal minimum and maximum pin the width, which is why the client width is switched off
      // first.
      Editor.setMinTextWidth(width);
      Editor.setMaxTextWidth(width);
      Editor.formatDocument();
      return;
    }
    Mode = 0;  // without a printer the text wraps at the window
  }
  if (Mode == 0) {
    Editor.setClientTextWidth(true);
    Editor.setMinTextWidth(0);
    Editor.setMaxTextWidth(0);
    Editor.formatDocument();
  }
}

void RichViewEdit_ResetToPlainText(platform::RtEditor& Editor) {
  platform::RtDocument& doc = Editor.rtDocument();
  const auto [start, end] = Editor.selectionBounds();
  std::vector<platform::RtItemSpan> covered;
  for (const platform::RtItemSpan& item : doc.items()) {
    // Strict comparisons leave out items that merely touch the selection. If both bounds are 5, an
    // item from 3 to 8 is still covered while items 0 to 5 and 5 to 9 are not, so a caret inside
    // an item resets that whole item.
    if (item.start < end && item.end > start) covered.push_back(item);
  }
  if (covered.empty()) {
    Editor.setCurrentTextStyle(0);
    const std::optional<platform::RtItemSpan> caret = Editor.caretItem();
    if (caret && platform::IsCurveSymbolTag(caret->tag)) Editor.insertStringTag(" ", "");
  } else {
    int32_t growth = 0;
    doc.beginEditBlock();
    // Goes from the back because setItemFormat can change an item's length, which would shift the
    // stored positions of the items behind it. Items that are not text, such as pictures, keep
    // their format.
    for (auto it = covered.rbegin(); it != covered.rend(); ++it) {
      if (it->kind == platform::RtItemKind::Text) growth += doc.setItemFormat(*it, 0, "");
    }
    doc.deleteUnusedTextStyles();
    doc.endEditBlock();
    // The start is still valid, but the end moves by the summed growth: 4 to 20 with a growth of 6
    // becomes 4 to 26.
    Editor.setSelectionBounds(start, end + growth);
  }
  Editor.formatDocument();
}

// Returns false only when the dialog is cancelled. True means that a file was chosen, even if
// reading or inserting it failed and an error was shown.
bool RichViewEdit_InsertPictureFromFile(const std::string& aSection, platform::RtEditor& Editor) {
  using wi_richview_edit::SettingsKey;
  const std::unique_ptr<platform::IniFile> ini = Create_UserIniFile();
  platform::FileDialogRequest request;
  request.kind = platform::FileDialogKind::Open;
  request.filter = kPictureFileFilter;
  request.initialDir = ini->ReadString(aSection, SettingsKey("RecentPath"), Get_DocumentsFolder());
  request.filterIndex = ini->ReadInteger(aSection, SettingsKey("LastFilterIndex"), 0);
  request.options = platform::ofOverwritePrompt | platform::ofHideReadOnly | platform::ofPathMustExist |
                    platform::ofFileMustExist | platform::ofEnableSizing;
  const platform::FileDialogAnswer answer = platform::Show_FileDialog(request, &Editor);
  if (!answer.accepted) return false;
  platform::RtPicture picture;
  std::string error;
  try {
    picture.bytes = wi_richview_edit::ReadPictureFile(answer.fileName);
  } catch (const EStreamError& e) {
    Show_OpenFileError(answer.fileName, e.Message());
    return true;
  }
  picture.format = platform::DetectRtPictureFormat(picture.bytes);
  picture.name = Extract_FileName(answer.fileName);
  picture.align = platform::RtPictureAlign::Baseline;
  // The picture is moved away here, so the code below takes the path from the dialog's answer.
  if (!Editor.insertPicture(std::move(picture), &error)) {
    Show_OpenFileError(answer.fileName, error);
    return true;
  }
  // Folder and filter are remembered only after a successful insertion; a cancelled dialog or a
  // failed file leaves the stored values alone.
  ini->WriteString(aSection, SettingsKey("RecentPath"), Extract_FileFolder(answer.fileName));
  ini->WriteInteger(aSection, SettingsKey("LastFilterIndex"), answer.filterIndex);
  Send_MainFormModified(0);
  return true;
}
