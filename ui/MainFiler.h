#pragma once

// TMainFiler: the project-file manager of the main window.  It keeps the project's file name, the dialogs'
// folder, the modified, loading and closing state, the file's time stamp and read-only state, and runs the
// project commands New, Open, Save, Save as, Print, Exit and About.  It writes and reads the frame of the project
// file (ProjectFrame.h); the document inside belongs to the main form.  It keeps the section "Program" of the
// settings file and checks on activation whether someone else changed the project file.  GUI thread only.
//
// Saves are atomic: a failed save leaves the earlier file byte-identical and the project its name and modified
// state.

#include <cstdint>
#include <string>
#include <vector>

#include "IniFile.h"
#include "W_Files.h"
#include "W_Stream.h"
#include "W_Utils.h"

class QAction;
class TForm_MainBase;
class TWFileRecentMenu2;

// The reader of the graph library's settings that start-up calls after the filer's own values:
// Read_GraphIniSettings unless a test installs another one (nullptr restores it).
using TGraphIniSettingsReader = void (*)(platform::IniFile& Ini);
void Set_GraphIniSettingsReader(TGraphIniSettingsReader aReader);

class TMainFiler : public TObject {
 public:
  explicit TMainFiler(TForm_MainBase* aForm_Main);
  ~TMainFiler() override;
  TMainFiler(const TMainFiler&) = delete;
  TMainFiler& operator=(const TMainFiler&) = delete;

  // Properties.
  bool ChildsMaximized() const { return FChildsMaximized; }
  void SetChildsMaximized(bool aValue) { FChildsMaximized = aValue; }
  TWFileRecentMenu2* FileRecentMenu() const { return FFileRecentMenu; }
  // Links the recent-files menu (not owned) and, when not null, hands it OpenDirectProc and FolderRecentProc.
  void SetFileRecentMenu(TWFileRecentMenu2* aMenu);
  bool Loading() const { return FLoading; }
  bool Closing() const { return FClosing; }
  bool Modified() const { return FModified; }
  bool ProjectReadOnly() const { return FProjectReadOnly_SetByExternal; }
  int64_t ProjectFile_TimeStamp() const { return FProjectFile_TimeStamp; }
  const std::string& ProjectFilename() const { return FProjectFilename; }
  const std::string& ProjectInitialDir() const { return FProjectInitialDir; }
  void SetProjectInitialDir(const std::string& aDir) { FProjectInitialDir = aDir; }

  // Life.
  void Startup();
  void Close();

  // State.
  void SetModified();
  void ClearModified(bool aSkip);
  bool NeedsSaving();
  void SetFilename(const std::string& aFilename);
  void ClearTimeStamp() { FProjectFile_TimeStamp = 0; }
  void StoreTimeStamp();
  void ReleaseReadOnly() { FProjectReadOnly_SetByExternal = false; }

  // Frame of the project file.
  void StreamWriter(TWStreamer& S);
  void StreamReader(TWStreamer& S);
  void BeforeLoadProject();
  void AfterLoadProject();

  // Project commands (true: done or accepted).
  void NewProject();
  void Execute_New();
  bool OpenFile(const std::string& aName);
  bool Execute_Open(const std::string& aFilename);
  bool OpenDirect(const std::string& aFilename);
  bool OpenDirectProc(TObject* aSender, const std::string& aOrgFilename, std::string& aNewFilename);
  void FolderRecentProc(TObject* aSender, const std::string& aFoldername);
  void Open_Com(TWStreamer& aStreamer);
  bool SaveFile();
  bool Execute_Save();
  bool Execute_SaveAs();
  // Writes the project to aFilename without renaming it; the modified state clears only after a successful
  // write, a failure passes on.
  void Save_Direct(const std::string& aFilename);
  void Save_Com(TWStreamer& aStreamer);
  bool CanCloseProject();
  bool AskSave();
  // The test of the open dialog: a project file of this program (what StreamReader accepts).
  bool IsProjectFile(const std::string& aFilename);

  void Action_Update(QAction* Action, bool& Handled);
  void Action_Execute(QAction* Action, bool& Handled);

  void AppActivate(TObject* Sender);
  void CheckReadOnly();
  void Execute_ReadOnlyForm();
  void OpenStartProject();

  void ReadIniFile();
  void WriteIniFile();

  // The application's actions of the project commands; not owned, may be null.
  QAction* actNew = nullptr;
  QAction* actOpen = nullptr;
  QAction* actSave = nullptr;
  QAction* actSaveAs = nullptr;
  QAction* actPrint = nullptr;
  QAction* actExit = nullptr;
  QAction* actAbout = nullptr;

 private:
  void Post_FileNotices(const TWStreamer& S);

  TForm_MainBase* const FForm_Main;
  bool FModified = false;
  bool FLoading = false;
  bool FClosing = false;
  bool FProjectReadOnly_SetByExternal = false;
  int64_t FProjectFile_TimeStamp = 0;  // st_mtim in nanoseconds; 0 = none
  std::string FProjectFilename;
  std::string FProjectInitialDir;
  bool FChildsMaximized = false;
  TWFileRecentMenu2* FFileRecentMenu = nullptr;
  int FOpenFilterIndex = 1;  // the open dialog's filter index since the program started
};

// The command line's parameters (program name excluded) that OpenStartProject reads; tests set their own.
std::vector<std::string> Get_MainFilerCommandLine();
void Set_MainFilerCommandLineForTests(const std::vector<std::string>* aParams);
// Tests of a save killed half-way: a project save waits aMilliseconds after its temporary was written and before
// it is renamed over the project file (0, the default: no wait).
void Set_MainFilerSavePauseForTests(int aMilliseconds);
