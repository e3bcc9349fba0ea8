#pragma once

// TActions_KOMain: the action module of the main window.  It holds the window's 21 commands as actions of one
// ActionDispatcher (declaration order), the main menu, the venue grid's pop-up menu and the recent-files menu
// (5 files, 5 files, 5 folders).  The project commands (new, open, save, save as, print, exit) belong to the
// filer: LinkActions hands it their actions, and their enabling and running go through the filer first.  The
// module also reads the two service switches that show the hidden column models.  GUI thread only.

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QObject>

#include <functional>
#include <string>

#include "Actions.h"
#include "FileRecentMenu.h"
#include "IniFile.h"

class TForm_KOMain;
class TMainFiler;

// A command of the main window: its enabled test and its run, and the plain QAction the filer knows it by
// (never shown; it carries no shortcut).
class TKOAction : public platform::WAction {
 public:
  TKOAction(QString aName, QString aCategory, QString aCaption, QKeySequence aShortcut, QString aHint);

  const QString& Name() const { return FName; }
  const QString& Category() const { return FCategory; }
  QAction* Handle() { return &FHandle; }
  std::function<bool()> OnEnabled;  // unset: always enabled
  std::function<void()> OnExecute;  // unset: nothing to run yet
  TMainFiler* Filer = nullptr;      // set by LinkActions for the filer's actions

  // Window commands act on any widget of the window.
  bool handlesTarget(QObject* target) const override { return target != nullptr; }
  void updateTarget(QObject* target) override;
  void executeTarget(QObject* target, const platform::Invocation& invocation) override;

 private:
  QString FName, FCategory;
  QAction FHandle;
};

class TActions_KOMain : public QObject {
 public:
  explicit TActions_KOMain(TForm_KOMain* aOwner);
  ~TActions_KOMain() override;

  platform::ActionDispatcher& Dispatcher() { return *FDispatcher; }
  TMainFiler* MainFiler() const { return FMainFiler; }

  // Gives the filer the recent-files menu and the actions of its commands.
  void LinkActions(TMainFiler& Dat_Filer);
  // The service switches: "-VANTU56" / "-VANTU80" on the command line (any case), else [Program] Vantu56 and
  // Vantu80 of the settings.
  void ReadServiceFunctions(platform::IniFile& IniFile);
  // Runs an action as a menu entry would (after updating it); false when it is disabled.
  bool Run(platform::WAction& Action);
  // The manual "Vantu Manual.pdf" of the program folder.
  void Open_Manual();

  TKOAction* Action_Project_New = nullptr;
  TKOAction* Action_Project_Open = nullptr;
  TKOAction* Action_Project_Save = nullptr;
  TKOAction* Action_Project_SaveAs = nullptr;
  TKOAction* Action_Project_Print = nullptr;
  TKOAction* Action_Project_Export = nullptr;
  TKOAction* Action_Project_Exit = nullptr;
  TKOAction* Action_FilterFile_Save = nullptr;
  TKOAction* Action_FilterFile_SaveAs = nullptr;
  TKOAction* Action_BallonFile_Save = nullptr;
  TKOAction* Action_BallonFile_SaveAs = nullptr;
  TKOAction* Action_Edit_SpeakerType = nullptr;
  TKOAction* Action_Edit_VenueAdd = nullptr;
  TKOAction* Action_Edit_VenueDel = nullptr;
  TKOAction* Action_Proc_Optimizer = nullptr;
  TKOAction* Action_Proc_UpdateGraphs = nullptr;
  TKOAction* Action_Proc_RangeDialog = nullptr;
  TKOAction* Action_Proc_RangeReset = nullptr;
  TKOAction* Action_Option_Pref = nullptr;
  TKOAction* Action_Help = nullptr;
  TKOAction* Action_Help_About = nullptr;

  QMenuBar* Menu_Main = nullptr;  // owned by the window once it is placed there
  QMenu* Menu_File = nullptr;
  QMenu* Menu_Edit = nullptr;
  QMenu* Menu_Processing = nullptr;
  QMenu* Menu_Options = nullptr;
  QMenu* Menu_Help = nullptr;
  QMenu* PopupMenu_VenueItems = nullptr;
  TWFileRecentMenu2* FileRecentMenu = nullptr;

 private:
  TKOAction* Add(const char* aName, const char* aCategory, const char* aCaption, QKeySequence aKey, const char* aHint);
  void Setup_Enabling();

  TForm_KOMain* const FOwner;
  platform::ActionDispatcher* FDispatcher = nullptr;
  TMainFiler* FMainFiler = nullptr;
};
