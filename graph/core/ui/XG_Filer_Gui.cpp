#include "XG_Filer_Gui.h"

#include <exception>
#include <utility>

#include "FileDialogs.h"
#include "W_Files.h"
#include "W_Files_Gui.h"

namespace xg_filer_gui {

GraphFileFolderHooks installedHooks;

std::string ReadFolder() { return installedHooks.Read ? installedHooks.Read() : Get_DocumentsFolder(); }

void WriteFolderOf(const std::string& fileName) {
  if (!installedHooks.Write) return;
  const std::size_t slash = fileName.find_last_of('/');
  installedHooks.Write(slash == std::string::npos ? std::string() : fileName.substr(0, slash + 1));
}

platform::FileDialogAnswer AskGraphFile(platform::FileDialogKind kind, QWidget* owner) {
  platform::FileDialogRequest request;
  request.kind = kind;
  request.filter = std::string(Get_FilesResString(SResGraphFilesFilter));
  request.defaultExt = "grf";
  request.initialDir = ReadFolder();
  request.options = platform::ofOverwritePrompt | platform::ofHideReadOnly | platform::ofPathMustExist |
                    platform::ofFileMustExist | platform::ofEnableSizing;
  return platform::Show_FileDialog(request, owner);
}

}  // namespace xg_filer_gui

void Install_GraphFileFolderHooks(GraphFileFolderHooks aHooks) { xg_filer_gui::installedHooks = std::move(aHooks); }

bool SaveGraphFile(GraphFileTarget& Graph, QWidget* aOwner) {
  const platform::FileDialogAnswer answer = xg_filer_gui::AskGraphFile(platform::FileDialogKind::Save, aOwner);
  if (!answer.accepted) return false;
  xg_filer_gui::WriteFolderOf(answer.fileName);
  try {
    Save_GraphFile(Graph, answer.fileName);
  } catch (const std::exception& e) {
    Show_SaveFileError(e.what());
  }
  return true;
}

bool OpenGraphFile(GraphFileTarget& Graph, QWidget* aOwner) {
  const platform::FileDialogAnswer answer = xg_filer_gui::AskGraphFile(platform::FileDialogKind::Open, aOwner);
  if (!answer.accepted) return false;
  xg_filer_gui::WriteFolderOf(answer.fileName);
  try {
    Load_GraphFile(Graph, answer.fileName);
  } catch (const std::exception& e) {
    Show_OpenFileError(answer.fileName, e.what());
  }
  return true;
}
