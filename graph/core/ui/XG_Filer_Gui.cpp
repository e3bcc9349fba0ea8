/*
 * Runs the save and open commands for graph files: ask for a name, note its folder, hand the name
 * to Save_GraphFile or Load_GraphFile and show the reason when that throws. Both commands share
 * RunGraphFileCommand and differ in the dialog kind and the two lambdas they pass. The folder
 * hooks are one process-wide set, consulted whenever a dialog is prepared and again after a
 * confirmation.
 */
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
  // The slash is kept: "/data/a.grf" gives "/data/", while a name without a slash gives an empty
  // folder.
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

// Asks for the file; on OK notes its folder and runs the command, reporting any failure.  True when confirmed.
bool RunGraphFileCommand(platform::FileDialogKind kind,
                         QWidget* owner,
                         const std::function<void(const std::string&)>& command,
                         const std::function<void(const std::string&, const std::string&)>& report) {
  const platform::FileDialogAnswer answer = AskGraphFile(kind, owner);
  if (!answer.accepted) return false;
  // Noted before the command runs, so the folder is remembered even when saving or loading fails.
  WriteFolderOf(answer.fileName);
  try {
    // Exceptions not derived from std::exception are not caught here and reach the caller.
    command(answer.fileName);
  } catch (const std::exception& e) {
    report(answer.fileName, e.what());
  }
  return true;
}

}  // namespace xg_filer_gui

void Install_GraphFileFolderHooks(GraphFileFolderHooks aHooks) { xg_filer_gui::installedHooks = std::move(aHooks); }

bool SaveGraphFile(GraphFileTarget& Graph, QWidget* aOwner) {
  return xg_filer_gui::RunGraphFileCommand(
      platform::FileDialogKind::Save, aOwner, [&](const std::string& name) { Save_GraphFile(Graph, name); },
      [](const std::string&, const std::string& reason) { Show_SaveFileError(reason); });
}

bool OpenGraphFile(GraphFileTarget& Graph, QWidget* aOwner) {
  return xg_filer_gui::RunGraphFileCommand(
      platform::FileDialogKind::Open, aOwner, [&](const std::string& name) { Load_GraphFile(Graph, name); },
      [](const std::string& name, const std::string& reason) { Show_OpenFileError(name, reason); });
}
