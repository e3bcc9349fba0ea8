/*
 * Keeps one project file in step with the main window: it loads, saves and replaces the project,
 * tracks its name and modified state, and answers the file actions. Commands from actions, the
 * recent-files menu and the command line first settle unsaved changes where a project is open,
 * then end in OpenFile, SaveFile or NewProject. Loading runs between BeforeLoadProject and
 * AfterLoadProject, which share FLoading so that change notices raised by the load do not mark the
 * project modified. The name, time stamp and read-only flag are set after a load and consulted by
 * the next save. Startup needs the settings read before the start project is opened, and Close
 * turns the actions off before it writes them back.
 */
#include "MainFiler.h"

#include <QAction>

#include <algorithm>
#include <chrono>
#include <memory>
#include <thread>

#include "BuildVersion.h"
#include "FileDialogs.h"
#include "FileRecentMenu.h"
#include "Form_About.h"
#include "Form_MainBase.h"
#include "MessageBoxes.h"
#include "Paths.h"
#include "PrivateMessages.h"
#include "ProjectFrame.h"
#include "SaveFileAtomic.h"
#include "TextCodec.h"
#include "W_Files_Gui.h"
#include "W_IniFiles.h"
#include "W_Procs_Window.h"
#include "W_Strings.h"
#include "XG_Graph_Settings.h"
#include "XG_StyleManager.h"

namespace mainfiler {

TGraphIniSettingsReader GraphIniSettingsReader = &Read_GraphIniSettings;
// Not owned: a list set here must outlive its use, and null means the real command line.
const std::vector<std::string>* CommandLineForTests = nullptr;

// The options of both project dialogs (the save dialog drops "file must exist" itself).
constexpr unsigned kProjectDialogOptions = platform::ofOverwritePrompt | platform::ofHideReadOnly |
                                           platform::ofPathMustExist | platform::ofFileMustExist |
                                           platform::ofEnableSizing;

// The running program's "x.y.z"; empty without version numbers.
std::string ProgramVersionText() {
  return platform::IsBuildVersionMissing() ? std::string() : platform::BuildVersionText(false);
}

}  // namespace mainfiler

void Set_GraphIniSettingsReader(TGraphIniSettingsReader aReader) {
  // Null puts the default reader back, so the pointer ReadIniFile calls through is not null.
  mainfiler::GraphIniSettingsReader = aReader != nullptr ? aReader : &Read_GraphIniSettings;
}

std::vector<std::string> Get_MainFilerCommandLine() {
  if (mainfiler::CommandLineForTests != nullptr) return *mainfiler::CommandLineForTests;
  std::vector<std::string> params;
  const int count = platform::CommandLineArgumentCount();
  // Starts at 1 because argument 0 is by convention the program itself; the first entry returned
  // is thus the first real parameter.
  for (int i = 1; i < count; ++i) params.push_back(platform::CommandLineArgument(i));
  return params;
}

void Set_MainFilerCommandLineForTests(const std::vector<std::string>* aParams) {
  mainfiler::CommandLineForTests = aParams;
}

namespace mainfiler {
// SaveFile waits this long between writing the stream and committing it, which holds a save open
// in its uncommitted state; 0 means no wait.
int SavePauseMs = 0;
}

void Set_MainFilerSavePauseForTests(int aMilliseconds) { mainfiler::SavePauseMs = std::max(0, aMilliseconds); }

TMainFiler::TMainFiler(TForm_MainBase* aForm_Main) : FForm_Main(aForm_Main) {}

TMainFiler::~TMainFiler() {
  ClearTimeStamp();
  ReleaseReadOnly();
}

void TMainFiler::SetFileRecentMenu(TWFileRecentMenu2* aMenu) {
  FFileRecentMenu = aMenu;
  if (aMenu == nullptr) return;
  // Both callbacks capture this, so the menu must not fire them after the filer is destroyed.
  aMenu->SetOnFileOpen1([this](TObject* aSender, const std::string& aOrg, std::string& aNew) {
    return OpenDirectProc(aSender, aOrg, aNew);
  });
  aMenu->SetOnFolderOpen([this](TObject* aSender, const std::string& aFolder) { FolderRecentProc(aSender, aFolder); });
}

// ---------------------------------------------------------------------------------------------------------------
// Life and state

void TMainFiler::Startup() {
  // The settings come first because OpenStartProject saves and restores the initial folder read
  // here. NewProject then gives a valid empty project, which stays if there is no start file to
  // open.
  ReadIniFile();
  FForm_Main->PrepareStartup();
  NewProject();
  OpenStartProject();
}

void TMainFiler::Close() {
  // Set before the settings are written: from here on Action_Update disables every action,
  // Action_Execute runs none, and AppActivate no longer offers a reload.
  FClosing = true;
  WriteIniFile();
}

void TMainFiler::SetModified() {
  // Changes reported while a load is running come from the load itself and do not count as edits.
  if (!FLoading) FModified = true;
}

void TMainFiler::ClearModified(bool aSkip) {
  // With aSkip the main window keeps its own modified state, and NeedsSaving can then still return
  // true through IsDocumentModified.
  if (!aSkip) FForm_Main->ClearModified();
  FModified = false;
}

bool TMainFiler::NeedsSaving() { return FModified || FForm_Main->IsDocumentModified(); }

void TMainFiler::SetFilename(const std::string& aFilename) {
  FProjectFilename = aFilename;
  // An empty name only clears the field: the initial folder and the recent list keep their values,
  // and no caption message is posted, so the callers that clear the name rely on later steps for
  // the rest.
  if (aFilename.empty()) return;
  FProjectInitialDir = Extract_FileFolder(aFilename);
  platform::Post_PrivateMessage(FForm_Main, platform::kMsgCaption);
  if (FFileRecentMenu != nullptr) FFileRecentMenu->FileChanged1(aFilename, aFilename);
}

void TMainFiler::StoreTimeStamp() {
  const int64_t stamp = Get_FileTimeNs(FProjectFilename);
  // A stamp of 0 is not stored; the previous value then stays.
  if (stamp != 0) FProjectFile_TimeStamp = stamp;
}

// ---------------------------------------------------------------------------------------------------------------
// Frame

void TMainFiler::StreamWriter(TWStreamer& S) { Write_ProjectFrame(S, *FForm_Main); }

void TMainFiler::StreamReader(TWStreamer& S) { Read_ProjectFrame(S, *FForm_Main); }

bool TMainFiler::IsProjectFile(const std::string& aFilename) {
  return IsProjectFrameFile(aFilename, FForm_Main->Get_PrgVersionStr(), FForm_Main->Get_OldFileVersionStr());
}

void TMainFiler::BeforeLoadProject() {
  // Must come first, so that whatever the main window does while it prepares and reads is not
  // taken for an edit. The name is cleared as well, so a half-read project is not tied to the
  // earlier file.
  FLoading = true;
  ClearTimeStamp();
  ReleaseReadOnly();
  SetFilename(std::string());
  FForm_Main->BeforeLoadProject();
}

void TMainFiler::AfterLoadProject() {
  FForm_Main->AfterLoadProject();
  // Clears the flags while FLoading is still set, so a change notice raised by the clearing is
  // ignored too. The message is posted, not sent, and is therefore handled after the caller has
  // returned to the event loop.
  ClearModified(false);
  FLoading = false;
  platform::Post_PrivateMessage(FForm_Main, platform::kMsgAfterLoad, 0, 0);
}

void TMainFiler::Post_FileNotices(const TWStreamer& S) {
  // The two notices are independent; a stream that is both newer and partly read posts both.
  if (S.IsNewerStream()) platform::Post_PrivateMessage(FForm_Main, platform::kMsgFileNotice, 1);
  if (S.IsErrorPartialRead()) platform::Post_PrivateMessage(FForm_Main, platform::kMsgFileNotice, 2);
}

// ---------------------------------------------------------------------------------------------------------------
// Commands

void TMainFiler::NewProject() {
  // Also reached after a failed load, so the loading state is ended here again. ClearModified
  // comes last because edits reported while the main window builds the empty project would
  // otherwise count.
  FLoading = false;
  ClearTimeStamp();
  ReleaseReadOnly();
  SetFilename(std::string());
  FForm_Main->NewProject();
  ClearModified(false);
}

void TMainFiler::Execute_New() {
  if (FForm_Main->Enable_FileNewOpen() && CanCloseProject()) NewProject();
}

bool TMainFiler::OpenFile(const std::string& aName) {
  const std::string aFilename = aName;  // aName may be FProjectFilename, which the load clears
  Set_CursorHourGlass();
  // Temporaries that killed saves of this file left behind go now (a live save's own stays).
  platform::RemoveSaveLeftovers(aFilename);
  try {
    BeforeLoadProject();
    const std::unique_ptr<TWStreamer> s = TWStreamer::Create_OpenFile(aFilename);
    StreamReader(*s);
    AfterLoadProject();
    // The name is set only once the load has succeeded, and before the next two calls because both
    // the time stamp and the read-only check work on FProjectFilename.
    SetFilename(aFilename);
    StoreTimeStamp();
    CheckReadOnly();
    Post_FileNotices(*s);
    Set_CursorDefault();
    return true;
  } catch (const Exception& e) {
    Set_CursorDefault();
    FLoading = false;
    // SetFilename did not run for this file, so the folder is taken over here; the next file
    // dialog then starts where the failed file lies. NewProject afterwards discards whatever was
    // partly read.
    if (!aFilename.empty()) FProjectInitialDir = Extract_FileFolder(aFilename);
    Show_OpenFileError(aFilename, e.Message());
    NewProject();
    return false;
  }
}

bool TMainFiler::Execute_Open(const std::string& aFilename) {
  platform::FileDialogRequest request;
  request.kind = platform::FileDialogKind::Open;
  request.filter = FForm_Main->Get_FileFilter(3);
  request.initialDir = FProjectInitialDir;
  request.options = mainfiler::kProjectDialogOptions;
  request.filterIndex = FOpenFilterIndex;
  request.fileName = aFilename;
  const platform::FileDialogAnswer answer = platform::Show_FileDialog(request, FForm_Main);
  if (!answer.accepted) return false;
  // Kept as soon as the dialog is accepted, even if the user then declines to close the current
  // project.
  FOpenFilterIndex = answer.filterIndex;
  // Other files go to the main window without asking to save, since the current project is not
  // replaced by this class.
  if (!IsProjectFile(answer.fileName)) return FForm_Main->OpenOtherFile(answer.fileName);
  if (!CanCloseProject()) return false;
  return OpenFile(answer.fileName);
}

void TMainFiler::FolderRecentProc(TObject*, const std::string& aFoldername) {
  const std::string before = FProjectInitialDir;
  FProjectInitialDir = aFoldername;
  // The folder is needed only as the dialog's start. When nothing was opened the earlier one
  // returns, also undoing the folder that a failed OpenFile has set.
  if (!Execute_Open(std::string())) FProjectInitialDir = before;
}

bool TMainFiler::OpenDirectProc(TObject*, const std::string& aOrgFilename, std::string& aNewFilename) {
  if (aOrgFilename.empty() || !platform::FileExists(aOrgFilename)) {
    // A stored name that is gone is never opened against the current folder: the dialog offers its bare name.
    const bool opened = Execute_Open(Extract_FileName(aOrgFilename));
    aNewFilename = opened ? FProjectFilename : std::string();
    return opened;
  }
  aNewFilename = aOrgFilename;
  if (!IsProjectFile(aOrgFilename)) return FForm_Main->OpenOtherFile(aOrgFilename);
  const bool accepted = CanCloseProject();
  // The result tells whether the user let the project go, not whether the load worked: a failed
  // load returns true with an empty new name.
  if (accepted && !OpenFile(aOrgFilename)) aNewFilename.clear();
  return accepted;
}

bool TMainFiler::OpenDirect(const std::string& aFilename) {
  if (aFilename.empty() || !platform::FileExists(aFilename)) return false;
  if (!CanCloseProject()) return false;
  // True means that the open was attempted; OpenFile has already shown any error and started an
  // empty project.
  OpenFile(aFilename);
  return true;
}

void TMainFiler::Open_Com(TWStreamer& aStreamer) {
  try {
    BeforeLoadProject();
    StreamReader(aStreamer);
    AfterLoadProject();
    StoreTimeStamp();
    CheckReadOnly();
    Post_FileNotices(aStreamer);
  } catch (...) {
    // Unlike OpenFile, no message is shown here: the state is reset to an empty project and the
    // exception goes on to the caller.
    FLoading = false;
    NewProject();
    throw;
  }
}

bool TMainFiler::SaveFile() {
  Set_CursorHourGlass();
  bool saved = false;
  try {
    const std::unique_ptr<TWStreamer> s = TWStreamer::Create_SaveFile(FProjectFilename);
    StreamWriter(*s);
    if (mainfiler::SavePauseMs > 0) std::this_thread::sleep_for(std::chrono::milliseconds(mainfiler::SavePauseMs));
    // The modified flags are cleared only after the commit, so a write or commit that throws
    // leaves the project marked as unsaved.
    s->Commit_SaveFile();
    ClearModified(false);
    saved = true;
  } catch (const Exception& e) {
    Show_SaveFileError(e.Message());
  }
  Set_CursorDefault();
  StoreTimeStamp();
  FProjectReadOnly_SetByExternal = false;
  return saved;
}

bool TMainFiler::Execute_Save() {
  // A direct save needs a name, the program's own extension in either case of letters, and a file
  // not found read-only at loading. Anything else goes to the save dialog.
  if (!FProjectFilename.empty() &&
      platform::EqualsIgnoreAsciiCase(Extract_FileExtNoDot(FProjectFilename), FForm_Main->Get_FileExtension()) &&
      !FProjectReadOnly_SetByExternal) {
    const std::string folder = Extract_FileFolder(FProjectFilename);
    if (platform::FolderExists(folder)) {
      // 0 saves over the file, 1 asks for another name, and any other answer cancels the save.
      switch (Check_FileModifiedBeforeSave(FProjectFilename, FProjectFile_TimeStamp)) {
        case 0:
          return SaveFile();
        case 1:
          return Execute_SaveAs();
        default:
          return false;
      }
    }
    // Reached when the folder no longer exists; after the message the save dialog lets the user
    // pick a new place.
    Show_ErrorMsgFmt(
        "Problems saving file because path is invalid: \r\n\"%s\"\r\nmost likely because a folder-name has been "
        "modified.",
        {folder});
  }
  return Execute_SaveAs();
}

bool TMainFiler::Execute_SaveAs() {
  std::string proposed = Extract_FileNameNoExt(FProjectFilename);
  if (IsFileReadOnly(FProjectFilename)) {
    if (!Confirm_OkCancel("The file associated to the current project-filename is marked \"Read Only\".\r\n"
                          "Please save this project into a file with a different filename.")) {
      return false;
    }
    std::string lead;
    int32_t number = 0;
    // Proposes a name that differs from the read-only file: "Run7" splits into "Run" and 7 and
    // becomes "Run8", while "Run" has no number and becomes "Run1".
    proposed = Split_TrailingInt(proposed, lead, number) ? lead + std::to_string(number + 1) : proposed + "1";
  }
  platform::FileDialogRequest request;
  request.kind = platform::FileDialogKind::Save;
  request.filter = FForm_Main->Get_FileFilter(4);
  request.defaultExt = FForm_Main->Get_FileExtension();
  request.initialDir = FProjectInitialDir;
  request.fileName = proposed;
  request.options = mainfiler::kProjectDialogOptions;
  platform::FileDialogAnswer answer = platform::Show_FileDialog(request, FForm_Main);
  if (!answer.accepted) return false;
  // Choosing the current file again gets the same outside-change check as a plain save. A negative
  // answer cancels, and 1 shows the dialog once more with an empty name.
  if (!FProjectFilename.empty() && platform::EqualsIgnoreAsciiCase(answer.fileName, FProjectFilename)) {
    const int32_t check = Check_FileModifiedBeforeSave(answer.fileName, FProjectFile_TimeStamp);
    if (check < 0) return false;
    if (check == 1) {
      request.fileName.clear();
      answer = platform::Show_FileDialog(request, FForm_Main);
      if (!answer.accepted) return false;
    }
  }
  if (!Has_FileExt(answer.fileName, FForm_Main->Get_FileExtension())) {
    // Another extension is an export by the main window: the project keeps its name and its
    // modified state is not cleared here.
    FForm_Main->SaveAsOtherFile(answer.fileName);
    return true;
  }
  const std::string before = FProjectFilename;
  // SaveFile writes to FProjectFilename, so the new name has to be in place before the call.
  SetFilename(answer.fileName);
  if (SaveFile()) return true;
  // A failed save keeps the project under its earlier name.
  FProjectFilename = before;
  // The assignment above bypasses SetFilename, so the caption message is posted by hand.
  platform::Post_PrivateMessage(FForm_Main, platform::kMsgCaption);
  return false;
}

void TMainFiler::Save_Direct(const std::string& aFilename) {
  // The project's name and time stamp stay as they are, and errors reach the caller as exceptions
  // instead of a message.
  const std::unique_ptr<TWStreamer> s = TWStreamer::Create_SaveFile(aFilename);
  StreamWriter(*s);
  s->Commit_SaveFile();
  ClearModified(false);
}

void TMainFiler::Save_Com(TWStreamer& aStreamer) {
  StreamWriter(aStreamer);
  ClearModified(false);
}

bool TMainFiler::CanCloseProject() {
  // Changed styles are asked about first; a refusal there keeps the project open without the
  // second question.
  if (GlobalStyleManager() != nullptr && !StyleManager_QuerySave()) return false;
  if (NeedsSaving()) return AskSave();
  return true;
}

bool TMainFiler::AskSave() {
  switch (Ask_SaveProject(FProjectFilename)) {
    case platform::mrYes:
      // Yes lets the project close only if the save succeeds, so a cancelled dialog or a write
      // error keeps it open.
      return Execute_Save();
    case platform::mrNo:
      return true;
    default:
      return false;
  }
}

// ---------------------------------------------------------------------------------------------------------------
// Actions

void TMainFiler::Action_Update(QAction* Action, bool& Handled) {
  if (Action == nullptr) return;
  if (FClosing) {
    Action->setEnabled(false);
    Handled = true;
    return;
  }
  bool enabled = false;
  if (Action == actAbout) {
    enabled = true;
  } else if (Action == actExit) {
    enabled = FForm_Main->Enable_Exit();
  } else if (Action == actNew || Action == actOpen) {
    enabled = FForm_Main->Enable_FileNewOpen();
  } else if (Action == actSave) {
    enabled = NeedsSaving();
  } else if (Action == actSaveAs) {
    enabled = true;
  } else if (Action == actPrint) {
    enabled = FForm_Main->Enable_Print();
  } else {
    // An action unknown here leaves Handled untouched, so another handler can still take it.
    return;
  }
  Action->setEnabled(enabled);
  Handled = true;
}

void TMainFiler::Action_Execute(QAction* Action, bool& Handled) {
  if (Action == nullptr) return;
  if (FClosing) {
    // Marked as handled although nothing runs, so a late click during closing is swallowed.
    Handled = true;
    return;
  }
  if (Action == actAbout) {
    Execute_AboutForm(AppTitle);
  } else if (Action == actExit) {
    FForm_Main->close();
  } else if (Action == actNew) {
    Execute_New();
  } else if (Action == actOpen) {
    // Checked again at execution because Execute_Open does not ask for it itself, whereas
    // Execute_New does.
    if (FForm_Main->Enable_FileNewOpen()) Execute_Open(std::string());
  } else if (Action == actSave) {
    Execute_Save();
  } else if (Action == actSaveAs) {
    Execute_SaveAs();
  } else if (Action == actPrint) {
    FForm_Main->Execute_Print();
  } else {
    return;
  }
  Handled = true;
}

// ---------------------------------------------------------------------------------------------------------------
// Activation, read-only files, start project

void TMainFiler::AppActivate(TObject*) {
  // Without a name there is no file to compare, and during a load or while closing a reload would
  // interfere.
  if (FClosing || FLoading || FProjectFilename.empty()) return;
  if (Ask_ReloadModifiedFile(FProjectFilename, FProjectFile_TimeStamp)) OpenFile(FProjectFilename);
}

void TMainFiler::CheckReadOnly() {
  if (FProjectFilename.empty()) return;
  FProjectReadOnly_SetByExternal = IsFileReadOnly(FProjectFilename);
  if (FProjectReadOnly_SetByExternal) platform::Post_PrivateMessage(FForm_Main, platform::kMsgReadOnlyFile);
}

void TMainFiler::Execute_ReadOnlyForm() {
  // The dialog runs its own event loop, so a copy ensures that the file whose flag is cleared is
  // the one that was shown.
  const std::string shown = FProjectFilename;
  TForm_ReadOnly_Form form(FForm_Main);
  form.Set_Param(shown);
  if (form.exec() == QDialog::Accepted && form.CheckBox_Remove->isChecked()) {
    Clear_FileReadOnly(shown);
    ReleaseReadOnly();
  }
}

void TMainFiler::OpenStartProject() {
  const std::vector<std::string> params = Get_MainFilerCommandLine();
  // OpenFile moves the initial folder to the opened file's folder; restoring this copy keeps the
  // user's stored folder for the dialogs.
  const std::string dir = FProjectInitialDir;
  if (params.empty()) {
    const std::string start = FForm_Main->Get_StartProjectFilename();
    if (!start.empty() && platform::FileExists(start)) {
      OpenFile(start);
      FProjectInitialDir = dir;
    }
    return;
  }
  // The parameters of a COM server start do not name a file to open.
  if (IsComServerStart()) return;
  if (IsProjectFile(params.front())) {
    OpenFile(params.front());
    FProjectInitialDir = dir;
  } else {
    // A first parameter that is not a project is left to the main window, which gets the message
    // once the event loop runs.
    platform::Post_PrivateMessage(FForm_Main, platform::kMsgCommandLineFile, 0, 0);
  }
}

// ---------------------------------------------------------------------------------------------------------------
// Settings

void TMainFiler::ReadIniFile() {
  try {
    const std::unique_ptr<platform::IniFile> ini = Create_UserIniFile();
    const std::string stored = ini->ReadString(kIniSectionProgram, kIniKeyPrgVersion, std::string());
    if (!platform::EqualsIgnoreAsciiCase(stored, mainfiler::ProgramVersionText())) {
      // A different program version drops the stored hint-form section, so its entries start
      // afresh. WriteIniFile stores the current version, and the next start of the same version
      // keeps them.
      ini->EraseSection(kIniSectionHintForms);
    }
    FProjectInitialDir =
        ini->ReadString(kIniSectionProgram, kIniKeyInitialDir, platform::WithTrailingSlash(Get_DocumentsFolder()));
    if (FFileRecentMenu != nullptr) FFileRecentMenu->ReadFromIniFile(ini.get());
    FChildsMaximized = ini->ReadBool(kIniSectionProgram, kIniKeyChildsMaximized, FChildsMaximized);
    mainfiler::GraphIniSettingsReader(*ini);
    FForm_Main->ReadIniFile(*ini);
  } catch (...) {
    // Settings that cannot be read leave the defaults.
  }
}

void TMainFiler::WriteIniFile() {
  try {
    const std::unique_ptr<platform::IniFile> ini = Create_UserIniFile();
    ini->WriteString(kIniSectionProgram, kIniKeyInitialDir, FProjectInitialDir);
    ini->WriteBool(kIniSectionProgram, kIniKeyChildsMaximized, FChildsMaximized);
    ini->WriteString(kIniSectionProgram, kIniKeyPrgVersion, mainfiler::ProgramVersionText());
    if (FFileRecentMenu != nullptr) FFileRecentMenu->WriteToIniFile(ini.get());
    FForm_Main->WriteIniFile(*ini);
  } catch (...) {
    // Settings that cannot be written are dropped.
  }
}
