/*
 * Builds the requests for the style-file and user-icon dialogs, words the question about modified
 * styles and draws the mark of a selected entry. Both style-file dialogs get their request from
 * one builder, which takes the start folder from the current file name. All three dialogs write to
 * the caller's variables only after an accepted answer, so a cancelled dialog leaves them as they
 * were. Nothing is kept between calls.
 */
#include "XG_Style_Records_Gui.h"

#include <filesystem>

#include "FileDialogs.h"
#include "Paths.h"
#include "W_Files.h"
#include "W_Procs_Window.h"
#include "XG_Utils_Draw.h"

namespace xg_style_gui {

constexpr char kStyleFileExt[] = "turt";
constexpr char kModifiedStylesQuestion[] =
    "Some Styles were modified in the Style-Manager earlier on.\r\nStyles will be saved together with the current "
    "project.\r\nHowever, if you want these Styles available for New Projects,\r\nyou would need to store these "
    "into a Style-File.\r\nSave Styles of this project into the current Style-File?\r\n\r\n  \"%s\"";

constexpr unsigned kStyleDialogOptions = platform::ofOverwritePrompt | platform::ofHideReadOnly |
                                         platform::ofPathMustExist | platform::ofFileMustExist |
                                         platform::ofEnableSizing;

// The folder of a file name with a trailing '/' ("" for a bare name).
std::string FolderOf(const std::string& fileName) {
  // The delimiters are normalised first because only '/' is searched for. In "a/b/x.turt" the last
  // '/' is at position 3, so the first 4 characters, "a/b/", are returned.
  const std::string path = Normalize_PathDelimiters(fileName);
  const std::size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

platform::FileDialogRequest StyleFileRequest(platform::FileDialogKind kind, const std::string& fileName) {
  platform::FileDialogRequest request;
  request.kind = kind;
  request.filter = std::string(Get_FilesResString(SResTuroStyles));
  request.defaultExt = kStyleFileExt;
  request.options = kStyleDialogOptions;
  // Only an empty name leads to the default folder; a bare name such as "x.turt" gives an empty
  // initialDir.
  request.initialDir = fileName.empty() ? Get_StyleFileDefaultFolder() : FolderOf(fileName);
  return request;
}

}  // namespace xg_style_gui

std::string Get_StyleFileDefaultFolder() {
  if (IsExeOnFixedDrive()) {
    const std::string user = Get_UserAppDataFolder();
    if (!user.empty()) return user;
  }
  return Get_ExeFolder();
}

bool OpenDialog_StyleFile(QWidget* aOwner, std::string& FileName) {
  const platform::FileDialogAnswer answer =
      platform::Show_FileDialog(xg_style_gui::StyleFileRequest(platform::FileDialogKind::Open, FileName), aOwner);
  if (!answer.accepted) return false;
  FileName = answer.fileName;
  return true;
}

bool SaveDialog_StyleFile(QWidget* aOwner, std::string& FileName) {
  platform::FileDialogRequest request = xg_style_gui::StyleFileRequest(platform::FileDialogKind::Save, FileName);
  // For an empty FileName, initialDir is the default folder and already ends in '/', so the
  // proposed name is appended without a separator.
  request.fileName = FileName.empty() ? request.initialDir + "TuroStyles." + xg_style_gui::kStyleFileExt : FileName;
  const platform::FileDialogAnswer answer = platform::Show_FileDialog(request, aOwner);
  if (!answer.accepted) return false;
  FileName = answer.fileName;
  return true;
}

bool OpenDialog_UserIcon(
    QWidget* aOwner, const std::string& Filter, std::string& FileName, int32_t& FilterIndex, std::string& Folder) {
  // FileName is output only here: its incoming value is not put into the request, and the start
  // folder comes from Folder alone.
  platform::FileDialogRequest request;
  request.kind = platform::FileDialogKind::Open;
  request.filter = Filter;
  request.filterIndex = FilterIndex;
  request.initialDir = Folder;
  request.options = xg_style_gui::kStyleDialogOptions;
  const platform::FileDialogAnswer answer = platform::Show_FileDialog(request, aOwner);
  // This test comes before the first assignment, so a name that is empty or has no file behind it
  // changes none of the three in-out values.
  if (!answer.accepted || answer.fileName.empty() || !platform::FileExists(answer.fileName)) return false;
  FileName = answer.fileName;
  FilterIndex = answer.filterIndex;
  Folder = xg_style_gui::FolderOf(answer.fileName);
  return true;
}

void Format_ModifiedStylesQuestion(const std::string& StyleFileName, std::string& Text) {
  const std::string shown = StyleFileName.empty()
                                ? std::string("(new file)")
                                : std::filesystem::path(Normalize_PathDelimiters(StyleFileName)).filename().string();
  Text = Format_Message(xg_style_gui::kModifiedStylesQuestion, {shown});
}

void Draw_StyleMark(platform::Canvas& Canvas, const TRect& Rect) {
  const platform::PenSpec pen = Canvas.pen();
  const platform::BrushSpec brush = Canvas.brush();
  Canvas.setBrush({clBlack, platform::BrushStyle::Solid});
  // The caller's pen mode is carried over, so the circle is combined with the background the way
  // the caller's own lines are.
  Canvas.setPen({clBlack, 1, platform::PenStyle::Solid, pen.mode});
  const TPoint centre = Rect_Center(Rect);
  Draw_CurveSymbol(Canvas, TCurveSymbolTypes::cst_circle, centre.X, centre.Y, 6);
  Canvas.setBrush(brush);
  Canvas.setPen(pen);
  // Unlike pen and brush, the font is not put back: text drawn next on this canvas is bold until
  // the caller sets another font.
  platform::FontSpec font = Canvas.font();
  font.bold = true;
  Canvas.setFont(font);
}
